// The geometric core of the offset: one item's offset primitive and free ends (lines both ways,
// arcs shrinking or growing), the corners between items (collinear lines, U-turns, arcs of one
// circle, line-arc corners that miss), the degenerate-geometry test and the self-intersection
// test of finished copies.

#include <gtest/gtest.h>

#include "sketch/offset_geometry.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;

struct OffsetGeometry : SketchFixture {
    OffsetPrimitive primitive(const ChainItem& item, double d) {
        auto p = offset_chain_segment(s, item, d);
        EXPECT_TRUE(p) << error_of(p);
        return p ? *p : OffsetPrimitive{};
    }
};

TEST_F(OffsetGeometry, LineItemsMoveToTheLeftOfTravel) {
    const SketchEntityId l = add(line({0, 0}, {10, 0}));
    EXPECT_EQ(primitive({l, false}, 2), OffsetPrimitive(OffsetLine{{10, 2}, {1, 0}}));
    EXPECT_EQ(offset_free_end_point(s, {l, false}, ChainEnd::Entry, 2), (Vec2{0, 2}));
    EXPECT_EQ(offset_free_end_point(s, {l, false}, ChainEnd::Exit, 2), (Vec2{10, 2}));
    EXPECT_EQ(primitive({l, true}, 2), OffsetPrimitive(OffsetLine{{0, -2}, {-1, 0}}));
    EXPECT_EQ(offset_free_end_point(s, {l, true}, ChainEnd::Entry, 2), (Vec2{10, -2}));
}

TEST_F(OffsetGeometry, ArcItemsShrinkForwardAndGrowReversed) {
    const SketchEntityId a = add(arc({0, 0}, {5, 0}, {0, 5}));
    EXPECT_EQ(primitive({a, false}, 1), OffsetPrimitive(OffsetArc{4, {0, 0}, {5, 0}, {0, 5}}));
    EXPECT_EQ(primitive({a, true}, 1), OffsetPrimitive(OffsetArc{6, {0, 0}, {5, 0}, {0, 5}}));
    expect_near(offset_free_end_point(s, {a, true}, ChainEnd::Entry, 1), {0, 6}, 1e-12);
    EXPECT_EQ(error_of(offset_chain_segment(s, {a, false}, 5)), "offset: distance exceeds an arc's radius");
    const SketchEntityId dot = add(arc({1, 1}, {1, 1}, {1, 1}));
    const SketchEntityId stub = add(line({3, 3}, {3, 3}));
    EXPECT_EQ(error_of(offset_chain_segment(s, {dot, false}, 1)), "offset: zero-radius arc in chain");
    EXPECT_EQ(error_of(offset_chain_segment(s, {stub, false}, 1)), "offset: zero-length line in chain");
}

TEST_F(OffsetGeometry, CornersBetweenItems) {
    const SketchEntityId first = add(line({0, 0}, {5, 0}));
    const SketchEntityId onward = add(line({5, 0}, {10, 0}));
    const SketchEntityId back = add(line({5, 0}, {0, 0}));
    const SketchEntityId up = add(line({5, 0}, {5, 4}));
    const ChainItem a{first, false};
    const double d = 1;
    auto join = [&](ChainItem next) { return offset_join_point(s, a, primitive(a, d), primitive(next, d), {5, 0}, d); };
    // Collinear lines: straight out along the normal, not a line crossing.
    EXPECT_EQ(join({onward, false}), (Vec2{5, 1}));
    EXPECT_EQ(join({up, false}), (Vec2{4, 1}));
    EXPECT_EQ(error_of(join({back, false})), "offset: adjacent lines are parallel; the offset chain opens up");

    // Two arcs of one circle continuing each other, then one folding back on the other.
    const SketchEntityId q1 = add(arc({0, 0}, {5, 0}, {0, 5}));
    const SketchEntityId q2 = add(arc({0, 0}, {0, 5}, {-5, 0}));
    const ChainItem a1{q1, false};
    auto arc_join = [&](ChainItem next) {
        return offset_join_point(s, a1, primitive(a1, d), primitive(next, d), {0, 5}, d);
    };
    expect_near(*arc_join({q2, false}), {0, 4}, 1e-12);
    EXPECT_EQ(error_of(arc_join({q2, true})), "offset: adjacent concentric arcs have different radii");

    // A quarter arc of radius 2 turning right into a line leaving it radially: an offset of 1.5
    // to the left leaves the line beside the shrunken circle.
    const SketchEntityId bend = add(arc({0, 0}, {2, 0}, {0, 2}));
    const SketchEntityId lead = add(line({0, 2}, {0, 7}));
    const ChainItem around{bend, false};
    const ChainItem out{lead, false};
    EXPECT_EQ(error_of(offset_join_point(s, around, primitive(around, 1.5), primitive(out, 1.5), {0, 2}, 1.5)),
              "offset: offset curves do not meet (try a smaller distance)");
}

TEST_F(OffsetGeometry, DegenerateCopiesAreRefused) {
    const char* refused = "offset: degenerate or non-finite geometry";
    EXPECT_TRUE(validate_offset_geometry(Line{{0, 0}, {1, 0}}));
    EXPECT_TRUE(validate_offset_geometry(Arc{{0, 0}, {1, 0}, {0, 1 + 5e-7}}));
    EXPECT_TRUE(validate_offset_geometry(Circle{{0, 0}, 1}));
    for (const EntityGeo& g : std::vector<EntityGeo>{
             Line{{0, 0}, {1e-10, 0}}, Line{{0, 0}, {INFINITY, 0}}, Circle{{0, 0}, 1e-10}, Circle{{0, NAN}, 1},
             Arc{{0, 0}, {1, 0}, {0, 1 + 1e-5}}, Arc{{0, 0}, {0, 0}, {0, 1}}, Point{{0, 0}}}) {
        const auto r = validate_offset_geometry(g);
        EXPECT_EQ(r ? "<ok>" : r.error().to_string(), refused);
    }
}

TEST(OffsetSelfIntersection, NeighboursMayMeetOnlyAtTheirCorner) {
    const std::vector<Vec2> corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<EntityGeo> square{Line{{0, 0}, {10, 0}}, Line{{10, 0}, {10, 10}}, Line{{10, 10}, {0, 10}},
                                        Line{{0, 10}, {0, 0}}};
    EXPECT_TRUE(check_offset_self_intersection(square, corners, true));

    // Non-neighbours touching in one point.
    auto touching =
        check_offset_self_intersection({Line{{0, 0}, {10, 0}}, Line{{10, 0}, {10, 5}}, Line{{10, 5}, {5, 0}}},
                                       {{0, 0}, {10, 0}, {10, 5}, {5, 0}}, false);
    EXPECT_EQ(error_of(touching), "offset: result self-intersects");
    // An arc after a line curving back across it, away from their corner.
    EXPECT_EQ(error_of(check_offset_self_intersection({Line{{0, 0}, {10, 0}}, Arc{{5, 0}, {10, 0}, {5, -5}}},
                                                      {{0, 0}, {10, 0}, {5, -5}}, false)),
              "offset: result self-intersects at a chain join");
}

}  // namespace
}  // namespace cad::sketch
