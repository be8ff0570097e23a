#pragma once
// Edits of annotations already on the sheet that the centre-marks panel and the annotation
// editor make: applying the typed size and the "suppressed" flag to the centre mark or
// centerline being edited, deleting that centre annotation, and deleting the selected note. The
// Delete command (drawing_delete.h) reuses both deletions.
//
// UI thread; every operation changes the working copy of the state passed in and keeps nothing.
// A failure leaves the working copy as it was and answers the text the status line shows.

#include <expected>
#include <string>

#include "ui/drawing/core/drawing_mode_state.h"

namespace cad::ui {

// The centre edit target takes the edit buffers: a centre mark its size (the size text, trimmed,
// as a decimal number) and the suppressed flag, a centerline only the flag (its size text is not
// read). One undo step on success. Fails with "Choose a center mark or centerline to edit" (no
// target, or a target of another kind), "Center annotation no longer exists", "Center mark size
// must be a number" or "Center mark size must be finite and positive".
std::expected<void, std::string> apply_center_annotation_edit(DrawingModeState& state);

// Removes the centre edit target and clears the target with its edit buffers; answers "Center
// mark" or "Centerline" by what was removed. Fails with "Choose a center mark or centerline to
// delete" or "Center annotation no longer exists". The removal is one undo step.
std::expected<std::string, std::string> delete_center_annotation(DrawingModeState& state);

// Clears the note selection and, when it named a Note, removes that note and ends the active tool
// as choosing Select does. Answers whether a note was removed. Records no undo step: its callers
// wrap it in theirs.
bool delete_selected_note(DrawingModeState& state);

}  // namespace cad::ui
