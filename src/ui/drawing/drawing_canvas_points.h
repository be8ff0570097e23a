#pragma once
// Where a point of the working copy lies on the drawing canvas, for the test mode's clicks on the
// sheet: the active page's picture fitted into the canvas rectangle as the canvas fits it, then
// the tab's zoom and pan, so the click lands where the canvas draws the point.
//
// UI thread; reads the state only.

#include <expected>
#include <string>

#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/kit/geometry.h"

namespace cad::ui {

// The screen point of sheet point (x, y) mm on a canvas at `canvas`; a picture that failed
// answers its text.
std::expected<Pos2, std::string> sheet_point_to_canvas(const Rect& canvas, const DrawingModeState& state, double x,
                                                       double y);

}  // namespace cad::ui
