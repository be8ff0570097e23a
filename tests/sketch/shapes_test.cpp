// The compound shapes: polygon side counts and geometry, the slot outline and its relations, the
// three-point rectangle on either side of its first edge, the centre rectangle with its
// diagonals, the refusal texts in their checking order, and that a refusal changes nothing.
#include "sketch/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sketch/intersect.h"
#include "sketch_test_util.h"
#include "support/special_values.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

using cad::test::kInf;
using cad::test::kNaN;

// Builds compound shapes in a sketch and checks both the geometry and the relations that hold it
// together. Each builder returns the ids of what it made, which the tests use to read lines, arcs
// and circles back and to look for exact relations. Totals of entities and constraints are checked
// as well, so an extra or missing relation is noticed even if the named ones are there. Refusal
// tables compare the error text and then the whole sketch against a snapshot. The fixture's sketch
// starts empty, and the totals depend on that.
struct ShapesTest : SketchFixture {
    // Searches by value, since the tests do not know the ids the builder gave its relations.
    bool has(const Constraint& c) const {
        for (const auto& [id, r] : s.constraints)
            if (r == c) return true;
        return false;
    }
    // The kind is the index of the alternative in the Constraint variant: 0 is Coincident, 1
    // Horizontal and 2 Vertical in the checks below. Reordering the variant would change what
    // these numbers count.
    std::size_t count_kind(std::size_t kind) const {
        std::size_t n = 0;
        for (const auto& [id, r] : s.constraints) n += r.index() == kind;
        return n;
    }
};

TEST_F(ShapesTest, HexagonRunsCounterClockwiseFromTheFirstVertex) {
    auto made = polygon_tool(s, {0, 0}, {10, 0}, 6);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->lines.size(), 6u);
    const Circle& c = geo<Circle>(made->circle);
    EXPECT_TRUE(at(made->circle).construction);
    expect_near(c.center, {0, 0});
    EXPECT_DOUBLE_EQ(c.radius, 10.0);
    const Line& first = geo<Line>(made->lines[0]);
    expect_near(first.start, {10, 0}, 1e-12);
    // One step of 60 degrees at radius 10: (10 cos 60, 10 sin 60) = (5, 8.66). The positive y is
    // what shows the counter-clockwise direction.
    expect_near(first.end, {5, 8.660254037844386}, 1e-12);
    expect_near(geo<Line>(made->lines[5]).end, {10, 0}, 1e-12);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_TRUE(has(Coincident{end(made->lines[k]), start(made->lines[(k + 1) % 6])}));
        EXPECT_TRUE(has(PointOnCircle{start(made->lines[k]), made->circle}));
        if (k > 0) {
            EXPECT_TRUE(has(Equal{made->lines[0], made->lines[k]}));
        }
    }
    // 6 corner joints, 6 vertices on the circle and 5 equal lengths make 17, one short of three
    // per side.
    EXPECT_EQ(s.constraints.size(), 3u * 6 - 1);
}

TEST_F(ShapesTest, PolygonSideCountLimits) {
    // The smallest and largest accepted counts; the refusal test takes 2 and 4097, just outside
    // them.
    for (std::uint32_t n : {3u, 4096u}) {
        Sketch sk;
        auto made = polygon_tool(sk, {1, 1}, {2, 3}, n);
        ASSERT_TRUE(made) << n;
        // The circle plus one line per side. A default Sketch has no origin point, unlike one from
        // new_sketch, so nothing else is counted.
        EXPECT_EQ(sk.entities.size(), 1 + n);
        EXPECT_EQ(sk.constraints.size(), 3 * n - 1);
    }
}

TEST_F(ShapesTest, PolygonRefusalsLeaveTheSketchAlone) {
    struct Case {
        Vec2 center, vertex;
        std::uint32_t sides;
        const char* text;
    };
    // In the fifth row both points are finite, but their x distance of 2e308 exceeds the range of
    // a double, so the radius overflows to infinity. In the last row the points differ by 1e-10
    // and still count as coinciding.
    const Case cases[] = {
        {{0, 0}, {1, 0}, 2, "polygon: need at least 3 sides"},
        {{0, 0}, {1, 0}, 4097, "polygon: side count must not exceed 4096"},
        {{kNaN, 0}, {1, 0}, 5, "polygon: center and first vertex must be finite"},
        {{0, 0}, {1, kInf}, 5, "polygon: center and first vertex must be finite"},
        {{-1e308, 0}, {1e308, 1e308}, 5, "polygon: non-finite circumradius"},
        {{2, 2}, {2, 2 + 1e-10}, 5, "polygon: center and vertex coincide"},
    };
    // Gives the sketch some content, so the comparison would also notice existing geometry being
    // changed or dropped.
    add(line({0, 0}, {1, 1}));
    const Sketch before = s;
    for (const Case& c : cases) {
        auto made = polygon_entities(s, c.center, c.vertex, c.sides);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error().text(), c.text);
        EXPECT_EQ(s, before);
    }
}

