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

bool rebuild_outstanding_or_pending(const DocumentSession& state) {
    return state.rebuild_pending || state.rebuild_generations.outstanding();
}

// The kinds whose build reads the part's sheet-metal parameters.
bool reads_sheet_params(const FeatureDef& definition) { return starts_a_sheet(definition); }

// The sheet-metal parameters a preview builds with: the open page's (a Base Flange on a part
// without any is previewed with the ones its page sets up), else the last page's, else the
// part's own.
const std::optional<SheetParams>& preview_sheet_params(ConstPartContext state) {
    const OpenPageFacts page = part_questions().open_page(state.session.wings);
    if (page.draft() && *page.draft_sheet_params) return *page.draft_sheet_params;
    return state.session.last_sheet_params ? state.session.last_sheet_params : state.session.part.sheet_params;
}

}  // namespace

bool status_line_held(const AppState& state) {
    if (state.active_session().editor_mode == EditorMode::Sketch ||
        state.active_session().editor_mode == EditorMode::Sketch3d)
        return true;
    return state.hooks.command_waiting_for_input && state.hooks.command_waiting_for_input(state);
}

// ---- rebuilds --------------------------------------------------------------------------------

void request_rebuild(DocumentSession& state) {
    state.rebuild_generations.give_up();
    state.rebuild_pending = true;
    // The flat-pattern picture stays until the rebuild replaces it or turns the view off, so the
    // view does not go blank while the rebuild runs.
}

void reset_rebuild_state(AppState& state) {
    state.active_session().rebuild_generations.give_up();
    state.active_session().mesh_refine.reset();
    state.active_session().rebuild_errors.clear();
    state.active_session().rebuild_messages.clear();
    state.active_session().rebuild_job_failed = false;
    state.active_session().whats_wrong_open = false;
    state.active_session().equations_dialog_open = false;
}

Document snapshot_rebuild_request(const Document& part) { return clone_part_document(part); }

double request_edge_deflection(double edge_deflection, double deflection) {
    if (std::isnan(edge_deflection)) return deflection;
    if (std::isnan(deflection)) return edge_deflection;
    return std::min(edge_deflection, deflection);
}

void request_background_rebuild(AppState& state) {
    // A text put on the status line since the last frame came with the edit that asks for this
    // rebuild ("Fillet1 created"): that sentence is what the line shows once the rebuild is done.
    const bool spoke = state.status_text != state.rebuild_status_seen;
    if (!state.active_session().rebuild_pending) {
        state.rebuild_status_seen = state.status_text;
        return;
    }
    state.active_session().rebuild_pending = false;
    cancel_feature_preview(state.active_session());
    if (state.active_session().section_view_enabled) reset_section_clip_cache(state.active_session());
    state.active_session().lod_generations.give_up();
    // The values equations drive follow the globals in the part the user sees and saves, not only
    // in the copy the rebuild builds.
    Document& part = state.active_session().part;
    if (!part.feature_equations.empty())
        if (auto values = evaluate_equations(effective_global_texts(part))) apply_feature_equations(part, *values);
    RebuildRequest request;
    request.document = snapshot_rebuild_request(state.active_session().part);
    if (state.active_session().file_path) request.part_folder = state.active_session().file_path->parent_path();
    request.generation = state.active_session().rebuild_generations.advance();
    request.job = state.active_session().rebuild_generations.job;
    request.deflection = state.active_session().lod_deflection;
    request.edge_deflection =
        request_edge_deflection(state.active_session().lod_edge_deflection, state.active_session().lod_deflection);
    // A part just taken in shows nothing yet: drafts show it sooner. Later rebuilds keep the
    // meshes on screen until theirs come, with no coarse step between.
    request.draft_meshes_first =
        state.active_session().fit_view_after_rebuild && state.active_session().body_mesh_cache().empty();
    state.active_session().mesh_refine.reset();
    state.active_session().worker().submit_rebuild_box(std::move(request));
    if (spoke) state.active_session().rebuild_keeps_status = true;
    else if (!status_line_held(state)) state.status_text = "Rebuilding\u2026";
    state.rebuild_status_seen = state.status_text;
}

void say_until_rebuilt(AppState& state, std::string text) {
    state.status_text = std::move(text);
    state.rebuild_status_seen = state.status_text;
    state.active_session().rebuild_wait_text = state.status_text;
}

