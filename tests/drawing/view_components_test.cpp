// Assembly view edges and their components: tagging a real two-body projection, finding the
// component edge under a click, the ring of automatic balloons around a view, and balloons that
// follow their components into views projected again.

#include "drawing/view_components.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/fixtures.h"
#include "geometry/occt/occt_kernel.h"
#include "support/fixed_ids.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::fixed_id;

const ComponentId kA = fixed_id<ComponentId>(0xa1);
const ComponentId kB = fixed_id<ComponentId>(0xb2);
using cad::test::kNaN;

void expect_point(Point2 actual, Point2 expected, double tol = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

ViewEdge edge(std::vector<Point2> points, std::optional<ComponentId> component = std::nullopt, bool visible = true) {
    return ViewEdge{std::move(points), visible, std::nullopt, component};
}

// The projection of the bodies from the front (model x to the right, z up), placed at sheet
// scale 2 with the projection origin on (50, 40).
constexpr double kScale = 2;
constexpr Point2 kOrigin{50, 40};
Point2 on_sheet(double x, double z) { return {kOrigin.x + kScale * x, kOrigin.y + kScale * z}; }

std::vector<ViewEdge> project(OcctKernel& kernel, const std::vector<ShapeHandle>& bodies) {
    const HlrView front{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<ViewEdge> edges;
    for (const HlrPolyline& line : test::ok(kernel.hlr_project_many(bodies, front))) {
        ViewEdge e;
        e.visible = !line.hidden;
        for (const Vec2& p : line.points) e.points.push_back(on_sheet(p[0], p[1]));
        edges.push_back(std::move(e));
    }
    return edges;
}

std::vector<std::vector<Point2>> polylines_of(const std::vector<ViewEdge>& edges) {
    std::vector<std::vector<Point2>> out;
    for (const ViewEdge& e : edges) out.push_back(e.points);
    return out;
}

// Body A: x 0..20, y 10..20, z 0..10. Body B stands in front of it: x 12..32, y 0..5, z 2..6, so
// from the front it hides the middle of A's right edge.
TEST(ViewComponents, RealTwoBodyProjectionTagsEveryEdgeWithItsBody) {
    OcctKernel kernel;
    const ShapeHandle a =
        test::ok(kernel.extrude(test::profile_of({test::rect_contour(0, 10, 20, 20)}), test::distance(10)));
    const Plane raised{{0, 0, 2}, {1, 0, 0}, {0, 1, 0}};
    const ShapeHandle b =
        test::ok(kernel.extrude(test::profile_of({test::rect_contour(12, 0, 32, 5)}, raised), test::distance(4)));
    const std::vector<ComponentOutline> outlines{{kA, polylines_of(project(kernel, {a}))},
                                                 {kB, polylines_of(project(kernel, {b}))}};
    DrawingView view{.id = 7, .name = "Front", .scale = kScale};
    view.edges = project(kernel, {a, b});
    ASSERT_FALSE(view.edges.empty());
    EXPECT_FALSE(view_edges_have_components(std::span(&view, 1)));

    assign_view_edge_components(view.edges, outlines, 0.05);

    // B's edges are those on the border of its front rectangle; every other edge is A's.
    const Point2 b_min = on_sheet(12, 2), b_max = on_sheet(32, 6);
    auto on_b = [&](Point2 m) {
        const bool inside_x = m.x >= b_min.x - 1e-6 && m.x <= b_max.x + 1e-6;
        const bool inside_y = m.y >= b_min.y - 1e-6 && m.y <= b_max.y + 1e-6;
        const bool on_side = std::abs(m.x - b_min.x) < 1e-6 || std::abs(m.x - b_max.x) < 1e-6;
        const bool on_cap = std::abs(m.y - b_min.y) < 1e-6 || std::abs(m.y - b_max.y) < 1e-6;
        return inside_x && inside_y && (on_side || on_cap);
    };
    bool hidden_edge_of_a = false;
    for (const ViewEdge& e : view.edges) {
        const auto m = polyline_midpoint(e.points);
        ASSERT_TRUE(m);
        ASSERT_TRUE(e.component) << m->x << ", " << m->y;
        EXPECT_EQ(*e.component, on_b(*m) ? kB : kA) << m->x << ", " << m->y;
        hidden_edge_of_a = hidden_edge_of_a || (!e.visible && *e.component == kA);
    }
    EXPECT_TRUE(hidden_edge_of_a) << "the part of A's right edge behind B is hidden and still A's";
    EXPECT_TRUE(view_edges_have_components(std::span(&view, 1)));

    // A click just above B's top edge finds B there; A's top edge is farther off.
    const auto hit = nearest_component_edge_point(std::span(&view, 1), on_sheet(25, 6.5), 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->component, kB);
    EXPECT_EQ(hit->view, 7u);
    expect_point(hit->point, on_sheet(25, 6), 1e-6);
    EXPECT_FALSE(nearest_component_edge_point(std::span(&view, 1), on_sheet(25, 6.5), 0.5));

    // One balloon per body, each anchored on a visible edge of its own and placed on the ring
    // where the ray from the view's centre through the anchor leaves it.
    const auto balloons = auto_balloon_layout(view, {{kA, 1}, {kB, 2}}, {}, 1);
    ASSERT_EQ(balloons.size(), 2u);
    EXPECT_EQ(balloons[0].component, kA);
    EXPECT_EQ(balloons[1].component, kB);
    const Point2 lo{on_sheet(0, 0).x - 16, on_sheet(0, 0).y - 16};
    const Point2 hi{on_sheet(32, 10).x + 16, on_sheet(32, 10).y + 16};
    const Point2 c{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    for (const BalloonPlacement& placed : balloons) {
        const bool on_ring = std::abs(placed.position.x - lo.x) < 1e-9 || std::abs(placed.position.x - hi.x) < 1e-9 ||
                             std::abs(placed.position.y - lo.y) < 1e-9 || std::abs(placed.position.y - hi.y) < 1e-9;
        EXPECT_TRUE(on_ring);
        const Point2 u{placed.anchor.x - c.x, placed.anchor.y - c.y};
        const Point2 v{placed.position.x - c.x, placed.position.y - c.y};
        EXPECT_NEAR(u.x * v.y - u.y * v.x, 0, 1e-6);
        EXPECT_GT(u.x * v.x + u.y * v.y, 0);
        DrawingView own = view;
        std::erase_if(own.edges, [&](const ViewEdge& e) { return e.component != placed.component; });
        EXPECT_TRUE(nearest_component_edge_point(std::span(&own, 1), placed.anchor, 1e-9));
    }
}

TEST(ViewComponents, PolylineMidpoint) {
    const struct {
        std::vector<Point2> points;
        std::optional<Point2> expected;
    } cases[] = {
        {{}, std::nullopt},
        {{{3, 4}}, Point2{3, 4}},
        {{{3, 4}, {3, 4}}, Point2{3, 4}},
        {{{0, 0}, {10, 0}, {10, 10}}, Point2{10, 0}},
        {{{0, 0}, {0, 0}, {4, 0}}, Point2{2, 0}},
        {{{0, 0}, {6, 0}, {6, 2}}, Point2{4, 0}},
        {{{0, 0}, {kNaN, 0}}, std::nullopt},
        {{{0, 0}, {1e308, 0}, {-1e308, 0}}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto m = polyline_midpoint(c.points);
        ASSERT_EQ(m.has_value(), c.expected.has_value()) << c.points.size();
        if (m) expect_point(*m, *c.expected);
    }
}

TEST(ViewComponents, ClosestPointOnPolyline) {
    const struct {
        std::vector<Point2> points;
        Point2 query;
        std::optional<PolylinePoint> expected;
    } cases[] = {
        {{}, {1, 1}, std::nullopt},
        {{{3, 4}}, {0, 0}, PolylinePoint{{3, 4}, 5}},
        // The foot inside a segment, and an end when the foot falls beyond it.
        {{{0, 0}, {10, 0}}, {4, 3}, PolylinePoint{{4, 0}, 3}},
        {{{0, 0}, {10, 0}}, {13, 4}, PolylinePoint{{10, 0}, 5}},
        // Equally near two segments: the earlier one.
        {{{0, 0}, {10, 0}, {10, 10}}, {12, -2}, PolylinePoint{{10, 0}, std::sqrt(8.0)}},
        {{{0, 2}, {10, 2}, {10, -2}, {0, -2}}, {5, 0}, PolylinePoint{{5, 2}, 2}},
        // A segment shorter than 1e-9 is its start point.
        {{{0, 0}, {1e-10, 0}}, {5e-11, 1}, PolylinePoint{{0, 0}, std::hypot(5e-11, 1.0)}},
    };
    for (const auto& c : cases) {
        const auto hit = closest_point_on_polyline(c.points, c.query);
        ASSERT_EQ(hit.has_value(), c.expected.has_value()) << c.points.size();
        if (!hit) continue;
        expect_point(hit->point, c.expected->point, 1e-13);
        EXPECT_NEAR(hit->distance, c.expected->distance, 1e-12);
    }
}

TEST(ViewComponents, AssignmentClearsUnconfirmedComponentsAndPrefersTheNearestOutline) {
    // No outlines: an edge with a midpoint loses its component; an edge without points keeps it.
    std::vector<ViewEdge> edges{edge({{0, 0}, {10, 0}}, kA), edge({}, kB), edge({{0, 0}, {kNaN, 1}}, kB)};
    assign_view_edge_components(edges, {}, 1);
    EXPECT_FALSE(edges[0].component);
    EXPECT_EQ(edges[1].component, kB);
    EXPECT_EQ(edges[2].component, kB);

    // The midpoint (5, 0.3) lies above A's box by less than tol: matched by its distance. Then the
    // nearer outline wins, and of two at the same distance the first component.
    std::vector<ViewEdge> near{edge({{0, 0.3}, {10, 0.3}})};
    assign_view_edge_components(near, std::vector<ComponentOutline>{{kA, {{{0, 0}, {10, 0}}}}}, 0.5);
    EXPECT_EQ(near[0].component, kA);
    assign_view_edge_components(near, std::vector<ComponentOutline>{{kA, {{{0, 0}, {10, 0}}}}}, 0.2);
    EXPECT_FALSE(near[0].component);
    const std::vector<ComponentOutline> both{{kA, {{}, {{0, 0}, {10, 0}}}}, {kB, {{{0, 0.2}, {10, 0.2}}}}};
    assign_view_edge_components(near, both, 0.5);
    EXPECT_EQ(near[0].component, kB);
    const std::vector<ComponentOutline> tied{{kB, {{{0, 0}, {10, 0}}}}, {kA, {{{0, 0.6}, {10, 0.6}}}}};
    assign_view_edge_components(near, tied, 0.5);
    EXPECT_EQ(near[0].component, kB);
}

TEST(ViewComponents, OutlineBoxesKeepTheirComponentAndSkipEmptyPolylines) {
    const std::vector<ComponentOutline> outlines{{kA, {{}, {{kNaN, 1}, {4, -2}, {2, 3}}}}, {kB, {}}};
    const auto groups = grouped_point_list_boxes(outlines);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].component, kA);
    ASSERT_EQ(groups[0].boxes.size(), 1u);
    EXPECT_EQ(groups[0].boxes[0].points.data(), outlines[0].polylines[1].data());
    EXPECT_EQ(groups[0].boxes[0].min, (Point2{2, -2})) << "a leading NaN does not poison the box";
    EXPECT_EQ(groups[0].boxes[0].max, (Point2{4, 3}));
    EXPECT_EQ(groups[1].component, kB);
    EXPECT_TRUE(groups[1].boxes.empty());
}

TEST(ViewComponents, ManyOutlinesStillMatchInOutlineOrder) {
    // A 20 x 20 lattice of short outlines, each listed twice: first under its own component, and
    // after all of them again under a second one, there with a long tail that spans much of the
    // sheet. Every edge sits on one lattice outline, so both copies are equally near and the
    // first listed must win wherever it lies.
    std::vector<ComponentOutline> outlines;
    std::vector<ViewEdge> edges;
    for (int copy = 0; copy < 2; ++copy)
        for (std::uint8_t i = 0; i < 20; ++i)
            for (std::uint8_t j = 0; j < 20; ++j) {
                const double x = 10.0 * i, y = 10.0 * j;
                std::vector<Point2> outline{{x, y}, {x + 4, y}};
                if (copy == 1) outline.push_back({x + 150, y + 150});
                outlines.push_back({fixed_id<ComponentId>(i + 1, j + 100 * copy), {outline}});
                if (copy == 0) edges.push_back(edge({{x + 1, y + 0.01}, {x + 3, y + 0.01}}));
            }
    assign_view_edge_components(edges, outlines, 0.05);
    for (std::uint8_t i = 0; i < 20; ++i)
        for (std::uint8_t j = 0; j < 20; ++j)
            EXPECT_EQ(edges[20 * i + j].component, fixed_id<ComponentId>(i + 1, j)) << int(i) << ", " << int(j);
}

TEST(ViewComponents, NearestEdgeSkipsHiddenAndUntaggedEdgesAndKeepsTheEarlierOfEquals) {
    std::vector<DrawingView> views(2);
    views[0].id = 3;
    views[0].edges = {edge({{0, 5}, {10, 5}}), edge({{0, 1}, {10, 1}}, kA, false), edge({{0, 2}, {10, 2}}, kB)};
    views[1].id = 4;
    views[1].edges = {edge({{0, -2}, {10, -2}}, kA), edge({{5, 0}}, kB)};
    // From (5, 0) the visible tagged edges are B at 2 in view 3, A at 2 in view 4 and B's lone
    // point at 0: the point wins.
    auto hit = nearest_component_edge_point(views, {5, 0}, 3);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->component, kB);
    EXPECT_EQ(hit->view, 4u);
    views[1].edges.pop_back();
    hit = nearest_component_edge_point(views, {5, 0}, 3);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->view, 3u);
    EXPECT_EQ(hit->component, kB);
    expect_point(hit->point, {5, 2});
    // The foot is clamped to the segment's end.
    hit = nearest_component_edge_point(views, {13, 6}, 10);
    ASSERT_TRUE(hit);
    expect_point(hit->point, {10, 2});
    EXPECT_FALSE(nearest_component_edge_point(views, {5, 0}, 1.5));
    EXPECT_FALSE(nearest_component_edge_point(views, {kNaN, 0}, 100));
}

