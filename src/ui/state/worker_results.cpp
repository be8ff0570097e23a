#include "ui/state/worker_results.h"

#include <bit>

#include "cad_core/log.h"
#include "document/bodies.h"
#include "document/failure_advice.h"
#include "document/history.h"
#include "document/message_texts.h"
#include "document/pre_rebuild.h"
#include "document/rebuild_follow.h"
#include "document/rebuild_texts.h"
#include "geometry/reference_json.h"
#include "json/same_value.h"
#include "sketch/sketch_json.h"
#include "ui/state/part_questions.h"
#include "ui/state/requests.h"
#include "ui/state/selection.h"
#include "ui/state/session_results.h"
#include "ui/worker/rebuild_worker.h"

namespace cad::ui {

namespace {

// The frames the view takes to draw the meshes just applied and let go of the buffers of those
// they replace, before the free memory is handed back.
constexpr int kHeapTrimFrames = 2;

std::string summarised(const AppState& app, std::string_view text) {
    return app.hooks.selection_summary ? app.hooks.selection_summary(app.active_session().part, text)
                                       : std::string(text);
}

bool quiet_now(const AppState& app) { return status_line_held(app); }

// A feature's failure as the user reads it: names made readable, and the field to change where the
// kernel only says a size is infeasible.
std::string feature_failure_text(const AppState& app, const FeatureId& feature, std::string_view text) {
    std::string message = summarised(app, text);
    const FeatureNode* node = find_feature(app.active_session().part, feature);
    if (!node) return message;
    return with_failure_advice(std::move(message), node->name, node->def, app.active_session().part.units);
}

// The line a rebuild leaves. While a sketch is edited its errors name what the sketch feeds and
// count the rest: one line taken from the sketch leaves most of the part failing for a moment.
std::optional<std::string> rebuild_report_text(const AppState& app, const RebuildReport& report, bool quiet) {
    const bool sketching = app.active_session().editor_mode == EditorMode::Sketch ||
                           app.active_session().editor_mode == EditorMode::Sketch3d;
    if (sketching && app.active_session().active_sketch) {
        if (auto line =
                sketch_edit_rebuild_errors(app.active_session().part, report, *app.active_session().active_sketch))
            return line;
    }
    return worker_result_messages(app.active_session().part, report, quiet);
}

void apply_rebuild(AppState& app, RebuildResult result) {
    // The worker keeps the results these hints were rewritten for, whatever becomes of this
    // answer: the part takes them wherever it still holds the references as they were sent.
    apply_followed_references(app.active_session().part, result.report.followed_references);
    if (!app.active_session().rebuild_generations.is_current(result.generation)) return;

    // The document may have moved on while the rebuild ran: a sketch it rewrote was edited since.
    // A NaN in the sketch matches itself here: under the sketch's own ==, which follows IEEE-754,
    // every result would be stale and each would ask for the next rebuild, forever.
    for (const SketchUpdate& update : result.sketch_updates) {
        auto it = app.active_session().part.sketches.find(update.sketch);
        if (it == app.active_session().part.sketches.end() || !json::same_value(it->second.sketch, update.before)) {
            request_rebuild(app.active_session());
            return;
        }
    }
    app.active_session().rebuild_generations.settle(result.generation);

    for (SketchUpdate& update : result.sketch_updates) {
        app.active_session().part.sketches.at(update.sketch).sketch = std::move(update.after);
    }
    for (FeatureStateItem& item : result.feature_states) {
        if (auto* failed = std::get_if<feature_status::Error>(&item.status)) {
            failed->message = feature_failure_text(app, item.feature, failed->message);
        }
        if (FeatureNode* node = find_feature(app.active_session().part, item.feature))
            node->status = std::move(item.status);
    }
    app.active_session().part.features_to_rebuild = std::move(result.stale_features);
    app.active_session().part.sheet_bodies = std::move(result.sheet_bodies);
    app.active_session().part.surface_bodies = std::move(result.surface_bodies);
    app.active_session().part.curve_bodies = std::move(result.curve_bodies);
    app.active_session().part.bends = std::move(result.bends);

    PartRebuildResult kept;
    kept.bodies = std::move(result.bodies);
    kept.shapes = std::move(result.shapes);
    kept.cosmetic_thread_rings = std::move(result.cosmetic_thread_rings);
    kept.feature_results = std::move(result.feature_results);
    kept.meshes_by_feature = std::move(result.meshes_by_feature);
    kept.meshes_by_body = std::move(result.meshes_by_body);
    // Both caches hold this rebuild's meshes only: a body whose tessellation failed now must stay
    // undrawn (and unpicked), not show the mesh an earlier rebuild made for its feature.
    app.active_session().body_mesh_cache().clear();
    app.active_session().feature_mesh_cache().clear();
    for (BodyMeshItem& item : result.meshes) {
        kept.body_owners.insert_or_assign(item.key, item.owner);
        app.active_session().feature_mesh_cache().insert_or_assign(item.owner, item.mesh);
        app.active_session().body_mesh_cache().insert_or_assign(item.key, std::move(item.mesh));
    }
    app.active_session().rebuild_result() = std::move(kept);

    for (FeatureError& e : result.report.errors) e.message = feature_failure_text(app, e.feature, e.message);
    const RebuildReport& report = result.report;
    std::optional<Camera> fitted;
    const bool taken_in = app.active_session().fit_view_after_rebuild;
    if (app.active_session().fit_view_after_rebuild) {
        app.active_session().fit_view_after_rebuild = false;
        if (report.errors.empty() && report.equation_errors.empty() && app.hooks.fit_view_to_model) {
            app.hooks.fit_view_to_model(app);
            fitted = app.active_session().camera;
        }
    }
    if (result.refine_follows)
        app.active_session().mesh_refine = DocumentSession::PendingMeshRefine{result.generation, fitted};
    else if (taken_in) app.heap_trim_in_frames = kHeapTrimFrames;
    app.active_session().rebuild_errors.clear();
    for (const FeatureError& e : report.errors)
        app.active_session().rebuild_errors.push_back({e.feature, summarised(app, e.message)});
    app.active_session().rebuild_messages = named_rebuild_messages(app.active_session().part, report.equation_errors);
    app.active_session().rebuild_job_failed = false;
    app.active_session().rebuild_warnings.clear();
    for (const TableMessage& w : report.sheet_metal_warnings) {
        app.active_session().rebuild_warnings.push_back({w.feature, summarised(app, w.text)});
    }
    // A feature whose equation no longer evaluates (its global deleted) builds with the value it
    // had: the tree marks it, as the status line names it.
    if (!report.equation_errors.empty())
        for (FeatureMessage& w : failing_feature_equations(app.active_session().part))
            app.active_session().rebuild_warnings.push_back(std::move(w));
    app.active_session().sketch_diagnostics() = report.sketch_problems;

    // The rebuild's report shows when nothing else was said: the sentence of the edit that asked
    // for it, or one said while it ran, stays on the line. Errors are not hidden behind it: they
    // follow it, unless the sentence already tells of them ("… now report rebuild errors").
    // A text that only said the rebuild was asked for or runs ends with it: it is no sentence to
    // keep, whatever the bookkeeping says.
    const bool waiting_text =
        app.status_text == "Rebuilding\u2026" ||
        (!app.active_session().rebuild_wait_text.empty() && app.status_text == app.active_session().rebuild_wait_text);
    const bool spoke =
        !waiting_text && (app.active_session().rebuild_keeps_status || app.status_text != app.rebuild_status_seen);
    app.active_session().rebuild_keeps_status = false;
    app.active_session().rebuild_wait_text.clear();
    const bool failed = !report.errors.empty() || !report.equation_errors.empty();
    if (!spoke) {
        if (auto text = rebuild_report_text(app, report, quiet_now(app))) {
            app.status_text = std::move(*text);
        } else if (waiting_text) {
            app.status_text = "Ready";
        }
    } else if (failed && app.status_text.find("rebuild error") == std::string::npos) {
        if (auto text = rebuild_report_text(app, report, true)) app.status_text += " \u2014 " + *text;
    } else if (auto read_again = sources_read_again_text(app.active_session().part, report); read_again && !failed) {
        app.status_text += " \u2014 " + *read_again;
    }
    app.rebuild_status_seen = app.status_text;

    request_feature_preview(PartContext{app});  // a preview held back while the rebuild was outstanding
    request_repaint(ConstPartContext{app});
}

// The display meshes of the bodies the applied rebuild showed as drafts take their places.
void apply_mesh_refine(AppState& app, MeshRefineResult result) {
    if (!app.active_session().mesh_refine || app.active_session().mesh_refine->generation != result.generation) return;
    const std::optional<Camera> fitted = app.active_session().mesh_refine->fitted;
    app.active_session().mesh_refine.reset();
    PartRebuildResult& kept = app.active_session().rebuild_result();
    for (auto& [key, mesh] : result.meshes_by_body) kept.meshes_by_body.insert_or_assign(key, std::move(mesh));
    for (auto& [owner, mesh] : result.meshes_by_feature)
        kept.meshes_by_feature.insert_or_assign(owner, std::move(mesh));
    for (BodyMeshItem& item : result.meshes) {
        // A feature's mesh is that of its last body, which may have had no draft.
        if (result.meshes_by_feature.contains(item.owner))
            app.active_session().feature_mesh_cache().insert_or_assign(item.owner, item.mesh);
        app.active_session().body_mesh_cache().insert_or_assign(item.key, std::move(item.mesh));
    }
    // The fit was made on the drafts' bounds; the view not moved since is fitted to the meshes shown now.
    if (fitted && app.active_session().camera == *fitted && app.hooks.fit_view_to_model)
        app.hooks.fit_view_to_model(app);
    // A section view clipped the drafts.
    if (app.active_session().section_view_enabled) reset_section_clip_cache(app.active_session());
    // The part just taken in is complete: what the document it replaced left free goes back.
    app.heap_trim_in_frames = kHeapTrimFrames;
    request_repaint(ConstPartContext{app});
}

void apply_preview(AppState& app, PreviewResult result) {
    if (!app.active_session().preview_generations.is_current(result.generation)) return;  // its shape is released here
    app.active_session().preview_generations.settle(result.generation);

    const PreviewTarget target{result.edited_feature.has_value(), result.edited_feature.value_or(FeatureId{})};
    const bool matches =
        app.active_session().preview_source &&
        app.active_session().preview_source->key == feature_preview_key(ConstPartContext{app}, result.feature, target);

    std::optional<std::string> error;
    if (result.error) {
        const FeatureNode* edited = target.existing ? find_feature(app.active_session().part, target.feature) : nullptr;
        const OpenPageFacts page = part_questions().open_page(app.active_session().wings);
        const std::string name = edited ? edited->name : page.draft() ? *page.draft_name : std::string();
        error =
            with_failure_advice(summarised(app, *result.error), name, result.feature, app.active_session().part.units);
    }
    if (matches) app.active_session().preview_source->error = error;
    std::optional<std::string> shown = error;
    if (!shown && !result.report.errors.empty()) {
        const FeatureError& first = result.report.errors.front();
        shown = feature_failure_text(app, first.feature, first.message);
    }

    // A mesh comes only of a shape that built; the worker may keep that shape (an edit's preview).
    if (matches && result.mesh) {
        clear_preview_unavailable_status(PartContext{app});
        app.active_session().preview_display() =
            PreviewDisplay{std::move(result.feature), std::move(result.mesh), std::move(result.shape),
                           app.active_session().preview_feature_id, target};
    } else if (matches) {
        result.shape.reset();
        app.active_session().preview_display().reset();
        if (shown) app.status_text = "Preview unavailable: " + *shown;
    }
    // A result that does not match only raised the applied generation; its shape goes with it.

    request_feature_preview(PartContext{app});
    request_repaint(ConstPartContext{app});
}

void apply_lod(PartContext context, LodResult result) {
    if (!context.session.lod_generations.is_current(result.generation)) return;
    context.session.lod_generations.settle(result.generation);
    request_feature_preview(context);  // it may have waited for this retessellation

    PartRebuildResult& kept = context.session.rebuild_result();
    if (kept.bodies.empty() || !result.mesh) return;
    const BodyEntry& last = kept.bodies.back();
    const auto owner = kept.body_owners.find(last.key);
    if (owner == kept.body_owners.end()) return;
    log_target("ui::app_state")
        ->debug("LOD retessellation applied deflection={} triangles={} duration_ms={}", result.deflection,
                result.triangles, result.duration_ms);
    kept.meshes_by_body.insert_or_assign(last.key, *result.mesh);
    context.session.body_mesh_cache().insert_or_assign(last.key, result.mesh);
    kept.meshes_by_feature.insert_or_assign(owner->second, *result.mesh);
    context.session.feature_mesh_cache().insert_or_assign(owner->second, std::move(result.mesh));
    request_repaint(context);
}

void apply_section_clip(PartContext context, SectionClipResult result) {
    if (!context.session.section_clip_generations.is_current(result.generation)) return;  // shapes released here
    context.session.section_clip_generations.settle(result.generation);
    std::vector<std::string> problems;
    const SectionClipKey now = section_clip_key(context.session, ShapeHandle{});
    for (SectionClipOutcome& outcome : result.outcomes) {
        if (outcome.skipped_sweep) {
            problems.push_back("Section view skipped a sweep body (unsafe OCCT clip)");
            continue;
        }
        if (outcome.error) problems.push_back("Section view unavailable: " + *outcome.error);
        const SectionClipKey& key = outcome.key;
        bool current = context.session.section_view_enabled &&
                       std::bit_cast<std::uint64_t>(key.offset) == std::bit_cast<std::uint64_t>(now.offset) &&
                       key.plane == now.plane && key.flip == now.flip;
        std::optional<FeatureId> owner;
        if (current) {
            current = false;
            for (const BodyEntry& body : context.session.rebuild_result().bodies) {
                if (body.shape == key.shape) {
                    current = is_body_visible(context.session.part, body.body);
                    owner = body_owner(context.session, body);
                    break;
                }
            }
        }
        if (current && outcome.mesh) {
            // Replacing an older entry releases its shape. The kept vertices are the clip's as
            // long as it stands: made here once, not every frame.
            context.session.section_clip_cache().insert_or_assign(
                key, SectionClipCacheEntry{std::move(outcome.section_shape), std::move(outcome.mesh),
                                           owner ? section_vertex_points(context.session, *owner, key) : nullptr});
        }
    }
    context.session.section_status_text =
        problems.empty() ? std::nullopt : std::optional<std::string>(join_texts(problems, " | "));
    request_repaint(context);
    request_section_clip(context.session);
}

// A job that threw: give the request up so nothing waits for it, and say so.
void apply_failure(AppState& app, const WorkerFailure& failure) {
    switch (failure.kind) {
        case WorkerRequestKind::Rebuild: {
            if (!app.active_session().rebuild_generations.is_current(failure.generation)) return;
            app.active_session().rebuild_generations.settle(failure.generation);
            const std::string text = "background rebuild failed: " + failure.message;
            app.active_session().rebuild_messages = {text};
            app.active_session().rebuild_job_failed = true;
            app.status_text = "Rebuild errors \u2014 " + text;
            app.active_session().rebuild_keeps_status = false;
            app.rebuild_status_seen = app.status_text;
            request_feature_preview(PartContext{app});
            break;
        }
        case WorkerRequestKind::Preview:
            if (!app.active_session().preview_generations.is_current(failure.generation)) return;
            app.active_session().preview_generations.settle(failure.generation);
            if (app.active_session().preview_source) app.active_session().preview_source->error = failure.message;
            app.active_session().preview_display().reset();
            app.status_text = "Preview unavailable: " + failure.message;
            break;
        case WorkerRequestKind::Lod:
            if (!app.active_session().lod_generations.is_current(failure.generation)) return;
            app.active_session().lod_generations.settle(failure.generation);
            request_feature_preview(PartContext{app});
            break;
        case WorkerRequestKind::SectionClip:
            if (!app.active_session().section_clip_generations.is_current(failure.generation)) return;
            app.active_session().section_clip_generations.settle(failure.generation);
            app.active_session().section_status_text = "Section view unavailable: " + failure.message;
            break;
        case WorkerRequestKind::Shutdown:
        case WorkerRequestKind::Forget: break;
    }
    request_repaint(ConstPartContext{app});
}

// The thread itself stopped (outside any job): a new worker takes over, and what was in flight
// is asked again.
void replace_stopped_worker(PartContext context, const std::string& why) {
    log_target("ui::app_state")->error("rebuild worker replaced error={}", why);
    const bool rebuild_lost = context.session.rebuild_generations.outstanding();
    context.session.worker() = spawn_rebuild_worker(context.services);
    if (context.repaint_context) context.session.worker().set_repaint_context(context.repaint_context);
    context.session.rebuild_generations.give_up();
    context.session.mesh_refine.reset();
    context.session.preview_generations.give_up();
    context.session.last_preview_key.reset();
    context.session.lod_generations.give_up();
    context.session.section_clip_generations.give_up();
    context.session.section_clip_pending.clear();
    if (rebuild_lost) context.session.rebuild_pending = true;
}

}  // namespace

void apply_worker_results(AppState& app) {
    while (auto result = app.active_session().worker().try_recv_worker_result()) {
        std::visit(
            [&app](auto&& r) {
                using T = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<T, RebuildResult>) {
                    apply_rebuild(app, std::move(r));
                } else if constexpr (std::is_same_v<T, PreviewResult>) {
                    apply_preview(app, std::move(r));
                } else if constexpr (std::is_same_v<T, LodResult>) {
                    apply_lod(PartContext{app}, std::move(r));
                } else if constexpr (std::is_same_v<T, SectionClipResult>) {
                    apply_section_clip(PartContext{app}, std::move(r));
                } else if constexpr (std::is_same_v<T, MeshRefineResult>) {
                    apply_mesh_refine(app, std::move(r));
                } else {
                    apply_failure(app, r);
                }
            },
            std::move(*result));
    }
    if (auto why = app.active_session().worker().thread_failure()) replace_stopped_worker(PartContext{app}, *why);
}

}  // namespace cad::ui
