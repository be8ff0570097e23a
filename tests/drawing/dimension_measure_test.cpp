// Dimension measurement: attachment points and their refusals (including the circle-centre
// sentinel on short and empty edges), the circle fit's choice of points, near-circle recognition,
// view extents, angles, breaks taken out for every kind, and set values.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/dimension_measure.h"
#include "drawing/drawing_views.h"
#include "support/dimension_measure_pairs.h"

namespace cad {
namespace {

namespace dk = dimension_kind;

ViewEdge measured_edge(std::vector<Point2> points) {
    ViewEdge e;
    e.points = std::move(points);
    e.visible = true;
    return e;
}

// Measured values are sheet distances divided by the scale, so the default of 1 lets a test read
// them straight from the coordinates.
DrawingView measured_view(ViewId id, std::vector<ViewEdge> edges, double scale = 1) {
    DrawingView v;
    v.id = id;
    v.edges = std::move(edges);
    v.scale = scale;
    return v;
}

// The first point is not repeated at the end: n = 36 gives steps of 10 degrees, from 0 to 350.
std::vector<Point2> measured_circle_points(Point2 c, double r, int n) {
    std::vector<Point2> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// Only the kind is set, as the values measured here depend on nothing else. The other members keep
// their defaults.
Dimension measured_dim(DimensionKind kind) {
    Dimension d;
    d.kind = std::move(kind);
    return d;
}

TEST(DimensionMeasure, ResolveAndFitRefusals) {
    // The three edges have two points, three collinear points and none, so each reason for
    // refusing a circle fit has an edge of its own.
    const std::vector<DrawingView> views{measured_view(
        7, {measured_edge({{0, 0}, {10, 0}}), measured_edge({{0, 0}, {5, 0}, {10, 0}}), measured_edge({})})};
    struct Case {
        EdgePoint at;
        const char* error;
    };
    // The order of the checks shows in the messages. A missing view is reported first, even for a
    // circle centre. On the empty edge the centre sentinel gets the message about too few points,
    // while index 0 gets the one about a missing point.
    const Case cases[] = {
        {{8, 0, 0}, "dimension: view 8 does not exist"},
        {{7, 3, 0}, "dimension: view 7 has no edge 3"},
        {{7, 0, 2}, "dimension: view 7 edge 0 has no point 2"},
        {{7, 0, kEdgeCentre}, "dimension: view 7 edge 0 has only 2 points, radial fit needs >= 3"},
        {{7, 2, kEdgeCentre}, "dimension: view 7 edge 2 has only 0 points, radial fit needs >= 3"},
        {{7, 2, 0}, "dimension: view 7 edge 2 has no point 0"},
        {{7, 1, kEdgeCentre}, "dimension: edge points are collinear, cannot fit a radius"},
        {{8, 0, kEdgeCentre}, "dimension: view 8 does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        auto p = resolve_edge_point(views, c.at);
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error(), c.error);
    }
    EXPECT_EQ(*resolve_edge_point(views, {7, 1, 1}), (Point2{5, 0}));
}

TEST(DimensionMeasure, CircleFitUsesPointsAtThirds) {
    // Only the points at 0, n/3 and 2n/3 lie on the circle of radius 5 about (1, 2).
    for (const auto& [n, picks] : {std::pair{12, std::array{0, 4, 8}}, std::pair{10, std::array{0, 3, 6}}}) {
        // The filler point (100, -50) is far off the circle, so a fit that picked any other index
        // would miss the centre. With n = 10 the thirds are rounded down: 10/3 gives 3 and 20/3
        // gives 6.
        std::vector<Point2> pts(static_cast<std::size_t>(n), Point2{100, -50});
        pts[static_cast<std::size_t>(picks[0])] = {6, 2};
        pts[static_cast<std::size_t>(picks[1])] = {1, 7};
        pts[static_cast<std::size_t>(picks[2])] = {-4, 2};
        // The scale of 2 affects only the dimension values. The fitted circle keeps its sheet
        // radius of 5, while the radial value is 5/2 = 2.5 and the diameter 10/2 = 5.
        const std::vector<DrawingView> views{measured_view(1, {measured_edge(pts)}, 2)};
        auto c = edge_circle(views, 1, 0);
        ASSERT_TRUE(c) << c.error();
        EXPECT_NEAR(c->center.x, 1, 1e-12);
        EXPECT_NEAR(c->center.y, 2, 1e-12);
        EXPECT_NEAR(c->radius, 5, 1e-12);
        EXPECT_NEAR(*dimension_value(views, measured_dim(dk::Radial{{1, 0, 0}})), 2.5, 1e-12);  // view scale 2
        EXPECT_NEAR(*dimension_value(views, measured_dim(dk::Diameter{{1, 0, 0}})), 5, 1e-12);
        // The comparison is exact on purpose: the centre sentinel must yield the very same point
        // as the circle fit.
        EXPECT_EQ(*resolve_edge_point(views, {1, 0, kEdgeCentre}), c->center);
    }
}

TEST(DimensionMeasure, NearCircle) {
    // These seven points lie on a true circle, so only their number can rule them out.
    EXPECT_FALSE(edge_is_near_circle(measured_edge(measured_circle_points({0, 0}, 5, 7))));
    EXPECT_TRUE(edge_is_near_circle(measured_edge(measured_circle_points({3, 4}, 5, 36))));
    // One point of 36 moves out by 4 percent, from radius 5 to 5.2. That single point is enough to
    // refuse the edge, so deviations are not averaged away.
    auto wobbly = measured_circle_points({0, 0}, 5, 36);
    wobbly[5] = {wobbly[5].x * 1.04, wobbly[5].y * 1.04};
    EXPECT_FALSE(edge_is_near_circle(measured_edge(wobbly)));
    // A square's corners lie far outside its edge midpoints.
    EXPECT_FALSE(edge_is_near_circle(measured_edge({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}})));
    // Ordered comparisons with NaN are false, so a check that only looked for points too far from
    // the circle would let this edge pass.
    auto with_nan = measured_circle_points({0, 0}, 5, 8);
    with_nan[2].x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(edge_is_near_circle(measured_edge(with_nan)));
    // Eight equal points are all at the same distance from any centre, so evenness alone would
    // accept them although they span no circle.
    EXPECT_FALSE(edge_is_near_circle(measured_edge(std::vector<Point2>(8, Point2{1, 1}))));
}

TEST(DimensionMeasure, OverallExtent) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = std::numeric_limits<double>::max();
    // View 1 is the good one, and its extent needs both edges. The others have one defect each: a
    // zero scale, a NaN, no points, a single point, a span that overflows (max minus -max), and a
    // finite span that overflows only when divided by the scale (1e300 / 1e-300).
    const std::vector<DrawingView> views{
        measured_view(1, {measured_edge({{10, 5}, {40, 25}}), measured_edge({{20, -5}})}, 2),
        measured_view(2, {measured_edge({{0, 0}, {10, 0}})}, 0),
        measured_view(3, {measured_edge({{0, 0}, {nan, 0}})}),
        measured_view(4, {measured_edge({})}),
        measured_view(5, {measured_edge({{3, 3}})}),
        measured_view(6, {measured_edge({{-huge, 0}, {huge, 0}})}),
        measured_view(7, {measured_edge({{0, 0}, {1e300, 0}})}, 1e-300),
    };
    // x runs from 10 to 40 and y from -5 to 25. The width is taken along the lowest y, so its
    // start (10, -5) is a corner of the extent and not a point of any edge. The value is 30/2 =
    // 15.
    auto w = overall_extent(views, 1, OverallAxis::Width);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->start, (Point2{10, -5}));
    EXPECT_EQ(w->end, (Point2{40, -5}));
    EXPECT_EQ(w->value, 15);
    // The height shares that corner and runs up the smallest x, to (10, 25).
    auto h = overall_extent(views, 1, OverallAxis::Height);
    EXPECT_EQ(h->end, (Point2{10, 25}));
    EXPECT_EQ(h->value, 15);
    struct Case {
        ViewId view;
        const char* error;
    };
    const Case cases[] = {
        {9, "dimension: view 9 does not exist"},
        {2, "overall dimension: view scale must be finite and positive"},
        {3, "overall dimension: projected point is not finite"},
        {4, "overall dimension: projected view has no points"},
        {5, "overall dimension: projected span must be finite and nonzero"},
        {6, "overall dimension: projected span must be finite and nonzero"},
        {7, "overall dimension: scaled value is not finite"},
    };
    // The same message must come from the extent itself and from the general measurement, which
    // passes it on unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(overall_extent(views, c.view, OverallAxis::Width).error(), c.error);
        EXPECT_EQ(dimension_value(views, measured_dim(dk::Overall{c.view, {}, OverallAxis::Width})).error(), c.error);
    }
    // Other kinds fall back to scale 1 on a view of scale 0.
    EXPECT_EQ(*dimension_value(views, measured_dim(dk::Horizontal{{2, 0, 0}, {2, 0, 1}})), 10);
}