// A frame of untagged hidden lines from (0, 0) to (100, 50) sets the view's box.
DrawingView framed_view(std::vector<ViewEdge> tagged) {
    DrawingView view{.id = 1, .name = "Front", .scale = 1};
    view.edges.push_back(edge({{0, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}, std::nullopt, false));
    for (ViewEdge& e : tagged) view.edges.push_back(std::move(e));
    return view;
}

TEST(ViewComponents, AutoBalloonsNeedTaggedVisibleEdgesWithItems) {
    const std::map<ComponentId, std::uint64_t> items{{kA, 1}};
    EXPECT_TRUE(auto_balloon_layout(framed_view({edge({{10, 10}, {20, 10}})}), items, {}, 1).empty());
    EXPECT_TRUE(auto_balloon_layout(framed_view({edge({{10, 10}, {20, 10}}, kB)}), items, {}, 1).empty());
    EXPECT_TRUE(auto_balloon_layout(framed_view({edge({{10, 10}, {20, 10}}, kA, false)}), items, {}, 1).empty());
    EXPECT_TRUE(auto_balloon_layout(framed_view({edge({{10, 10}, {20, 10}}, kA)}), items, {1}, 1).empty());
    EXPECT_TRUE(auto_balloon_layout(framed_view({edge({{10, 10}, {20, 10}}, kA)}), {}, {}, 1).empty());
    EXPECT_TRUE(auto_balloon_layout(DrawingView{}, items, {}, 1).empty());
}

TEST(ViewComponents, AutoBalloonAnchorsOnTheLongestEdgeOfItsItem) {
    const std::map<ComponentId, std::uint64_t> items{{kA, 1}};
    auto anchor_of = [&](std::vector<ViewEdge> tagged) {
        const auto placed = auto_balloon_layout(framed_view(std::move(tagged)), items, {}, 1);
        EXPECT_EQ(placed.size(), 1u);
        return placed.empty() ? Point2{kNaN, kNaN} : placed[0].anchor;
    };
    expect_point(anchor_of({edge({{10, 10}, {14, 10}}, kA), edge({{10, 20}, {20, 20}}, kA)}), {15, 20});
    // Of two equally long edges the first one.
    expect_point(anchor_of({edge({{10, 10}, {20, 10}}, kA), edge({{10, 20}, {20, 20}}, kA)}), {15, 10});
    // A lone point anchors a balloon, unless an edge of some length is there.
    expect_point(anchor_of({edge({{30, 30}}, kA)}), {30, 30});
    expect_point(anchor_of({edge({{30, 30}}, kA), edge({{10, 20}, {10.5, 20}}, kA)}), {10.25, 20});
}

TEST(ViewComponents, AutoBalloonsKeepTheirSpacingAlongTheRing) {
    // Ring: the box grown by 16, lo (-16, -16), hi (116, 66). Both anchors point right, so their
    // rays leave through the right side 1.47 apart; the later is moved on by the spacing 10√2.
    const std::map<ComponentId, std::uint64_t> items{{kA, 1}, {kB, 2}};
    const auto placed = auto_balloon_layout(
        framed_view({edge({{90, 26}, {100, 26}}, kB), edge({{90, 25}, {100, 25}}, kA)}), items, {}, 1);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].component, kA);
    expect_point(placed[0].position, {116, 25});
    EXPECT_EQ(placed[1].component, kB);
    expect_point(placed[1].position, {116, 25 + 10 * std::sqrt(2.0)});

    // At paper scale 2 every ring size halves.
    const auto half = auto_balloon_layout(
        framed_view({edge({{90, 26}, {100, 26}}, kB), edge({{90, 25}, {100, 25}}, kA)}), items, {}, 2);
    ASSERT_EQ(half.size(), 2u);
    expect_point(half[0].position, {108, 25});
    expect_point(half[1].position, {108, 25 + 5 * std::sqrt(2.0)});

    // A scale that is not usable counts as 1, as everywhere else on the page.
    const auto unusable = auto_balloon_layout(
        framed_view({edge({{90, 26}, {100, 26}}, kB), edge({{90, 25}, {100, 25}}, kA)}), items, {}, 0);
    ASSERT_EQ(unusable.size(), 2u);
    EXPECT_EQ(unusable, placed);
}

