// The sheet builders:
// - the grid layout: a top view one pitch above the front view, each with its lower-left corner
//   10 mm inside its cell; the cells by name (case ignored) or by list position; the gap terms at
//   scales 0.5 and 1; the pitch from the widest left-column and highest bottom-row views; hidden
//   polylines on "HIDDEN"; points that are not finite dropped, short polylines skipped, a view
//   with no finite point kept without edges and without effect on the pitch; the view records;
// - push_view_layer hands back the layer it appended, even beside one of the same name;
// - new_sheet_page is the empty Legacy page.
#include <gtest/gtest.h>

#include <limits>

#include "drawing/drawing_sheet_builders.h"
#include "support/special_values.h"
#include "support/view_layers.h"

namespace cad {
namespace {

namespace de = drawing_entity;
using cad::test::kNaN;

// An outline box from (x0, y0), w wide and h high, as one closed run of points.
ProjectedPolyline box(double x0, double y0, double w, double h, bool hidden = false) {
    return {{{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}, {x0, y0}}, hidden};
}

Point2 lower_left(const DrawingView& view) {
    Point2 out{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    for (const ViewEdge& edge : view.edges)
        for (Point2 p : edge.points) out = {std::min(out.x, p.x), std::min(out.y, p.y)};
    return out;
}

TEST(DrawingSheetBuilders, FrontAndTopStackedOnePitchApart) {
    const std::vector<NamedProjectedView> views = {
        {"Front", {box(-30, -5, 60, 20)}},
        {"Top", {box(100, 100, 60, 35), box(110, 110, 10, 10, true)}},
    };
    const SheetViewLayers out = layout_sheet_view_layers(views, true, 1.0);
    ASSERT_EQ(out.layers.size(), 2u);
    EXPECT_EQ(out.layers[0].name, "VISIBLE");
    EXPECT_EQ(out.layers[1].name, "HIDDEN");
    ASSERT_EQ(out.views.size(), 2u);

    // At scale 1 the gap terms are 40; the bottom row's highest view is 20 high.
    const double pitch_y = 40 + 20;
    EXPECT_EQ(lower_left(out.views[0]), (Point2{10, 10}));
    EXPECT_EQ(lower_left(out.views[1]), (Point2{10, pitch_y + 10}));

    EXPECT_EQ(out.views[1].id, 1u);
    EXPECT_EQ(out.views[1].name, "Top");
    EXPECT_EQ(out.views[1].scale, 1.0);
    EXPECT_TRUE(out.views[1].exploded);
    EXPECT_FALSE(out.views[1].section || out.views[1].detail || out.views[1].model_view || out.views[1].projected);
    ASSERT_EQ(out.views[1].edges.size(), 2u);
    EXPECT_TRUE(out.views[1].edges[0].visible);
    EXPECT_FALSE(out.views[1].edges[1].visible);
    EXPECT_FALSE(out.views[1].edges[1].source_edge_id);

    // Each placed polyline is on its layer, open and unfilled, with the view edge's points.
    ASSERT_EQ(out.layers[0].entities.size(), 2u);
    ASSERT_EQ(out.layers[1].entities.size(), 1u);
    EXPECT_EQ(out.layers[1].entities[0],
              DrawingEntity(de::Polyline{out.views[1].edges[1].points, false, std::nullopt, {}}));
    EXPECT_EQ(out.views[1].edges[1].points.front(), (Point2{20, pitch_y + 20}));
}

TEST(DrawingSheetBuilders, CellsByNameOrPosition) {
    // Each view is a 10 x 10 box at the origin; its cell shows in its lower-left corner.
    const auto cell_corner = [](std::vector<std::string> names, double scale) {
        std::vector<NamedProjectedView> views;
        for (const std::string& n : names) views.push_back({n, {box(0, 0, 10, 10)}});
        const SheetViewLayers out = layout_sheet_view_layers(views, false, scale);
        std::vector<Point2> corners;
        for (const DrawingView& v : out.views) corners.push_back(lower_left(v));
        return corners;
    };
    // Widest and highest are 10: pitch 40 + 10 at scale 1.
    EXPECT_EQ(cell_corner({"Right", "RIGHT", "iso", "Isometric", "TOP", "Detail"}, 1.0),
              (std::vector<Point2>{{60, 10}, {60, 10}, {60, 60}, {60, 60}, {10, 60}, {60, 60}}));
    EXPECT_EQ(cell_corner({"A", "B", "C"}, 1.0), (std::vector<Point2>{{10, 10}, {60, 10}, {10, 60}}));
    // At scale 0.5 the gaps are 72.8 across and 63.8 up.
    const auto half = cell_corner({"Front", "Right", "Top"}, 0.5);
    EXPECT_DOUBLE_EQ(half[1].x, 72.8 + 10 + 10);
    EXPECT_DOUBLE_EQ(half[2].y, 63.8 + 10 + 10);
    // A large scale never brings the gap below 40.
    EXPECT_EQ(cell_corner({"Front", "Right"}, 4.0)[1], (Point2{60, 10}));
}

TEST(DrawingSheetBuilders, PitchFromTheLeftColumnAndBottomRow) {
    const std::vector<NamedProjectedView> views = {
        {"Front", {box(0, 0, 30, 5)}},
        {"Right", {box(0, 0, 200, 80)}},  // right column, bottom row: sets the height only
        {"Top", {box(0, 0, 70, 300)}},    // left column, top row: sets the width only
        {"Iso", {{{{kNaN, 0}, {kNaN, 1}}, false}, {{{5, 5}, {kNaN, kNaN}, {6, 6}}, false}, {{{1, 1}}, false}}},
    };
    const SheetViewLayers out = layout_sheet_view_layers(views, false, 1.0);
    EXPECT_EQ(lower_left(out.views[1]), (Point2{40 + 70 + 10, 10}));
    EXPECT_EQ(lower_left(out.views[2]), (Point2{10, 40 + 80 + 10}));
    // The iso view keeps only its second polyline, without its middle point; the lone point of
    // its third still counts for its corner at (1, 1).
    ASSERT_EQ(out.views[3].edges.size(), 1u);
    EXPECT_EQ(out.views[3].edges[0].points, (std::vector<Point2>{{110 + 10 + 4, 120 + 10 + 4}, {125, 135}}));

    // A view with no finite point: no edges, and the pitch as without it.
    const std::vector<NamedProjectedView> with_nowhere = {
        {"Front", {{{{kNaN, kNaN}, {kNaN, 4}}, false}}},
        {"Right", {box(0, 0, 10, 10)}},
    };
    const SheetViewLayers nowhere = layout_sheet_view_layers(with_nowhere, false, 1.0);
    ASSERT_EQ(nowhere.views.size(), 2u);
    EXPECT_TRUE(nowhere.views[0].edges.empty());
    EXPECT_EQ(nowhere.views[0].name, "Front");
    EXPECT_EQ(lower_left(nowhere.views[1]), (Point2{40 + 1 + 10, 10})) << "the width stays at its floor of 1";
    EXPECT_EQ(nowhere.layers[0].entities.size(), 1u);
}

TEST(DrawingSheetBuilders, PushViewLayerAndNewPage) {
    std::vector<Layer> layers = {{"VIEW_LABELS", {de::Circle{{0, 0}, 1}}}};
    Layer& pushed = push_view_layer(layers, "VIEW_LABELS");
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(&pushed, &layers[1]);
    EXPECT_TRUE(pushed.entities.empty());

    const DrawingSheetPage page = new_sheet_page("", SheetFormat::A3Portrait);
    DrawingSheetPage expected;
    expected.format = SheetFormat::A3Portrait;
    expected.format_style = SheetFormatStyle::Legacy;
    expected.pdf_options = PdfPageOptions{std::nullopt, 1.0};
    expected.projection_convention = ProjectionConvention::ThirdAngle;
    EXPECT_EQ(page, expected);
    EXPECT_EQ(page.title_block, TitleBlock{});
    EXPECT_FALSE(page.source_properties || page.bom || page.source || page.flat_pattern_view);
    EXPECT_EQ(new_sheet_page("Sheet2", SheetFormat::A4Landscape).name, "Sheet2");
}

}  // namespace
}  // namespace cad