TEST(DimensionMeasure, Angles) {
    const double c30 = std::cos(std::numbers::pi / 6), s30 = std::sin(std::numbers::pi / 6);
    // In view 1, edges 0, 1 and 2 cross at the origin at 0, 90 and 30 degrees. Edge 3 is parallel
    // to edge 0, edge 4 has a single point and edge 5 has no length.
    const std::vector<DrawingView> views{
        measured_view(
            1, {measured_edge({{-10, 0}, {10, 0}}), measured_edge({{0, -10}, {0, 10}}),
                measured_edge({{-10 * c30, -10 * s30}, {10 * c30, 10 * s30}}), measured_edge({{-10, 5}, {10, 5}}),
                measured_edge({{3, 3}}), measured_edge({{2, 2}, {2, 2}})}),
        measured_view(2, {measured_edge({{0, 0}, {1, 1}})}),
    };
    auto angle = [&](EdgePoint a, EdgePoint b) { return dimension_value(views, measured_dim(dk::Angular{a, b})); };
    // The picked point chooses which side of the crossing is measured. Perpendicular lines give 90
    // either way, so the slanted edge is what shows the difference: picking (10, 0) gives 30, and
    // (-10, 0) gives 180 - 30 = 150.
    EXPECT_NEAR(*angle({1, 0, 1}, {1, 1, 1}), 90, 1e-9);
    EXPECT_NEAR(*angle({1, 0, 0}, {1, 1, 1}), 90, 1e-9);
    EXPECT_NEAR(*angle({1, 0, 1}, {1, 2, 1}), 30, 1e-9);
    EXPECT_NEAR(*angle({1, 0, 0}, {1, 2, 1}), 150, 1e-9);
    // The second pick is (0, -10), below the crossing, so its direction points down and u2.y is
    // -1.
    auto g = angular_geometry(views, {1, 0, 1}, {1, 1, 0});
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->vertex.x, 0, 1e-12);
    EXPECT_NEAR(g->u2.y, -1, 1e-12);
    struct Case {
        EdgePoint a, b;
        const char* error;
    };
    const Case cases[] = {
        {{1, 0, 0}, {2, 0, 0}, "Dimension: choose both endpoints in the same view"},
        {{1, 0, 0}, {1, 9, 0}, "dimension: view 1 has no edge 9"},
        {{1, 4, 0}, {1, 0, 0}, "Angular dimension: edge needs at least two points to define a line"},
        {{1, 5, 0}, {1, 0, 0}, "Angular dimension: edge has zero length"},
        {{1, 0, 0}, {1, 3, 0}, "Angular dimension: edges are parallel"},
        {{1, 0, 7}, {1, 1, 0}, "dimension: view 1 edge 0 has no point 7"},
    };
    for (const auto& c : cases) EXPECT_EQ(angle(c.a, c.b).error(), c.error);
    // Called directly, the geometry refuses a second view with its own message. Through
    // dimension_value, the same mistake gets the general message in the table above.
    EXPECT_EQ(angular_geometry(views, {1, 0, 0}, {2, 0, 0}).error(),
              "Angular dimension: choose both edges in the same view");
    // A picked point on the vertex itself.
    const std::vector<DrawingView> cross{
        measured_view(1, {measured_edge({{0, 0}, {10, 0}}), measured_edge({{0, 0}, {0, 10}})})};
    // Both edges start at (0, 0), where the lines also cross. A pick there gives no direction from
    // the vertex, so the side to measure is undefined.
    EXPECT_EQ(angular_geometry(cross, {1, 0, 0}, {1, 1, 1}).error(),
              "Angular dimension: picked point sits on the lines' intersection");
}

