// The working copy of the active sheet, its baseline and the undo record of sheet edits.

#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include "ui/drawing/core/drawing_tools.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "document/undo.h"
#include "drawing/dimension_text.h"

namespace cad::ui {

void clear_drawing_interaction(DrawingModeState& state) {
    state.selected_dimension.reset();
    state.center_edit_target.reset();
    state.selected_gdt_symbol.reset();
    state.selected_note.reset();
    state.selected_view.reset();
    state.context_view.reset();
    state.view_drag = ViewDrag{};
    // Assigned directly, without set_drawing_tool: the note is already deselected above and Select
    // has no defaults to fill in.
    state.active_tool = DrawingToolKind::Select;
    clear_pending_picks(state);
    state.center_mark_size_text.clear();
    state.center_mark_suppressed = false;
}

void load_drawing_sheets(DrawingModeState& state, DrawingDocument document) {
    // Must come first, since the active index is used below to address the sheet list.
    require_active_sheet(document, "load_drawing_sheets");
    // Compared while state.document still holds the old drawing. Undoing an edit on the same sheet
    // thus keeps the user's pan and zoom, while going from sheet 0 to sheet 1 resets them.
    if (document.active_sheet != state.document.active_sheet ||
        document.sheets.size() != state.document.sheets.size()) {
        state.canvas_pan_x = 0;
        state.canvas_pan_y = 0;
        state.canvas_zoom = 1.0;
    }
    // The page's content moves into the working copy; the document copy keeps only its name
    // there, which is all that is ever read of the active entry.
    DrawingSheetPage& active = document.sheets[document.active_sheet];
    // Taken out before the page is moved, because the move would carry the name along into the
    // working copy.
    std::string name = std::move(active.name);
    state.working = std::move(active);
    state.working.name.clear();
    // Gives the moved-from entry a defined, empty content before its name goes back.
    active = DrawingSheetPage{};
    active.name = std::move(name);
    state.document = std::move(document);
    clear_drawing_interaction(state);
}

std::expected<DrawingModeState, std::string> drawing_mode_from_document(DrawingDocument document) {
    // Tested here so that a bad document comes back as an error text instead of reaching
    // require_active_sheet.
    if (document.sheets.empty() || document.active_sheet >= document.sheets.size())
        return std::unexpected(std::string("Drawing has no valid active sheet"));
    DrawingModeState state = default_drawing_mode_state();
    load_drawing_sheets(state, std::move(document));
    // Follows the load because the baseline is collected from the state, not from the argument.
    set_sheets_baseline(state);
    return state;
}

bool drawing_equals_state(const DrawingModeState& state, const DrawingDocument& document) {
    const DrawingDocument& copy = state.document;
    if (document.format_version != copy.format_version || document.active_sheet != copy.active_sheet ||
        document.sheets.size() != copy.sheets.size())
        return false;
    for (std::size_t i = 0; i < copy.sheets.size(); ++i) {
        // The active sheet is split in two: its name lives in the document copy and its content in
        // state.working, so each half is compared where it is held. The other sheets are whole in
        // the copy.
        const bool same = i == copy.active_sheet ? document.sheets[i].name == copy.sheets[i].name &&
                                                       same_page_content(document.sheets[i], state.working)
                                                 : same_sheet_page(document.sheets[i], copy.sheets[i]);
        if (!same) return false;
    }
    return true;
}

bool record_sheets_undo(DrawingModeState& state, DrawingDocument before) {
    // Compares against the state as it is now, so callers must apply their edit before recording;
    // recorded earlier, the step would look unchanged and be dropped.
    if (drawing_equals_state(state, before)) return false;
    // Keeps the same snapshot from being pushed twice in a row, which would make one Undo appear
    // to do nothing.
    if (!state.undo_stack.empty() && same_drawing(state.undo_stack.back().document, before)) return false;
    state.undo_stack.push_back(SheetsUndoEntry{std::move(before), state.live_source_link});
    // Trims from the front, where the oldest entries are; one entry over the limit erases exactly
    // one.
    if (state.undo_stack.size() > kSheetsUndoLimit)
        state.undo_stack.erase(
            state.undo_stack.begin(),
            state.undo_stack.begin() + static_cast<std::ptrdiff_t>(state.undo_stack.size() - kSheetsUndoLimit));
    // The redo entries followed from the state before this edit, so they no longer apply.
    state.redo_stack.clear();
    return true;
}

void set_sheets_baseline(DrawingModeState& state) {
    state.baseline = collect_drawing_sheets(state);
    state.baseline_link = state.live_source_link;
    // Switches drawing_has_content from looking for views and annotations to comparing with this
    // baseline.
    state.baseline_opened_or_saved = true;
}

bool revert_sheets_to_baseline(DrawingModeState& state) {
    // A drawing never saved to a file reverts too: Discard on it must drop the edits made since
    // it was generated, and its baseline is the drawing as generated.
    if (!state.baseline) return false;
    // Passes a copy, so the baseline remains and a later revert can use it again.
    load_drawing_sheets(state, *state.baseline);
    // Set separately because load_drawing_sheets does not touch the link.
    state.live_source_link = state.baseline_link;
    state.undo_stack.clear();
    state.redo_stack.clear();
    return true;
}

void replace_active_sheet(DrawingModeState& state, DrawingSheetPage page) {
    DrawingDocument before = collect_drawing_sheets(state);
    DrawingDocument changed = before;
    // Read before the load below overwrites state.working; the style the new page arrived with is
    // discarded.
    page.format_style = state.working.format_style;
    changed.sheets[changed.active_sheet] = std::move(page);
    load_drawing_sheets(state, std::move(changed));
    record_sheets_undo(state, std::move(before));
}

void append_refreshed_sheet(DrawingModeState& state, DrawingSheetPage page) {
    DrawingDocument before = collect_drawing_sheets(state);
    DrawingDocument changed = before;
    page.format_style = state.working.format_style;
    page.projection_convention = state.working.projection_convention;
    const auto taken = [&](const std::string& name) {
        return std::ranges::any_of(changed.sheets, [&](const DrawingSheetPage& p) { return p.name == name; });
    };
    // With 3 sheets the first try is "Refreshed sheet 4"; if a sheet already has that name, 5 is
    // tried, and so on. The search ends because the sheets hold finitely many names.
    std::size_t n = changed.sheets.size() + 1;
    while (taken(fmt::format("Refreshed sheet {}", n))) ++n;
    page.name = fmt::format("Refreshed sheet {}", n);
    changed.sheets.push_back(std::move(page));
    // Points at the page just appended. The sheet count has grown, so the load also resets pan and
    // zoom.
    changed.active_sheet = changed.sheets.size() - 1;
    load_drawing_sheets(state, std::move(changed));
    record_sheets_undo(state, std::move(before));
}

}  // namespace cad::ui
