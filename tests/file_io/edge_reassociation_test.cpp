// Matching the edges of a re-projected view to its old edges, and moving attachments through the
// match.

#include "file_io/edge_reassociation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace cad {
namespace {

// An edge made without a source id leaves the matcher only its geometry to go by, which is how the
// tests switch between the two ways of matching.
ViewEdge edge(std::vector<Point2> points, std::optional<std::uint64_t> source = std::nullopt, bool visible = true) {
    return ViewEdge{std::move(points), visible, source, std::nullopt};
}

// Gives n + 1 points, because both ends of the sweep are included. Over the default full turn the
// last point falls back on the first, up to rounding; a shorter sweep leaves the ends apart.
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
    // Each line starts exactly where the one before it ends, so neighbours share their corner
    // points. With sources on, the edge at index i has id 10 + i, and the hole is index 4.
    view.edges = {edge({{0, 0}, {100, 0}}, src(10)), edge({{100, 0}, {100, 50}}, src(11)),
                  edge({{100, 50}, {0, 50}}, src(12)), edge({{0, 50}, {0, 0}}, src(13)),
                  edge(circle_points({30, 25}, 5, 32), src(14))};
    return view;
}

TEST(EdgeReassociation, ShapesOfEdges) {
    // Drawn right to left along y = 5, yet the direction must come out as (1, 0) with offset 5, so
    // a line has the same shape whichever way its points run.
    const EdgeShape line = fit_circle_to_points(edge({{10, 5}, {0, 5}}));
    ASSERT_TRUE(std::holds_alternative<edge_shape::Line>(line));
    EXPECT_EQ(std::get<edge_shape::Line>(line).direction, (Point2{1, 0})) << "canonical orientation";
    EXPECT_EQ(std::get<edge_shape::Line>(line).offset, 5);
    const EdgeShape full = fit_circle_to_points(edge(circle_points({3, 4}, 10, 40)));
    ASSERT_TRUE(std::holds_alternative<edge_shape::Circle>(full));
    EXPECT_TRUE(std::get<edge_shape::Circle>(full).closed);
    EXPECT_NEAR(std::get<edge_shape::Circle>(full).radius, 10, 1e-9);
    // Seven points over a quarter turn, from (10, 0) to (0, 10): still a circle, but its ends do
    // not meet.
    const EdgeShape arc = fit_circle_to_points(edge(circle_points({0, 0}, 10, 6, std::numbers::pi / 2)));
    ASSERT_TRUE(std::holds_alternative<edge_shape::Circle>(arc));
    EXPECT_FALSE(std::get<edge_shape::Circle>(arc).closed);
    // One point, or two equal ones, gives no direction, so there is no shape to compare.
    EXPECT_TRUE(std::holds_alternative<edge_shape::None>(fit_circle_to_points(edge({{1, 1}}))));
    EXPECT_TRUE(std::holds_alternative<edge_shape::None>(fit_circle_to_points(edge({{1, 1}, {1, 1}}))));
    // Three points that are not quite in line also fit a circle, here of radius about 25 / 0.002 =
    // 12500. A bulge of 0.001 over a length of 10 has to count as straight.
    EXPECT_TRUE(std::holds_alternative<edge_shape::Line>(fit_circle_to_points(edge({{0, 0}, {5, 0.001}, {10, 0}}))));
}

TEST(EdgeReassociation, UnchangedAndReorderedViews) {
    for (const bool sources : {true, false}) {
        const EdgeMap same = reassociate_edge_refs(plate(1, sources), plate(1, sources));
        // The map has one entry for each old edge, in old order, holding the new index or nothing.
        EXPECT_EQ(same, (EdgeMap{0, 1, 2, 3, 4})) << sources;
    }
    DrawingView reordered = plate(1, true);
    // The ids travel with their edges, so old edge i is now found at 4 - i.
    std::reverse(reordered.edges.begin(), reordered.edges.end());
    EXPECT_EQ(reassociate_edge_refs(plate(1, true), reordered), (EdgeMap{4, 3, 2, 1, 0}));
}

TEST(EdgeReassociation, ChangedGeometry) {
    // Built without source ids, so every match below has to come from geometry.
    DrawingView changed = plate(1, false);
    changed.edges[0].points[1].x = 120;                       // the bottom edge grew; its line stays
    changed.edges[1].points = {{120, 0}, {100, 50}};          // turned about its top end, which kept its neighbour
    changed.edges[4] = edge(circle_points({31, 25}, 7, 32));  // the hole grew and moved a little
    const EdgeMap map = reassociate_edge_refs(plate(1, false), changed);
    EXPECT_EQ(map, (EdgeMap{0, 1, 2, 3, 4}));

    // Two new edges with the old edge's source id: no identity match, but its shape still matches.
    DrawingView doubled = plate(1, true);
    // Id 10 is now on new edges 0 and 3. Only edge 0 still lies on the old bottom line, as edge 3
    // is vertical.
    doubled.edges[3].source_edge_id = 10;
    const EdgeMap dmap = reassociate_edge_refs(plate(1, true), doubled);
    EXPECT_EQ(dmap[0], 0u);

    // A much larger hole far away is not the same hole.
    DrawingView moved = plate(1, false);
    // The centre moves by 50 and the radius goes from 5 to 12; the entry must be empty rather than
    // name the only round edge left.
    moved.edges[4] = edge(circle_points({80, 25}, 12, 32));
    EXPECT_FALSE(reassociate_edge_refs(plate(1, false), moved)[4]);
}

