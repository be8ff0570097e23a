#include "ui/state/requests.h"

#include <cmath>
#include <set>

#include "cad_core/ids.h"
#include "document/bodies.h"
#include "document/document_json.h"
#include "document/feature_json.h"
#include "document/feature_kind_traits.h"
#include "document/feature_value.h"
#include "document/history.h"
#include "document/pre_rebuild.h"
#include "document/undo.h"
#include "ui/state/body_owners.h"
#include "ui/state/part_context.h"
#include "ui/state/part_questions.h"
#include "ui/state/session_results.h"
#include "ui/worker/rebuild_worker.h"
#include "ui/worker/worker_messages.h"

namespace cad::ui {

namespace {

bool rebuild_outstanding_or_pending(const DocumentSession& session) {
    return session.rebuild_pending || session.rebuild_generations.outstanding();
}

// The kinds whose build reads the part's sheet-metal parameters.
bool reads_sheet_params(const FeatureDef& definition) { return starts_a_sheet(definition); }

// The sheet-metal parameters a preview builds with: the open page's (a Base Flange on a part
// without any is previewed with the ones its page sets up), else the last page's, else the
// part's own.
const std::optional<SheetParams>& preview_sheet_params(ConstPartContext context) {
    const OpenPageFacts page = part_questions().open_page(context.session.wings);
    if (page.draft() && *page.draft_sheet_params) return *page.draft_sheet_params;
    return context.session.last_sheet_params ? context.session.last_sheet_params : context.session.part.sheet_params;
}

}  // namespace

bool status_line_held(const AppState& app) {
    if (app.active_session().editor_mode == EditorMode::Sketch ||
        app.active_session().editor_mode == EditorMode::Sketch3d)
        return true;
    return app.hooks.command_waiting_for_input && app.hooks.command_waiting_for_input(app);
}

// ---- rebuilds --------------------------------------------------------------------------------

void request_rebuild(DocumentSession& session) {
    session.rebuild_generations.give_up();
    session.rebuild_pending = true;
    // The flat-pattern picture stays until the rebuild replaces it or turns the view off, so the
    // view does not go blank while the rebuild runs.
}

void reset_rebuild_state(AppState& app) {
    app.active_session().rebuild_generations.give_up();
    app.active_session().mesh_refine.reset();
    app.active_session().rebuild_errors.clear();
    app.active_session().rebuild_messages.clear();
    app.active_session().rebuild_job_failed = false;
    app.active_session().whats_wrong_open = false;
    app.active_session().equations_dialog_open = false;
}

Document snapshot_rebuild_request(const Document& part) { return clone_part_document(part); }

double request_edge_deflection(double edge_deflection, double deflection) {
    if (std::isnan(edge_deflection)) return deflection;
    if (std::isnan(deflection)) return edge_deflection;
    return std::min(edge_deflection, deflection);
}

void request_background_rebuild(AppState& app) {
    // A text put on the status line since the last frame came with the edit that asks for this
    // rebuild ("Fillet1 created"): that sentence is what the line shows once the rebuild is done.
    const bool spoke = app.status_text != app.rebuild_status_seen;
    if (!app.active_session().rebuild_pending) {
        app.rebuild_status_seen = app.status_text;
        return;
    }
    app.active_session().rebuild_pending = false;
    cancel_feature_preview(app.active_session());
    if (app.active_session().section_view_enabled) reset_section_clip_cache(app.active_session());
    app.active_session().lod_generations.give_up();
    // The values equations drive follow the globals in the part the user sees and saves, not only
    // in the copy the rebuild builds.
    Document& part = app.active_session().part;
    if (!part.feature_equations.empty())
        if (auto values = evaluate_equations(effective_global_texts(part))) apply_feature_equations(part, *values);
    RebuildRequest request;
    request.document = snapshot_rebuild_request(app.active_session().part);
    if (app.active_session().file_path) request.part_folder = app.active_session().file_path->parent_path();
    request.generation = app.active_session().rebuild_generations.advance();
    request.job = app.active_session().rebuild_generations.job;
    request.deflection = app.active_session().lod_deflection;
    request.edge_deflection =
        request_edge_deflection(app.active_session().lod_edge_deflection, app.active_session().lod_deflection);
    // A part just taken in shows nothing yet: drafts show it sooner. Later rebuilds keep the
    // meshes on screen until theirs come, with no coarse step between.
    request.draft_meshes_first =
        app.active_session().fit_view_after_rebuild && app.active_session().body_mesh_cache().empty();
    // The view is fitted to the drafts: the display meshes after them are made for the fitted view.
    if (request.draft_meshes_first && app.viewport_height_px > 0)
        request.fitted_view =
            RebuildRequest::FittedView{app.active_session().camera.fov_y, app.viewport_aspect, app.viewport_height_px};
    app.active_session().mesh_refine.reset();
    app.active_session().worker().submit_rebuild_box(std::move(request));
    if (spoke) app.active_session().rebuild_keeps_status = true;
    else if (!status_line_held(app)) app.status_text = "Rebuilding\u2026";
    app.rebuild_status_seen = app.status_text;
}

void say_until_rebuilt(AppState& app, std::string text) {
    app.status_text = std::move(text);
    app.rebuild_status_seen = app.status_text;
    app.active_session().rebuild_wait_text = app.status_text;
}

bool stop_running_rebuild(AppState& app) {
    if (!rebuild_outstanding_or_pending(app.active_session())) return false;
    const std::string step = app.active_session().rebuild_generations.job
                                 ? app.active_session().rebuild_generations.job->progress().step
                                 : "";
    app.active_session().rebuild_pending = false;
    app.active_session().rebuild_generations.give_up();
    app.active_session().rebuild_keeps_status = false;
    app.active_session().rebuild_wait_text.clear();
    app.status_text = step.empty()
                          ? std::string("Rebuild stopped; the view shows the model as it was last rebuilt.")
                          : "Rebuild stopped at " + step + "; the view shows the model as it was last rebuilt.";
    app.rebuild_status_seen = app.status_text;
    request_feature_preview(PartContext{app});  // one held back while the rebuild ran
    return true;
}

// ---- previews --------------------------------------------------------------------------------

std::string feature_preview_key(ConstPartContext context, const FeatureDef& definition, const PreviewTarget& target) {
    std::string key = "PreviewTarget { existing: ";
    key += target.existing ? "true" : "false";
    key += ", feature: " + uuid_to_string(target.feature.bytes()) + " }:";
    // The debug text, not the file text: a file writes every non-finite number as null, so a
    // NaN edited into an infinity would keep the key of a preview that no longer matches.
    fmt_feature_def(key, definition);
    if (reads_sheet_params(definition)) {
        key += ":sheet_params=";
        const auto& params = preview_sheet_params(context);
        if (params) fmt_sheet_params(key, *params);
        else key += "None";
    }
    return key;
}

void update_feature_preview(PartContext context, PreviewTarget target, FeatureDef definition) {
    std::string key = feature_preview_key(context, definition, target);
    std::optional<std::string> error;
    if (context.session.preview_source && context.session.preview_source->key == key) {
        error = context.session.preview_source->error;
    } else {
        context.session.preview_display().reset();  // its shape goes back to the kernel
    }
    context.session.preview_source = PreviewSource{std::move(key), std::move(error), std::move(definition), target};
    request_feature_preview(context);
}

void preview_new_feature(PartContext context, FeatureDef definition) {
    update_feature_preview(context, PreviewTarget{}, std::move(definition));
}

void request_feature_preview(PartContext context) {
    if (rebuild_outstanding_or_pending(context.session)) return;
    if (!context.session.preview_source || context.session.last_preview_key == context.session.preview_source->key)
        return;
    // A preview of another definition, or a level of detail, still running is not waited for: it
    // is stopped, and this one goes at once.
    context.session.preview_generations.give_up();
    context.session.lod_generations.give_up();
    const PreviewSource& source = *context.session.preview_source;
    PreviewRequest request;
    request.document = snapshot_rebuild_request(context.session.part);
    if (context.session.file_path) request.part_folder = context.session.file_path->parent_path();
    if (reads_sheet_params(source.definition) && preview_sheet_params(context))
        request.document.sheet_params = preview_sheet_params(context);
    request.feature = source.definition;
    request.generation = context.session.preview_generations.advance();
    request.job = context.session.preview_generations.job;
    request.deflection = context.session.lod_deflection;
    request.edge_deflection =
        request_edge_deflection(context.session.lod_edge_deflection, context.session.lod_deflection);
    if (source.target.existing) {
        request.edited_feature = source.target.feature;
    } else if (const OpenPageFacts page = part_questions().open_page(context.session.wings); page.draft()) {
        // Built as OK will add it, so that the rebuild after OK finds the preview's its own.
        request.new_feature = PreviewRequest::NewFeature{context.session.preview_feature_id, *page.draft_name};
    }
    context.session.last_preview_key = source.key;
    context.session.worker().submit_preview_request(std::move(request));
}

void cancel_feature_preview(DocumentSession& session) {
    session.preview_display().reset();
    session.preview_source.reset();
    session.last_preview_key.reset();
    session.preview_generations.give_up();
}

std::string running_preview_step(ConstPartContext context) {
    const GenerationPair& preview = context.session.preview_generations;
    std::string step = preview.job ? preview.job->progress().step : "";
    if (const OpenPageFacts page = part_questions().open_page(context.session.wings);
        page.new_command() && (step.empty() || step == "Preview"))
        step = *page.new_command_name;
    return step == "Preview" ? std::string() : step;
}

bool stop_running_preview(PartContext context) {
    GenerationPair& preview = context.session.preview_generations;
    if (!preview.outstanding()) return false;
    const std::string step = running_preview_step(context);
    // The page's values stay the ones last sent, so the preview is not asked for again until
    // one of them changes.
    preview.give_up();
    context.status_text = step.empty() ? std::string("Preview stopped; change a value to preview again.")
                                       : "Preview stopped at " + step + "; change a value to preview again.";
    return true;
}

void clear_preview_unavailable_status(PartContext context) {
    if (context.status_text.starts_with("Preview unavailable")) context.status_text = "Ready";
}

// ---- section view ----------------------------------------------------------------------------

SectionClipKey section_clip_key(const DocumentSession& session, ShapeHandle shape) {
    const double offset = session.section_offset == 0.0 ? 0.0 : session.section_offset;  // -0.0 counts as 0.0
    return SectionClipKey{shape, offset, static_cast<std::uint8_t>(session.section_plane), session.section_flip};
}

void reset_section_clip_cache(DocumentSession& session) {
    session.section_clip_generations.give_up();
    session.section_clip_cache().clear();  // releases the clipped shapes
    session.section_clip_pending.clear();
    session.section_status_text.reset();
}

void request_section_clip(DocumentSession& session) {
    if (!session.section_view_enabled) {
        if (session.section_clip_generations.outstanding() || !session.section_clip_cache().empty()) {
            reset_section_clip_cache(session);
        }
        return;
    }

    std::vector<SectionClipJob> jobs;
    std::set<SectionClipKey> current;
    for (const BodyEntry& body : session.rebuild_result().bodies) {
        if (!is_body_visible(session.part, body.body)) continue;
        SectionClipJob job;
        if (auto mesh = session.body_mesh_cache().find(body.key); mesh != session.body_mesh_cache().end())
            job.mesh = mesh->second;
        job.key = section_clip_key(session, body.shape);
        job.sweep_body = body_built_by_sweep(session, body);
        current.insert(job.key);
        jobs.push_back(std::move(job));
    }

    if (session.section_clip_generations.outstanding()) {
        for (const SectionClipKey& key : session.section_clip_pending) {
            if (!current.contains(key)) {
                session.section_clip_generations.give_up();
                break;
            }
        }
    }
    std::erase_if(session.section_clip_pending, [&](const SectionClipKey& key) { return !current.contains(key); });
    std::erase_if(session.section_clip_cache(), [&](const auto& entry) { return !current.contains(entry.first); });

    if (rebuild_outstanding_or_pending(session) || session.section_clip_generations.outstanding()) return;
    std::erase_if(jobs, [&](const SectionClipJob& job) {
        return session.section_clip_cache().contains(job.key) || session.section_clip_pending.contains(job.key);
    });
    if (jobs.empty()) return;

    SectionClipRequest request;
    request.generation = session.section_clip_generations.advance();
    request.job = session.section_clip_generations.job;
    for (const SectionClipJob& job : jobs) session.section_clip_pending.insert(job.key);
    request.jobs = std::move(jobs);
    session.worker().submit_section_clip_request(std::move(request));
}

void toggle_section_view(DocumentSession& session) {
    session.section_view_enabled = !session.section_view_enabled;
    if (!session.section_view_enabled) {
        session.section_drag_active = false;
        reset_section_clip_cache(session);
    } else {
        session.section_status_text.reset();
    }
}

// ---- repaint ---------------------------------------------------------------------------------

void attach_repaint_context(RepaintHandle& kept, DocumentSession& tab, RepaintHandle target) {
    kept = target;
    tab.worker().set_repaint_context(std::move(target));
}

void request_repaint(ConstPartContext context) {
    if (context.repaint_context) context.repaint_context->request_repaint();
}

void close_feature_command(PartContext context) {
    std::optional<std::string> key =
        context.session.preview_source ? std::optional(context.session.preview_source->key) : std::nullopt;
    cancel_feature_preview(context.session);
    context.last_closed_command_key = std::move(key);
    clear_preview_unavailable_status(context);
}

}  // namespace cad::ui
