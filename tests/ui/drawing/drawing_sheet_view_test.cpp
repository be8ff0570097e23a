// The canvas's view of the sheet:
// - sheet millimetres map to screen points and back, for any fit, pan and zoom; a polyline maps
//   point by point, and a zoom of 2 doubles each point's distance from the canvas centre;
// - the extent is fitted into the canvas less 28 points on each side and centred, sheet y up;
//   degenerate extents count as 1 mm and a canvas smaller than its margins as 1 point;
// - a wheel step of 50 points zooms by 1/0.9 and keeps the sheet point under the pointer; the
//   zoom stays within [0.2, 64]; no pointer, no scroll or a factor that is not finite change nothing;
// - the middle-button pan adds finite movement only while dragging, and asks for the grab cursor;
// - the legacy box covers every entity's outline and falls back to 100 x 100 mm.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/legacy_sheet_view.h"
#include "support/special_values.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/drawing_sheet_view.h"

namespace cad::ui {
namespace {

using cad::test::kNaN;

TEST(DrawingSheetView, SheetPointsRoundTripThroughTheScreen) {
    struct Case {
        Rect canvas;
        Point2 origin, extent, pan;
        double zoom;
    };
    const Case cases[] = {
        {{{0, 0}, {856, 656}}, {0, 0}, {400, 200}, {0, 0}, 1.0},
        {{{120, 40}, {1500, 900}}, {-35, 12.5}, {297, 210}, {-140, 33}, 3.7},
        {{{10, 10}, {30, 20}}, {5, 5}, {0, 0}, {2, -2}, 0.2},  // smaller than its margins
        {{{0, 0}, {1900, 1000}}, {1000, -400}, {0.01, 5000}, {500, 500}, 64},
    };
    const Point2 points[] = {{0, 0}, {123.25, -7.5}, {297, 210}, {-1000, 2500}};
    for (const auto& c : cases) {
        const SheetViewTransform t = sheet_view_transform(c.canvas, c.origin, c.extent, c.pan, c.zoom);
        for (const Point2& p : points) {
            const Point2 back = screen_to_sheet(t, sheet_to_screen(t, p));
            // Screen points are 32-bit floats: the tolerance is a small fraction of a point.
            const double tolerance = 2e-3 * std::max(1.0, std::abs(p.x) + std::abs(p.y)) / screen_scale(t) + 1e-6;
            EXPECT_NEAR(back.x, p.x, tolerance) << c.zoom;
            EXPECT_NEAR(back.y, p.y, tolerance) << c.zoom;
        }
    }
}

TEST(DrawingSheetView, FitsTheExtentInsideTheMarginsCentredWithSheetYUp) {
    // 800 x 600 available; 400 x 200 mm fits at 2 points per mm with 100 points spare vertically.
    const Rect canvas{{0, 0}, {856, 656}};
    const SheetViewTransform t = sheet_view_transform(canvas, {10, 20}, {400, 200}, {0, 0}, 1.0);
    EXPECT_DOUBLE_EQ(t.fit_scale, 2.0);
    EXPECT_DOUBLE_EQ(t.offset.x, 0.0);
    EXPECT_DOUBLE_EQ(t.offset.y, 100.0);
    EXPECT_EQ(sheet_to_screen(t, {10, 20}), (Pos2{28, 528}));     // lower left
    EXPECT_EQ(sheet_to_screen(t, {410, 220}), (Pos2{828, 128}));  // upper right

    // Zoom and pan act about the canvas centre (428, 328), after the fit.
    const SheetViewTransform z = sheet_view_transform(canvas, {10, 20}, {400, 200}, {5, -7}, 2.0);
    EXPECT_EQ(sheet_to_screen(z, {10, 20}), (Pos2{(28 - 428) * 2 + 428 + 5.0f, (528 - 328) * 2 + 328 - 7.0f}));

    // A zero extent counts as 1 mm, and a canvas inside its margins as 1 point.
    const SheetViewTransform tiny = sheet_view_transform({{0, 0}, {40, 40}}, {0, 0}, {0, 0}, {0, 0}, 1.0);
    EXPECT_DOUBLE_EQ(tiny.fit_scale, 1.0);
    EXPECT_TRUE(std::isfinite(screen_to_sheet(tiny, {20, 20}).x));
}

TEST(DrawingSheetView, ZoomScalesAPolylineAboutTheCanvasCentre) {
    const Rect canvas{{100, 50}, {1100, 850}};  // centre (600, 450)
    const SheetViewTransform one = sheet_view_transform(canvas, {0, 0}, {297, 210}, {0, 0}, 1.0);
    const SheetViewTransform two = sheet_view_transform(canvas, {0, 0}, {297, 210}, {0, 0}, 2.0);
    const Point2 centre = screen_to_sheet(one, {600, 450});
    const std::vector<Point2> polyline{{0, 0}, {297, 210}, {12.5, 180}, centre};
    const std::vector<Pos2> at_one = sheet_to_canvas(one, polyline);
    const std::vector<Pos2> at_two = sheet_to_canvas(two, polyline);
    ASSERT_EQ(at_one.size(), polyline.size());
    ASSERT_EQ(at_two.size(), polyline.size());
    for (std::size_t i = 0; i < polyline.size(); ++i) {
        EXPECT_EQ(at_one[i], sheet_to_screen(one, polyline[i])) << i;
        EXPECT_NEAR(at_two[i].x - 600, 2 * (at_one[i].x - 600), 1e-3) << i;
        EXPECT_NEAR(at_two[i].y - 450, 2 * (at_one[i].y - 450), 1e-3) << i;
    }
    EXPECT_NEAR(at_two.back().x, 600, 1e-3) << "the centre stays";
    EXPECT_NEAR(at_two.back().y, 450, 1e-3);
}

TEST(DrawingSheetView, WheelZoomKeepsTheSheetPointUnderThePointer) {
    const Rect canvas{{100, 50}, {1100, 850}};
    const Pos2 pointer{310, 700};
    const CanvasView start{{12, -30}, 1.5};
    const CanvasView after = canvas_wheel_zoom(start, canvas, pointer, 50.0f);
    EXPECT_NEAR(after.zoom, 1.5 / 0.9, 1e-12);

    const auto under = [&](const CanvasView& v) {
        return screen_to_sheet(sheet_view_transform(canvas, {0, 0}, {297, 210}, v.pan, v.zoom), pointer);
    };
    EXPECT_NEAR(under(after).x, under(start).x, 1e-9);
    EXPECT_NEAR(under(after).y, under(start).y, 1e-9);

    // Scrolling back undoes it.
    const CanvasView back = canvas_wheel_zoom(after, canvas, pointer, -50.0f);
    EXPECT_NEAR(back.zoom, start.zoom, 1e-12);
    EXPECT_NEAR(back.pan.x, start.pan.x, 1e-9);
}

TEST(DrawingSheetView, WheelZoomStaysInRangeAndIgnoresWhatItCannotUse) {
    const Rect canvas{{0, 0}, {800, 600}};
    const CanvasView start{{3, 4}, 1.0};
    EXPECT_DOUBLE_EQ(canvas_wheel_zoom(start, canvas, Pos2{10, 10}, 5000.0f).zoom, kCanvasMaxZoom);
    EXPECT_DOUBLE_EQ(canvas_wheel_zoom(start, canvas, Pos2{10, 10}, -5000.0f).zoom, kCanvasMinZoom);
    // At the limit, a further step leaves pan and zoom where they are.
    const CanvasView top = canvas_wheel_zoom(start, canvas, Pos2{10, 10}, 5000.0f);
    EXPECT_EQ(canvas_wheel_zoom(top, canvas, Pos2{700, 20}, 50.0f), top);

    EXPECT_EQ(canvas_wheel_zoom(start, canvas, std::nullopt, 50.0f), start);
    EXPECT_EQ(canvas_wheel_zoom(start, canvas, Pos2{10, 10}, 0.0f), start);
    EXPECT_EQ(canvas_wheel_zoom(start, canvas, Pos2{10, 10}, std::numeric_limits<float>::infinity()), start);
    EXPECT_EQ(canvas_wheel_zoom(start, canvas, Pos2{10, 10}, std::numeric_limits<float>::quiet_NaN()), start);
}

TEST(DrawingSheetView, MiddleDragPansTheTabsCanvas) {
    DrawingModeState state = default_drawing_mode_state();
    const Rect canvas{{0, 0}, {800, 600}};
    CanvasNavigationInput input;
    input.middle_dragging = true;
    input.pointer_delta = {15, -4};
    EXPECT_TRUE(apply_canvas_navigation(state, canvas, input));
    EXPECT_DOUBLE_EQ(state.canvas_pan_x, 15);
    EXPECT_DOUBLE_EQ(state.canvas_pan_y, -4);
    EXPECT_DOUBLE_EQ(state.canvas_zoom, 1.0);

    input.pointer_delta = {std::numeric_limits<float>::quiet_NaN(), 3};
    apply_canvas_navigation(state, canvas, input);
    EXPECT_DOUBLE_EQ(state.canvas_pan_x, 15);

    input = {};
    input.pointer_delta = {50, 50};  // moving without the middle button
    input.pointer = Pos2{400, 300};  // the centre: zooming there scales the pan with the zoom
    input.scroll_y = 50;
    EXPECT_FALSE(apply_canvas_navigation(state, canvas, input));
    EXPECT_DOUBLE_EQ(state.canvas_pan_x, 15 / 0.9);
    EXPECT_NEAR(state.canvas_zoom, 1 / 0.9, 1e-12);
}

TEST(DrawingSheetView, LegacyBoxCoversEveryOutlineOrFallsBack) {
    EXPECT_EQ(legacy_sheet_box({}), (SheetFitArea{{0, 0}, {100, 100}}));
    std::vector<Layer> layers{{"VISIBLE", {drawing_entity::Line{{10, 5}, {40, 5}}}},
                              {"CENTER_MARKS", {drawing_entity::Circle{{50, 20}, 5}}},
                              {"EMPTY", {}}};
    EXPECT_EQ(legacy_sheet_box(layers), (SheetFitArea{{10, 5}, {45, 20}}));
    layers[0].entities.push_back(drawing_entity::Line{{kNaN, 0}, {1, 1}});
    EXPECT_EQ(legacy_sheet_box(layers), (SheetFitArea{{0, 0}, {100, 100}}));

    // The legacy point mapping is the fit of that box.
    const Rect canvas{{0, 0}, {400, 300}};
    const std::vector<Layer> one{{"VISIBLE", {drawing_entity::Line{{0, 0}, {100, 50}}}}};
    EXPECT_EQ(sheet_point_on_legacy_screen(canvas, one, {0, 0}, 1.0, {0, 0}),
              sheet_to_screen(sheet_view_transform(canvas, {0, 0}, {100, 50}, {0, 0}, 1.0), {0, 0}));
}

}  // namespace
}  // namespace cad::ui
