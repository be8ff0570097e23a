// Undo, redo and the unsaved-content test of a drawing.

#include "ui/drawing/core/drawing_undo.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <utility>
#include <vector>

#include "document/undo.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {

namespace {

// Takes the newest entry of `from`, parks the drawing now on `to`, and loads the entry.
bool step_history(DrawingModeState& state, std::vector<SheetsUndoEntry>& from, std::vector<SheetsUndoEntry>& to) {
    if (from.empty()) return false;
    SheetsUndoEntry entry = std::move(from.back());
    from.pop_back();
    to.push_back(SheetsUndoEntry{collect_drawing_sheets(state), state.live_source_link});
    load_drawing_sheets(state, std::move(entry.document));
    state.live_source_link = entry.link;
    return true;
}

}  // namespace

bool undo_drawing_sheets(DrawingModeState& state) { return step_history(state, state.undo_stack, state.redo_stack); }

bool redo_drawing_sheets(DrawingModeState& state) { return step_history(state, state.redo_stack, state.undo_stack); }

bool drawing_has_content(const DrawingModeState& state) {
    if (!state.baseline || !state.baseline_opened_or_saved) {
        const DrawingSheetPage& page = state.working;
        return (!page.views.empty() && !page.sheet.layers.empty()) || !page.annotations.annotations.empty();
    }
    return !drawing_equals_state(state, *state.baseline);
}

}  // namespace cad::ui
