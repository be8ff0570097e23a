// Automatic dimensions: which views take them, width, height and diameters with their offsets,
// room left for existing dimensions below the view, no twins on a second run, and the overall and
// step-height dimensions of a standard drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/dimension_auto.h"
#include "drawing/dimension_render.h"

namespace cad {
namespace {

namespace dk = dimension_kind;

ViewEdge edge_of(std::vector<Point2> points, bool visible = true) {
    ViewEdge e;
    e.points = std::move(points);
    e.visible = visible;
    return e;
}

std::vector<Point2> circle_points(Point2 c, double r, int n) {
    std::vector<Point2> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// A 40 x 20 plate at (10, 50) with a 36-point hole, a 7-point "hole" and a hidden circle.
DrawingView plate(ViewId id, std::string name = "Front") {
    DrawingView v;
    v.id = id;
    v.name = std::move(name);
    v.edges = {edge_of({{10, 50}, {50, 50}, {50, 70}, {10, 70}, {10, 50}}), edge_of(circle_points({20, 60}, 4, 36)),
               edge_of(circle_points({40, 60}, 4, 7)), edge_of(circle_points({30, 60}, 3, 36), false)};
    return v;
}

TEST(DimensionAuto, WhichViewsTakeThem) {
    DrawingView v = plate(1);
    for (const char* name : {"Isometric", "ISO", "iso", "isometric"}) {
        v.name = name;
        EXPECT_FALSE(view_accepts_auto_dimensions(v)) << name;
    }
    v.name = "Isometric 2";
    EXPECT_TRUE(view_accepts_auto_dimensions(v));
    v.exploded = true;
    EXPECT_FALSE(view_accepts_auto_dimensions(v));
    DrawingView empty;
    EXPECT_TRUE(auto_dimension_view(empty, {}, {}, 1)->empty());
}

TEST(DimensionAuto, WidthHeightAndDiameters) {
    const std::vector<DrawingView> views{plate(3)};
    auto added = auto_dimension_view(views[0], {}, views, 1);
    ASSERT_TRUE(added);
    ASSERT_EQ(added->size(), 3u);
    const auto& w = std::get<dk::Horizontal>((*added)[0].kind);
    EXPECT_EQ(w.a, (EdgePoint{3, 0, 0}));  // leftmost, lowest
    EXPECT_EQ(w.b, (EdgePoint{3, 0, 1}));
    EXPECT_EQ((*added)[0].offset, -12);  // the line at 50 - 12
    const auto& h = std::get<dk::Vertical>((*added)[1].kind);
    EXPECT_EQ(h.a, (EdgePoint{3, 0, 0}));
    EXPECT_EQ(h.b, (EdgePoint{3, 0, 3}));
    EXPECT_EQ((*added)[1].offset, -12);
    const auto& d = std::get<dk::Diameter>((*added)[2].kind);
    EXPECT_EQ(d.edge, (EdgePoint{3, 1, 0}));
    EXPECT_EQ((*added)[2].offset, 12);
    EXPECT_EQ((*added)[2].tolerance, DimensionTolerance(dimension_tolerance::None{}));
    // At paper scale 2 the gap is 10 (it never drops below 10).
    EXPECT_EQ(auto_dimension_view(views[0], {}, views, 2)->at(0).offset, -10);
    // A single horizontal line gets only its width.
    DrawingView line;
    line.id = 4;
    line.edges = {edge_of({{0, 5}, {30, 5}})};
    added = auto_dimension_view(line, {}, std::vector<DrawingView>{line}, 1);
    ASSERT_EQ(added->size(), 1u);
    EXPECT_TRUE(std::holds_alternative<dk::Horizontal>(added->front().kind));
}

TEST(DimensionAuto, SecondRunAddsNothing) {
    std::vector<DrawingView> views{plate(1), plate(2, "Isometric"), plate(3, "Top")};
    std::vector<Dimension> dims;
    auto first = append_auto_dimensions(views, dims, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, 6u);
    EXPECT_EQ(dims.size(), 6u);
    EXPECT_EQ(*append_auto_dimensions(views, dims, 1), 0u);
    EXPECT_EQ(dims.size(), 6u);
    // Overall dimensions and radii count as twins too.
    std::vector<Dimension> existing(3);
    existing[0].kind = dk::Overall{1, StandardViewOrientation::Front, OverallAxis::Width};
    existing[1].kind = dk::Overall{1, StandardViewOrientation::Front, OverallAxis::Height};
    existing[2].kind = dk::Radial{{1, 1, kEdgeCentre}};
    EXPECT_TRUE(auto_dimension_view(views[0], existing, views, 1)->empty());
}

TEST(DimensionAuto, LeavesRoomBelowExistingDimensions) {
    std::vector<DrawingView> views{plate(1)};
    Dimension below;
    below.kind = dk::Horizontal{{1, 0, 0}, {1, 0, 1}};
    below.offset = -15;
    const auto drawn = render_dimension(views, below, 1);
    ASSERT_TRUE(drawn);
    double lowest = 1e9;
    for (const auto& e : drawn->second)
        if (auto b = entity_bounds(e, 1)) lowest = std::min(lowest, b->min.y);
    // The width is covered by that dimension; the height goes on, and a new view-wide width of a
    // wider outline lands 8 below the existing dimension's lowest entity.
    views[0].edges.push_back(edge_of({{0, 55}, {60, 55}}));
    auto added = auto_dimension_view(views[0], std::vector<Dimension>{below}, views, 1);
    ASSERT_TRUE(added);
    const auto* w = std::get_if<dk::Horizontal>(&added->at(0).kind);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->a, (EdgePoint{1, 4, 0}));
    EXPECT_NEAR(55 + added->at(0).offset, lowest - 8, 1e-9);
    EXPECT_LT(lowest - 8, 50 - 12);
}

TEST(DimensionAuto, StandardDrawing) {
    auto box_view = [](ViewId id, double w, double h, bool step) {
        DrawingView v;
        v.id = id;
        v.edges = {edge_of({{0, 0}, {w, 0}}), edge_of({{0, 0}, {0, h}}), edge_of({{0, h}, {w, h}})};
        if (step) {
            v.edges.push_back(edge_of({{w, 0}, {w, h / 2}}));
            v.edges.push_back(edge_of({{w, h / 2}, {w + 0, h / 2}}));
        } else {
            v.edges.push_back(edge_of({{w, 0}, {w, h}}));
        }
        return v;
    };
    const std::vector<DrawingView> views{box_view(1, 60, 30, true), box_view(2, 40, 30, false),
                                         box_view(3, 60, 40, false)};
    StandardViews sv;
    sv.views = {
        {StandardViewOrientation::Front, 1}, {StandardViewOrientation::Right, 2}, {StandardViewOrientation::Top, 3}};
    auto dims = standard_drawing_dimensions(views, sv, {}, 1);
    ASSERT_EQ(dims.size(), 4u);
    EXPECT_EQ(std::get<dk::Overall>(dims[0].kind),
              (dk::Overall{1, StandardViewOrientation::Front, OverallAxis::Width}));
    EXPECT_EQ(std::get<dk::Overall>(dims[1].kind).axis, OverallAxis::Height);
    EXPECT_EQ(dims[0].offset, -10);
    const auto& step = std::get<dk::Vertical>(dims[2].kind);
    EXPECT_EQ(step.a, (EdgePoint{1, 3, 0}));
    EXPECT_EQ(step.b, (EdgePoint{1, 3, 1}));
    EXPECT_EQ(dims[2].offset, 10);
    EXPECT_EQ(std::get<dk::Overall>(dims[3].kind),
              (dk::Overall{2, StandardViewOrientation::Right, OverallAxis::Width}));
    // Without the Front view, Right takes width and height and Top the remaining width.
    sv.views.erase(StandardViewOrientation::Front);
    dims = standard_drawing_dimensions(views, sv, {}, 2);
    ASSERT_EQ(dims.size(), 3u);
    EXPECT_EQ(std::get<dk::Overall>(dims[0].kind).view, 2u);
    EXPECT_EQ(std::get<dk::Overall>(dims[1].kind).axis, OverallAxis::Height);
    EXPECT_EQ(std::get<dk::Overall>(dims[2].kind), (dk::Overall{3, StandardViewOrientation::Top, OverallAxis::Width}));
    EXPECT_EQ(dims[2].offset, -5);
    // Existing overall dimensions are not repeated; no views, nothing.
    EXPECT_EQ(standard_drawing_dimensions(views, sv, dims, 2).size(), 0u);
    EXPECT_TRUE(standard_drawing_dimensions(views, StandardViews{}, {}, 1).empty());
}

}  // namespace
}  // namespace cad
