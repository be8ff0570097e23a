// Matching the edges of a re-projected view to its old edges, and moving attachments through the
// match.

#include "drawing/edge_reassociation.h"
#include "support/edge_reassociation_shortcuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace cad {
namespace {

ViewEdge edge(std::vector<Point2> points, std::optional<std::uint64_t> source = std::nullopt, bool visible = true) {
    return ViewEdge{std::move(points), visible, source, std::nullopt};
}

std::optional<std::size_t> M0() { return std::nullopt; }

// Steps n + 1 points over the sweep. A full turn ends on its first point within rounding and
// counts as closed; a shorter sweep stays open.
std::vector<Point2> circle_points(Point2 c, double r, std::size_t n, double sweep = 2 * std::numbers::pi) {
    std::vector<Point2> points;
    for (std::size_t i = 0; i <= n; ++i) {
        const double a = sweep * static_cast<double>(i) / static_cast<double>(n);
        points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return points;
}

// A 100 x 50 outline of four lines and a hole of radius 5.
DrawingView plate(ViewId id, bool with_sources) {
    DrawingView view{.id = id, .name = "Front"};
    auto src = [&](std::uint64_t s) { return with_sources ? std::optional<std::uint64_t>(s) : std::nullopt; };
    // The lines run round the outline, each starting where the one before it ends. These shared
    // corners matter, since the match also looks at the neighbours at an edge's ends. The
    // positions 0 to 4 are the numbers used in the expected maps.
    view.edges = {edge({{0, 0}, {100, 0}}, src(10)), edge({{100, 0}, {100, 50}}, src(11)),
                  edge({{100, 50}, {0, 50}}, src(12)), edge({{0, 50}, {0, 0}}, src(13)),
                  edge(circle_points({30, 25}, 5, 32), src(14))};
    return view;
}

TEST(EdgeReassociation, ShapesOfEdges) {
    const EdgeShape line = fit_circle_to_points(edge({{10, 5}, {0, 5}}));
    ASSERT_TRUE(std::holds_alternative<edge_shape::Line>(line));
    // Drawn from right to left the direction is (-1, 0); it is turned to (1, 0) so that an edge
    // and its reverse give the same line. The offset 5 is its distance from the origin.
    EXPECT_EQ(std::get<edge_shape::Line>(line).direction, (Point2{1, 0})) << "canonical orientation";
    EXPECT_EQ(std::get<edge_shape::Line>(line).offset, 5);
    const EdgeShape full = fit_circle_to_points(edge(circle_points({3, 4}, 10, 40)));
    ASSERT_TRUE(std::holds_alternative<edge_shape::Circle>(full));
    EXPECT_TRUE(std::get<edge_shape::Circle>(full).closed);
    EXPECT_NEAR(std::get<edge_shape::Circle>(full).radius, 10, 1e-9);
    const EdgeShape arc = fit_circle_to_points(edge(circle_points({0, 0}, 10, 6, std::numbers::pi / 2)));
    ASSERT_TRUE(std::holds_alternative<edge_shape::Circle>(arc));
    EXPECT_FALSE(std::get<edge_shape::Circle>(arc).closed);
    EXPECT_TRUE(std::holds_alternative<edge_shape::None>(fit_circle_to_points(edge({{1, 1}}))));
    // Two points at the same place give no direction, so this has no shape, just like a single
    // point.
    EXPECT_TRUE(std::holds_alternative<edge_shape::None>(fit_circle_to_points(edge({{1, 1}, {1, 1}}))));
    // A middle point 0.001 off a chord of 10 counts as straight and does not become an arc of huge
    // radius.
    EXPECT_TRUE(std::holds_alternative<edge_shape::Line>(fit_circle_to_points(edge({{0, 0}, {5, 0.001}, {10, 0}}))));
}

TEST(EdgeReassociation, UnchangedAndReorderedViews) {
    for (const bool sources : {true, false}) {
        const EdgeMap same = reassociate_edge_refs(plate(1, sources), plate(1, sources));
        EXPECT_EQ(same, (EdgeMap{0, 1, 2, 3, 4})) << sources;
    }
    DrawingView reordered = plate(1, true);
    std::reverse(reordered.edges.begin(), reordered.edges.end());
    EXPECT_EQ(reassociate_edge_refs(plate(1, true), reordered), (EdgeMap{4, 3, 2, 1, 0}));
}

// Three holes in a row seen from the side: their hidden lines lie over one another in pairs.
TEST(EdgeReassociation, LinesDrawnOverOneAnotherMapToTheirOwnRank) {
    DrawingView side = plate(1, false);
    side.edges.pop_back();
    // This adds edges 4 to 9: the even ones are lines at x = 25 and the odd ones at x = 35, three
    // exactly over one another in each place. Position alone cannot tell them apart, so the order
    // among them decides.
    for (int hole = 0; hole < 3; ++hole) {
        side.edges.push_back(edge({{25, 0}, {25, 50}}, std::nullopt, false));
        side.edges.push_back(edge({{35, 0}, {35, 50}}, std::nullopt, false));
    }
    EXPECT_EQ(reassociate_edge_refs(side, side), (EdgeMap{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Re-projected in another order, each old line still lands on a line drawn where it was.
    DrawingView again = side;
    std::reverse(again.edges.begin(), again.edges.end());
    const EdgeMap map = reassociate_edge_refs(side, again);
    for (std::size_t i = 0; i < map.size(); ++i) {
        ASSERT_TRUE(map[i]) << i;
        EXPECT_EQ(again.edges[*map[i]].points.front().x, side.edges[i].points.front().x) << i;
    }
    // Equal candidates on either side of the old line, not drawn over one another: undecided.
    DrawingView apart = side;
    // Edges 4 and 8 now lie at 25.4 and edge 6 at 24.6, each 0.4 from the old line at 25. The
    // distances are equal and the places differ, so rank cannot settle it and the old edge stays
    // unmatched.
    apart.edges[4].points = {{25.4, 0}, {25.4, 50}};
    apart.edges[6].points = {{24.6, 0}, {24.6, 50}};
    apart.edges[8].points = {{25.4, 0}, {25.4, 50}};
    EXPECT_FALSE(reassociate_edge_refs(side, apart)[4]);
}

TEST(EdgeReassociation, ChangedGeometry) {
    DrawingView changed = plate(1, false);
    changed.edges[0].points[1].x = 120;                       // the bottom edge grew; its line stays
    changed.edges[1].points = {{120, 0}, {100, 50}};          // turned about its top end, which kept its neighbour
    changed.edges[4] = edge(circle_points({31, 25}, 7, 32));  // the hole grew and moved a little
    const EdgeMap map = reassociate_edge_refs(plate(1, false), changed);
    EXPECT_EQ(map, (EdgeMap{0, 1, 2, 3, 4}));

    // Two new edges with the old edge's source id: no identity match, but its shape still matches.
    DrawingView doubled = plate(1, true);
    // Edges 0 and 3 both carry id 10 now. An id has to be unique to count as identity.
    doubled.edges[3].source_edge_id = 10;
    const EdgeMap dmap = reassociate_edge_refs(plate(1, true), doubled);
    EXPECT_EQ(dmap[0], 0u);

    // A much larger hole far away is not the same hole.
    DrawingView moved = plate(1, false);
    moved.edges[4] = edge(circle_points({80, 25}, 12, 32));
    EXPECT_FALSE(reassociate_edge_refs(plate(1, false), moved)[4]);
}

TEST(EdgeReassociation, PointsKeepTheirPlaceAlongTheEdge) {
    const DrawingView old_view{
        .id = 3,
        .edges = {edge({{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}}, 1), edge(circle_points({50, 50}, 5, 16), 2)}};
    // The first edge comes back reversed and with fewer points, the second as a straight line
    // under the same id, so edge numbers still match but point numbers do not.
    DrawingView new_view{.id = 3, .edges = {edge({{20, 0}, {10, 0}, {0, 0}}, 1), edge({{40, 40}, {60, 40}}, 2)}};
    const EdgeMap map = reassociate_edge_refs(old_view, new_view);
    struct Case {
        std::uint64_t point;
        std::uint64_t moved;
    };
    // The match follows the place along the line. Old point 0 at x = 0 is now point 2. Old points
    // 1 and 3 at x = 5 and 15 lie midway between new points and take the lower index, 1 and 0.
    // Index 99 gives the same answer as the last point, 4.
    for (const Case c : {Case{0, 2}, Case{4, 0}, Case{3, 0}, Case{1, 1}, Case{99, 0}}) {
        const auto r = reattach_edge_point(old_view, new_view, map, {3, 0, c.point});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->point, c.moved) << c.point;
    }
    // Edge 1 does have a partner through its id, but a centre needs a round edge, so the
    // attachment fails as if the edge were gone.
    const auto centre = reattach_edge_point(old_view, new_view, map, {3, 1, kEdgeCentre});
    ASSERT_FALSE(centre) << "the new edge is no longer round";
    EXPECT_EQ(centre.error(), (ReattachFailure{ReattachReason::EdgeNotFound, 0, 0, 1}));
    EXPECT_EQ(reattach_edge_point(old_view, new_view, map, {4, 0, 0}).error(),
              (ReattachFailure{ReattachReason::ViewMismatch, 3, 4, 0}));
    EXPECT_EQ(reattach_edge_point(old_view, new_view, map, {3, 7, 0}).error().reason, ReattachReason::EdgeNotFound);
    EXPECT_EQ(reattach_annotation_point(old_view, new_view, 0, 4), (std::pair<std::uint64_t, std::uint64_t>{0, 0}));
    EXPECT_EQ(map_edge_index(old_view, new_view, 1), 1u);
    EXPECT_FALSE(map_edge_index(old_view, new_view, 5));

    // A list of points moves as a whole or stops at the first that cannot move.
    const std::vector<EdgePoint> points{{3, 0, 0}, {3, 0, 4}};
    EXPECT_EQ(remap_edge_points(old_view, new_view, map, points), (std::vector<EdgePoint>{{3, 0, 2}, {3, 0, 0}}));
    // The second point fails before the third is looked at, so the view mismatch of the third goes
    // unreported.
    const std::vector<EdgePoint> broken{{3, 0, 0}, {3, 1, kEdgeCentre}, {4, 0, 0}};
    EXPECT_EQ(remap_edge_points(old_view, new_view, map, broken).error(),
              (ReattachFailure{ReattachReason::EdgeNotFound, 0, 0, 1}));
    EXPECT_EQ(remap_edge_points(old_view, new_view, map, {}), std::vector<EdgePoint>{});
}

TEST(EdgeReassociation, Dimensions) {
    const DrawingView old_view = plate(1, true);
    DrawingView new_view = plate(1, true);
    new_view.edges.erase(new_view.edges.begin() + 1);  // edge 1 is gone; 2 and 3 moved down one place
    Dimension d{dimension_kind::Linear{{1, 0, 1}, {1, 3, 0}}};
    auto moved = reattach_dimension(d, old_view, new_view);
    ASSERT_TRUE(moved);
    EXPECT_EQ(std::get<dimension_kind::Linear>(moved->kind).b, (EdgePoint{1, 2, 0}));

    // Endpoints are numbered with the base as 0 and the targets after it. The first target sits on
    // the erased edge, so endpoint 1 fails.
    Dimension chained{dimension_kind::Chained{{1, 0, 0}, {{1, 1, 0}, {1, 2, 1}}}};
    auto partly = reattach_dimension(chained, old_view, new_view);
    ASSERT_FALSE(partly);
    EXPECT_EQ(partly.error().failure, (ReattachFailure{ReattachReason::EdgeNotFound, 0, 0, 1}));
    EXPECT_EQ(partly.error().partly_moved.unresolved_endpoints, (std::vector<std::uint64_t>{1}));
    // Unlike the list of points, a dimension goes on after a failure: the second target still
    // moves from edge 2 to edge 1, and the partly moved copy keeps that result.
    EXPECT_EQ(std::get<dimension_kind::Chained>(partly.error().partly_moved.kind).targets[1], (EdgePoint{1, 1, 1}));

    Dimension given_up = d;
    // A dimension marked unresolved is not tried again by itself: both ends count as failed
    // although their edges could be matched.
    given_up.unresolved = "lost";
    auto again = reattach_dimension(given_up, old_view, new_view);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().failure.old_edge, 0u) << "every endpoint fails again, the first first";
    EXPECT_EQ(again.error().partly_moved.unresolved_endpoints, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(reattach_dimension(Dimension{dimension_kind::Overall{1}}, old_view, new_view).error().failure.reason,
              ReattachReason::NotAttached);
    // The messages are checked by length, so a rewording with another number of characters fails
    // here.
    EXPECT_EQ(reattach_failure_text(ReattachReason::NotAttached).size(), 47u);
    EXPECT_EQ(reattach_failure_text(ReattachReason::ViewMismatch).size(), 51u);
    EXPECT_EQ(reattach_failure_text(ReattachReason::EdgeNotFound).size(), 129u);
}

// One table of changes against the 100 x 50 plate without source identifiers: what each old edge
// maps to. Edges: 0 bottom, 1 right, 2 top, 3 left, 4 the hole of radius 5 at (30, 25).
TEST(EdgeReassociation, ChangesAsOneTable) {
    using M = std::optional<std::size_t>;
    struct Case {
        const char* name;
        std::function<void(DrawingView&)> change;
        EdgeMap expected;
    };
    const std::vector<Case> cases{
        {"reordered edges",
         [](DrawingView& v) { std::rotate(v.edges.begin(), v.edges.begin() + 2, v.edges.end()); },
         {3, 4, 0, 1, 2}},
        {"lengthened line",
         [](DrawingView& v) {
             v.edges[2].points = {{100, 50}, {-30, 50}};
         },
         {0, 1, 2, 3, 4}},
        {"line turned about its top end",
         [](DrawingView& v) {
             v.edges[0].points = {{0, 0}, {120, 0}};
             // The edge leaves its old line, but its end (100, 50) still meets the top edge, which
             // is matched already and vouches for it.
             v.edges[1].points = {{120, 0}, {100, 50}};
         },
         {0, 1, 2, 3, 4}},
        {"circle radius x 1.5, centre moved beyond the first-pass tolerance",
         [](DrawingView& v) {
             // 7.5 / 5 = 1.5 is within the factor 1.6, and the centre moves by (4, 3), a distance
             // of 5.
             v.edges[4] = edge(circle_points({34, 28}, 7.5, 32));
         },
         {0, 1, 2, 3, 4}},
        {"circle radius x 1.7 is another hole",
         [](DrawingView& v) {
             // The centre is the same as in the case before, so the radius alone decides: 8.5 / 5
             // = 1.7 is above 1.6.
             v.edges[4] = edge(circle_points({34, 28}, 8.5, 32));
         },
         {0, 1, 2, 3, M{}}},
        {"right end moved across as the plate grew 20 wider, between the edges that grew to it",
         [](DrawingView& v) {
             v.edges[0].points = {{0, 0}, {120, 0}};
             // Neither end stays, yet the edge is still upright and still joins the bottom and top
             // edges, which keep their own lines. That is enough to match it 20 away.
             v.edges[1].points = {{120, 0}, {120, 50}};
             v.edges[2].points = {{120, 50}, {0, 50}};
         },
         {0, 1, 2, 3, 4}},
        {"right end moved across but turned: not the same line",
         [](DrawingView& v) {
             v.edges[0].points = {{0, 0}, {120, 0}};
             // It joins the same two neighbours, but the direction changes from upright to (-30,
             // 50), and that rules the match out.
             v.edges[1].points = {{120, 0}, {90, 50}};
             v.edges[2].points = {{90, 50}, {0, 50}};
         },
         {0, M{}, 2, 3, 4}},
        {"reversed edge",
         [](DrawingView& v) { std::reverse(v.edges[3].points.begin(), v.edges[3].points.end()); },
         {0, 1, 2, 3, 4}},
        {"hidden now", [](DrawingView& v) { v.edges[4].visible = false; }, {0, 1, 2, 3, M{}}},
    };
    for (const Case& c : cases) {
        DrawingView changed = plate(1, false);
        c.change(changed);
        EXPECT_EQ(reassociate_edge_refs(plate(1, false), changed), c.expected) << c.name;
    }

    // Competing proposals: two old holes, one new hole between them that each would take.
    DrawingView two = plate(1, false);
    two.edges.push_back(edge(circle_points({40, 25}, 5, 32)));
    DrawingView one = plate(1, false);
    // The new centre is (5, 5) away from one old centre and (-5, 5) from the other, about 7.07
    // each, and the radius factor is 1.2 for both. Neither claim is better, so neither old hole
    // gets it.
    one.edges[4] = edge(circle_points({35, 30}, 6, 32));
    EXPECT_EQ(reassociate_edge_refs(two, one), (EdgeMap{0, 1, 2, 3, M{}, M{}}));
}

TEST(EdgeReassociation, SecondPassByShape) {
    // Circles against S = 100: radii within a factor 1.6, centres within 10, closure kept.
    const ReassociationTolerances t{100, 2, 0.001};
    struct Case {
        Point2 centre;
        double radius;
        double sweep;
        bool found;
    };
    const double full = 2 * std::numbers::pi;
    const DrawingView old_view{.id = 1, .edges = {edge(circle_points({0, 0}, 10, 32))}};
    // Each limit is tried on both sides: 16 / 10 = 1.6 matches and 1.61 does not, a shift of 10
    // matches and 10.5 does not. The half circle fails by being open.
    for (const Case c : {Case{{0, 0}, 16, full, true}, Case{{0, 0}, 16.1, full, false}, Case{{10, 0}, 10, full, true},
                         Case{{10.5, 0}, 10, full, false}, Case{{0, 0}, 10, std::numbers::pi, false}}) {
        const DrawingView new_view{.id = 1, .edges = {edge(circle_points(c.centre, c.radius, 32, c.sweep))}};
        const std::vector<EdgeShape> sa{fit_circle_to_points(old_view.edges[0])};
        const std::vector<EdgeShape> sb{fit_circle_to_points(new_view.edges[0])};
        const auto r = match_edges_by_shape(old_view, new_view, sa, sb, {M0()}, {false}, t);
        EXPECT_EQ(r[0].has_value(), c.found) << c.centre.x << " r " << c.radius << " sweep " << c.sweep;
    }

    // Two qualifying new edges, a taken one, a hidden one, and an old edge paired already.
    const DrawingView new_view{.id = 1,
                               .edges = {edge(circle_points({1, 0}, 11, 32)), edge(circle_points({0, 1}, 12, 32)),
                                         edge(circle_points({0, 0}, 10, 32), std::nullopt, false)}};
    std::vector<EdgeShape> sb;
    for (const ViewEdge& e : new_view.edges) sb.push_back(fit_circle_to_points(e));
    const std::vector<EdgeShape> sa{fit_circle_to_points(old_view.edges[0])};
    // Radii 11 and 12 both qualify, and the closer one is not preferred.
    EXPECT_FALSE(match_edges_by_shape(old_view, new_view, sa, sb, {M0()}, {false, false, false}, t)[0]) << "ambiguous";
    EXPECT_EQ(match_edges_by_shape(old_view, new_view, sa, sb, {M0()}, {true, false, false}, t)[0], 1u)
        << "the taken one is skipped; the hidden one never qualifies";
    // The result holds the pairs this pass adds; an old edge paired earlier comes back empty, not
    // with its old partner.
    EXPECT_FALSE(match_edges_by_shape(old_view, new_view, sa, sb, {std::size_t{2}}, {false, false, false}, t)[0])
        << "paired in the first pass";
}

TEST(EdgeReassociation, NeighboursOfAnEndPoint) {
    const DrawingView v = plate(1, false);
    // The numbers stand for the new indexes of the old edges. They differ from the old ones, so a
    // result given in old indexes would fail.
    const EdgeMap table{7, 8, std::nullopt, 9, 10};
    // Edges meeting (100, 0): the bottom (0) and the right (1); the bottom is excluded here.
    EXPECT_EQ(reattach_candidates(v.edges, 0, true, {100, 0}, 0.01, table), (std::vector<std::size_t>{8}));
    EXPECT_TRUE(reattach_candidates(v.edges, 0, false, {100, 0}, 0.01, table).empty()) << "wrong visibility";
    // (100, 50) meets the right (1) and the top (2), which has no table entry.
    EXPECT_EQ(reattach_candidates(v.edges, 9, true, {100, 50}, 0.01, table), (std::vector<std::size_t>{8}));
    // Edges 0 and 3 meet at (0, 0) and the index 9 excludes neither. The table ends after edge 0,
    // so edge 3 is skipped.
    EXPECT_EQ(reattach_candidates(v.edges, 9, true, {0, 0}, 0.01, EdgeMap{7}), (std::vector<std::size_t>{7}))
        << "an edge beyond the table yields nothing";
}

}  // namespace
}  // namespace cad