TEST(EdgeReassociation, PointsKeepTheirPlaceAlongTheEdge) {
    const DrawingView old_view{
        .id = 3,
        .edges = {edge({{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}}, 1), edge(circle_points({50, 50}, 5, 16), 2)}};
    // Edge 0 comes back reversed and with three points instead of five; edge 1 keeps its id but
    // turns from a circle into a line.
    DrawingView new_view{.id = 3, .edges = {edge({{20, 0}, {10, 0}, {0, 0}}, 1), edge({{40, 40}, {60, 40}}, 2)}};
    const EdgeMap map = reassociate_edge_refs(old_view, new_view);
    struct Case {
        std::uint64_t point;
        std::uint64_t moved;
    };
    // Old point 0 at x = 0 is now the last, index 2. Points 3 (x = 15) and 1 (x = 5) lie halfway
    // between two new points, and the lower index wins: 0 and 1. Index 99 is past the end and
    // lands where the last point, 4, does.
    for (const Case c : {Case{0, 2}, Case{4, 0}, Case{3, 0}, Case{1, 1}, Case{99, 0}}) {
        const auto r = reattach_edge_point(old_view, new_view, map, {3, 0, c.point});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->point, c.moved) << c.point;
    }
    const auto centre = reattach_edge_point(old_view, new_view, map, {3, 1, kEdgeCentre});
    ASSERT_FALSE(centre) << "the new edge is no longer round";
    EXPECT_EQ(centre.error(), (ReattachFailure{ReattachReason::EdgeNotFound, 0, 0, 1}));
    // A view mismatch reports the view's own id, 3, and then the id in the attachment, 4. The edge
    // failure above leaves both at zero and names the old edge last.
    EXPECT_EQ(reattach_edge_point(old_view, new_view, map, {4, 0, 0}).error(),
              (ReattachFailure{ReattachReason::ViewMismatch, 3, 4, 0}));
    EXPECT_EQ(reattach_edge_point(old_view, new_view, map, {3, 7, 0}).error().reason, ReattachReason::EdgeNotFound);
    EXPECT_EQ(reattach_annotation_point(old_view, new_view, 0, 4), (std::pair<std::uint64_t, std::uint64_t>{0, 0}));
    // Edge 1 itself still maps by its id; only its centre was refused above, because a line has
    // none.
    EXPECT_EQ(map_edge_index(old_view, new_view, 1), 1u);
    EXPECT_FALSE(map_edge_index(old_view, new_view, 5));
}

TEST(EdgeReassociation, Dimensions) {
    const DrawingView old_view = plate(1, true);
    DrawingView new_view = plate(1, true);
    new_view.edges.erase(new_view.edges.begin() + 1);  // edge 1 is gone; 2 and 3 moved down one place
    // Both ends sit on surviving edges: 0 stays in place and 3 becomes 2, with the point index
    // kept.
    Dimension d{dimension_kind::Linear{{1, 0, 1}, {1, 3, 0}}};
    auto moved = reattach_dimension(d, old_view, new_view);
    ASSERT_TRUE(moved);
    EXPECT_EQ(std::get<dimension_kind::Linear>(moved->kind).b, (EdgePoint{1, 2, 0}));

    // Endpoints are counted from the base as 0, so the target on the erased edge is endpoint 1.
    // The other target must still move, from edge 2 to 1, and is returned inside the error.
    Dimension chained{dimension_kind::Chained{{1, 0, 0}, {{1, 1, 0}, {1, 2, 1}}}};
    auto partly = reattach_dimension(chained, old_view, new_view);
    ASSERT_FALSE(partly);
    EXPECT_EQ(partly.error().failure, (ReattachFailure{ReattachReason::EdgeNotFound, 0, 0, 1}));
    EXPECT_EQ(partly.error().partly_moved.unresolved_endpoints, (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(std::get<dimension_kind::Chained>(partly.error().partly_moved.kind).targets[1], (EdgePoint{1, 1, 1}));

    Dimension given_up = d;
    // The endpoints are the ones that moved without trouble above, so the mark alone makes both
    // fail.
    given_up.unresolved = "lost";
    auto again = reattach_dimension(given_up, old_view, new_view);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().failure.old_edge, 0u) << "every endpoint fails again, the first first";
    EXPECT_EQ(again.error().partly_moved.unresolved_endpoints, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(reattach_dimension(Dimension{dimension_kind::Overall{1}}, old_view, new_view).error().failure.reason,
              ReattachReason::NotAttached);
    // Only the lengths are pinned: rewording a message to a different size has to be matched here,
    // while a change of equal length goes unnoticed.
    EXPECT_EQ(reattach_failure_text(ReattachReason::NotAttached).size(), 47u);
    EXPECT_EQ(reattach_failure_text(ReattachReason::ViewMismatch).size(), 51u);
    EXPECT_EQ(reattach_failure_text(ReattachReason::EdgeNotFound).size(), 129u);
}

}  // namespace
}  // namespace cad
