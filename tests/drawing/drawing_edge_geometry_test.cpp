// The sheet geometry behind the drawing tools' picks: edge references and attachments resolve to
// points or to the texts naming what vanished (a centre passing on the drawing model's text);
// edge directions and the nearer end; circle fits with their four refusals; full circles judged
// by the widest gap, across the angle seam too; straight and circular polylines; the outline
// points of each primitive; and the snap, whose equidistant candidates are settled by kind
// (centre, end, midpoint) and then by edge order, and which ignores what is out of reach or not
// finite.

#include "drawing/drawing_edge_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>
#include "support/special_values.h"
#include "support/view_edges.h"

namespace cad {
namespace {

using cad::test::kNaN;

// Points on a circle from `start` through `sweep` degrees, every `step` degrees, both ends included.
std::vector<Point2> arc_points(Point2 centre, double r, double start, double sweep, double step) {
    std::vector<Point2> out;
    const int n = static_cast<int>(std::lround(sweep / step));
    for (int k = 0; k <= n; ++k) {
        const double a = (start + k * step) * std::numbers::pi / 180;
        out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return out;
}

using cad::test::edge;
using cad::test::view;

// View 7: 0 a line, 1 a full circle about (50, 50) of radius 5, 2 a single point, 3 an edge of no
// length, 4 three collinear points. View 9 stands before it so that lookup is by id.
std::vector<DrawingView> edge_sheet_views() {
    return {view(9, {edge({{100, 100}, {110, 100}})}),
            view(7, {edge({{0, 0}, {6, 8}}), edge(arc_points({50, 50}, 5, 0, 360, 10)), edge({{3, 3}}),
                     edge({{4, 4}, {4, 4}}), edge({{0, 0}, {1, 1}, {2, 2}})})};
}

void expect_point(Point2 actual, Point2 expected, double tol = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

// The point, or when none is expected the refusal.
void expect_answer(const std::expected<Point2, std::string>& got, const std::optional<Point2>& point,
                   const std::string& error) {
    if (point) {
        ASSERT_TRUE(got.has_value()) << got.error();
        expect_point(*got, *point);
    } else {
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error(), error);
    }
}

TEST(DrawingEdgeGeometry, EdgePointsResolveOrNameWhatVanished) {
    const auto views = edge_sheet_views();
    const struct {
        EdgePoint ref;
        std::optional<Point2> point;
        std::string error;
    } cases[] = {
        {{7, 0, 1}, Point2{6, 8}, ""},
        {{9, 0, 0}, Point2{100, 100}, ""},
        {{7, 1, kEdgeCentre}, Point2{50, 50}, ""},
        {{8, 0, 0}, std::nullopt, "Dimension: view no longer exists"},
        {{7, 5, 0}, std::nullopt, "Dimension: edge no longer exists"},
        {{7, 0, 2}, std::nullopt, "Dimension: endpoint no longer exists"},
        // A centre is the drawing model's to resolve, and so is its refusal.
        {{7, 2, kEdgeCentre}, std::nullopt, "dimension: view 7 edge 2 has only 1 points, radial fit needs >= 3"},
        {{8, 0, kEdgeCentre}, std::nullopt, "dimension: view 8 does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref.edge);
        expect_answer(resolve_picked_point(views, c.ref), c.point, c.error);
    }
}

TEST(DrawingEdgeGeometry, AttachmentsOfEachKind) {
    const auto views = edge_sheet_views();
    const struct {
        EdgeAttachment attachment;
        std::optional<Point2> point;
        std::string error;
    } cases[] = {
        {edge_attachment::Point{{7, 0, 0}}, Point2{0, 0}, ""},
        {edge_attachment::Midpoint{7, 0}, Point2{3, 4}, ""},
        // The midpoint of the ends, not of the path: the circle's ends coincide.
        {edge_attachment::Midpoint{7, 1}, Point2{55, 50}, ""},
        {edge_attachment::Centre{7, 1}, Point2{50, 50}, ""},
        {edge_attachment::Point{{7, 3, 5}}, std::nullopt, "Dimension: endpoint no longer exists"},
        {edge_attachment::Midpoint{7, 2}, std::nullopt, "Dimension: edge no longer exists"},
        {edge_attachment::Midpoint{8, 0}, std::nullopt, "Dimension: edge no longer exists"},
        {edge_attachment::Centre{7, 4}, std::nullopt, "dimension: edge points are collinear, cannot fit a radius"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attachment.index());
        expect_answer(resolve_attachment_point(views, c.attachment), c.point, c.error);
    }
}

TEST(DrawingEdgeGeometry, DirectionsAndTheNearerEnd) {
    auto views = edge_sheet_views();
    const auto along = edge_direction(views, 7, 0);
    ASSERT_TRUE(along.has_value());
    expect_point(*along, {0.6, 0.8});
    EXPECT_EQ(edge_direction(views, 7, 3).error(), "Dimension: edge has zero length");
    EXPECT_EQ(edge_direction(views, 7, 2).error(), "Dimension: edge no longer exists");
    EXPECT_EQ(edge_direction(views, 3, 0).error(), "Dimension: edge no longer exists");
    views[1].edges[0].points[1] = {kNaN, 8};
    EXPECT_EQ(edge_direction(views, 7, 0).error(), "Dimension: edge has zero length");

    // Edge 0 of view 9 runs from (100, 100) to (110, 100); measured along x only.
    const struct {
        Point2 reference;
        Point2 direction;
        std::uint64_t point;
    } ends[] = {
        {{101, 50}, {1, 0}, 0},  {{109, 50}, {1, 0}, 1}, {{105, 50}, {1, 0}, 0},  // a tie keeps the first
        {{109, 50}, {-1, 0}, 1},  // the direction's sign does not matter
        {{109, 50}, {0, 1}, 0},   // across the edge both ends are level
    };
    for (const auto& c : ends) {
        const auto got = nearer_edge_end(views, 9, 0, c.reference, c.direction);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, (EdgePoint{9, 0, c.point})) << c.reference.x << " " << c.direction.y;
    }
    EXPECT_EQ(nearer_edge_end(views, 7, 2, {0, 0}, {1, 0}).error(), "Dimension: edge no longer exists");
}

TEST(DrawingEdgeGeometry, CircleFitsAndTheirRefusals) {
    const auto fit = circle_through_points(arc_points({-3, 4}, 2.5, 10, 90, 15));
    ASSERT_TRUE(fit.has_value());
    expect_point(fit->center, {-3, 4});
    EXPECT_NEAR(fit->radius, 2.5, 1e-9);

    const struct {
        std::vector<Point2> points;
        const char* error;
    } refusals[] = {
        {{{0, 0}, {1, 1}}, "Radius: circular edge needs at least three points"},
        {{{0, 0}, {1, kNaN}, {2, 0}}, "Radius: circular edge contains invalid coordinates"},
        {{{0, 0}, {1, std::numeric_limits<double>::infinity()}, {2, 0}},
         "Radius: circular edge contains invalid coordinates"},
        {{{0, 0}, {1, 1}, {2, 2}}, "Radius: circular edge points are collinear"},
        // A bend far below the threshold is still collinear.
        {{{0, 0}, {1, 1e-10}, {2, 0}}, "Radius: circular edge points are collinear"},
        // Finite points whose circle overflows.
        {{{1e200, 0}, {0, 1e200}, {-1e200, 0}}, "Radius: circular edge fit is invalid"},
    };
    for (const auto& c : refusals) EXPECT_EQ(circle_through_points(c.points).error(), c.error);

    const auto views = edge_sheet_views();
    const auto circle = circle_of_edge(views, 7, 1);
    ASSERT_TRUE(circle.has_value());
    EXPECT_NEAR(circle->radius, 5, 1e-9);
    EXPECT_EQ(circle_of_edge(views, 8, 1).error(), "Radius: view no longer exists");
    EXPECT_EQ(circle_of_edge(views, 7, 9).error(), "Radius: edge no longer exists");
    EXPECT_EQ(circle_of_edge(views, 7, 4).error(), "Radius: circular edge points are collinear");
}

TEST(DrawingEdgeGeometry, FullCircleIsJudgedByTheWidestGap) {
    const struct {
        std::vector<Point2> points;
        bool full;
    } cases[] = {
        {arc_points({0, 0}, 10, 0, 300, 10), false},  // closing gap 60 degrees
        {arc_points({0, 0}, 10, 0, 320, 10), true},   // closing gap 40 degrees
        {arc_points({0, 0}, 10, 0, 360, 10), true},
        // Across the seam of the angles at 180 degrees.
        {arc_points({5, 5}, 3, 150, 320, 10), true},
        {arc_points({5, 5}, 3, 150, 300, 10), false},
        // A gap inside the run: every 50 degrees.
        {arc_points({0, 0}, 10, 0, 350, 50), false},
        {arc_points({0, 0}, 10, 0, 320, 40), true},
        {{{0, 0}, {1, 1}, {2, 2}}, false},
    };
    for (const auto& c : cases) {
        const std::vector<DrawingView> views{view(1, {edge(c.points)})};
        EXPECT_EQ(edge_is_full_circle(views, 1, 0), c.full) << c.points.size();
    }
    // Points off the fitted circle do not count towards closing it.
    auto stray = arc_points({0, 0}, 10, 0, 180, 10);
    for (const Point2 p : {Point2{-5, -5}, Point2{0, -3}, Point2{5, -5}}) stray.push_back(p);
    const std::vector<DrawingView> views{view(1, {edge(stray)})};
    EXPECT_FALSE(edge_is_full_circle(views, 1, 0));
    EXPECT_FALSE(edge_is_full_circle(views, 2, 0));
    EXPECT_FALSE(edge_is_full_circle(views, 1, 1));
}

TEST(DrawingEdgeGeometry, StraightAndCircularPolylines) {
    const struct {
        std::vector<Point2> points;
        bool straight;
    } straight[] = {
        {{}, false},
        {{{1, 1}}, false},
        {{{0, 0}, {100, 0}}, true},
        {{{0, 0}, {40, 0.4}, {100, 0}}, true},   // bowed by 0.4 % of its length
        {{{0, 0}, {40, 0.6}, {100, 0}}, false},  // by 0.6 %
        {{{0, 0}, {-5, 0}, {100, 0}}, false},    // runs back past its start
        {{{0, 0}, {5, 5}, {0, 0}}, false},       // closed: no length from first to last
        {{{0, 0}, {kNaN, 0}, {100, 0}}, false},
        {{{0, 0}, {1e-10, 0}}, false},
    };
    for (const auto& c : straight) EXPECT_EQ(polyline_is_straight(c.points), c.straight) << c.points.size();

    std::vector<Point2> ellipse;
    for (int k = 0; k < 16; ++k) {
        const double a = k * std::numbers::pi / 8;
        ellipse.push_back({10 * std::cos(a), 9 * std::sin(a)});
    }
    const struct {
        std::vector<Point2> points;
        bool circle;
    } circles[] = {
        {arc_points({0, 0}, 10, 0, 70, 10), true},   // 8 points
        {arc_points({0, 0}, 10, 0, 60, 10), false},  // 7 points
        {ellipse, false},
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}, false},
    };
    for (const auto& c : circles) EXPECT_EQ(polyline_is_circle(c.points), c.circle) << c.points.size();
}

TEST(DrawingEdgeGeometry, OutlinePointsOfEachPrimitive) {
    const struct {
        DrawingEntity entity;
        std::vector<Point2> points;
    } cases[] = {
        {drawing_entity::Line{{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}},
        {drawing_entity::Polyline{{{0, 0}, {1, 0}, {1, 1}}, true, std::nullopt, {}}, {{0, 0}, {1, 0}, {1, 1}}},
        {drawing_entity::Circle{{5, 5}, 2}, {{3, 3}, {7, 7}}},
        // An arc counts its whole circle.
        {drawing_entity::Arc{{5, 5}, 2, 0, 0.5, false}, {{3, 3}, {7, 7}}},
        // Four characters of height 2.5: 6.5 wide; "é" is one character.
        {drawing_entity::Text{{10, 20}, "M6\xC3\xA9!", 2.5, 0, TextRole::Auto},
         {{10, 20}, {16.5, 20}, {16.5, 22.5}, {10, 22.5}}},
    };
    for (const auto& c : cases) {
        const auto got = primitive_outline_points(c.entity);
        ASSERT_EQ(got.size(), c.points.size()) << c.entity.index();
        for (std::size_t k = 0; k < got.size(); ++k) expect_point(got[k], c.points[k]);
    }
}

// Snaps on one view whose edges are given in order.
ViewSnap snap(std::vector<std::vector<Point2>> edges, Point2 point, double radius = 4) {
    std::vector<ViewEdge> list;
    for (auto& points : edges) list.push_back(edge(std::move(points)));
    const std::vector<DrawingView> views{view(3, std::move(list))};
    return snap_to_view_feature(views, 3, point, radius);
}

TEST(DrawingEdgeGeometry, SnapPrioritiesAmongEquidistantCandidates) {
    using K = ViewSnapKind;
    // From (10, 3): the circle about (10, -5) of radius 5 is 3 away along its outline; the line
    // (0, 0)-(20, 0) has its midpoint 3 away; the line from (10, 6) has its first end 3 away; the
    // line from (7, 3) has its first end 3 away; (13.005, 3) is 3.005 away, (13.02, 3) 3.02.
    const auto circle = arc_points({10, -5}, 5, 0, 360, 10);
    const std::vector<Point2> middle{{0, 0}, {20, 0}};
    const std::vector<Point2> end_above{{10, 6}, {10, 30}};
    const std::vector<Point2> end_left{{7, 3}, {-20, 3}};
    const std::vector<Point2> end_in_band{{13.005, 3}, {40, 3}};
    const std::vector<Point2> end_past_band{{13.02, 3}, {40, 3}};
    const Point2 q{10, 3};
    const struct {
        const char* name;
        std::vector<std::vector<Point2>> edges;
        ViewSnap expected;
    } cases[] = {
        {"centre before end", {circle, end_above}, {{10, -5}, K::Centre}},
        {"end before centre", {end_above, circle}, {{10, -5}, K::Centre}},
        {"centre before midpoint", {circle, middle}, {{10, -5}, K::Centre}},
        {"midpoint before centre", {middle, circle}, {{10, -5}, K::Centre}},
        {"end before midpoint", {end_above, middle}, {{10, 6}, K::End}},
        {"midpoint before end", {middle, end_above}, {{10, 6}, K::End}},
        {"two ends: the earlier edge", {end_above, end_left}, {{10, 6}, K::End}},
        {"two ends the other way", {end_left, end_above}, {{7, 3}, K::End}},
        {"an end within the band still beats a midpoint", {middle, end_in_band}, {{13.005, 3}, K::End}},
        {"an end past the band loses to a nearer midpoint", {middle, end_past_band}, {{10, 0}, K::Midpoint}},
        {"a nearer end within the band does not displace an end", {end_in_band, end_left}, {{13.005, 3}, K::End}},
        {"a nearer end past the band does", {end_past_band, end_left}, {{7, 3}, K::End}},
        {"a nearer midpoint past the band beats an end",
         {{{10, 2.5}, {10, -40}}, {{5, 2.9}, {15, 2.9}}},
         {{10, 2.9}, K::Midpoint}},
    };
    for (const auto& c : cases) {
        const ViewSnap got = snap(c.edges, q);
        EXPECT_EQ(got.kind, c.expected.kind) << c.name;
        expect_point(got.point, c.expected.point, 1e-6);
    }
}

TEST(DrawingEdgeGeometry, SnapReachAndWhatItIgnores) {
    using K = ViewSnapKind;
    const Point2 q{0, 0};
    const struct {
        const char* name;
        std::vector<std::vector<Point2>> edges;
        double radius;
        ViewSnap expected;
    } cases[] = {
        {"exactly at the radius", {{{3, 4}, {30, 40}}}, 5, {{3, 4}, K::End}},
        {"just beyond it", {{{3, 4}, {30, 40}}}, 4.999, {q, K::None}},
        // A circle is reached along its outline, however far its centre.
        {"centre from the outline", {arc_points({0, 20}, 19, 0, 360, 10)}, 2, {{0, 20}, K::Centre}},
        // An arc far from the pointer still offers its centre under it.
        {"centre of a distant arc", {arc_points({0, 0}, 20, 0, 70, 10)}, 2, {{0, 0}, K::Centre}},
        // Seven points are too few for a circle: the arc offers its ends, and is not straight.
        {"a short arc offers ends", {arc_points({0, 10}, 10, 270, 60, 10)}, 1, {{0, 0}, K::End}},
        {"a bent polyline has no midpoint", {{{-2, 1}, {0, 50}, {2, 1}}}, 3, {{-2, 1}, K::End}},
        {"a non-finite end is passed over", {{{kNaN, 0}, {1, 1}}}, 3, {{1, 1}, K::End}},
        {"single points are no edges", {{{0, 0}}}, 3, {q, K::None}},
    };
    for (const auto& c : cases) {
        const ViewSnap got = snap(c.edges, q, c.radius);
        EXPECT_EQ(got.kind, c.expected.kind) << c.name;
        expect_point(got.point, c.expected.point, 1e-6);
    }
    const std::vector<DrawingView> views{view(3, {edge({{0, 0}, {1, 0}})}), view(4, {})};
    EXPECT_EQ(snap_to_view_feature(views, 5, {0, 0}, 10), (ViewSnap{{0, 0}, K::None}));
    EXPECT_EQ(snap_to_view_feature(views, 4, {0, 0}, 10), (ViewSnap{{0, 0}, K::None}));
    const ViewSnap lost = snap_to_view_feature(views, 3, {kNaN, 0}, 10);
    EXPECT_EQ(lost.kind, K::None);
}

}  // namespace
}  // namespace cad