// A horizontally broken view: the break 100-160 with gap 10 shows x = 90 and 115 as 75 apart,
// whatever kind measures them.
TEST(DimensionMeasure, BreaksAreTakenOutForEveryKind) {
    // The break cuts 60 and shows a gap of 10, so 50 is missing after it. x = 90 lies before the
    // break and stays, while x = 115 stands for 165, and 165 - 90 = 75.
    DrawingView v = measured_view(1, {measured_edge({{90, 0}, {115, 0}, {80, 0}, {115, 20}})});
    v.broken = BrokenViewSpec{BreakAxis::Horizontal, {{100, 160}}, 10, BreakStyle::Straight};
    // The same edge in an unbroken view is the control: its points must measure as drawn.
    DrawingView other = v;
    other.id = 2;
    other.broken.reset();
    const std::vector<DrawingView> views{v, other};
    const EdgePoint a{1, 0, 0}, b{1, 0, 1};
    EXPECT_EQ(*dimension_value(views, measured_dim(dk::Linear{a, b})), 75);
    EXPECT_EQ(*dimension_value(views, measured_dim(dk::Horizontal{a, b})), 75);
    // A horizontal break changes x only, so the vertical distance between two points at y = 0
    // stays 0.
    EXPECT_EQ(*dimension_value(views, measured_dim(dk::Vertical{a, b})), 0);
    EXPECT_EQ(*dimension_values(views, measured_dim(dk::Baseline{a, {b}, BaselineAxis::Horizontal, 7})),
              (std::vector<double>{75}));
    // The chain starts at x = 80. The step to 90 lies wholly before the break and stays 10, and
    // only the step across it gains 50.
    EXPECT_EQ(*dimension_values(views, measured_dim(dk::Chained{{1, 0, 2}, {a, b}, BaselineAxis::Horizontal})),
              (std::vector<double>{10, 75}));
    // Both targets are at x = 115 and differ only in y, which an ordinate along X ignores.
    EXPECT_EQ(*dimension_values(views, measured_dim(dk::Ordinate{a, {b, {1, 0, 3}}, OrdinateAxis::X})),
              (std::vector<double>{75, 75}));
    // The same points in an unbroken view are 25 apart.
    EXPECT_EQ(*dimension_value(views, measured_dim(dk::Linear{{2, 0, 0}, {2, 0, 1}})), 25);
}

