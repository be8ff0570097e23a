// Auto Dimension and Hole Callouts on the active sheet.

#include "ui/drawing/drawing_auto_dimension.h"
#include "ui/drawing/drawing_tab_files.h"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "document/hole_callouts.h"
#include "drawing/dimension_auto.h"
#include "ui/drawing/drawing_delete.h"
#include "ui/drawing/drawing_selection_rows.h"
#include "ui/drawing/drawing_sheet_commands.h"
#include "ui/drawing/drawing_working_copy.h"

namespace cad::ui {

namespace {

constexpr std::uint8_t kHoleCalloutPasses = 3;

bool is_hole_callout(const DrawingAnnotation& annotation) {
    return std::holds_alternative<drawing_annotation::HoleCallout>(annotation);
}

std::vector<DrawingAnnotation> without_hole_callouts(const std::vector<DrawingAnnotation>& annotations) {
    std::vector<DrawingAnnotation> kept;
    kept.reserve(annotations.size());
    for (const DrawingAnnotation& annotation : annotations)
        if (!is_hole_callout(annotation)) kept.push_back(annotation);
    return kept;
}

std::vector<DrawingAnnotation> joined(const std::vector<DrawingAnnotation>& head,
                                      const std::vector<DrawingAnnotation>& tail) {
    std::vector<DrawingAnnotation> out = head;
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// The passes in order, stopping at the first whose callouts leave the sheet on its paper; the
// last pass is taken fitting or not. Nothing when every pass failed; the working copy's
// annotations are `kept` again on return.
std::expected<std::vector<DrawingAnnotation>, std::string> laid_out_callouts(DrawingModeState& state,
                                                                             const HoleCalloutLayout& layout,
                                                                             const std::vector<DrawingAnnotation>& kept,
                                                                             double scale) {
    if (!layout.place_pass)
        return std::unexpected(std::string("no layout is available for callouts around standard views"));
    DrawingSheetPage page = state.working;
    page.annotations.annotations = kept;
    const std::vector<SheetRect> occupied =
        layout.occupied_areas ? layout.occupied_areas(page, scale) : std::vector<SheetRect>{};
    std::optional<std::vector<DrawingAnnotation>> result;
    std::string failure;
    for (std::uint8_t pass = 0; pass < kHoleCalloutPasses; ++pass) {
        auto callouts = layout.place_pass(page, scale, pass, occupied);
        if (!callouts) {
            failure = std::move(callouts.error());
            continue;
        }
        result = std::move(*callouts);
        if (pass + 1 == kHoleCalloutPasses) break;
        state.working.annotations.annotations = joined(kept, *result);
        const bool fits = sheet_fits_paper(state, collect_drawing_sheets(state));
        state.working.annotations.annotations = kept;
        if (fits) break;
    }
    if (!result) return std::unexpected(std::move(failure));
    return std::move(*result);
}

}  // namespace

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
    return fmt::format("Auto-dimension added {}", count_label(*added, "dimension", "dimensions"));
}

std::expected<std::size_t, std::string> drawing_hole_callouts(DrawingModeState& state, const Document& model,
                                                              const HoleCalloutLayout& layout) {
    DrawingDocument before = collect_drawing_sheets(state);
    std::vector<DrawingAnnotation> kept = without_hole_callouts(state.working.annotations.annotations);

    std::vector<DrawingAnnotation> callouts;
    if (!state.working.standard_views) {
        callouts = hole_callout_for_feature(model);
    } else {
        state.working.annotations.annotations = kept;
        auto laid_out = laid_out_callouts(state, layout, kept, active_sheet_scale(state));
        if (!laid_out) {
            // Losing the callouts the user has for none at all is worse than keeping stale ones.
            state.working.annotations = before.sheets[before.active_sheet].annotations;
            return std::unexpected(fmt::format("Hole callouts could not be placed: {}; the existing callouts were kept",
                                               laid_out.error()));
        }
        callouts = std::move(*laid_out);
    }

    // The old callouts leave through the delete bookkeeping, so a selection or a reattach held
    // on a later annotation still names the same item afterwards.
    state.working.annotations = before.sheets[before.active_sheet].annotations;
    remove_annotations_where(state, is_hole_callout);
    const std::size_t count = callouts.size();
    auto& list = state.working.annotations.annotations;
    list.insert(list.end(), std::make_move_iterator(callouts.begin()), std::make_move_iterator(callouts.end()));
    record_sheets_undo(state, std::move(before));
    return count;
}

std::string hole_callouts_command(DrawingModeState& state, const Document& model, const HoleCalloutLayout& layout) {
    const auto count = drawing_hole_callouts(state, model, layout);
    if (!count) return count.error();
    return fmt::format("Generated {}", count_label(*count, "hole callout", "hole callouts"));
}

}  // namespace cad::ui
