/*
 * Exercises the geometry checks that run on a developed sheet-metal outline: tabs overlapping the
 * base panel, corners where chained panel edges meet, the ends of a sketched bend line, and
 * outline points without an exact counterpart. Closed outlines come from a rectangle builder or
 * literal points, and chain edges are mostly built as midpoint, direction and length, so a test
 * can state an edge by its two ends. Each result is compared with literal geometry or with the
 * full error text, which makes the wording of a refusal part of what is pinned. Limits are tested
 * with values on both sides of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "sheet_metal/flat_pattern_corners.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

// With x0 < x1 and y0 < y1 the points run counter-clockwise. Tests that need the other winding
// write their points out, so keep this order.
FlatLoop rect(double x0, double y0, double x1, double y1) {
    return FlatLoop{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true};
}

// The flat hint of an edge from a to b: its midpoint, direction and length.
TopoHint edge_hint(Vec2 a, Vec2 b) {
    // The direction keeps the full edge length rather than being normalised: (0, 0) to (10, 0)
    // gives direction (10, 0, 0) and measure 10.
    const Vec2 d = b - a;
    return TopoHint{{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0}, Vec3{d[0], d[1], 0}, norm(d), 0};
}

// Success becomes an empty string, so one comparison covers both outcomes and a failure prints the
// actual error.
std::string error_text(const std::expected<void, CadError>& r) { return r ? "" : r.error().to_string(); }

const char* const kOverlap =
    "flat pattern developed tabs overlap the base panel; shorten or reposition the chained flanges before exporting";

TEST(TabOverlapTest, Cases) {
    struct Case {
        const char* name;
        std::vector<FlatLoop> outlines;
        // Outlines before this index form the base, and inner ones count as holes. With 2, the tab
        // from 3 to 7 lies in the hole from 2 to 8 and passes; with 1 the same tab lies on solid
        // base and is refused.
        std::size_t base_count;
        // Both lists index into `outlines`. Overlap covered by an excluded outline does not count:
        // a tab starting at x = 9 overlaps the base up to x = 10, and an exclusion from 8 to 12
        // covers that strip.
        std::vector<std::size_t> excluded, tabs;
        bool refused;
    };
    const FlatLoop base = rect(0, 0, 10, 10);
    // The slivers are judged by area, not depth: 1e-7 x 1e-6 = 1e-13 passes, while 1e-11 x 1 =
    // 1e-11 is refused although it is far thinner. Unusable input, such as a NaN coordinate or a
    // base count past the outlines, gives the same refusal as a real overlap.
    const Case cases[] = {
        {"tab beside the base", {base, rect(12, 0, 20, 10)}, 1, {}, {1}, false},
        {"tab sharing an edge", {base, rect(10, 0, 20, 10)}, 1, {}, {1}, false},
        {"sliver of 1e-13 mm^2", {base, rect(10 - 1e-7, 3, 20, 3 + 1e-6)}, 1, {}, {1}, false},
        {"sliver of 1e-9 mm^2", {base, rect(10 - 1e-5, 3, 20, 3 + 1e-4)}, 1, {}, {1}, true},
        // Thinner than the polygon grid's step of 1e-8 mm, but each over 1e-12 mm^2.
        {"1e-9 mm deep over 10 mm", {base, rect(10 - 1e-9, 0, 20, 10)}, 1, {}, {1}, true},
        {"1e-11 mm deep over 1 mm", {base, rect(10 - 1e-11, 3, 20, 4)}, 1, {}, {1}, true},
        {"1e-14 mm deep over 1 mm", {base, rect(10 - 1e-14, 3, 20, 4)}, 1, {}, {1}, false},
        {"0.01 mm^2", {base, rect(9.9, 3, 20, 3.1)}, 1, {}, {1}, true},
        {"over a hole of the base", {base, rect(2, 2, 8, 8), rect(3, 3, 7, 7)}, 2, {}, {2}, false},
        {"the same tab when the inner outline is not base",
         {base, rect(2, 2, 8, 8), rect(3, 3, 7, 7)},
         1,
         {},
         {2},
         true},
        {"only inside an excluded outline", {base, rect(4, 4, 8, 8), rect(5, 5, 7, 7)}, 1, {1}, {2}, false},
        {"partly outside the excluded outline", {base, rect(4, 4, 8, 8), rect(5, 5, 9, 7)}, 1, {1}, {2}, true},
        {"excluded cut across the tab", {base, rect(8, 0, 12, 10), rect(9, 2, 20, 4)}, 1, {1}, {2}, false},
        {"second tab overlaps", {base, rect(10, 0, 20, 10), rect(5, 5, 15, 6)}, 1, {}, {1, 2}, true},
        {"base count past the outlines", {base}, 3, {}, {0}, true},
        {"no base", {base, rect(2, 2, 3, 3)}, 0, {}, {1}, false},
        {"tab with a coordinate that is not a number",
         {base, FlatLoop{{{20, 0}, {30, kNaN}, {30, 10}}, true}},
         1,
         {},
         {1},
         true},
    };
    for (const Case& c : cases) {
        auto result = check_tab_overlap(c.outlines, c.base_count, c.excluded, c.tabs);
        EXPECT_EQ(error_text(result), c.refused ? kOverlap : "") << c.name;
    }
}

TEST(PanelCornerTest, EndNormalsOfARightAngledChain) {
    // Bottom edge, then right edge of a counter-clockwise square: they meet at (10, 0).
    const FlatLoop square = rect(0, 0, 10, 10);
    const std::vector<TopoHint> chain{edge_hint({0, 0}, {10, 0}), edge_hint({10, 0}, {10, 10})};
    auto bottom = panel_edge_end_normals(square, chain, 0);
    ASSERT_TRUE(bottom) << bottom.error().to_string();
    // A joined end carries the inward normal of the neighbouring edge, not of the edge asked
    // about: the right edge of the square faces (-1, 0). The free end stays unjoined with a
    // default normal.
    EXPECT_EQ(*bottom, (EdgeEndNormals{false, {}, true, {-1, 0}}));
    auto right = panel_edge_end_normals(square, chain, 1);
    ASSERT_TRUE(right);
    EXPECT_EQ(*right, (EdgeEndNormals{true, {0, 1}, false, {}}));

    // The same chain on the clockwise square: the inward normals still point into the square.
    FlatLoop clockwise{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true};
    // The hints follow the clockwise run, so the bottom edge now begins at (10, 0) and the join
    // moves from its end to its start.
    const std::vector<TopoHint> reversed{edge_hint({10, 0}, {0, 0}), edge_hint({10, 10}, {10, 0})};
    auto back = panel_edge_end_normals(clockwise, reversed, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (EdgeEndNormals{true, {-1, 0}, false, {}}));
}

TEST(PanelCornerTest, ChainErrors) {
    const FlatLoop square = rect(0, 0, 10, 10);
    const TopoHint bottom = edge_hint({0, 0}, {10, 0});
    struct Case {
        const char* name;
        std::vector<TopoHint> chain;
        std::size_t index;
        const char* text;
    };
    // In the first case the requested edge itself lies on the outline; its neighbour, shifted up
    // by 1, is enough to refuse the call.
    const Case cases[] = {
        {"edge off the outline", {bottom, edge_hint({10, 1}, {10, 11})}, 0, "flat pattern miter edge is unresolved"},
        {"index past the chain",
         {bottom, edge_hint({10, 0}, {10, 10})},
         2,
         "flat pattern miter chain segment is missing"},
        {"opposite edges", {bottom, edge_hint({10, 10}, {0, 10})}, 0, "flat pattern miter chain is not connected"},
    };
    for (const Case& c : cases) {
        auto normals = panel_edge_end_normals(square, c.chain, c.index);
        ASSERT_FALSE(normals) << c.name;
        EXPECT_EQ(normals.error().to_string(), c.text) << c.name;
    }
    auto insets = panel_corner_insets(square, std::vector<TopoHint>{bottom, edge_hint({10, 1}, {10, 11})}, 1);
    ASSERT_FALSE(insets);
    EXPECT_EQ(insets.error().to_string(), "flat pattern miter edge is unresolved");
}

TEST(PanelCornerTest, NeighbourMustReachTheCorner) {
    // The bottom hint stops short of the corner at (10, 0) by `gap`.
    const FlatLoop square = rect(0, 0, 10, 10);
    // The two gaps lie on either side of the 1e-6 joining distance.
    for (double gap : {5e-7, 2e-6}) {
        // Midpoint and length shrink together, so the edge still starts at (0, 0) and only its far
        // end moves, to (10 - gap, 0).
        TopoHint bottom{{(10 - gap) / 2, 0, 0}, Vec3{1, 0, 0}, 10 - gap, 0};
        const std::vector<TopoHint> chain{bottom, edge_hint({10, 0}, {10, 10})};
        auto right = panel_edge_end_normals(square, chain, 1);
        if (gap < 1e-6) {
            ASSERT_TRUE(right) << gap;
            EXPECT_TRUE(right->start_joined);
            EXPECT_EQ(right->start_normal, (Vec2{0, 1}));
        } else {
            // Too far to join: the chain is not connected there.
            ASSERT_FALSE(right) << gap;
            EXPECT_EQ(right.error().to_string(), "flat pattern miter chain is not connected");
        }
    }
}

TEST(PanelCornerTest, CornerInsets) {
    const FlatLoop square = rect(0, 0, 10, 10);
    const TopoHint bottom = edge_hint({0, 0}, {10, 0}), right = edge_hint({10, 0}, {10, 10}),
                   top = edge_hint({10, 10}, {0, 10});
    struct Case {
        const char* name;
        FlatLoop outline;
        std::vector<TopoHint> chain;
        std::vector<Vec2> insets;
    };
    // The edges used here turn by 45 degrees at (2, 0). Such a corner yields no inset, yet the
    // call still succeeds.
    const FlatLoop octagon{{{1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {0, 1}}, true};
    const Case cases[] = {
        {"one corner", square, {bottom, right}, {{9, 1}}},
        {"two corners", square, {bottom, right, top}, {{9, 1}, {9, 9}}},
        {"one edge", square, {bottom}, {}},
        {"no edges", square, {}, {}},
        {"corners that are not right angles", octagon, {edge_hint({1, 0}, {2, 0}), edge_hint({2, 0}, {3, 1})}, {}},
        {"clockwise outline",
         FlatLoop{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true},
         {edge_hint({10, 10}, {10, 0}), edge_hint({10, 0}, {0, 0})},
         {{9, 1}}},
    };
    for (const Case& c : cases) {
        // With a distance of 1, the corner (10, 0) moves by 1 along both inward normals, (0, 1)
        // and (-1, 0), and lands on (9, 1).
        auto insets = panel_corner_insets(c.outline, c.chain, 1);
        ASSERT_TRUE(insets) << c.name << ": " << insets.error().to_string();
        // Must stop the test on a mismatch, because the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(insets->size(), c.insets.size()) << c.name;
        for (std::size_t i = 0; i < c.insets.size(); ++i) {
            EXPECT_NEAR((*insets)[i][0], c.insets[i][0], 1e-12) << c.name;
            EXPECT_NEAR((*insets)[i][1], c.insets[i][1], 1e-12) << c.name;
        }
    }
}

TEST(BendLineEndpointsTest, EndsAndRefusals) {
    // The direction has length 5, so half of the measure 10 along (0.6, 0.8) gives ends at (-3,
    // -4) and (3, 4). The normal is the unit direction turned left, and the height 7 has no
    // effect.
    auto line = bend_line_endpoints(TopoHint{{0, 0, 7}, Vec3{3, 4, 0}, 10, 0});
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->start[0], -3, 1e-12);
    EXPECT_NEAR(line->start[1], -4, 1e-12);
    EXPECT_NEAR(line->end[0], 3, 1e-12);
    EXPECT_NEAR(line->end[1], 4, 1e-12);
    EXPECT_NEAR(line->normal[0], -0.8, 1e-12);
    EXPECT_NEAR(line->normal[1], 0.6, 1e-12);

    auto none = bend_line_endpoints(TopoHint{{0, 0, 0}, std::nullopt, 10, 0});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().to_string(), "flat pattern sketched bend line has no direction");
    // A direction must have a usable length within the plane: (0, 0, 1) has none there, and 1e-7
    // is too short even though it is not zero.
    for (const auto& [direction, measure] :
         {std::pair{Vec3{1, 0, 0}, 0.0}, std::pair{Vec3{1, 0, 0}, -1.0}, std::pair{Vec3{1, 0, 0}, kInf},
          std::pair{Vec3{1, 0, 0}, kNaN}, std::pair{Vec3{1e-7, 0, 0}, 10.0}, std::pair{Vec3{0, 0, 1}, 10.0},
          std::pair{Vec3{kNaN, 0, 0}, 10.0}}) {
        auto refused = bend_line_endpoints(TopoHint{{0, 0, 0}, direction, measure, 0});
        ASSERT_FALSE(refused) << direction[0] << " " << measure;
        EXPECT_EQ(refused.error().to_string(), "flat pattern sketched bend line is degenerate");
    }
}

TEST(UnmatchedVerticesTest, ExactMatchesOnly) {
    const std::vector<Vec2> relieved{{0, 0}, {10, 0}, {kNaN, 1}};
    EXPECT_EQ(count_unmatched_vertices(std::vector<Vec2>{{0, 0}, {10, 0}}, relieved), 0u);
    EXPECT_EQ(count_unmatched_vertices(std::vector<Vec2>{{0, 0}, {10, 1e-15}}, relieved), 1u);
    // NaN never equals itself, so the first point counts as unmatched even though the same values
    // stand in `relieved`.
    EXPECT_EQ(count_unmatched_vertices(std::vector<Vec2>{{kNaN, 1}, {5, 5}}, relieved), 2u);
    EXPECT_EQ(count_unmatched_vertices(std::vector<Vec2>{{0, 0}}, {}), 1u);
    // Records whose first member is the point.
    const std::vector<std::pair<Vec2, int>> records{{{10, 0}, 1}, {{-0.0, 0}, 2}, {{3, 3}, 3}};
    // Negative zero equals zero, so the second record matches (0, 0) and only (3, 3) is counted.
    EXPECT_EQ(count_unmatched_vertices(records, relieved), 1u);
}

}  // namespace
}  // namespace cad
