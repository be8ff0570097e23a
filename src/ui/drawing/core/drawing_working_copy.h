#pragma once
// The two directions between a drawing document and drawing mode's working copy of its active
// sheet, the making of a fresh state, the baseline that Discard returns to, the undo record of
// sheet edits and the two ways a regenerated page enters the drawing.
//
// Every edit follows one pattern: `before = collect_drawing_sheets(state)`, change the working
// copy (or a copy of `before` handed to `load_drawing_sheets`), then on success
// `record_sheets_undo(state, before)`. The canvas wraps a whole frame in it, so a frame records
// at most one step and a frame that changed nothing records nothing.
//
// UI thread; the state is the caller's, passed by reference for one call.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "drawing/drawing_ir.h"
#include "ui/drawing/core/drawing_mode_state.h"

namespace cad::ui {

// Takes `document` in: pan and zoom reset when its active index or its sheet count differs from
// the document copy's, the working copy becomes its active page, it becomes the document copy,
// and the interaction state is cleared (selections, picks, the tool back to Select). The
// document must have a sheet at its active index.
void load_drawing_sheets(DrawingModeState& state, DrawingDocument document);

// Clears what points into the working copy or is half done on it: every selection, the context
// view and a view drag, every pending pick, the centre-mark edit buffer and its flag; the tool
// becomes Select. Tool parameters stay.
void clear_drawing_interaction(DrawingModeState& state);

// A state holding `document`, with its baseline taken. "Drawing has no valid active sheet" when
// the document has no sheets or its active index is past them.
std::expected<DrawingModeState, std::string> drawing_mode_from_document(DrawingDocument document);

// After an edit, with the snapshot taken before it: pushes {before, live-source link} unless
// `before` equals the drawing now or the newest undo entry; a push empties the redo stack and
// drops the oldest entry past kSheetsUndoLimit. Answers whether it pushed.
bool record_sheets_undo(DrawingModeState& state, DrawingDocument before);

// Whether `document` equals the drawing the state holds now, without building the snapshot.
bool drawing_equals_state(const DrawingModeState& state, const DrawingDocument& document);

// After a save: the baseline becomes the drawing now, with the current live-source link.
void set_sheets_baseline(DrawingModeState& state);

// Discard: loads the baseline and its link and forgets the undo and redo history. False, and no
// change, when there is no baseline.
bool revert_sheets_to_baseline(DrawingModeState& state);

// A refreshed page in place of the active one, keeping the user's Legacy or Engineering choice;
// one undo step.
void replace_active_sheet(DrawingModeState& state, DrawingSheetPage page);

// A refreshed page appended as "Refreshed sheet {n}" (n from the sheet count plus one, past any
// name already taken) with the working copy's format style and projection convention, made the
// active sheet; one undo step.
void append_refreshed_sheet(DrawingModeState& state, DrawingSheetPage page);

}  // namespace cad::ui
