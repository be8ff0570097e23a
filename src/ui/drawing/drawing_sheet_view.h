#pragma once
// How the drawing canvas looks at the sheet: the per-frame mapping between sheet millimetres and
// screen points (the paper fitted into the canvas with a 28-point margin, then magnified and
// shifted by the tab's zoom and pan about the canvas centre), the wheel zoom about the pointer and
// the middle-button pan that change that zoom and pan, and the sheet's colours by theme.
//
// Plain functions over plain values, UI thread (they hold nothing). The canvas frame rebuilds the
// transform every frame from the canvas rectangle and the composed sheet; the pointer handling
// maps the pointer back with screen_to_sheet. Sheet y grows upwards, screen y downwards.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "drawing/drawing_ir.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"

namespace cad::ui {

struct DrawingModeState;
class InputState;

inline constexpr double kSheetCanvasMargin = 28.0;  // points on each side of the fitted paper
inline constexpr double kCanvasMinZoom = 0.2;
inline constexpr double kCanvasMaxZoom = 64.0;

struct SheetViewTransform {
    Point2 origin;            // mm: the sheet point at the lower-left corner of the fitted area
    Rect canvas;              // points
    Point2 offset;            // points: centring of the fitted area inside the canvas less its margins
    Point2 shift;             // mm added to every sheet point before the fit
    double fit_scale = 1.0;   // points per mm
    Point2 extent;            // mm: the width and height that were fitted
    double unit_scale = 1.0;  // multiplies sheet coordinates before the shift
    Point2 pan;               // points
    double zoom = 1.0;
};

// The transform that fits `extent` (mm, from `origin`) into `canvas` less its margins: each axis
// of the extent counts as at least 1 mm and of the available size as at least 1 point.
SheetViewTransform sheet_view_transform(const Rect& canvas, Point2 origin, Point2 extent, Point2 pan, double zoom);

// The canvas mapping of a frame under the name the painting and picking code uses for it: the
// sheet origin, the canvas rectangle, the fit offset, the entity offset (`shift`) and scale
// (`unit_scale`, 1 for the sheet's own geometry), the fit scale, the pan and the zoom.
using CanvasMapping = SheetViewTransform;

// Sheet mm -> screen points, and back. The two are inverse up to rounding. The fitted point is
// taken to single precision before the margin, zoom and pan are applied in double precision, so
// a point lands on the same screen position whichever path painted it.
Pos2 sheet_to_screen(const SheetViewTransform& t, Point2 p);
// Every point of a polyline, in order, through sheet_to_screen.
std::vector<Pos2> sheet_to_canvas(const CanvasMapping& mapping, std::span<const Point2> points);
Point2 screen_to_sheet(const SheetViewTransform& t, Pos2 s);
// Points per sheet millimetre on screen: fit scale x zoom.
double screen_scale(const SheetViewTransform& t);

// The box of every outline point of every entity of the layers as {origin, extent}; (0, 0) and
// (100, 100) when there is none or it is not finite. The legacy presentation fits this box.
struct SheetFitArea {
    Point2 origin;
    Point2 extent;
    friend bool operator==(const SheetFitArea&, const SheetFitArea&) = default;
};
SheetFitArea legacy_sheet_box(std::span<const Layer> layers);

// ---- zoom and pan ----

struct CanvasView {
    Point2 pan;  // points
    double zoom = 1.0;
    friend bool operator==(const CanvasView&, const CanvasView&) = default;
};

// What the canvas reads of the frame's input for zoom and pan.
struct CanvasNavigationInput {
    std::optional<Pos2> pointer;   // present when the pointer is over the canvas at a known position
    float scroll_y = 0;            // the frame's vertical scroll, points
    bool middle_dragging = false;  // the canvas is being dragged with the middle button down
    Pos2 pointer_delta;            // the frame's pointer movement, points
};

// The navigation input of a frame: the pointer only while it is over the canvas
// (`hovered`), the middle button counted only while the canvas is being dragged (`dragged`).
CanvasNavigationInput canvas_navigation_input(const InputState& input, bool hovered, bool dragged);

// The wheel zoom: by (1/0.9)^(scroll / 50) about the pointer, the zoom kept within [0.2, 64]
// and the sheet point under the pointer kept under it. Unchanged without a pointer, without
// scroll, or when the factor is not finite and positive.
CanvasView canvas_wheel_zoom(CanvasView view, const Rect& canvas, std::optional<Pos2> pointer, float scroll_y);
// The middle-button pan: the movement added when dragging and both components are finite.
CanvasView canvas_middle_pan(CanvasView view, bool middle_dragging, Pos2 delta);

// Both steps on the tab's canvas_pan and canvas_zoom, wheel first. Answers whether the pointer
// shows the grabbing cursor (a middle-button pan is under way).
bool apply_canvas_navigation(DrawingModeState& state, const Rect& canvas, const CanvasNavigationInput& input);

// ---- colours ----

struct SheetPalette {
    // 0 paper and fill tone 3; 1 canvas; 2 paper outline; 3, 4, 5 the inks of colour classes
    // 0, 1, 2 (3 also the text, 5 the Label text); 6, 7, 8 fill tones 0, 1, 2.
    std::array<Color32, 9> entries;
    Color32 warning_box;  // behind the warning text
    Color32 highlight;    // highlights and previews
    Color32 warning;
    Color32 error;
};

SheetPalette sheet_palette(bool dark);

inline constexpr float kHighlightWidth = 1.5f;

}  // namespace cad::ui
