#pragma once
// A view dragged to a new place on the sheet, its aligned views following across their
// alignment, as one undo step of the drawing; the properties panel's view edits are
// drawing/view_edit_fields.h. The canvas calls this when a view drag ends. UI thread; the state
// is the caller's, passed by reference for one call.

#include <expected>
#include <string>

#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/view_edit_fields.h"

namespace cad::ui {

// Moves the view by (dx, dy), an aligned view only along its alignment, and the views aligned
// with it across theirs; records the undo step. "Moved FRONT", "Moved FRONT and 1 aligned
// view", "Moved FRONT and 2 aligned views"; "{NAME} stays in line with its parent view" when
// the alignment leaves nothing to move (nothing changes); "That view no longer exists" for an
// id the working copy does not hold. The selected view stays selected while it exists.
std::expected<std::string, std::string> move_drawing_view(DrawingModeState& state, ViewId view, double dx, double dy);

}  // namespace cad::ui