bool stop_running_rebuild(AppState& state) {
    if (!rebuild_outstanding_or_pending(state.active_session())) return false;
    const std::string step = state.active_session().rebuild_generations.job
                                 ? state.active_session().rebuild_generations.job->progress().step
                                 : "";
    state.active_session().rebuild_pending = false;
    state.active_session().rebuild_generations.give_up();
    state.active_session().rebuild_keeps_status = false;
    state.active_session().rebuild_wait_text.clear();
    state.status_text = step.empty()
                            ? std::string("Rebuild stopped; the view shows the model as it was last rebuilt.")
                            : "Rebuild stopped at " + step + "; the view shows the model as it was last rebuilt.";
    state.rebuild_status_seen = state.status_text;
    request_feature_preview(PartContext{state});  // one held back while the rebuild ran
    return true;
}

// ---- previews --------------------------------------------------------------------------------

std::string feature_preview_key(ConstPartContext state, const FeatureDef& definition, const PreviewTarget& target) {
    std::string key = "PreviewTarget { existing: ";
    key += target.existing ? "true" : "false";
    key += ", feature: " + uuid_to_string(target.feature.bytes()) + " }:";
    // The debug text, not the file text: a file writes every non-finite number as null, so a
    // NaN edited into an infinity would keep the key of a preview that no longer matches.
    fmt_feature_def(key, definition);
    if (reads_sheet_params(definition)) {
        key += ":sheet_params=";
        const auto& params = preview_sheet_params(state);
        if (params) fmt_sheet_params(key, *params);
        else key += "None";
    }
    return key;
}

void update_feature_preview(PartContext state, PreviewTarget target, FeatureDef definition) {
    std::string key = feature_preview_key(state, definition, target);
    std::optional<std::string> error;
    if (state.session.preview_source && state.session.preview_source->key == key) {
        error = state.session.preview_source->error;
    } else {
        state.session.preview_display().reset();  // its shape goes back to the kernel
    }
    state.session.preview_source = PreviewSource{std::move(key), std::move(error), std::move(definition), target};
    request_feature_preview(state);
}

void preview_new_feature(PartContext state, FeatureDef definition) {
    update_feature_preview(state, PreviewTarget{}, std::move(definition));
}

void request_feature_preview(PartContext state) {
    if (rebuild_outstanding_or_pending(state.session)) return;
    if (!state.session.preview_source || state.session.last_preview_key == state.session.preview_source->key) return;
    // A preview of another definition, or a level of detail, still running is not waited for: it
    // is stopped, and this one goes at once.
    state.session.preview_generations.give_up();
    state.session.lod_generations.give_up();
    const PreviewSource& source = *state.session.preview_source;
    PreviewRequest request;
    request.document = snapshot_rebuild_request(state.session.part);
    if (state.session.file_path) request.part_folder = state.session.file_path->parent_path();
    if (reads_sheet_params(source.definition) && preview_sheet_params(state))
        request.document.sheet_params = preview_sheet_params(state);
    request.feature = source.definition;
    request.generation = state.session.preview_generations.advance();
    request.job = state.session.preview_generations.job;
    request.deflection = state.session.lod_deflection;
    request.edge_deflection = request_edge_deflection(state.session.lod_edge_deflection, state.session.lod_deflection);
    if (source.target.existing) {
        request.edited_feature = source.target.feature;
    } else if (const OpenPageFacts page = part_questions().open_page(state.session.wings); page.draft()) {
        // Built as OK will add it, so that the rebuild after OK finds the preview's its own.
        request.new_feature = PreviewRequest::NewFeature{state.session.preview_feature_id, *page.draft_name};
    }
    state.session.last_preview_key = source.key;
    state.session.worker().submit_preview_request(std::move(request));
}

void cancel_feature_preview(DocumentSession& state) {
    state.preview_display().reset();
    state.preview_source.reset();
    state.last_preview_key.reset();
    state.preview_generations.give_up();
}

std::string running_preview_step(ConstPartContext state) {
    const GenerationPair& preview = state.session.preview_generations;
    std::string step = preview.job ? preview.job->progress().step : "";
    if (const OpenPageFacts page = part_questions().open_page(state.session.wings);
        page.new_command() && (step.empty() || step == "Preview"))
        step = *page.new_command_name;
    return step == "Preview" ? std::string() : step;
}