TEST_F(ShapesTest, SlotOutlineAndRelations) {
    auto made = slot_tool(s, {0, 0}, {10, 0}, 4);
    ASSERT_TRUE(made);
    // Width 4 puts each side 2 from the centerline. Left is judged looking from the first endpoint
    // to the second, here along +x, so it lies at +y.
    EXPECT_EQ(geo<Line>(made->left), (Line{{0, 2}, {10, 2}}));
    EXPECT_EQ(geo<Line>(made->right), (Line{{0, -2}, {10, -2}}));
    const Arc& sc = geo<Arc>(made->start_cap);
    const Arc& ec = geo<Arc>(made->end_cap);
    // The caps run in opposite senses along the outline: the start cap goes from the left side to
    // the right, the end cap from right to left. Swapping the ends of either would make it bulge
    // into the slot, because arcs run counter-clockwise.
    expect_near(sc.center, {0, 0}, 1e-12);
    expect_near(sc.start, {0, 2}, 1e-12);
    expect_near(sc.end, {0, -2}, 1e-12);
    expect_near(ec.center, {10, 0}, 1e-12);
    expect_near(ec.start, {10, -2}, 1e-12);
    expect_near(ec.end, {10, 2}, 1e-12);
    // Both caps bulge outwards: through (-2, 0) and (12, 0).
    EXPECT_TRUE(arc_contains_angle({-2, 0}, sc.center, sc.start, sc.end));
    EXPECT_TRUE(arc_contains_angle({12, 0}, ec.center, ec.start, ec.end));
    const Line& c = geo<Line>(made->centerline);
    EXPECT_EQ(c, (Line{{0, 0}, {10, 0}}));
    EXPECT_TRUE(at(made->centerline).construction);
    EXPECT_EQ(s.entities.size(), 5u);
    // 4 joints at the corners, 4 tangencies, 1 equal pair of caps and 2 joints tying the
    // centerline to the cap centers.
    EXPECT_EQ(s.constraints.size(), 11u);
    EXPECT_TRUE(has(Coincident{start(made->start_cap), start(made->left)}));
    EXPECT_TRUE(has(Coincident{end(made->start_cap), start(made->right)}));
    EXPECT_TRUE(has(Coincident{start(made->end_cap), end(made->right)}));
    EXPECT_TRUE(has(Coincident{end(made->end_cap), end(made->left)}));
    for (SketchEntityId cap : {made->start_cap, made->end_cap})
        for (SketchEntityId side : {made->left, made->right}) EXPECT_TRUE(has(Tangent{cap, side}));
    EXPECT_TRUE(has(Equal{made->start_cap, made->end_cap}));
    EXPECT_TRUE(has(Coincident{start(made->centerline), center(made->start_cap)}));
    EXPECT_TRUE(has(Coincident{end(made->centerline), center(made->end_cap)}));
}

TEST_F(ShapesTest, SlotAtAnAngleKeepsLeftAndRight) {
    // Works out the outline without a sketch. Elements 0 and 1 are the left and right sides, and
    // width 2 gives an offset of 1.
    auto outline = slot_outline_geometry({0, 0}, {0, 10}, 2);
    ASSERT_TRUE(outline);
    // Looking up the centerline, left is -x.
    EXPECT_EQ(std::get<Line>((*outline)[0]), (Line{{-1, 0}, {-1, 10}}));
    EXPECT_EQ(std::get<Line>((*outline)[1]), (Line{{1, 0}, {1, 10}}));
}

TEST_F(ShapesTest, SlotRefusalsInCheckingOrder) {
    struct Case {
        Vec2 a, b;
        double width;
        const char* text;
    };
    // Rows with two problems pin the order: a NaN endpoint is reported before width -1, and width
    // 0 before coinciding endpoints. Width 2e-6 gives a radius of exactly the limit, which is
    // still refused. In the last row the inputs are finite, but 1.5e308 plus half the width,
    // 0.5e308, overflows.
    const Case cases[] = {
        {{kNaN, 0}, {1, 0}, -1, "slot: centerline endpoints must be finite"},
        {{0, 0}, {0, 0}, 0, "slot: width must be positive"},
        {{0, 0}, {1, 0}, -2, "slot: width must be positive"},
        {{0, 0}, {1, 0}, kInf, "slot: width must be positive"},
        {{0, 0}, {1, 0}, kNaN, "slot: width must be positive"},
        {{3, 3}, {3, 3}, 4, "slot: the centerline endpoints coincide"},
        {{0, 0}, {10, 0}, 2e-6, "slot: radius must be greater than 1e-6"},
        {{-1e308, 0}, {1e308, 0}, 4, "slot: the centerline endpoints coincide"},
        {{0, 1.5e308}, {1, 1.5e308}, 1e308, "slot: boundary geometry is not finite"},
    };
    const Sketch before = s;
    for (const Case& c : cases) {
        auto made = slot_tool(s, c.a, c.b, c.width);
        ASSERT_FALSE(made) << c.text;
        EXPECT_EQ(made.error().text(), c.text);
        EXPECT_EQ(s, before);
    }
    // Radius 1.05e-6, just above the limit, so together with the 2e-6 row this brackets it from
    // both sides.
    EXPECT_TRUE(check_slot_input({0, 0}, {10, 0}, 2.1e-6));
}

