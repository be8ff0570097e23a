#pragma once
// Undo and redo of sheet edits in drawing mode, beside the document undo of parts and
// assemblies, and whether a drawing holds something that closing it would lose. The history is
// recorded by record_sheets_undo (drawing_working_copy.h); this steps through it.
//
// UI thread; the state is the caller's, passed by reference for one call.

#include "ui/drawing/core/drawing_mode_state.h"

namespace cad::ui {

// Loads the newest undo entry and its live-source link, after pushing the drawing now onto the
// redo stack. False, and no change, when there is nothing to undo. The Undo command shows
// "Undo drawing edit" on true.
bool undo_drawing_sheets(DrawingModeState& state);

// The mirror image of undo_drawing_sheets; the Redo command shows "Redo drawing edit" on true.
bool redo_drawing_sheets(DrawingModeState& state);

// Whether closing, replacing or switching away from the drawing would lose something. A drawing
// that was neither opened nor saved has something while it holds a view and a sheet layer, or an
// annotation; any other differs from its baseline (version, sheets field by field, active sheet).
bool drawing_has_content(const DrawingModeState& state);

}  // namespace cad::ui
