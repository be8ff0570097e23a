/*
 * Fits the sheet into the canvas, maps points between sheet millimetres and screen points, and
 * applies wheel zoom and middle-button pan to the tab's view state. sheet_to_screen runs the
 * transform's steps forwards and screen_to_sheet undoes them in reverse, so a change to one needs
 * the matching change in the other. The mapping and the wheel step both work about the canvas
 * centre, which is what keeps the sheet point under the pointer still.
 */
#include "ui/drawing/drawing_sheet_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drawing/drawing_edge_geometry.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/kit/frame_input.h"

namespace cad::ui {

namespace {
Point2 canvas_centre(const Rect& canvas) {
    return {(static_cast<double>(canvas.min.x) + canvas.max.x) * 0.5,
            (static_cast<double>(canvas.min.y) + canvas.max.y) * 0.5};
}

// Splits 0xRRGGBB into opaque channels: 0x2c343f gives 0x2c, 0x34 and 0x3f, since each cast keeps
// only the low eight bits left after its shift.
constexpr Color32 hex(std::uint32_t rgb) {
    return Color32::opaque(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                           static_cast<std::uint8_t>(rgb));
}
}  // namespace

SheetViewTransform sheet_view_transform(const Rect& canvas, Point2 origin, Point2 extent, Point2 pan, double zoom) {
    const double margins = 2 * kSheetCanvasMargin;
    const Point2 available{std::max(static_cast<double>(canvas.width()) - margins, 1.0),
                           std::max(static_cast<double>(canvas.height()) - margins, 1.0)};
    const Point2 e{std::max(extent.x, 1.0), std::max(extent.y, 1.0)};
    // The smaller ratio makes both axes fit. An 856 x 656 canvas leaves 800 x 600 points, so a 400
    // x 200 mm sheet gets min(2, 3) = 2 points per mm and the offset (0, 100), centred on the axis
    // with room to spare.
    const double k = std::min(available.x / e.x, available.y / e.y);
    SheetViewTransform t;
    t.origin = origin;
    t.canvas = canvas;
    t.offset = {(available.x - k * e.x) / 2, (available.y - k * e.y) / 2};
    t.fit_scale = k;
    t.extent = extent;
    t.pan = pan;
    t.zoom = zoom;
    return t;
}

Pos2 sheet_to_screen(const SheetViewTransform& t, Point2 p) {
    const float qx = static_cast<float>((p.x * t.unit_scale + t.shift.x - t.origin.x) * t.fit_scale + t.offset.x);
    const float qy = static_cast<float>((p.y * t.unit_scale + t.shift.y - t.origin.y) * t.fit_scale + t.offset.y);
    const double ux = t.canvas.min.x + kSheetCanvasMargin + qx;
    const double uy = t.canvas.max.y - kSheetCanvasMargin - qy;
    const Point2 c = canvas_centre(t.canvas);
    return {static_cast<float>((ux - c.x) * t.zoom + c.x + t.pan.x),
            static_cast<float>((uy - c.y) * t.zoom + c.y + t.pan.y)};
}

std::vector<Pos2> sheet_to_canvas(const CanvasMapping& mapping, std::span<const Point2> points) {
    std::vector<Pos2> out;
    out.reserve(points.size());
    for (const Point2& p : points) out.push_back(sheet_to_screen(mapping, p));
    return out;
}

Point2 screen_to_sheet(const SheetViewTransform& t, Pos2 s) {
    const Point2 c = canvas_centre(t.canvas);
    // Pan and zoom were applied last, so they come off first. The zoom, fit_scale and unit_scale
    // are divisors here and must not be zero.
    const double ux = (s.x - c.x - t.pan.x) / t.zoom + c.x;
    const double uy = (s.y - c.y - t.pan.y) / t.zoom + c.y;
    const double qx = ux - (t.canvas.min.x + kSheetCanvasMargin);
    const double qy = (t.canvas.max.y - kSheetCanvasMargin) - uy;
    return {((qx - t.offset.x) / t.fit_scale + t.origin.x - t.shift.x) / t.unit_scale,
            ((qy - t.offset.y) / t.fit_scale + t.origin.y - t.shift.y) / t.unit_scale};
}

double screen_scale(const SheetViewTransform& t) { return t.fit_scale * t.zoom; }

SheetFitArea legacy_sheet_box(std::span<const Layer> layers) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double min_x = inf, min_y = inf, max_x = -inf, max_y = -inf;
    bool any = false;
    for (const Layer& layer : layers) {
        for (const DrawingEntity& entity : layer.entities) {
            for (const Point2& p : primitive_outline_points(entity)) {
                // One non-finite point gives up the whole box for the default; it is not skipped.
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {{0, 0}, {100, 100}};
                any = true;
                min_x = std::min(min_x, p.x);
                min_y = std::min(min_y, p.y);
                max_x = std::max(max_x, p.x);
                max_y = std::max(max_y, p.y);
            }
        }
    }
    // Finite bounds can still be too far apart for a finite extent.
    const double w = max_x - min_x, h = max_y - min_y;
    // Without points the bounds are still infinite; with points at -1e308 and 1e308 the width
    // overflows to infinity. Both end in the default box.
    if (!any || !std::isfinite(w) || !std::isfinite(h)) return {{0, 0}, {100, 100}};
    return {{min_x, min_y}, {w, h}};
}

