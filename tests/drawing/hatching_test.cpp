// Section hatching over loops by the even-odd rule, on hand-made loops and on the cap of a real
// cut, the thinning of hatching that would print too densely, and the two list steps the thinning
// runs (lines in a view's box, lines along the hatch direction).

#include "drawing/hatching.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawing/section_caps.h"
#include "geometry/fixtures.h"
#include "geometry/occt/occt_kernel.h"

namespace cad {
namespace {

using namespace cad::test;
using Loops = std::vector<std::vector<Point2>>;

// Corners run counter-clockwise from the lower left, and the first one is not repeated at the end:
// the closing edge is implied.
std::vector<Point2> square(double x0, double y0, double size) {
    return {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
}

// A regular polygon of `count` corners. The refusal cases use it where they need many edges in a
// single loop.
std::vector<Point2> ring(double radius, std::size_t count) {
    std::vector<Point2> points;
    for (std::size_t i = 0; i < count; ++i) {
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
        points.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return points;
}

// Even-odd point-in-loops test.
bool inside(const Loops& loops, Point2 p) {
    // One flag is shared by all loops, so a point in a hole is flipped in by the outline and out
    // again by the hole.
    bool in = false;
    // `j` trails `i` and starts at the last corner, which tests the implied closing edge too. For
    // an empty loop `size() - 1` wraps around, but the body never runs.
    for (const auto& loop : loops)
        for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
            const Point2 a = loop[i];
            const Point2 b = loop[j];
            // The edge counts only if one end lies strictly above `p.y` and the other does not. A
            // corner exactly at that height is therefore not counted twice in passing, and a
            // horizontal edge fails the first test before the division by `b.y - a.y` could be by
            // zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
    return in;
}

TEST(Hatching, SquareWithAHole) {
    // Height 10 at spacing 2 gives five lines, the first half a spacing above the bottom edge: y =
    // 1, 3, 5, 7, 9.
    const auto plain = section_hatch_lines(Loops{square(0, 0, 10)}, 2, 0);
    ASSERT_TRUE(plain) << plain.error();
    ASSERT_EQ(plain->size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ((*plain)[i], (HatchSegment{{0, 1.0 + 2 * i}, {10, 1.0 + 2 * i}}));

    const auto holed = section_hatch_lines(Loops{square(0, 0, 10), square(3, 3, 4)}, 2, 0);
    ASSERT_TRUE(holed) << holed.error();
    // The hole spans y 3 to 7. Its bottom edge at 3 does split the line there, unlike its top
    // edge, so only 3 and 5 come out in two pieces: 1 + 2 + 2 + 1 + 1 = 7 segments, bottom up and
    // left to right.
    const std::vector<HatchSegment> expected{{{0, 1}, {10, 1}}, {{0, 3}, {3, 3}},  {{7, 3}, {10, 3}}, {{0, 5}, {3, 5}},
                                             {{7, 5}, {10, 5}}, {{0, 7}, {10, 7}}, {{0, 9}, {10, 9}}};
    EXPECT_EQ(*holed, expected) << "the hole's top edge at 7 gives no crossing";
}

TEST(Hatching, TurnedHatchCoversTheCapOfARealCut) {
    // The cap of an L-shaped block with a hole, cut at mid-height, hatched at 45 degrees: every
    // segment lies in the material, none over the hole or the notch of the L.
    OcctKernel kernel;
    // A foot of 30 x 10 and a stem of 10 x 15 on top of it give the area of 450 used at the end.
    // The hole of radius 2 sits in the foot.
    const Contour l_shape{{CurveSeg::Line{{0, 0}, {30, 0}}, CurveSeg::Line{{30, 0}, {30, 10}},
                           CurveSeg::Line{{30, 10}, {10, 10}}, CurveSeg::Line{{10, 10}, {10, 25}},
                           CurveSeg::Line{{10, 25}, {0, 25}}, CurveSeg::Line{{0, 25}, {0, 0}}}};
    const ShapeHandle body = ok(kernel.extrude(profile_of({l_shape, circle_contour(20, 5, 2)}), distance(10)));
    const Plane cut{{0, 0, 5}, {1, 0, 0}, {0, 1, 0}};
    const TopologyDescription topology = ok(kernel.topology(ok(kernel.section_cut(body, cut, false))));
    Loops loops;
    // The cut solid has other plane faces as well. The side walls of either half have their
    // centroid at z 2.5 or 7.5 and its uncut end at 0 or 10, so a centroid at 5 picks out the cap.
    for (const FaceInfo& face : topology.faces)
        if (face.surface == SurfaceKind::Plane && std::abs(face.centroid[2] - 5) < 1e-6) {
            auto cap = cap_face_loops(topology, face, cut);
            ASSERT_TRUE(cap) << cap.error();
            loops.insert(loops.end(), cap->begin(), cap->end());
        }
    // The outline and the hole.
    ASSERT_EQ(loops.size(), 2u);
    const auto hatch = section_hatch_lines(loops, 1.5, std::numbers::pi / 4);
    ASSERT_TRUE(hatch) << hatch.error();
    ASSERT_GT(hatch->size(), 10u);
    double covered = 0;
    for (const HatchSegment& h : *hatch) {
        EXPECT_NEAR(h.end.y - h.start.y, h.end.x - h.start.x, 1e-9) << "runs at 45 degrees";
        // The samples stop short of both ends, which lie on a loop edge where rounding could tip
        // the even-odd test either way.
        for (const double t : {0.01, 0.25, 0.5, 0.75, 0.99}) {
            const Point2 p{h.start.x + t * (h.end.x - h.start.x), h.start.y + t * (h.end.y - h.start.y)};
            EXPECT_TRUE(inside(loops, p)) << p.x << ", " << p.y;
        }
        // Each segment stands for a strip one spacing wide. The area is about 437.4, so the
        // tolerance of 40 allows a total length of roughly 265 to 318.
        covered += std::hypot(h.end.x - h.start.x, h.end.y - h.start.y);
    }
    // The hatch length times the spacing approximates the area (450 less the hole).
    EXPECT_NEAR(covered * 1.5, 450 - std::numbers::pi * 4, 40);
}

TEST(Hatching, Refusals) {
    struct Case {
        Loops loops;
        double spacing;
        double angle;
        std::string error;
    };
    // The ring would need about 1000 / 0.02 = 50000 scan lines, below the limit of 100000, so it
    // reaches the complexity limit instead. The last square would need about 1e10 lines, yet the
    // area error is expected: products of coordinates near 1e300 overflow a double, and that is
    // reported ahead of the line count.
    const std::vector<Case> cases{
        {{}, 1, 0, "section hatch: invalid loops, spacing or angle"},
        {{{{0, 0}, {1, 0}}}, 1, 0, "section hatch: invalid loops, spacing or angle"},
        {{square(0, 0, 10)}, 1e-9, 0, "section hatch: invalid loops, spacing or angle"},
        {{square(0, 0, 10)}, 1, NAN, "section hatch: invalid loops, spacing or angle"},
        {{{{0, 0}, {1, 1}, {2, 2}}}, 1, 0, "section hatch: degenerate or overflowing loop area"},
        {{square(0, 0, 1000)}, 1e-6, 0, "section hatch: more than 100000 scan lines; increase spacing"},
        {{ring(500, 200)}, 0.02, 0, "section hatch: complexity limit exceeded; increase spacing"},
        {{square(1e300, 1e300, 1e300)}, 1e290, 0.5, "section hatch: degenerate or overflowing loop area"},
    };
    for (const Case& c : cases) {
        const auto r = section_hatch_lines(c.loops, c.spacing, c.angle);
        ASSERT_FALSE(r) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
}

TEST(Hatching, LinesInABoxAndAlongTheHatch) {
    using drawing_entity::Line;
    const std::vector<DrawingEntity> entities{
        Line{{0, 0}, {10, 5e-7 + 10}},                // 5e-7 outside: still in
        drawing_entity::Arc{{5, 5}, 1, 0, 1, false},  // never a line, but it counts for positions
        Line{{0, 0}, {10 + 2e-6, 0}},                 // 2e-6 outside
        Line{{1, 1}, {2, 1}},                         // excluded below
        Line{{1, 2}, {9, 2}},
        drawing_entity::Polyline{{{0, 0}, {1, 1}}, false, {}, {}},
        Line{{3, 3}, {3, 3.5}},
    };
    const std::vector<bool> excluded{false, false, false, true};  // shorter than the list: the rest count as not
    // The middle number of each result is the line's position in `entities`, with the arc, the
    // polyline and the dropped lines counted, hence 0, 4 and 6.
    const auto lines = hatch_lines_in_box(entities, excluded, SheetBox{{0, 0}, {10, 10}});
    EXPECT_EQ(lines,
              (std::vector<HatchLine>{{{0, 0}, 0, {10, 10 + 5e-7}}, {{1, 2}, 4, {9, 2}}, {{3, 3}, 6, {3, 3.5}}}));

    // Parallel within max(length, 1) x 1e-6: 1e-6 for a line 0.5 long, 2e-4 for one 200 long.
    const std::vector<HatchLine> candidates{{{0, 0}, 0, {0.5, 9e-7}},
                                            {{0, 1}, 1, {0.5, 1 + 1.1e-6}},
                                            {{0, 2}, 2, {200, 2 + 1.9e-4}},
                                            {{0, 3}, 3, {200, 3 + 2.1e-4}}};
    // The hatch runs along x and offsets are measured along y. Candidate 0 drifts 9e-7 and stays,
    // candidate 1 drifts 1.1e-6 and goes; the long lines split the same way at 1.9e-4 and 2.1e-4.
    const auto along = hatch_lines_along(candidates, {1, 0}, {0, 1});
    EXPECT_EQ(along, (std::vector<HatchOffset>{{0, 0}, {2, 2}}));
}

// Horizontal lines from y 0 upwards, `spacing` apart, then one diagonal, so the layer holds
// `count` + 1 entities.
DrawingSheet hatched_sheet(double spacing, std::size_t count) {
    DrawingSheet sheet;
    Layer hatch{"SECTION_HATCH", {}};
    for (std::size_t i = 0; i < count; ++i) {
        const double y = spacing * static_cast<double>(i);
        hatch.entities.emplace_back(drawing_entity::Line{{0, y}, {10, y}});
    }
    hatch.entities.emplace_back(drawing_entity::Line{{0, 0}, {5, 5}});  // not parallel: never thinned
    sheet.layers.push_back(std::move(hatch));
    return sheet;
}

TEST(Hatching, DenseHatchIsThinnedAtSmallPaperScales) {
    DrawingView view{.id = 1};
    view.section = SectionViewSpec{};
    view.section->hatch_angle = 0;
    // The box of this one diagonal edge, 10 x 12, holds all eight hatch lines, whose highest is at
    // 7 x 1.5 = 10.5.
    view.edges = {ViewEdge{{{0, 0}, {10, 12}}, true, std::nullopt, std::nullopt}};
    const std::vector<DrawingView> views{view};

    DrawingSheet thin = hatched_sheet(1.5, 8);
    // At scale 0.5 the spacing of 1.5 prints as 0.75. Dropping every second line brings it back to
    // 1.5 on paper, which the scale 1 case below shows to be wide enough.
    section_hatch_layer(thin, views, 0.5);
    std::vector<double> left;
    // The end's y tells the lines apart; the final 5 is the diagonal, still last because thinning
    // keeps the order.
    for (const DrawingEntity& e : thin.layers[0].entities) left.push_back(std::get<drawing_entity::Line>(e).end.y);
    EXPECT_EQ(left, (std::vector<double>{0, 3, 6, 9, 5}));

    DrawingSheet kept = hatched_sheet(1.5, 8);
    // The layer is changed in place, so the comparison needs a copy taken first. It also serves
    // the last check, whose sheet is built with the same arguments.
    const DrawingSheet before = kept;
    section_hatch_layer(kept, views, 1);
    EXPECT_EQ(kept, before);

    // Outside every view's box nothing is touched.
    DrawingView far = view;
    far.edges[0].points = {{100, 100}, {110, 110}};
    DrawingSheet elsewhere = hatched_sheet(1.5, 8);
    // The same scale that thinned the first sheet, so only the distant box can be what spares this
    // one.
    section_hatch_layer(elsewhere, std::vector{far}, 0.5);
    EXPECT_EQ(elsewhere, before);
}

}  // namespace
}  // namespace cad
