#include "ui/drawing/drawing_source_refresh.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "assembly/assembly_bom.h"
#include "assembly/component_models.h"
#include "cad_core/log.h"
#include "document/bodies.h"
#include "document/bom.h"
#include "document/history.h"
#include "document/properties.h"
#include "document/reference_geometry.h"
#include "document/undo.h"
#include "drawing/dimension_text.h"
#include "drawing/drawing_fill.h"
#include "drawing/drawing_sheet_builders.h"
#include "drawing/drawing_sheets.h"
#include "drawing/page_view_projection.h"
#include "drawing/sheet_composer.h"
#include "drawing/source_reprojection.h"
#include "drawing/standard_drawing.h"
#include "drawing/view_components.h"
#include "drawing/view_reprojection.h"
#include "file_io/drawing_component_sources.h"
#include "file_io/drawing_sources.h"
#include "file_io/saved_part_rebuild.h"
#include "geometry/owned_shape.h"
#include "sheet_metal/flat_pattern_entry.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/drawing/core/drawing_projection_job.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_tab_move.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/drawing/core/standard_drawing_views.h"
#include "ui/drawing/drawing_refresh_block.h"
#include "ui/drawing/drawing_section_commands.h"
#include "ui/drawing/drawing_source_checks.h"
#include "ui/drawing/drawing_source_shapes.h"
#include "ui/drawing/flat_pattern_drawing.h"
#include "ui/drawing/model_drawing.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/worker/worker_jobs.h"

