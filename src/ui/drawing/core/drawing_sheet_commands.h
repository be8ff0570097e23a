#pragma once
// The commands that change the set of sheets or the whole sheet's presentation: add, remove and
// rename a sheet, and fit the sheet scale to an Engineering paper; with the shared check whether
// the active sheet still fits its paper after a placement, and the status text that says so.
// Add Sheet and Fit Sheet Scale are run by the command executor; remove and rename by the
// drawing tree. Each follows the edit pattern of drawing_working_copy.h: a failure changes
// nothing (sheets, undo stack, selection).
//
// UI thread; the state is the caller's, passed by reference for one call.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "drawing/drawing_ir.h"
#include "drawing/sheet_fit.h"
#include "ui/drawing/core/drawing_mode_state.h"

namespace cad::ui {

// Appends a blank Engineering sheet "Sheet{n}" (n from the sheet count plus one, past any name
// already taken: no space before the number), A4 landscape at scale 1 with automatic paper, the
// active page's title block, source, source properties, stale flag and projection convention;
// it becomes the active sheet; one undo step. Answers the new sheet's index.
std::size_t append_blank_sheet(DrawingModeState& state);

// append_blank_sheet, worded for the status line: "Added sheet "Sheet2"".
std::string add_drawing_sheet(DrawingModeState& state);

// Removes the sheet at `index`; one undo step. The active index keeps to its page, or moves to
// the new last page when its page went; a rename of the removed sheet is cancelled.
// "Cannot remove the drawing's only sheet"; "Sheet index out of range".
std::expected<void, std::string> remove_drawing_sheet(DrawingModeState& state, std::size_t index);

// Starts renaming the sheet at `index`: its name into the rename buffer. No such sheet: nothing.
void begin_sheet_rename(DrawingModeState& state, std::size_t index);

// Gives the sheet under rename the buffer's text, trimmed; one undo step, and the rename ends.
// "No sheet is being renamed"; "Sheet name cannot be empty"; "A sheet named "{}" already
// exists"; "drawing sheet index out of range" when the sheet went meanwhile. A refusal keeps the
// rename open.
std::expected<void, std::string> commit_sheet_rename(DrawingModeState& state);

// The first scale of 1, 1:2, 1:2.5, 1:5, 1:10, 1:20, 1:50, 1:100 at which the active page
// composes on its Engineering paper; it stays set. Not an undo step. "Fit sheet scale requires
// Engineering presentation"; "The drawing does not fit any supported Engineering sheet scale"
// (the scale put back).
std::expected<double, std::string> drawing_fit_sheet_scale(DrawingModeState& state);

// drawing_fit_sheet_scale worded for the status line: "Fit sheet scale selected 1:2", or the
// refusal.
std::string fit_sheet_scale_command(DrawingModeState& state);

// Whether `document`'s active page fits its paper: always while the working copy is not in the
// Engineering style, else exactly when that page composes as an Engineering page (numbered
// active index + 1 of the sheet count).
bool sheet_fits_paper(const DrawingModeState& state, const DrawingDocument& document);

}  // namespace cad::ui