CanvasNavigationInput canvas_navigation_input(const InputState& input, bool hovered, bool dragged) {
    CanvasNavigationInput out;
    // Off the canvas the pointer stays empty, and that alone stops the wheel zoom, since the
    // scroll is passed on regardless.
    if (hovered) out.pointer = input.hover_pos();
    out.scroll_y = input.scroll_delta().y;
    out.middle_dragging = dragged && input.button(PointerButton::Middle).down;
    out.pointer_delta = input.pointer_delta();
    return out;
}

CanvasView canvas_wheel_zoom(CanvasView view, const Rect& canvas, std::optional<Pos2> pointer, float scroll_y) {
    if (!pointer || scroll_y == 0.0f) return view;
    const double f = std::pow(1.1111111111111112, static_cast<double>(scroll_y) / 50.0);
    // A huge scroll can overflow the power to infinity or underflow it to zero, and either would
    // spoil the pan and zoom kept between frames.
    if (!std::isfinite(f) || f <= 0) return view;
    // The pan below uses the clamped zoom, so at a limit the view stays put instead of drifting.
    // With the pointer 100 points right of the centre, pan 0 and zoom 1, a scroll of 50 gives zoom
    // 1.111 and pan.x 100 - 111.1 = -11.1.
    const double z = std::clamp(view.zoom * f, kCanvasMinZoom, kCanvasMaxZoom);
    const Point2 centre = canvas_centre(canvas);
    const Point2 c{pointer->x - centre.x, pointer->y - centre.y};
    // The pointer's offset from the centre before the zoom, undone and redone at the new zoom.
    return {{c.x - z * ((c.x - view.pan.x) / view.zoom), c.y - z * ((c.y - view.pan.y) / view.zoom)}, z};
}

CanvasView canvas_middle_pan(CanvasView view, bool middle_dragging, Pos2 delta) {
    if (!middle_dragging || !std::isfinite(delta.x) || !std::isfinite(delta.y)) return view;
    view.pan.x += delta.x;
    view.pan.y += delta.y;
    return view;
}

bool apply_canvas_navigation(DrawingModeState& state, const Rect& canvas, const CanvasNavigationInput& input) {
    CanvasView view{{state.canvas_pan_x, state.canvas_pan_y}, state.canvas_zoom};
    // The wheel step works from the pan before this frame's movement; the pan step then adds the
    // movement unscaled, as pan is in screen points.
    view = canvas_wheel_zoom(view, canvas, input.pointer, input.scroll_y);
    view = canvas_middle_pan(view, input.middle_dragging, input.pointer_delta);
    state.canvas_pan_x = view.pan.x;
    state.canvas_pan_y = view.pan.y;
    state.canvas_zoom = view.zoom;
    return input.middle_dragging;
}

SheetPalette sheet_palette(bool dark) {
    SheetPalette p;
    if (dark) {
        p.entries = {hex(0x0e1116), hex(0x161b23), hex(0x2c343f), hex(0xe6e9ee), hex(0xbcc3ce),
                     hex(0x939cab), hex(0x202733), hex(0x171c25), hex(0x11151c)};
        // The warning box repeats the canvas colour here, but the paper colour in the light theme.
        p.warning_box = hex(0x161b23);
        p.highlight = hex(0xa98bff);
        p.warning = hex(0xe6c27a);
        p.error = hex(0xf4a097);
    } else {
        p.entries = {hex(0xf0f3f6), hex(0xe2e6eb), hex(0xc3cad3), hex(0x111419), hex(0x353c47),
                     hex(0x555e6b), hex(0xffffff), hex(0xe2e7ec), hex(0xcfd6de)};
        p.warning_box = hex(0xf0f3f6);
        p.highlight = hex(0x5b1fd1);
        p.warning = hex(0x7a5000);
        p.error = hex(0xa3261b);
    }
    return p;
}

}  // namespace cad::ui
