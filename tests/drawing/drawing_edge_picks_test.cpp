// Edge picks on the sheet: the chooser's eight steps, each shown by candidates that tie on the
// steps before it (within the 0.01 mm band) and differ on it, NaN left out of the smallest, an
// empty list; the straight-edge pick, which never offers a circle or a bent polyline; the edge
// pick, which offers a circle as a whole and other edges by their ends, a 7-point arc being an
// open edge; the edges that take no part (hidden, single points, infinite coordinates); a radius
// of 0; and the centerline pair check with each refusal in its order.

#include "drawing/drawing_edge_picks.h"
#include "support/view_edges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>
#include "support/special_values.h"

namespace cad {

void PrintTo(const EdgePick& p, std::ostream* os) {
    *os << "{kind " << int(p.kind) << ", view " << p.view << ", edge " << p.edge << ", point " << p.point << "}";
}

namespace {

using cad::test::arc;
using cad::test::edge;
using cad::test::view;

using cad::test::kInf;
using cad::test::kNaN;

SheetEdgeCandidate cand(ViewId view, std::uint64_t edge, std::uint64_t point, double target, double along,
                        std::array<double, 4> box) {
    return {EdgePickKind::Edge, view, edge, point, target, along, box[0], box[1], box[2], box[3]};
}

TEST(DrawingEdgePicks, ChooserSettlesNearEqualCandidatesStepByStep) {
    using B = std::array<double, 4>;  // min x, min y, max x, max y
    const B box{0, 0, 10, 10};
    const struct {
        const char* step;
        std::vector<SheetEdgeCandidate> candidates;
        EdgePick expected;
    } cases[] = {
        {"target distance beyond the band",
         {cand(1, 0, 0, 1.02, 0, {0, 0, 1, 1}), cand(1, 1, 0, 1.0, 5, box)},
         {EdgePickKind::Edge, 1, 1, 0}},
        {"edge distance",
         {cand(1, 0, 0, 1.0, 0.5, box), cand(1, 1, 0, 1.005, 0.3, box)},
         {EdgePickKind::Edge, 1, 1, 0}},
        {"the box that reaches less high",
         {cand(1, 0, 0, 1.0, 1, {0, 0, 5, 8}), cand(1, 1, 0, 1.008, 1, {0, 0, 5, 6})},
         {EdgePickKind::Edge, 1, 1, 0}},
        {"the smaller view id, before the boxes' lower sides",
         {cand(9, 0, 0, 1, 1, {0, -5, 5, 6}), cand(3, 4, 0, 1, 1, {0, 5, 5, 6.005})},
         {EdgePickKind::Edge, 3, 4, 0}},
        {"view ids compare as unsigned",
         {cand(~0ULL, 0, 0, 1, 1, box), cand(2, 1, 0, 1, 1, box)},
         {EdgePickKind::Edge, 2, 1, 0}},
        {"box minimum y",
         {cand(1, 0, 0, 1, 1, {0, 2, 5, 6}), cand(1, 1, 0, 1, 1, {0, 1, 5, 6})},
         {EdgePickKind::Edge, 1, 1, 0}},
        {"box minimum x",
         {cand(1, 0, 0, 1, 1, {2, 1, 5, 6}), cand(1, 1, 0, 1, 1, {1, 1, 5, 6})},
         {EdgePickKind::Edge, 1, 1, 0}},
        {"box maximum x",
         {cand(1, 0, 0, 1, 1, {1, 1, 6, 6}), cand(1, 1, 0, 1, 1, {1, 1, 5, 6})},
         {EdgePickKind::Edge, 1, 1, 0}},
        {"then the exact target distance",
         {cand(1, 0, 0, 1.004, 1, box), cand(1, 1, 0, 1.0, 1, box)},
         {EdgePickKind::Edge, 1, 1, 0}},
        {"then the edge index", {cand(1, 5, 0, 1, 1, box), cand(1, 2, 3, 1, 1, box)}, {EdgePickKind::Edge, 1, 2, 3}},
        {"then the point index", {cand(1, 2, 7, 1, 1, box), cand(1, 2, 0, 1, 1, box)}, {EdgePickKind::Edge, 1, 2, 0}},
        {"a full tie keeps list order",
         {{EdgePickKind::Circle, 1, 2, 0, 1, 1, 0, 0, 10, 10}, cand(1, 2, 0, 1, 1, box)},
         {EdgePickKind::Circle, 1, 2, 0}},
        // The band is measured from the smallest value, not from one candidate to the next.
        {"no chain of ties",
         {cand(1, 0, 0, 1.0, 9, box), cand(1, 1, 0, 1.009, 1, box), cand(1, 2, 0, 1.018, 0, box)},
         {EdgePickKind::Edge, 1, 1, 0}},
        {"NaN takes no part", {cand(1, 0, 0, kNaN, 0, box), cand(1, 1, 0, 3, 1, box)}, {EdgePickKind::Edge, 1, 1, 0}},
        {"all NaN narrows nothing",
         {cand(1, 4, 0, kNaN, 1, box), cand(1, 3, 0, kNaN, 1, box)},
         {EdgePickKind::Edge, 1, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const auto got = choose_edge_candidate(c.candidates);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.expected);
    }
    EXPECT_FALSE(choose_edge_candidate({}).has_value());
}

TEST(DrawingEdgePicks, EquidistantEdgesOnTheSheet) {
    // Two horizontal edges 2 mm either side of the click: the lower one wins on its box.
    const std::vector<DrawingView> level{view(1, {edge({{0, 12}, {20, 12}}), edge({{0, 8}, {20, 8}})})};
    EXPECT_EQ(pick_straight_edge(level, 10, 10, 4), (EdgePick{EdgePickKind::Edge, 1, 1, 0}));
    // Equal boxes (the same line drawn twice): the lower edge index.
    const std::vector<DrawingView> twice{view(1, {edge({{20, 8}, {0, 8}}), edge({{0, 8}, {20, 8}})})};
    EXPECT_EQ(pick_straight_edge(twice, 10, 10, 4), (EdgePick{EdgePickKind::Edge, 1, 0, 0}));
    // The same line in two views, within 0.01 on every earlier step: the smaller view id, though
    // it is listed second.
    const std::vector<DrawingView> views{view(8, {edge({{0, 8}, {20, 8}})}),
                                         view(5, {edge({{0, 8.004}, {20, 8.004}})})};
    EXPECT_EQ(pick_straight_edge(views, 10, 10, 4), (EdgePick{EdgePickKind::Edge, 5, 0, 0}));
    EXPECT_EQ(pick_edge(views, 0, 10, 4), (EdgePick{EdgePickKind::Edge, 5, 0, 0}));
    // Two ends at the same distance: the end of the edge whose polyline comes nearer.
    const std::vector<DrawingView> ends{view(1, {edge({{3, 0}, {3, -10}}), edge({{3, 0}, {-7, 0}})})};
    EXPECT_EQ(pick_edge(ends, 0.5, 0.5, 4), (EdgePick{EdgePickKind::Edge, 1, 1, 0}));
    EXPECT_EQ(pick_edge(ends, 2.5, -2, 4), (EdgePick{EdgePickKind::Edge, 1, 0, 0}));
}

TEST(DrawingEdgePicks, CirclesAndBentPolylines) {
    const std::vector<DrawingView> views{view(1, {
                                                     edge(arc({50, 50}, 10, 0, 360, 63)),   // 64 points
                                                     edge(arc({0, 0}, 10, 0, 90, 6)),       // 7 points
                                                     edge({{100, 0}, {110, 2}, {120, 0}}),  // bent
                                                 })};
    // The full circle: never a straight edge; as a whole, even at its own first point.
    EXPECT_FALSE(pick_straight_edge(views, 60, 50, 4).has_value());
    EXPECT_EQ(pick_edge(views, 60, 50, 4), (EdgePick{EdgePickKind::Circle, 1, 0, 0}));
    EXPECT_EQ(pick_edge(views, 50, 40.5, 1), (EdgePick{EdgePickKind::Circle, 1, 0, 0}));
    // Its centre is far from its polyline: nothing there.
    EXPECT_FALSE(pick_edge(views, 50, 50, 4).has_value());
    // The 7-point arc is an open edge, picked by either end, and not straight.
    EXPECT_EQ(pick_edge(views, 10.5, 0, 2), (EdgePick{EdgePickKind::Edge, 1, 1, 0}));
    EXPECT_EQ(pick_edge(views, 0, 10.5, 2), (EdgePick{EdgePickKind::Edge, 1, 1, 6}));
    EXPECT_FALSE(pick_edge(views, 7.07, 7.07, 2).has_value());
    EXPECT_FALSE(pick_straight_edge(views, 7.07, 7.07, 2).has_value());
    // Bent by a fifth of its length: not straight.
    EXPECT_FALSE(pick_straight_edge(views, 110, 1, 4).has_value());

    // Within half a percent of the chord still counts as straight.
    const std::vector<DrawingView> nearly{
        view(2, {edge({{0, 0}, {50, 0.49}, {100, 0}}), edge({{0, 20}, {50, 20.51}, {100, 20}})})};
    EXPECT_EQ(pick_straight_edge(nearly, 50, 2, 4), (EdgePick{EdgePickKind::Edge, 2, 0, 0}));
    EXPECT_FALSE(pick_straight_edge(nearly, 50, 22, 4).has_value());
}

TEST(DrawingEdgePicks, EdgesThatTakeNoPart) {
    const std::vector<DrawingView> views{view(1, {
                                                     edge({{0, 0}, {10, 0}}, false),  // hidden
                                                     edge({{5, 1}}),                  // one point
                                                     edge({{0, 1}, {kInf, 1}}),       // infinite box
                                                     edge({{0, -1}, {5, -1}, {10, -1}}),
                                                 })};
    EXPECT_EQ(pick_straight_edge(views, 5, 0.2, 2), (EdgePick{EdgePickKind::Edge, 1, 3, 0}));
    EXPECT_EQ(pick_edge(views, 0, 0.2, 2), (EdgePick{EdgePickKind::Edge, 1, 3, 0}));
    // A NaN point leaves the box to the other points: the edge still takes part.
    const std::vector<DrawingView> gap{view(1, {edge({{0, 0}, {kNaN, kNaN}, {10, 0}})})};
    EXPECT_EQ(pick_edge(gap, 10, 1, 2), (EdgePick{EdgePickKind::Edge, 1, 0, 2}));
    const std::vector<DrawingView> all_nan{view(1, {edge({{kNaN, 0}, {kNaN, 1}})})};
    EXPECT_FALSE(pick_edge(all_nan, 0, 0, 100).has_value());
}

TEST(DrawingEdgePicks, RadiusIsInclusiveAndZeroNeedsAnExactHit) {
    const std::vector<DrawingView> views{view(1, {edge({{0, 0}, {8, 0}})})};
    EXPECT_EQ(pick_straight_edge(views, 4, 0, 0), (EdgePick{EdgePickKind::Edge, 1, 0, 0}));
    EXPECT_FALSE(pick_straight_edge(views, 4, 1e-9, 0).has_value());
    EXPECT_EQ(pick_edge(views, 8, 0, 0), (EdgePick{EdgePickKind::Edge, 1, 0, 1}));
    EXPECT_FALSE(pick_edge(views, 4, 0, 0).has_value());  // on the edge, but no end
    EXPECT_EQ(pick_straight_edge(views, 4, 3, 3), (EdgePick{EdgePickKind::Edge, 1, 0, 0}));
    EXPECT_EQ(pick_edge(views, 11, 4, 5), (EdgePick{EdgePickKind::Edge, 1, 0, 1}));
    EXPECT_FALSE(pick_edge(views, 11, 4, 4.99).has_value());
}

TEST(DrawingEdgePicks, CenterlinePairRefusalsInOrder) {
    const std::vector<DrawingView> views{view(1, {edge({{0, 0}, {10, 0}}), edge({{10, 5}, {0, 5}}),
                                                  edge({{0, 9}, {10, 9.5}}), edge({{3, 3}}), edge({{4, 4}, {4, 4}})}),
                                         view(2, {edge({{0, 0}, {10, 0}})})};
    const struct {
        ViewEdgeRef first, second;
        std::optional<std::string> refusal;
    } cases[] = {
        {{1, 0}, {1, 1}, std::nullopt},  // running the other way is still parallel
        {{1, 0}, {1, 0}, "Centerline: choose a different edge"},
        {{1, 0}, {2, 0}, "Centerline: choose the second edge in the same view"},
        {{1, 0}, {1, 3}, "Centerline: edge geometry unavailable"},
        {{1, 9}, {1, 0}, "Centerline: edge geometry unavailable"},
        {{3, 0}, {3, 1}, "Centerline: edge geometry unavailable"},
        {{1, 4}, {1, 0}, "Centerline: edge has zero length"},
        {{1, 0}, {1, 2}, "Centerline: edges must be parallel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal.value_or("accepted"));
        EXPECT_EQ(check_centerline_pair(views, c.first, c.second), c.refusal);
    }
}

}  // namespace
}  // namespace cad
