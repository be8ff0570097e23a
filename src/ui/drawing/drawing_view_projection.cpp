/*
 * Places a new auxiliary or projected view on the working page and records the sheets as they were
 * for undo. Both entry points wrap their own page operation in a callable and pass it to one
 * shared routine, which fixes the order: snapshot, add, hand over assembly edges, record.
 */
#include "ui/drawing/drawing_view_projection.h"

#include <utility>

#include <fmt/format.h>

#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/state/app_state.h"

namespace cad::ui {

namespace {

// The view put on the active sheet by `add`, then an assembly's edges handed to their components
// and the sheet as it was kept as one undo step.
template <class Add>
std::expected<std::string, std::string> place_beside_parent(DrawingContext context, Add add, std::string success,
                                                            const ViewComponentLines* components) {
    DrawingModeState& mode = drawing_mode_state(context.session);
    // Has to be taken before `add` changes the page, or the undo step would already contain the
    // new view.
    DrawingDocument before = collect_drawing_sheets(mode);
    const std::expected<ViewId, std::string> id = add(mode.working);
    // A failed add returns here, so no undo step is recorded for it.
    if (!id) return std::unexpected(id.error());
    if (live_assembly_source(mode)) hand_placed_view_edges(context, *id, components);
    record_sheets_undo(mode, std::move(before));
    return success;
}

}  // namespace

std::expected<std::string, std::string> place_auxiliary_view(DrawingContext context,
                                                             const AuxiliaryProjectionRequest& request,
                                                             std::vector<HlrPolyline> edges,
                                                             const ViewComponentLines* components) {
    // Moves the edges out of the parameter, so this callable is good for one call only;
    // `place_beside_parent` makes exactly one.
    auto add = [&](DrawingSheetPage& page) { return add_auxiliary_beside_parent(page, request, std::move(edges)); };
    return place_beside_parent(context, add, fmt::format("Placed auxiliary view from {}", request.parent_name),
                               components);
}

std::expected<std::string, std::string> place_projected_view(DrawingContext context,
                                                             const ProjectedProjectionRequest& request,
                                                             std::vector<HlrPolyline> edges,
                                                             const ViewComponentLines* components) {
    // Also single use, as the edges are moved out when it runs.
    auto add = [&](DrawingSheetPage& page) { return add_projected_beside_parent(page, request, std::move(edges)); };
    return place_beside_parent(
        context, add,
        fmt::format("Placed projected view from {}; click another side to place more, Esc to finish",
                    request.parent_name),
        components);
}

}  // namespace cad::ui
