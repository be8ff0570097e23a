#include "drawing/standard_view_mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace cad {
namespace {

using O = StandardViewOrientation;

ViewEdge polyline(std::vector<Point2> points, bool visible = true) { return ViewEdge{std::move(points), visible}; }

ViewEdge circle(Point2 c, double r, int n, bool visible = true) {
    std::vector<Point2> points;
    for (int i = 0; i <= n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return polyline(std::move(points), visible);
}

// A 40 x 20 x 10 block (x, y, z) drawn at scale 2: its front view is the 80 x 20 rectangle at
// (100, 50), its top view the 80 x 40 rectangle at (100, 100); the top view also draws a hole
// of radius 3 at model (10, 5).
struct BlockSheet {
    std::vector<DrawingView> views;
    StandardViews standard;

    BlockSheet() {
        DrawingView front{.id = 7, .name = "Front"};
        front.scale = 2;
        front.edges = {polyline({{100, 50}, {180, 50}, {180, 70}, {100, 70}, {100, 50}}),
                       polyline({{std::numeric_limits<double>::quiet_NaN(), 0}, {90, 40}}, false)};
        DrawingView top{.id = 9, .name = "Top"};
        top.scale = 2;
        top.edges = {polyline({{100, 100}, {180, 100}, {180, 140}, {100, 140}, {100, 100}}), circle({120, 110}, 6, 24)};
        views = {front, top};
        standard.frames = ViewFrames::Eye;
        standard.views = {{O::Front, 7}, {O::Top, 9}, {O::Right, 11}};
        standard.model_min = {{O::Front, {0, 0}}, {O::Top, {0, 0}}, {O::Right, {0, 0}}};
    }
};

TEST(StandardViewMapping, MapsModelCornersOntoTheDrawnCorners) {
    BlockSheet sheet;
    const auto front = standard_view_mapping(sheet.views, sheet.standard, O::Front);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->view, &sheet.views[0]);
    EXPECT_EQ(front->direction, (Vec3{0, 1, 0}));
    // The NaN point is left out of the corner; the finite point (90, 40) of the hidden edge counts.
    EXPECT_EQ(front->sheet_min, (Point2{90, 40}));
    EXPECT_EQ(map_to_sheet(*front, {40, 0, 10}), (Point2{170, 60}));

    const auto top = standard_view_mapping(sheet.views, sheet.standard, O::Top);
    ASSERT_TRUE(top);
    EXPECT_EQ(map_to_sheet(*top, {40, 20, 10}), (Point2{180, 140}));
    EXPECT_EQ(map_to_sheet(*top, {10, 5, 0}), (Point2{120, 110}));

    // Right names a view the sheet does not have; the order is Top, Front.
    const auto all = standard_view_mappings(sheet.views, sheet.standard);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].view->id, 9u);
    EXPECT_EQ(all[1].view->id, 7u);
}

TEST(StandardViewMapping, UnknownRelationsGiveNoMapping) {
    static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    static constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        void (*spoil)(BlockSheet&);
    };
    const Case cases[] = {
        {"no edges", [](BlockSheet& s) { s.views[0].edges.clear(); }},
        {"no finite point",
         [](BlockSheet& s) {
             s.views[0].edges = {polyline({{nan, 1}, {2, inf}})};
         }},
        {"scale 0", [](BlockSheet& s) { s.views[0].scale = 0; }},
        {"negative scale", [](BlockSheet& s) { s.views[0].scale = -2; }},
        {"infinite scale", [](BlockSheet& s) { s.views[0].scale = inf; }},
        {"NaN scale", [](BlockSheet& s) { s.views[0].scale = nan; }},
        {"broken", [](BlockSheet& s) { s.views[0].broken = BrokenViewSpec{}; }},
        {"orientation not recorded", [](BlockSheet& s) { s.standard.views.erase(O::Front); }},
        {"no model corner", [](BlockSheet& s) { s.standard.model_min.erase(O::Front); }},
        {"view gone", [](BlockSheet& s) { s.views[0].id = 8; }},
    };
    for (const Case& c : cases) {
        BlockSheet sheet;
        c.spoil(sheet);
        EXPECT_FALSE(standard_view_mapping(sheet.views, sheet.standard, O::Front)) << c.what;
        EXPECT_TRUE(standard_view_mapping(sheet.views, sheet.standard, O::Top)) << c.what;
    }
}

TEST(FindViewCircle, FindsTheDrawnHoleAndPrefersVisibleEdges) {
    BlockSheet sheet;
    const auto found = find_view_circle(sheet.views[1].edges, 2, {120, 110}, 3);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->edge, 1u);
    EXPECT_NEAR(found->center.x, 120, 1e-9);
    EXPECT_NEAR(found->center.y, 110, 1e-9);
    EXPECT_NEAR(found->radius, 6, 1e-9);

    // Off by more than half the scale in radius or centre: not this hole.
    EXPECT_FALSE(find_view_circle(sheet.views[1].edges, 2, {120, 110}, 3.6));
    EXPECT_FALSE(find_view_circle(sheet.views[1].edges, 2, {121.1, 110}, 3));

    // A hidden exact circle loses to a visible one that fits worse; of equals the first wins.
    const std::vector<ViewEdge> edges{circle({0, 0}, 6, 24, false), circle({0.2, 0}, 6, 24), circle({0.1, 0}, 6, 24)};
    const auto visible = find_view_circle(edges, 2, {0, 0}, 3);
    ASSERT_TRUE(visible);
    EXPECT_EQ(visible->edge, 2u);
    const std::vector<ViewEdge> twins{circle({0.1, 0}, 6, 24), circle({0.1, 0}, 6, 24)};
    EXPECT_EQ(find_view_circle(twins, 2, {0, 0}, 3)->edge, 0u);
}

TEST(FindViewCircle, RejectsPolygonsArcsThatStrayAndStraightLines) {
    // Four points (a square inscribed in the circle) are too few to tell it from a circle.
    const std::vector<ViewEdge> square{polyline({{6, 0}, {0, 6}, {-6, 0}, {0, -6}})};
    EXPECT_FALSE(find_view_circle(square, 2, {0, 0}, 3));
    // Five collinear points.
    const std::vector<ViewEdge> line{polyline({{-6, 0}, {-3, 0}, {0, 0}, {3, 0}, {6, 0}})};
    EXPECT_FALSE(find_view_circle(line, 2, {0, 0}, 3));
    // The three sample points lie on the circle, another point is 1 (more than a quarter of the
    // scale) off it.
    ViewEdge bulge = circle({0, 0}, 6, 24);
    bulge.points[1] = {bulge.points[1].x * 7 / 6, bulge.points[1].y * 7 / 6};
    EXPECT_FALSE(find_view_circle(std::vector<ViewEdge>{bulge}, 2, {0, 0}, 3));
}

TEST(FormatLengthText, KeepsThreeDecimalsAtMostAndNoNegativeZero) {
    const std::pair<double, const char*> cases[] = {
        {10.0, "10"},   {6.5, "6.5"}, {0.125, "0.125"}, {0.0012, "0.001"},
        {-0.0001, "0"}, {0, "0"},     {-2.25, "-2.25"}, {120, "120"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(format_length_text(value), text) << value;
}

}  // namespace
}  // namespace cad