TEST(DimensionMeasure, BreakGapsAndUnbreaking) {
    const BrokenViewSpec break_def{BreakAxis::Vertical, {{100, 160}, {200, 230}}, 10, BreakStyle::Zigzag};
    // Gaps are given where they appear on the sheet. The first cut leaves 100 to 110 and removes
    // 50, which moves the second from 200 to 150, so it appears as 150 to 160 and removes another
    // 20.
    EXPECT_EQ(break_gap_positions(break_def), (std::vector<std::pair<double, double>>{{100, 110}, {150, 160}}));
    EXPECT_TRUE(break_gap_positions({}).empty());
    DrawingView v = measured_view(1, {});
    v.broken = break_def;
    const std::vector<DrawingView> views{v};
    // At a gap's end the removed length counts (within 1e-9); before it, not.
    const auto [p, q] = unbreak_points(views, 1, 1, {5, 109.9}, {5, 110 - 1e-10});
    EXPECT_EQ(p.y, 109.9);
    EXPECT_EQ(q.y, 110 - 1e-10 + 50);
    // 170 lies past both gaps, so both removed lengths are added: 170 + 50 + 20 = 240.
    EXPECT_EQ(unbreak_points(views, 1, 1, {0, 170}, {0, 0}).first.y, 170 + 50 + 20);
    // Points whose ends name different views come back unchanged, and so do points of a view that
    // is not in the list.
    EXPECT_EQ(unbreak_points(views, 1, 2, {0, 170}, {0, 0}).first.y, 170);
    EXPECT_EQ(unbreak_points(views, 3, 3, {0, 170}, {0, 0}).first.y, 170);
}

