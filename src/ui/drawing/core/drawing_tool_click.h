#pragma once
// One click of the active drawing tool on the sheet, the reattach pick while a reattach runs: the
// tools that work on the sheet alone (drawing/sheet_tool_click.h), and the hand-over to the BOM,
// Balloon, Detail and Break tools, which place through the whole drawing. The canvas calls this
// with a point in sheet millimetres once per click; the canvas frame records the undo step.
//
// UI thread; the state is the caller's, passed by reference for one call.

#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/sheet_tool_click.h"

namespace cad::ui {

// The step of one click at (x, y) with the active tool (or the reattach pick while one runs).
// "Drawing placement must be finite" for a point that is not finite, whatever the tool.
DrawingToolAnswer drawing_tool_click(DrawingModeState& state, double x, double y);

}  // namespace cad::ui
