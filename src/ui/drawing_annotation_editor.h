#pragma once
// The annotation editor: the row above the drawing canvas that holds the Note tool's text field
// with Apply and Delete for a selected note, and the one-line prompt of what the Dimension tool
// and the edge-picking tools want clicked next. Drawn every frame by the canvas (after the BOM
// rows, before the centre-marks row); reports go to the status line it is given.
//
// UI thread. The prompts and the Apply step are plain functions over the state; the row is the
// thin toolkit step over them.

#include <optional>
#include <string>
#include <string_view>

#include "ui/context.h"
#include "ui/drawing_mode_state.h"

namespace cad::ui {

// The row, sections by the active tool and the picks.
void annotation_editor(UiContext& ctx, std::string& status_text, DrawingModeState& mode);

// The centre-marks row (after a separator) when the sheet has centre marks or centerlines:
// choose one, edit its size and suppressed flag, apply or delete it.
void center_marks_rows(UiContext& ctx, std::string& status_text, DrawingModeState& mode);

// Apply of the Note section: reads and clears `selected_note`; when it named a note, that note
// takes the note text and the answer is true ("Note updated").
bool apply_note_edit(DrawingModeState& mode);

// The Dimension tool's prompt while it has a first pick: "Click to place the label" with both
// picks, "Pick the next point" after a vertex, "Click to place the label, or pick a second item"
// after an edge or a circle.
std::optional<std::string_view> dimension_pick_prompt(const DrawingModeState& mode);

// The prompt of the edge-picking tools (centre mark, centerline, angular, the GD&T symbols and
// the dimension sets) for what they have picked so far; none for the other tools.
std::optional<std::string_view> annotation_tool_prompt(const DrawingModeState& mode);

}  // namespace cad::ui
