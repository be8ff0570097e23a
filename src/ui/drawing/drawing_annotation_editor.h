#pragma once
// The two annotation rows above the drawing canvas. The annotation editor holds the fields the
// next note or GD&T symbol is made from (note text, frame cells, datum letter, surface-finish
// and weld fields), Apply and Delete for a selected note or GD&T symbol, and the one-line prompt
// of what the Dimension tool and the edge-picking tools want clicked next. The centre-marks row
// lists the sheet's centre marks and centerlines and edits, or deletes, one of them. Drawn every
// frame by the canvas (after the BOM rows); reports go to the status line they are given. A row
// too wide for the canvas wraps: the item that would pass the rows' right edge starts the next
// line, so that a narrow window keeps the last buttons (Delete above all) on screen.
//
// UI thread. The prompts, the centre list and the Apply step are plain functions over the
// state; the rows are the thin toolkit step over them and keep nothing between frames.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/kit/context.h"

namespace cad::ui {

// The row, sections by the active tool and the picks.
void annotation_editor(UiContext& ctx, std::string& status_text, DrawingModeState& mode);

// One entry of the centre-marks chooser: the annotation's index and "Center mark {n}" or
// "Centerline {n}", n its position in the whole annotation list counted from 1.
struct CenterAnnotationEntry {
    std::size_t index = 0;
    std::string text;
    friend bool operator==(const CenterAnnotationEntry&, const CenterAnnotationEntry&) = default;
};

// The centre marks and centerlines of the annotations, in list order.
std::vector<CenterAnnotationEntry> center_annotation_list(const std::vector<DrawingAnnotation>& annotations);

// The chooser's shown text: the entry of the target, or "Select one" when there is none or the
// target is in no entry.
std::string_view center_chooser_text(const std::optional<std::size_t>& target,
                                     const std::vector<CenterAnnotationEntry>& list);

// The centre-marks row over the canvas's list: heading, chooser, and for the chosen one its size
// (centre marks only), its suppressed flag, Apply and Delete.
void center_marks_editor(UiContext& ctx, std::string& status_text, DrawingModeState& mode,
                         const std::vector<CenterAnnotationEntry>& list);

// The centre list of the working copy, and when it has an entry a separator and the centre-marks
// row over it.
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