namespace cad::ui {

namespace {

// The revision of the model the drawing was made from.
std::uint64_t source_revision(ConstDrawingContext context) {
    return live_assembly_source(drawing_mode_state(context.session))
               ? context.session.assembly_history().current_revision
               : context.session.part_history().current_revision;
}

// The source record the live model would give now, as New Drawing records it (an assembly's
// components from the models the tab has loaded, so that the record is complete when they are
// all there); none when the model has no file or the record cannot be made.
std::optional<DrawingSource> live_source_record(ConstDrawingContext context) {
    if (!context.session.file_path) return std::nullopt;
    auto made = live_assembly_source(drawing_mode_state(context.session))
                    ? make_assembly_drawing_source(
                          context.session.assembly(), *context.session.file_path,
                          loaded_component_source_lookup(assembly_tab_state(context.session).component_model_cache))
                    : make_drawing_source(context.session.part, *context.session.file_path);
    if (!made) return std::nullopt;
    return std::move(*made);
}

// The views were made from the live model at its current revision.
bool views_in_sync(ConstDrawingContext context) {
    const auto& link = drawing_mode_state(context.session).live_source_link;
    return link && link->session_id == context.session.id && link->edit_revision == source_revision(context);
}

void mark_in_sync(DrawingContext context) {
    drawing_mode_state(context.session).live_source_link = LiveSourceLink{context.session.id, source_revision(context)};
}

// The sheet's source path on disk: absolute as recorded, else on the drawing file's folder.
std::expected<std::filesystem::path, std::string> resolved_source_path(ConstDrawingContext context,
                                                                       const std::filesystem::path& recorded,
                                                                       std::string_view without_folder) {
    const auto& drawing = drawing_mode_state(context.session).drawing_file_path;
    if (!recorded.is_absolute() && !drawing) return std::unexpected(std::string(without_folder));
    return source_path_on_disk(recorded, drawing);
}

// ---- the live source ----------------------------------------------------------------------------

std::expected<LiveReprojection, std::string> live_reprojection(DrawingContext context) {
    LiveReprojection in;
    in.assembly = live_assembly_source(drawing_mode_state(context.session));
    auto listed = drawing_source_shape_list(context);
    if (!listed) return std::unexpected(std::move(listed.error()));
    in.listed = std::move(*listed);
    in.exploded = any_component_exploded(context.session);
    // A swept solid cannot be cut again reliably, so its section views keep their geometry.
    in.sections = !section_source_unsafe(context);
    if (!in.assembly) {
        if (drawing_mode_state(context.session).working.flat_pattern_view) {
            if (!flat_pattern_view_ready(context))
                return std::unexpected(fmt::format("Flat Pattern update failed: {}", kFlatPatternDrawingNotReady));
            in.flat_pattern = true;
        }
        in.decorations = context.session.rebuild_result().cosmetic_thread_rings;
        in.part = context.session.part;
        in.outcomes = context.session.rebuild_result().feature_results;
        in.bodies = context.session.rebuild_result().bodies;
    } else {
        in.components = placed_view_component_inputs(context);
    }
    in.page = collect_active_sheet(drawing_mode_state(context.session));
    return in;
}

// The re-projected sheet put in place with the model's properties, source record, bill of
// materials and cylinder annotations, the views in sync again.
std::expected<std::string, std::string> install_live_refresh(DrawingContext context, LiveRefresh made) {
    const bool assembly = live_assembly_source(drawing_mode_state(context.session));
    ViewRefresh& refreshed = made.views;
    DrawingSheetPage page = std::move(refreshed.page);
    page.source_properties =
        assembly ? assembly_title_properties(context.session) : part_properties(context.session.part);
    // The views now show the model as it is: the sheet is not stale, whatever its record. One
    // whose components are not all tracked is kept as a snapshot, as New Drawing keeps it, and
    // the status says so rather than the sheet panel claiming the old geometry.
    page.source_stale = false;
    bool untracked = false;
    if (auto record = live_source_record(context)) {
        if (const auto* a = std::get_if<drawing_source::Assembly>(&*record); a && !a->complete) untracked = true;
        page.source = std::move(*record);
    }
    refresh_part_bom(page);
    if (!assembly) {
        const std::uint64_t found =
            refresh_cylinder_annotations(drawing_mode_state(context.session).working, page, made.cylinders);
        refreshed.unresolved -= std::min(found, refreshed.unresolved);
    }
    if (assembly && page.bom && page.bom->source == BomSource::Assembly) {
        const std::filesystem::path folder =
            context.session.file_path ? context.session.file_path->parent_path() : std::filesystem::path();
        page.bom->rows = bom_rows_with_options(context.session.assembly(), folder, default_bom_columns(),
                                               collect_assembly_part_properties(context.session));
        page.bom->component_items = bom_component_items(context.session.assembly(), folder, page.bom->rows);
    }
    // The balloons point at their components where they are now, and go with those removed.
    BalloonsFollowed balloons;
    if (assembly && page.bom)
        balloons =
            follow_component_balloons(page.annotations.annotations, drawing_mode_state(context.session).working.views,
                                      page.views, page.bom->component_items);
    replace_active_sheet(drawing_mode_state(context.session), std::move(page));
    mark_in_sync(context);
    drawing_mode_state(context.session).snapshot_drawing = untracked;
    std::string report = views_updated_report(refreshed);
    if (untracked) report += kUntrackedDependencies;
    if (balloons.removed == 1) report += "; 1 balloon removed with its component";
    if (balloons.removed > 1) report += fmt::format("; {} balloons removed with their components", balloons.removed);
    return report;
}

// The frame's step for a refresh the kernel has answered.
DrawingProjectionFinish live_refresh_finish(std::expected<LiveRefresh, std::string> refreshed) {
    if (!refreshed) return projection_failure(std::move(refreshed.error()));
    auto made = std::make_shared<LiveRefresh>(std::move(*refreshed));
    return [made](DrawingContext context) { return install_live_refresh(context, std::move(*made)); };
}

// "Updating the views of Sheet1…": the status line while a sheet's views are projected again.
std::string updating_views_text(ConstDrawingContext context) {
    const DrawingModeState& mode = drawing_mode_state(context.session);
    const auto& sheets = mode.document.sheets;
    const std::uint64_t active = mode.document.active_sheet;
    if (active >= sheets.size() || sheets[active].name.empty()) return "Updating the views\u2026";
    return fmt::format("Updating the views of {}\u2026", sheets[active].name);
}

std::expected<std::string, std::string> refresh_from_live_source(DrawingContext context) {
    auto in = live_reprojection(context);
    if (!in) return std::unexpected(std::move(in.error()));
    auto shared = std::make_shared<const LiveReprojection>(std::move(*in));
    return run_drawing_projection(context, updating_views_text(context),
                                  [shared](const std::shared_ptr<GeometryKernel>& kernel) {
                                      return live_refresh_finish(reproject_live(*kernel, *shared));
                                  });
}

// ---- the saved part ----------------------------------------------------------------------------

// Where the sheet's saved part is on disk.
std::expected<std::filesystem::path, std::string> saved_part_path(ConstDrawingContext context) {
    const auto* recorded = std::get_if<drawing_source::Part>(&*drawing_mode_state(context.session).working.source);
    if (!recorded) return std::unexpected(std::string("This sheet has no saved part source"));
    return resolved_source_path(context, recorded->path, "Save the drawing before resolving its relative source path");
}

// The tab whose model (or, for a tab showing a drawing, whose drawing file) is `path`, in tab
// order, the live tab included.
std::optional<std::size_t> tab_with_path(const AppState& app, const std::filesystem::path& path) {
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        const DocumentSession* session = session_of_tab(app, i);
        if (!session) continue;
        const auto shown = session->editor_mode == EditorMode::Drawing ? drawing_path_of(*session) : session->file_path;
        if (shown && paths_equal(*shown, path)) return i;
    }
    return std::nullopt;
}

// A snapshot drawing whose part is open in another tab moves beneath that part and is brought up
// to date from it there. None when the drawing stays where it is.
std::optional<std::expected<std::string, std::string>> move_to_source_tab(AppState& app) {
    const auto& source = drawing_mode_state(app.active_session()).working.source;
    if (!source) return std::nullopt;
    const auto target = tab_with_path(
        app,
        source_path_on_disk(source_record_path(*source), drawing_mode_state(app.active_session()).drawing_file_path));
    if (!target || *target == app.active_tab) return std::nullopt;
    const DocumentSession* other = session_of_tab(app, *target);
    if (!other || session_is_blank(*other) || other->editor_mode == EditorMode::Drawing ||
        assembly_tab_state(*other).in_context_edit || drawing_tab_state(*other).stashed)
        return std::nullopt;

    const std::size_t from = app.active_tab;
    if (!switch_to_tab(app, *target)) return std::nullopt;
    if (!activate_document_tab(app, from)) {
        switch_to_tab(app, from);
        return std::nullopt;
    }
    // Beneath its part the drawing has a live source again.
    drawing_mode_state(app.active_session()).source_mode = kPartSourceMode;
    drawing_mode_state(app.active_session()).live_source_link.reset();
    if (auto not_ready = drawing_source_not_ready_message(ConstDrawingContext{app}))
        return fmt::format("Moved this drawing to its part's tab; {}", *not_ready);
    const auto moved = [](std::string_view refreshed) {
        return fmt::format("Moved this drawing to its part's tab. {}", refreshed);
    };
    const ProjectionWrapScope wording([moved](ProjectionAnswer answer) -> ProjectionAnswer {
        if (!answer) return answer;
        return moved(*answer);
    });
    auto refreshed = refresh_from_live_source(DrawingContext{app});
    if (!refreshed) return std::unexpected(std::move(refreshed.error()));
    return moved(*refreshed);
}

}  // namespace

