#pragma once
// Where a sheet point lies on the drawing canvas, for the test mode's clicks on the sheet: the
// active page composed as its engineering page on its paper, fitted into the canvas rectangle
// as the sheet view fits it, then the tab's zoom and pan.
//
// UI thread; reads the state only.

#include <expected>
#include <string>

#include "ui/drawing_mode_state.h"
#include "ui/geometry.h"

namespace cad::ui {

// The screen point of sheet point (x, y) mm on a canvas at `canvas`. The engineering page is
// used whatever the page's presentation; its failure answers its text.
std::expected<Pos2, std::string> sheet_point_to_canvas(const Rect& canvas, const DrawingModeState& state, double x,
                                                       double y);

}  // namespace cad::ui
