/*
 * Moves a view, together with the views aligned to it, as one undoable edit. The move is worked
 * out on a copy of the whole drawing, so a refusal or an empty move returns before the state is
 * touched.
 */
#include "ui/drawing/core/drawing_view_edits.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

#include "cad_core/unicode.h"
#include "drawing/drawing_layout.h"
#include "drawing/view_edit.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {

std::expected<std::string, std::string> move_drawing_view(DrawingModeState& state, ViewId id, double dx, double dy) {
    const DrawingView* view = find_view(state.working.views, id);
    if (!view) return std::unexpected("That view no longer exists");
    // Copied now because `view` points into the working copy, which load_drawing_sheets replaces.
    const std::string name = ascii_upper(view->name);

    DrawingDocument before = collect_drawing_sheets(state);
    DrawingDocument moved = before;
    auto deltas = move_view(moved.sheets[moved.active_sheet], id, dx, dy);
    if (!deltas) return std::unexpected(deltas.error().to_string());
    const std::size_t count = deltas->size();
    if (count == 0) return fmt::format("{} stays in line with its parent view", name);

    // Loading clears every selection, so the selected id is kept aside and put back afterwards.
    const std::optional<ViewId> selected = state.selected_view;
    load_drawing_sheets(state, std::move(moved));
    if (selected && find_view(state.working.views, *selected)) state.selected_view = selected;
    record_sheets_undo(state, std::move(before));
    if (count == 1) return fmt::format("Moved {}", name);
    // `count` includes the dragged view: 3 deltas read "and 2 aligned views".
    return fmt::format("Moved {} and {} aligned view{}", name, count - 1, count == 2 ? "" : "s");
}

}  // namespace cad::ui