// ---- entering the drawing ----------------------------------------------------------------------

void enter_drawing_mode(AppState& app, std::string message) {
    DrawingModeState& mode = drawing_mode_state(app.active_session());
    clear_drawing_interaction(mode);
    mode.return_prompt_open = false;
    app.active_session().editor_mode = EditorMode::Drawing;

    // A drawing without views has nothing to bring up to date.
    if (!drawing_sheet_has_views(mode)) {
        app.status_text = std::move(message);
        return;
    }
    // Without a record of the revision the views were made at, an unchanged fingerprint says
    // they still match.
    const bool live = live_part_source(mode) || live_assembly_source(mode);
    const bool recorded = mode.live_source_link && mode.live_source_link->session_id == app.active_session().id;
    if (live && !recorded && mode.working.source) {
        const auto now = live_source_record(ConstDrawingContext{app});
        if (now && source_record_fingerprint(*now) == source_record_fingerprint(*mode.working.source))
            mark_in_sync(DrawingContext{app});
    }
    if (views_in_sync(ConstDrawingContext{app})) {
        app.status_text = std::move(message);
        return;
    }
    if (const auto not_ready = drawing_source_not_ready_message(ConstDrawingContext{app})) {
        std::string text = fmt::format("{}; its views are out of date. {}", message, *not_ready);
        // Said of a rebuild still to come, the line gives way to the rebuild's own once it lands.
        if (live_part_source(mode) && live_part_rebuilding(app.active_session()))
            say_until_rebuilt(app, std::move(text));
        else app.status_text = std::move(text);
        return;
    }
    const auto entered = [message](const ProjectionAnswer& refreshed) {
        return refreshed ? fmt::format("{}; {}", message, *refreshed)
                         : fmt::format("{}; its views are out of date: {}", message, refreshed.error());
    };
    const ProjectionWrapScope wording(
        [entered](ProjectionAnswer answer) -> ProjectionAnswer { return entered(answer); });
    app.status_text = entered(refresh_drawing_from_saved_source(app));
}

// ---- the refreshes from saved files ------------------------------------------------------------