TEST(DimensionMeasure, SetValues) {
    const std::vector<DrawingView> views{
        measured_view(1, {measured_edge({{0, 0}, {30, 4}, {10, 8}, {20, 0}})}, 2),
        measured_view(2, {measured_edge({{0, 0}})}),
    };
    const EdgePoint o{1, 0, 0}, t1{1, 0, 1}, t2{1, 0, 2}, t3{1, 0, 3};
    // Baseline values all start at the origin: 30, 10 and 20 on the sheet, halved by the view
    // scale of 2.
    EXPECT_EQ(*dimension_values(views, measured_dim(dk::Baseline{o, {t1, t2, t3}, BaselineAxis::Horizontal, 7})),
              (std::vector<double>{15, 5, 10}));
    // Asked for a single value, a set gives that of its first target, here 4/2 = 2.
    EXPECT_EQ(*dimension_value(views, measured_dim(dk::Baseline{o, {t1, t2, t3}, BaselineAxis::Vertical, 7})), 2);
    // Chained values run from each target to the next, as magnitudes: 0 to 30, 30 to 10 and 10 to
    // 20 give 15, 10 and 5. The step back to 10 is not negative.
    EXPECT_EQ(*dimension_values(views, measured_dim(dk::Chained{o, {t1, t2, t3}, BaselineAxis::Horizontal})),
              (std::vector<double>{15, 10, 5}));
    EXPECT_EQ(*dimension_values(views, measured_dim(dk::Ordinate{o, {t1, t3}, OrdinateAxis::Y})),
              (std::vector<double>{2, 0}));
    // The first failing target ends the list.
    EXPECT_EQ(
        dimension_values(views, measured_dim(dk::Ordinate{o, {t1, {1, 0, 9}, {1, 0, 10}}, OrdinateAxis::X})).error(),
        "dimension: view 1 edge 0 has no point 9");
    // The point in view 2 exists, so the refusal comes only from its lying in another view than
    // the origin.
    EXPECT_EQ(dimension_value(views, measured_dim(dk::Ordinate{o, {t1, {2, 0, 0}}, OrdinateAxis::X})).error(),
              "Ordinate dimension: choose every target in the origin's view");
    // A kind with one value gives a list of one, so callers can treat all kinds alike.
    EXPECT_EQ(*dimension_values(views, measured_dim(dk::Linear{o, t1})), (std::vector<double>{std::hypot(30, 4) / 2}));
    // An origin view without a usable scale measures sheet millimetres.
    for (double scale : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        // Zero, negative and NaN scales all count as 1, so y = 10 is returned undivided.
        const std::vector<DrawingView> unscaled{measured_view(1, {measured_edge({{0, 0}, {3, 10}})}, scale)};
        EXPECT_EQ(*ordinate_values(unscaled, dk::Ordinate{o, {t1}, OrdinateAxis::Y}), (std::vector<double>{10}));
    }
}

TEST(DimensionMeasure, AttachmentPairs) {
    const std::vector<DrawingView> views{measured_view(1, {measured_edge({{0, 0}, {3, 0}, {7, 0}})})};
    const EdgePoint o{1, 0, 0}, a{1, 0, 1}, b{1, 0, 2};
    const std::vector<EdgePoint> chain{a, b};
    // The first value runs from the origin to the first target, 0 to 3, and the second from a to
    // b, 3 to 7.
    EXPECT_EQ(*measure_attachment_pairs(views, o, chain, chain, 0), (std::vector<double>{3, 4}));
    // With no further starting points only the pair beginning at the origin is left, so the second
    // target gives no value.
    EXPECT_EQ(*measure_attachment_pairs(views, o, {}, chain, 0), (std::vector<double>{3}));
    // Without targets the result is an empty list and not an error.
    EXPECT_TRUE(measure_attachment_pairs(views, o, chain, {}, 0)->empty());
}

}  // namespace
}  // namespace cad
