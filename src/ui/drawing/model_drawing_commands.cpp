// The drawing-mode commands that fill the active sheet from the live source model: Standard 3
// View (Front, Top and Right on an empty sheet at the largest scale that fits), Hole Callouts
// (the part's Hole features labelled on the standard views) and Hole Table (their table).

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cad_core/log.h"
#include "cad_core/unicode.h"
#include "document/rebuild_texts.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_layout.h"
#include "drawing/hole_callout_layout.h"
#include "drawing/hole_feature_callouts.h"
#include "drawing/hole_table.h"
#include "drawing/new_model_drawing.h"
#include "drawing/section_source_rules.h"
#include "drawing/standard_drawing.h"
#include "drawing/view_edit.h"
#include "file_io/pdf_export.h"
#include "geometry/owned_shape.h"
#include "ui/drawing/core/drawing_projection_job.h"
#include "ui/drawing/core/drawing_selection_rows.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/standard_drawing_views.h"
#include "ui/drawing/drawing_auto_dimension.h"
#include "ui/drawing/drawing_readiness.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/drawing/drawing_source_shapes.h"
#include "ui/drawing/model_drawing.h"
#include "ui/state/app_state.h"
#include "ui/state/mode_facts.h"
#include "ui/view3d/plane_drag.h"

namespace cad::ui {

namespace {

// Judged by the drawing's own live source record, not by the editor mode, which is Drawing while
// these commands run.
bool assembly_source(ConstDrawingContext context) { return live_assembly_source(drawing_mode_state(context.session)); }

// The views put on the sheet, one undo step.
std::expected<std::string, std::string> place_three_views(DrawingContext context, ThreeViewSheet made,
                                                          DrawingDocument before) {
    // The state is looked up from the context handed over at the finish, so nothing from the time
    // the command started is held by reference.
    DrawingModeState& mode = drawing_mode_state(context.session);
    load_drawing_sheets(mode, std::move(made.document));
    record_sheets_undo(mode, std::move(before));
    // Read after the load, so the label gives the scale of the new sheet rather than the one it
    // replaced.
    const std::string label = format_scale_label(mode.working.pdf_options.scale);
    // Views that do not fit stay on the sheet and remain undoable; only the message differs.
    if (made.fits) return fmt::format("Placed Front, Top and Right at {}", label);
    return fmt::format("Placed Front, Top and Right at {}, but they do not fit this paper; choose larger paper", label);
}

}  // namespace

// Runs in three stages: gather every input from the tab, lay the views out with the kernel, then
// change the sheet in a finish step that receives a context of its own. The middle stage sees only
// what was gathered, so anything new the layout needs must be added to the inputs here, not read
// from the session inside the work.
std::expected<std::string, std::string> cmd_drawing_standard_three_view(DrawingContext context) {
    if (const auto reason = standard_three_view_blocker(context))
        return std::unexpected(fmt::format("Standard 3 View: {}", *reason));
    // Shared because both the work and the finish it returns hold these inputs; they must outlive
    // this function if the projection ends later.
    auto in = std::make_shared<ThreeViewInputs>();
    in->assembly = assembly_source(context);
    in->any_exploded = any_component_exploded(context.session);
    if (in->assembly) {
        auto placed = collect_drawing_source_shapes(context);
        // Returned before any work is started, so a failed collection leaves the sheet and its
        // undo history alone.
        if (!placed) return std::unexpected(std::move(placed.error()));
        in->shapes = std::move(*placed);
        in->components = placed_view_component_inputs(context);
    } else {
        in->shapes = visible_part_shapes(context.session);
        in->threads = cosmetic_thread_marks(context.session);
    }
    in->style = drawing_mode_state(context.session).working.format_style;
    // The sheets as they stand before the views are placed; the finish hands them on as the undo
    // state.
    in->before = collect_drawing_sheets(drawing_mode_state(context.session));
    auto work = [in](const std::shared_ptr<GeometryKernel>& kernel) -> DrawingProjectionFinish {
        // The layout tries its drawings against the PDF export's own scale check, so "fits" here
        // means the same as it does on export. The style is copied into the check.
        auto made = lay_out_three_views(*kernel, *in, [style = in->style](const DrawingDocument& drawing) {
            return sheet_exports_at_its_scale(style, drawing);
        });
        // A failed layout also comes back as a finish, so the error takes the same route as a
        // result and place_three_views is not reached.
        if (!made) return projection_failure(std::move(made.error()));
        auto sheet = std::make_shared<ThreeViewSheet>(std::move(*made));
        return [sheet, in](DrawingContext app) {
            // Both the made sheet and the earlier document are moved out, so this finish can run
            // only once.
            return place_three_views(app, std::move(*sheet), std::move(in->before));
        };
    };
    return run_drawing_projection(context, "Projecting Front, Top and Right\u2026", work);
}

// Checks run from the general to the specific: mode and views, then the source, then the kind of
// model. The callouts are collected from the part's features and resolved planes, laid out, and
// passed to hole_callouts_command, whose answer becomes the status line whatever the outcome.
void cmd_drawing_hole_callouts(DrawingContext context) {
    // Leaves silently, keeping the current status text, outside drawing mode or on a sheet without
    // views.
    if (context.session.editor_mode != EditorMode::Drawing ||
        !drawing_sheet_has_views(drawing_mode_state(context.session)))
        return;
    if (auto refusal = check_drawing_view_source(context)) {
        context.status_text = fmt::format("Hole Callouts: {}", *refusal);
        return;
    }
    if (assembly_source(context)) {
        context.status_text = "Hole Callouts: an assembly drawing has no Hole features of its own";
        return;
    }
    const HoleCalloutLayout layout = hole_feature_callout_layout(
        collect_hole_feature_callouts(context.session.part, rebuild_plane_resolution(context.session)));
    context.status_text = hole_callouts_command(drawing_mode_state(context.session), context.session.part, layout);
}

namespace {

// The exact box of the part's visible bodies, where the tab holds them rebuilt: the corner the
// table measures from is a figure it prints to six decimals.
std::optional<ShapeBounds> exact_part_box(DrawingContext context) {
    // No kernel and a failed box both give an empty result, which the caller passes on to
    // page_hole_table instead of stopping the command.
    if (!context.services.kernel) return std::nullopt;
    const auto box =
        placed_shapes_box(*context.services.kernel, visible_part_shapes(context.session), BoxPrecision::Exact);
    if (!box) return std::nullopt;
    return ShapeBounds{box->first, box->second};
}

}  // namespace

// Builds the whole table before touching the sheet. Each refusal therefore returns with any
// earlier table still in place and no undo step recorded.
void cmd_drawing_hole_table(DrawingContext context) {
    if (context.session.editor_mode != EditorMode::Drawing ||
        !drawing_sheet_has_views(drawing_mode_state(context.session)))
        return;
    if (auto refusal = check_drawing_view_source(context)) {
        context.status_text = fmt::format("Hole Table: {}", *refusal);
        return;
    }
    if (assembly_source(context)) {
        context.status_text = "Hole Table: an assembly drawing has no Hole features of its own";
        return;
    }
    const std::vector<HoleCalloutRequest> requests =
        collect_hole_feature_callouts(context.session.part, rebuild_plane_resolution(context.session));
    if (requests.empty()) {
        context.status_text = "Hole Table: the part has no Hole features";
        return;
    }
    DrawingModeState& mode = drawing_mode_state(context.session);
    auto table = page_hole_table(mode.working, context.session.part, requests, exact_part_box(context));
    if (!table) {
        // The drawing model's refusals name their area; the command's prefix says it already.
        std::string why = table.error().to_string();
        // Matching is case-sensitive and only at the start: "hole table: no view" is shown as
        // "Hole Table: no view" instead of naming the area twice.
        constexpr std::string_view kArea = "hole table: ";
        if (why.starts_with(kArea)) why.erase(0, kArea.size());
        context.status_text = fmt::format("Hole Table: {}", why);
        return;
    }
    // Taken before the assignment below so that undo brings back the previous table, or its
    // absence.
    DrawingDocument before = collect_drawing_sheets(mode);
    // The row count and the view's id are read here because the table is moved into the sheet
    // right after.
    const std::size_t holes = table->table.rows.size();
    const auto view = std::ranges::find(mode.working.views, table->view, &DrawingView::id);
    mode.working.hole_table = std::move(*table);
    record_sheets_undo(mode, std::move(before));
    // A tagged view named "Front" is reported as "FRONT"; if no view on the sheet has the table's
    // id, the message says "the sheet".
    context.status_text =
        fmt::format("Placed a hole table of {} tagged on {}", count_phrase(holes, "hole", "holes"),
                    view == mode.working.views.end() ? std::string("the sheet") : ascii_upper(view->name));
}

bool remove_hole_table(DrawingModeState& mode) {
    // Returning before the snapshot keeps a request with nothing to remove from adding an empty
    // undo step.
    if (!mode.working.hole_table) return false;
    DrawingDocument before = collect_drawing_sheets(mode);
    mode.working.hole_table.reset();
    record_sheets_undo(mode, std::move(before));
    return true;
}

}  // namespace cad::ui