TEST_F(ShapesTest, ThreePointRectangleTakesItsHeightFromTheThirdPoint) {
    struct Case {
        Vec2 p3;
        std::array<Vec2, 4> corners;  // the starts of the four lines
    };
    // Only the third point's distance from the first edge's line counts, not its position along
    // it: (9, 3) and (-7, 3) give the same rectangle of height 3. Its side does count, so (9, -3)
    // puts the rectangle below the edge and the corners then run clockwise.
    const Case cases[] = {
        {{9, 3}, {{{0, 0}, {4, 0}, {4, 3}, {0, 3}}}},
        {{9, -3}, {{{0, 0}, {4, 0}, {4, -3}, {0, -3}}}},
        {{-7, 3}, {{{0, 0}, {4, 0}, {4, 3}, {0, 3}}}},
    };
    for (const Case& c : cases) {
        Sketch sk;
        auto made = three_point_rectangle(sk, {0, 0}, {4, 0}, c.p3);
        ASSERT_TRUE(made);
        for (std::size_t k = 0; k < 4; ++k) {
            const Line& l = std::get<Line>(sk.entities.at((*made)[k]).geo);
            expect_near(l.start, c.corners[k], 1e-12);
            expect_near(l.end, c.corners[(k + 1) % 4], 1e-12);
        }
        // 4 corner joints and 3 right angles; the fourth right angle follows from the others.
        EXPECT_EQ(sk.constraints.size(), 7u);
    }
    // A slanted first edge, built in the fixture's sketch because has and count_kind look there.
    auto made = three_point_rectangle(s, {1, 1}, {3, 3}, {0, 4});
    ASSERT_TRUE(made);
    const auto& l = *made;
    for (std::size_t k = 0; k < 4; ++k) EXPECT_TRUE(has(Coincident{end(l[k]), start(l[(k + 1) % 4])}));
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(has(Perpendicular{l[k], l[k + 1]}));
    EXPECT_EQ(count_kind(1) + count_kind(2), 0u);  // no Horizontal or Vertical: any angle
}

TEST_F(ShapesTest, ThreePointRectangleRefusals) {
    // The third row's point has x = 9, past the edge's end at 4, and is still refused: what
    // matters is its distance from the line through the edge, here 1e-10.
    const struct {
        Vec2 p1, p2, p3;
        const char* text;
    } cases[] = {
        {{0, 0}, {kInf, 0}, {1, 1}, "three-point rectangle: points must be finite"},
        {{1, 1}, {1, 1 + 1e-10}, {5, 5}, "three-point rectangle: the first two corners coincide"},
        {{0, 0}, {4, 0}, {9, 1e-10}, "three-point rectangle: the third point lies on the first edge"},
    };
    const Sketch before = s;
    for (const auto& c : cases) {
        auto made = three_point_rectangle(s, c.p1, c.p2, c.p3);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error().text(), c.text);
        EXPECT_EQ(s, before);
    }
}

TEST_F(ShapesTest, CenterRectangleWithDiagonals) {
    // The given corner is the upper left one, yet the first side starts at (-2, -1). The half
    // sizes 2 and 1 come from the distances to the center, so the order of the sides does not
    // depend on which corner is given.
    const auto ids = add_center_rectangle(s, {0, 0}, {-2, 1});
    EXPECT_EQ(geo<Line>(ids[0]), (Line{{-2, -1}, {2, -1}}));
    EXPECT_EQ(geo<Line>(ids[2]), (Line{{2, 1}, {-2, 1}}));
    EXPECT_EQ(geo<Line>(ids[4]), (Line{{-2, -1}, {2, 1}}));
    EXPECT_EQ(geo<Line>(ids[5]), (Line{{2, -1}, {-2, 1}}));
    EXPECT_TRUE(at(ids[4]).construction);
    EXPECT_TRUE(at(ids[5]).construction);
    EXPECT_FALSE(at(ids[0]).construction);
    EXPECT_EQ(s.entities.size(), 6u);
    // 4 joints between sides and 4 at the ends of the diagonals, plus 2 Horizontal and 2 Vertical.
    EXPECT_EQ(s.constraints.size(), 12u);
    EXPECT_EQ(count_kind(0), 8u);
    EXPECT_EQ(count_kind(1), 2u);
    EXPECT_EQ(count_kind(2), 2u);
    // Each diagonal end is tied to the side that starts at that corner, so the diagonals follow
    // when the rectangle is resized.
    EXPECT_TRUE(has(Coincident{start(ids[4]), start(ids[0])}));
    EXPECT_TRUE(has(Coincident{end(ids[4]), start(ids[2])}));
    EXPECT_TRUE(has(Coincident{start(ids[5]), start(ids[1])}));
    EXPECT_TRUE(has(Coincident{end(ids[5]), start(ids[3])}));
}

}  // namespace
}  // namespace cad::sketch
