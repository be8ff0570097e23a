#pragma once
// The Detail and Break tools: the clicks that circle part of a view and place an enlarged detail
// of it, and the two clicks that cut an interval out of a view along one axis. Both work on the
// working copy alone, never on the live source model. `drawing_tool_click` hands them the clicks
// of their tool; the detail view editor of the canvas also calls `detail_tool_click` with a
// point it works out itself.
//
// Each click answers a status text: the prompt or confirmation, or the refusal as the error.
// UI thread; the state is the caller's, passed by reference for one call. A refusal keeps the
// tool's progress and leaves the working copy as it was. Neither records undo: the canvas frame
// records one step for every frame that changed the working copy.

#include <expected>
#include <string>

#include "ui/drawing/core/drawing_mode_state.h"

namespace cad::ui {

// One click of the Detail tool on the parent view `state.detail_parent_view`:
// the first click sets the circle's centre and must lie within the box of the parent's edge
// points; the second sets its radius, which must be at least 0.01 mm and catch some edge;
// the third places the view "DETAIL {letter}" (the first of A to Z no view is named) so that
// its circle clears the click by 10 mm on both axes. The placement loads the changed drawing
// and ends the tool. Refusals: "Detail: choose a finite point on the sheet", "Detail: choose a
// parent view", "Detail: click inside the selected parent view", "Detail: choose a radius
// greater than 0.01 mm", "Detail: enlarge the circle to include projected edges", "Detail: all
// labels A-Z are in use", or the detail builder's own text.
std::expected<std::string, std::string> detail_tool_click(DrawingModeState& state, double x, double y);

// One click of the Break tool on `state.break_view`: the first click marks one edge of the
// break anywhere on the sheet; the second the other, and the interval between the two along the
// break axis is cut out with the tool's gap and style ("Break applied"), the annotations
// following the view, and the tool ends. Refusals: "Break: choose a finite point on the sheet",
// "Break: choose a view to break", or the break builder's own text (the first edge stays).
std::expected<std::string, std::string> break_tool_click(DrawingModeState& state, double x, double y);

}  // namespace cad::ui
