// The sheet commands of drawing mode: add, remove, rename, fit the scale, and the fit check of
// placements.

#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "cad_core/error.h"
#include "cad_core/unicode.h"
#include "drawing/drawing_layout.h"
#include "drawing/drawing_sheets.h"
#include "drawing/sheet_fit.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {

// The sheets are collected first because edits to the active page live in state.working, not in
// state.document. One value is changed and loaded, while the untouched one becomes the undo step.
std::size_t append_blank_sheet(DrawingModeState& state) {
    DrawingDocument before = collect_drawing_sheets(state);
    DrawingDocument copy = before;

    add_blank_sheet(copy, state.working);
    // Read before the move on the next line, which leaves `copy` without dependable contents.
    const std::size_t index = copy.active_sheet;
    load_drawing_sheets(state, std::move(copy));
    record_sheets_undo(state, std::move(before));
    return index;
}

std::string add_drawing_sheet(DrawingModeState& state) {
    const std::size_t index = append_blank_sheet(state);
    return fmt::format("Added sheet \"{}\"", state.document.sheets[index].name);
}

std::expected<void, std::string> remove_drawing_sheet(DrawingModeState& state, std::size_t index) {
    DrawingDocument before = collect_drawing_sheets(state);
    // Both checks come before anything is loaded. With one sheet, this refusal answers for every
    // index, even one out of range.
    if (before.sheets.size() < 2) return std::unexpected(std::string("Cannot remove the drawing's only sheet"));
    if (index >= before.sheets.size()) return std::unexpected(std::string("Sheet index out of range"));
    DrawingDocument copy = before;
    remove_sheet(copy, index);
    load_drawing_sheets(state, std::move(copy));
    record_sheets_undo(state, std::move(before));
    // A rename in progress follows its sheet: cancelled with it, moved down when an earlier
    // sheet went, so the typed name never lands on a neighbour.
    auto& renamed = state.sheet_name_edit.sheet;
    // An empty rename matches neither branch. With sheet 3 under rename, removing sheet 1 makes it
    // 2, and removing sheet 4 leaves it 3.
    if (renamed == index) {
        state.sheet_name_edit = SheetNameEdit{};
    } else if (renamed && *renamed > index) {
        --*renamed;
    }
    return {};
}

void begin_sheet_rename(DrawingModeState& state, std::size_t index) {
    if (index >= state.document.sheets.size()) return;
    state.sheet_name_edit.sheet = index;
    // Names are read from the document's sheets, which collect_active_sheet also treats as the
    // holder of the active page's name.
    state.sheet_name_edit.buffer = state.document.sheets[index].name;
}

std::expected<void, std::string> commit_sheet_rename(DrawingModeState& state) {
    if (!state.sheet_name_edit.sheet) return std::unexpected(std::string("No sheet is being renamed"));
    const std::size_t index = static_cast<std::size_t>(*state.sheet_name_edit.sheet);
    // Trimmed into a separate string, so a refusal below leaves the typed text in the buffer as it
    // was.
    const std::string name(trim_unicode_whitespace(state.sheet_name_edit.buffer));
    if (name.empty()) return std::unexpected(std::string("Sheet name cannot be empty"));
    if (sheet_name_taken(state.document, name, index))
        return std::unexpected(fmt::format("A sheet named \"{}\" already exists", name));

    DrawingDocument before = collect_drawing_sheets(state);
    // The index was stored when the rename began and the sheet count may have changed since, so it
    // is checked before it subscripts the copy.
    if (index >= before.sheets.size())
        return std::unexpected(CadError::other("drawing sheet index out of range").to_string());
    DrawingDocument copy = before;
    copy.sheets[index].name = name;
    load_drawing_sheets(state, std::move(copy));
    record_sheets_undo(state, std::move(before));
    // Cleared only after the new name is loaded; each earlier return therefore leaves the rename
    // open.
    state.sheet_name_edit = SheetNameEdit{};
    return {};
}

std::expected<double, std::string> drawing_fit_sheet_scale(DrawingModeState& state) {
    DrawingDocument drawing = collect_drawing_sheets(state);
    // The scales are tried on the collected value, so a failure has nothing to undo in the working
    // copy; on success only the scale is written back.
    const auto fitted = fit_active_sheet_scale(drawing);
    if (fitted) state.working.pdf_options.scale = *fitted;
    return fitted;
}

std::string fit_sheet_scale_command(DrawingModeState& state) {
    const auto scale = drawing_fit_sheet_scale(state);
    if (!scale) return scale.error();
    return fmt::format("Fit sheet scale selected {}", format_scale_label(*scale));
}

bool sheet_fits_paper(const DrawingModeState& state, const DrawingDocument& document) {
    // The style comes from the working copy but the page from `document`, so a changed drawing
    // value can be checked before it is loaded.
    return sheet_fits_paper(state.working.format_style, document);
}

}  // namespace cad::ui
