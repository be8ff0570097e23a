#pragma once
// The pick step of a reattach in progress: each click on the sheet names the new edge of the
// next attachment slot of the dimension or annotation being reattached, and the last one rebuilds
// it on the picked edges, checks it and puts it in place as one undo step. drawing_tool_click
// hands every click here while a reattach runs; the reattach itself is started from the drawing
// tree or the properties panel.
//
// UI thread; the state is the caller's, passed by reference for one call.

#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/sheet_tool_click.h"

namespace cad::ui {

// One reattach pick at the finite sheet point (x, y). A prompt for the next slot until every
// slot has its pick, then "Reattached to the picked edge" or a refusal; a refusal after the last
// pick empties the picks made, so picking starts again from the first slot.
DrawingToolAnswer reattach_pick(DrawingModeState& state, double x, double y);

}  // namespace cad::ui