namespace {

// The checks of a sheet refresh on the interface thread, then its work: the finish puts the
// refreshed sheet in place and makes the drawing a snapshot (answering an empty text).
std::expected<DrawingProjectionWork, std::string> saved_sheet_refresh(DrawingContext context) {
    if (auto blocked = sheet_refresh_blocker(context.session)) return std::unexpected(std::move(*blocked));
    {
        DrawingSheetPage copy = drawing_mode_state(context.session).working;
        if (auto composed = compose_sheet(copy); !composed)
            return std::unexpected(
                fmt::format("Repair this sheet's dimensions before refreshing: {}", composed.error().to_string()));
    }
    auto path = saved_part_path(context);
    if (!path) return std::unexpected(std::move(path.error()));
    auto current = std::make_shared<const DrawingSheetPage>(collect_active_sheet(drawing_mode_state(context.session)));
    return [builder = context.services.builder, path = *path, current](const std::shared_ptr<GeometryKernel>& kernel) {
        auto page = saved_part_reprojected_page(kernel, JobFeatureBuilder(builder), path, *current);
        if (!page) return projection_failure(std::move(page.error()));
        auto made = std::make_shared<DrawingSheetPage>(std::move(*page));
        const std::size_t lost =
            unresolved_items(*made) - std::min(unresolved_items(*made), unresolved_items(*current));
        return DrawingProjectionFinish([made, lost](DrawingContext app) -> ProjectionAnswer {
            replace_active_sheet(drawing_mode_state(app.session), std::move(*made));
            drawing_mode_state(app.session).source_mode.reset();
            drawing_mode_state(app.session).live_source_link.reset();
            return lost_items_text(lost);
        });
    };
}

// After the sheet came from the saved part: the part loaded behind the drawing. `refreshed` is
// what the refresh itself has to say (the items it could not reattach), empty when nothing.
ProjectionAnswer saved_part_updated(AppState& app, const std::string& refreshed) {
    const std::string status = "Views updated from the saved part" + refreshed;
    auto loaded = cmd_drawing_load_source_model(app);
    if (!loaded) return fmt::format("{}. {}", status, loaded.error());
    return fmt::format(
        "{}; the part is loaded behind the drawing, so Section, Projected and Auxiliary View work once it has rebuilt",
        status);
}

}  // namespace

SourceRefreshAnswer refresh_drawing_sheet(DrawingContext context) {
    auto work = saved_sheet_refresh(context);
    if (!work) return std::unexpected(std::move(work.error()));
    return run_panel_projection(context, updating_views_text(context), *work);
}

SourceRefreshAnswer refresh_part_drawing_to_new_sheet(DrawingContext context) {
    if (auto reason = drawing_refresh_unavailable_reason(context.session)) return std::unexpected(std::move(*reason));
    auto path = saved_part_path(context);
    if (!path) return std::unexpected(std::move(path.error()));
    auto current = std::make_shared<const DrawingSheetPage>(drawing_mode_state(context.session).working);
    auto work = [builder = context.services.builder, path = *path,
                 current](const std::shared_ptr<GeometryKernel>& kernel) -> DrawingProjectionFinish {
        return appended_snapshot_sheet(saved_part_new_page(kernel, JobFeatureBuilder(builder), path, *current));
    };
    return run_panel_projection(context, "Projecting the saved part to a new sheet\u2026", work);
}

// ---- Update views ------------------------------------------------------------------------------

std::expected<std::string, std::string> refresh_drawing_from_saved_source(AppState& app) {
    if (auto not_ready = drawing_source_not_ready_message(ConstDrawingContext{app}))
        return std::unexpected(std::move(*not_ready));
    if (live_part_source(drawing_mode_state(app.active_session())) ||
        live_assembly_source(drawing_mode_state(app.active_session())))
        return refresh_from_live_source(DrawingContext{app});

    if (auto moved = move_to_source_tab(app)) return std::move(*moved);
    auto work = saved_sheet_refresh(DrawingContext{app});
    if (!work) return std::unexpected(std::move(work.error()));
    // Once the sheet is refreshed the saved part is loaded behind the drawing, which may open it in
    // this tab and so takes the whole application. A projection put on the sheet in a later frame
    // does it as the innermost of its wordings; the state is the one application state, which
    // outlives the projection.
    const ProjectionWrapScope then_load([&app](ProjectionAnswer refreshed) -> ProjectionAnswer {
        if (!refreshed) return refreshed;
        return saved_part_updated(app, *refreshed);
    });
    ProjectionAnswer answer =
        run_drawing_projection(DrawingContext{app}, updating_views_text(ConstDrawingContext{app}), *work);
    if (!answer || pending_drawing_projection(app.active_session().id)) return answer;
    return saved_part_updated(app, *answer);
}

// ---- the program's view commands ---------------------------------------------------------------

std::expected<std::string, std::string> LiveDrawingViewCommands::refresh_drawing_from_saved_source(AppState& app) {
    return cad::ui::refresh_drawing_from_saved_source(app);
}

SourceRefreshAnswer LiveDrawingViewCommands::refresh_part_to_new_sheet(DrawingContext app) {
    return refresh_part_drawing_to_new_sheet(app);
}

SourceRefreshAnswer LiveDrawingViewCommands::refresh_assembly_to_new_sheet(DrawingContext app) {
    return refresh_assembly_drawing_to_new_sheet(app);
}

SourceRefreshAnswer LiveDrawingViewCommands::refresh_drawing_sheet(DrawingContext app) {
    return cad::ui::refresh_drawing_sheet(app);
}

}  // namespace cad::ui
