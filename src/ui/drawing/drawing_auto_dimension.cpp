// Auto Dimension and Hole Callouts on the active sheet.

#include "ui/drawing/drawing_auto_dimension.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "document/rebuild_texts.h"
#include "drawing/dimension_auto.h"
#include "ui/drawing/core/drawing_selection_rows.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_delete.h"

namespace cad::ui {

std::expected<std::size_t, std::string> drawing_auto_dimension(DrawingModeState& state) {
    const double scale = active_sheet_scale(state);
    DrawingDocument before = collect_drawing_sheets(state);
    const auto added = append_auto_dimensions(state.working.views, state.working.dimensions, scale);
    if (!added) return std::unexpected(fmt::format("Drawing auto-dimension failed: {}", added.error()));
    if (*added > 0) record_sheets_undo(state, std::move(before));
    return *added;
}

std::string auto_dimension_command(DrawingModeState& state) {
    const auto added = drawing_auto_dimension(state);
    if (!added) return added.error();
    return fmt::format("Auto-dimension added {}", count_phrase(*added, "dimension", "dimensions"));
}

std::expected<std::size_t, std::string> drawing_hole_callouts(DrawingModeState& state, const Document& model,
                                                              const HoleCalloutLayout& layout) {
    DrawingDocument before = collect_drawing_sheets(state);
    auto callouts = sheet_hole_callouts(before, model, layout);
    // Losing the callouts the user has for none at all is worse than keeping stale ones.
    if (!callouts)
        return std::unexpected(
            fmt::format("Hole callouts could not be placed: {}; the existing callouts were kept", callouts.error()));

    // The old callouts leave through the delete bookkeeping, so a selection or a reattach held
    // on a later annotation still names the same item afterwards.
    remove_annotations_where(state, is_hole_callout);
    const std::size_t count = callouts->size();
    auto& list = state.working.annotations.annotations;
    list.insert(list.end(), std::make_move_iterator(callouts->begin()), std::make_move_iterator(callouts->end()));
    record_sheets_undo(state, std::move(before));
    return count;
}

std::string hole_callouts_command(DrawingModeState& state, const Document& model, const HoleCalloutLayout& layout) {
    const auto count = drawing_hole_callouts(state, model, layout);
    if (!count) return count.error();
    return fmt::format("Generated {}", count_phrase(*count, "hole callout", "hole callouts"));
}

}  // namespace cad::ui