bool stop_running_preview(PartContext state) {
    GenerationPair& preview = state.session.preview_generations;
    if (!preview.outstanding()) return false;
    const std::string step = running_preview_step(state);
    // The page's values stay the ones last sent, so the preview is not asked for again until
    // one of them changes.
    preview.give_up();
    state.status_text = step.empty() ? std::string("Preview stopped; change a value to preview again.")
                                     : "Preview stopped at " + step + "; change a value to preview again.";
    return true;
}

void clear_preview_unavailable_status(PartContext state) {
    if (state.status_text.starts_with("Preview unavailable")) state.status_text = "Ready";
}

// ---- section view ----------------------------------------------------------------------------

SectionClipKey section_clip_key(const DocumentSession& state, ShapeHandle shape) {
    const double offset = state.section_offset == 0.0 ? 0.0 : state.section_offset;  // -0.0 counts as 0.0
    return SectionClipKey{shape, offset, static_cast<std::uint8_t>(state.section_plane), state.section_flip};
}

void reset_section_clip_cache(DocumentSession& state) {
    state.section_clip_generations.give_up();
    state.section_clip_cache().clear();  // releases the clipped shapes
    state.section_clip_pending.clear();
    state.section_status_text.reset();
}

void request_section_clip(DocumentSession& state) {
    if (!state.section_view_enabled) {
        if (state.section_clip_generations.outstanding() || !state.section_clip_cache().empty()) {
            reset_section_clip_cache(state);
        }
        return;
    }

    std::vector<SectionClipJob> jobs;
    std::set<SectionClipKey> current;
    for (const BodyEntry& body : state.rebuild_result().bodies) {
        if (!is_body_visible(state.part, body.body)) continue;
        SectionClipJob job;
        if (auto mesh = state.body_mesh_cache().find(body.key); mesh != state.body_mesh_cache().end())
            job.mesh = mesh->second;
        job.key = section_clip_key(state, body.shape);
        job.sweep_body = body_built_by_sweep(state, body);
        current.insert(job.key);
        jobs.push_back(std::move(job));
    }

    if (state.section_clip_generations.outstanding()) {
        for (const SectionClipKey& key : state.section_clip_pending) {
            if (!current.contains(key)) {
                state.section_clip_generations.give_up();
                break;
            }
        }
    }
    std::erase_if(state.section_clip_pending, [&](const SectionClipKey& key) { return !current.contains(key); });
    std::erase_if(state.section_clip_cache(), [&](const auto& entry) { return !current.contains(entry.first); });

    if (rebuild_outstanding_or_pending(state) || state.section_clip_generations.outstanding()) return;
    std::erase_if(jobs, [&](const SectionClipJob& job) {
        return state.section_clip_cache().contains(job.key) || state.section_clip_pending.contains(job.key);
    });
    if (jobs.empty()) return;

    SectionClipRequest request;
    request.generation = state.section_clip_generations.advance();
    request.job = state.section_clip_generations.job;
    for (const SectionClipJob& job : jobs) state.section_clip_pending.insert(job.key);
    request.jobs = std::move(jobs);
    state.worker().submit_section_clip_request(std::move(request));
}

void toggle_section_view(DocumentSession& state) {
    state.section_view_enabled = !state.section_view_enabled;
    if (!state.section_view_enabled) {
        state.section_drag_active = false;
        reset_section_clip_cache(state);
    } else {
        state.section_status_text.reset();
    }
}

// ---- repaint ---------------------------------------------------------------------------------

void attach_repaint_context(RepaintHandle& kept, DocumentSession& tab, RepaintHandle target) {
    kept = target;
    tab.worker().set_repaint_context(std::move(target));
}

void request_repaint(ConstPartContext state) {
    if (state.repaint_context) state.repaint_context->request_repaint();
}

void close_feature_command(PartContext state) {
    std::optional<std::string> key =
        state.session.preview_source ? std::optional(state.session.preview_source->key) : std::nullopt;
    cancel_feature_preview(state.session);
    state.last_closed_command_key = std::move(key);
    clear_preview_unavailable_status(state);
}

}  // namespace cad::ui