TEST(ViewComponents, AutoBalloonsAroundTheClosingCornerAreSpreadEvenly) {
    // A square view (0, 0)..(100, 100), ring (-16, -16)..(116, 116), perimeter 528. One anchor
    // leaves just right of the lower-left corner (parameter 1.32), the other just above it on
    // the left side (parameter 526.68): pushed apart they would overlap round the corner, so the
    // second goes half the ring on from the first.
    DrawingView view{.id = 1, .name = "Front", .scale = 1};
    view.edges = {edge({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, std::nullopt, false), edge({{1, 0}}, kA),
                  edge({{0, 1}}, kB)};
    const auto placed = auto_balloon_layout(view, {{kA, 1}, {kB, 2}}, {}, 1);
    ASSERT_EQ(placed.size(), 2u);
    expect_point(placed[0].position, {-14.68, -16}, 1e-9);
    expect_point(placed[1].position, {114.68, 116}, 1e-9);
}

TEST(ViewComponents, ManyBalloonsGrowTheRingUntilTheyFit) {
    // Twenty balloons round a 1 mm view: the ring grows by the spacing until its perimeter holds
    // twenty spacings, twice here (margin 16 + 2 × 10√2).
    const double spacing = 10 * std::sqrt(2.0);
    const double margin = 16 + 2 * spacing;
    DrawingView view{.id = 1, .name = "Front", .scale = 1};
    std::map<ComponentId, std::uint64_t> items;
    view.edges.push_back(edge({{0, 0}, {1, 1}}, std::nullopt, false));
    for (std::uint8_t k = 0; k < 20; ++k) {
        const ComponentId id = fixed_id<ComponentId>(k + 1);
        items.emplace(id, k + 1);
        const double angle = 0.3 * k;
        view.edges.push_back(edge({{0.5 + 0.4 * std::cos(angle), 0.5 + 0.4 * std::sin(angle)}}, id));
    }
    const auto placed = auto_balloon_layout(view, items, {}, 1);
    ASSERT_EQ(placed.size(), 20u);
    for (std::size_t k = 0; k < placed.size(); ++k) {
        EXPECT_EQ(placed[k].component, fixed_id<ComponentId>(static_cast<std::uint8_t>(k + 1)));
        const Point2 p = placed[k].position;
        const bool on_ring = std::abs(p.x + margin) < 1e-9 || std::abs(p.x - 1 - margin) < 1e-9 ||
                             std::abs(p.y + margin) < 1e-9 || std::abs(p.y - 1 - margin) < 1e-9;
        EXPECT_TRUE(on_ring) << p.x << ", " << p.y;
        for (std::size_t j = 0; j < k; ++j) {
            const Point2 q = placed[j].position;
            EXPECT_GT(std::hypot(p.x - q.x, p.y - q.y), 0.5 * spacing) << k << " and " << j;
        }
    }
}

TEST(ViewComponents, PerimeterPointsWalkTheRectangleCounterClockwise) {
    const SheetRect rect{10, 20, 40, 30};  // w 30, h 10, perimeter 80
    const struct {
        double parameter;
        Point2 expected;
    } cases[] = {
        {0, {10, 20}},  {12, {22, 20}}, {30, {40, 20}}, {35, {40, 25}}, {40, {40, 30}}, {55, {25, 30}},
        {70, {10, 30}}, {75, {10, 25}}, {80, {10, 20}}, {83, {13, 20}}, {-1, {10, 21}}, {-85, {10, 25}},
    };
    std::vector<BalloonAnchor> anchors;
    std::vector<double> parameters;
    for (const auto& c : cases) {
        anchors.push_back({kA, {1, 2}});
        parameters.push_back(c.parameter);
    }
    const auto placed = perimeter_points(anchors, parameters, rect);
    ASSERT_EQ(placed.size(), std::size(cases));
    for (std::size_t k = 0; k < placed.size(); ++k) {
        SCOPED_TRACE(cases[k].parameter);
        expect_point(placed[k].position, cases[k].expected);
        expect_point(placed[k].anchor, {1, 2});
        EXPECT_EQ(placed[k].component, kA);
    }
    // A flat rectangle still has a perimeter to walk; a point one has the smallest one.
    const auto flat = perimeter_points(std::span(anchors).first(1), std::vector<double>{25}, SheetRect{0, 0, 20, 0});
    expect_point(flat[0].position, {15, 0});
    const auto point = perimeter_points(std::span(anchors).first(1), std::vector<double>{7}, SheetRect{3, 4, 3, 4});
    expect_point(point[0].position, {3, 4});
}

// A square of component `c`, `side` wide, its lower left corner at `at`.
ViewEdge square(ComponentId c, Point2 at, double side) {
    return edge({at, {at.x + side, at.y}, {at.x + side, at.y + side}, {at.x, at.y + side}, at}, c);
}

drawing_annotation::Balloon balloon_on(ComponentId c, Point2 anchor, std::optional<ViewId> view = std::nullopt) {
    return {DrawingPoint{anchor.x, anchor.y}, c, DrawingPoint{anchor.x + 30, anchor.y + 30}, view};
}

const drawing_annotation::Balloon& balloon_at(const std::vector<DrawingAnnotation>& annotations, std::size_t i) {
    return std::get<drawing_annotation::Balloon>(annotations.at(i));
}

TEST(ViewComponents, BalloonsFollowTheirComponentsIntoTheViewsProjectedAgain) {
    const ComponentId kC = fixed_id<ComponentId>(0xc3);
    DrawingView before{.id = 1, .name = "ISO", .scale = 1};
    before.edges = {square(kA, {0, 0}, 10), square(kB, {50, 0}, 10), square(kC, {0, 50}, 10)};
    DrawingView after = before;
    // A moved 20 right and 5 up; B where it was; C gone from the view (hidden behind the others).
    after.edges = {square(kA, {20, 5}, 10), square(kB, {50, 0}, 10)};
    std::vector<DrawingAnnotation> annotations{drawing_annotation::Note{}, balloon_on(kA, {10, 4}),
                                               balloon_on(kB, {55, 0}, 1), balloon_on(kC, {0, 55})};
    const std::map<ComponentId, std::uint64_t> items{{kA, 1}, {kB, 2}, {kC, 3}};
    const std::vector<DrawingView> views_before{before}, views_after{after};

    const BalloonsFollowed followed = follow_component_balloons(annotations, views_before, views_after, items);
    EXPECT_EQ(followed, (BalloonsFollowed{.moved = 1, .removed = 0}));
    ASSERT_EQ(annotations.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<drawing_annotation::Note>(annotations[0])) << "other annotations stay";
    // A's anchor keeps its place on A's outline; the bubble stays where it was put.
    EXPECT_NEAR(balloon_at(annotations, 1).position.x, 30, 1e-9);
    EXPECT_NEAR(balloon_at(annotations, 1).position.y, 9, 1e-9);
    EXPECT_NEAR(balloon_at(annotations, 1).bubble->x, 40, 1e-9);
    EXPECT_NEAR(balloon_at(annotations, 2).position.x, 55, 1e-9) << "B did not move";
    EXPECT_NEAR(balloon_at(annotations, 3).position.y, 55, 1e-9) << "C has nothing to follow in the view";

    // C replaced in the assembly, so out of the bill of materials: its balloon goes.
    const std::map<ComponentId, std::uint64_t> without_c{{kA, 1}, {kB, 2}};
    EXPECT_EQ(follow_component_balloons(annotations, views_after, views_after, without_c),
              (BalloonsFollowed{.moved = 0, .removed = 1}));
    ASSERT_EQ(annotations.size(), 3u);
    EXPECT_EQ(balloon_at(annotations, 2).component, kB);

    // A balloon whose recorded view is gone stays as it was.
    std::vector<DrawingAnnotation> lost{balloon_on(kA, {10, 4}, 7)};
    EXPECT_EQ(follow_component_balloons(lost, views_before, views_after, items), BalloonsFollowed{});
    EXPECT_NEAR(balloon_at(lost, 0).position.x, 10, 1e-9);
}

}  // namespace
}  // namespace cad
