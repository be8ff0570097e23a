#include "ui/worker/worker_jobs.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "cad_core/job_control.h"
#include "cad_core/log.h"
#include "document/feature_deps.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/rebuild_release.h"
#include "document/rebuild_sources.h"
#include "document/rebuild_waves.h"
#include "viewport/camera.h"
#include "viewport/display_mesh_data.h"
#include "viewport/section_clip.h"

namespace cad::ui {

namespace {

auto worker_log() { return log_target("ui::rebuild_worker"); }

double elapsed_ms(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Threads are numbered in the order they first ask, for the log's ThreadId(n).
std::uint64_t this_thread_number() {
    static std::atomic<std::uint64_t> next{1};
    thread_local const std::uint64_t number = next.fetch_add(1);
    return number;
}

std::string this_thread_name() {
    char name[32] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || name[0] == '\0') return "rebuild-worker";
    return name;
}

// A draft mesh is this many times coarser than the display mesh: it is on screen for the time the
// display mesh takes, so its triangles need only suggest the curved faces.
constexpr double kDraftCoarseness = 8.0;

bool lent(const RebuildState& state, ShapeHandle shape) {
    return state.lent_shapes && state.lent_shapes->contains(shape);
}

// A preview's own shapes go back to the kernel, with the meshes made ahead of them; what it
// reused stays the cache's.
void release_preview_state(GeometryKernel& kernel, WorkerCache& cache, const RebuildState& state) {
    for (ShapeHandle shape : referenced_shapes(state))
        if (!lent(state, shape)) cache.display.by_shape.erase(shape);
    release_rebuild_state(kernel, state);
}

void release_kept_preview(GeometryKernel& kernel, WorkerCache& cache) {
    if (!cache.preview) return;
    release_preview_state(kernel, cache, cache.preview->state);
    cache.preview.reset();
}

// The display mesh of a body's shape, made ready to draw: the vertex lists and silhouette layout
// too, so that the frame that first shows the body only uploads them. Draft first when asked and
// the shape is slow to mesh (`drafted` then says so); none when the kernel cannot mesh it.
std::shared_ptr<const BodyMesh> display_mesh(GeometryKernel& kernel, ShapeHandle shape, double deflection,
                                             double edge_deflection, bool draft_first, bool& drafted,
                                             double& display_ms) {
    drafted = false;
    std::optional<BodyMesh> draft;
    if (draft_first) {
        auto made = kernel.tessellate_draft(shape, deflection * kDraftCoarseness, edge_deflection * kDraftCoarseness);
        if (made && *made) {
            draft = std::move(*made);
            drafted = true;
        }
    }
    auto mesh = draft ? KernelResult<BodyMesh>(std::move(*draft))
                      : kernel.tessellate_with_edge_deflection(shape, deflection, edge_deflection);
    if (!mesh) {
        worker_log()->debug("background tessellation unavailable error={}", mesh.error().to_string());
        drafted = false;
        return nullptr;
    }
    auto shared = std::make_shared<const BodyMesh>(std::move(*mesh));
    const auto display_start = std::chrono::steady_clock::now();
    prepare_display_mesh(shared);
    display_ms += elapsed_ms(display_start);
    return shared;
}

// What only a rebuild or an edit's bookkeeping writes into a document: no part of what was made.
void clear_run_time_state(Document& document) {
    for (FeatureNode& node : document.features) node.status = feature_status::Dirty{};
    document.features_to_rebuild.clear();
    document.deleted_feature_names = {};
}

// Whether `document` is the part `sent` holds, run-time state apart (set aside for the comparison
// and put back, so that no copy of the part is made).
bool same_part(Document& document, const Document& sent) {
    std::vector<FeatureStatus> statuses;
    statuses.reserve(document.features.size());
    for (FeatureNode& node : document.features) statuses.push_back(std::exchange(node.status, feature_status::Dirty{}));
    auto marked = std::exchange(document.features_to_rebuild, {});
    auto deleted = std::exchange(document.deleted_feature_names, {});
    const bool same = document == sent;
    for (std::size_t i = 0; i < statuses.size(); ++i) document.features[i].status = std::move(statuses[i]);
    document.features_to_rebuild = std::move(marked);
    document.deleted_feature_names = std::move(deleted);
    return same;
}

// The bounds of the meshes' finite positions; none when no position is finite.
struct MeshBounds {
    std::array<float, 3> lo{INFINITY, INFINITY, INFINITY};
    std::array<float, 3> hi{-INFINITY, -INFINITY, -INFINITY};
    void add(const BodyMesh& mesh) {
        for (const Vec3f& p : mesh.positions) {
            if (!(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))) continue;
            for (std::size_t i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], p[i]);
                hi[i] = std::max(hi[i], p[i]);
            }
        }
    }
    bool valid() const { return lo[0] <= hi[0]; }
    Vec3 min() const { return {lo[0], lo[1], lo[2]}; }
    Vec3 max() const { return {hi[0], hi[1], hi[2]}; }
    double diagonal() const { return norm(max() - min()); }
};

// The face and edge deflections the view asks for once it is fitted to the meshes sent (their
// bounds framed as the fit frames them, the level of detail sized on the last body's mesh, as
// the view sizes it); nothing when the meshes give no bounds.
std::optional<std::pair<double, double>> fitted_view_deflections(const RebuildRequest::FittedView& view,
                                                                 const std::vector<BodyMeshItem>& meshes,
                                                                 const BodyMesh* last_body) {
    MeshBounds all;
    for (const BodyMeshItem& item : meshes)
        if (item.mesh) all.add(*item.mesh);
    MeshBounds last;
    if (last_body) last.add(*last_body);
    if (!all.valid() || !last.valid() || !(view.height_px > 0)) return std::nullopt;
    Camera camera;
    if (std::isfinite(view.fov_y) && view.fov_y > 0) camera.fov_y = view.fov_y;
    camera_fit_bounds_aspect(camera, all.min(), all.max(), view.aspect);
    const double pixels = camera_pixels_per_unit(camera, view.height_px);
    const double face = lod_base_deflection(last.diagonal(), pixels);
    return std::pair{face, std::min(lod_deflection(last.diagonal(), pixels), face)};
}

}  // namespace

FeatureBuildResult JobFeatureBuilder::evaluate_feature(const FeatureBuildContext& context,
                                                       const FeatureNode& node) const {
    JobControl* job = current_job_place().job;
    if (job && !job->cancelled()) job->begin_step(node.name);
    FeatureBuildResult result = job && job->cancelled() ? std::unexpected(KernelError::stopped().to_cad_error())
                                                        : inner_->evaluate_feature(context, node);
    if (job && job->cancelled()) {
        std::lock_guard lock(mutex_);
        stopped_.push_back(node.id);
    }
    return result;
}

PlaneResolution JobFeatureBuilder::plane_resolution(const FeatureOutcomes& outcomes) const {
    return inner_->plane_resolution(outcomes);
}

std::vector<BendRecord> JobFeatureBuilder::converted_sheet_bends(const Document& document,
                                                                 const FeatureOutcomes& outcomes, std::size_t position,
                                                                 const FeatureNode& node,
                                                                 std::optional<double> allowance_override_mm) const {
    return inner_->converted_sheet_bends(document, outcomes, position, node, allowance_override_mm);
}

std::vector<FeatureId> JobFeatureBuilder::take_stopped() {
    std::lock_guard lock(mutex_);
    return std::exchange(stopped_, {});
}

std::size_t cache_shape_count(const WorkerCache& cache) {
    std::size_t count = referenced_shapes(cache.state).size();
    if (cache.preview)
        for (ShapeHandle shape : referenced_shapes(cache.preview->state))
            if (!lent(cache.preview->state, shape)) ++count;
    return count;
}

void release_worker_cache(GeometryKernel& kernel, WorkerCache& cache) {
    release_kept_preview(kernel, cache);
    release_rebuild_state(kernel, cache.state);
    cache = WorkerCache{};
}

// ---- rebuild ---------------------------------------------------------------------------------

RebuildResult run_rebuild_job(RebuildRequest request, GeometryKernel& kernel, const RebuildPartFunction& rebuild,
                              WorkerCache& cache) {
    const std::string thread_name = this_thread_name();
    const std::string thread_id = fmt::format("ThreadId({})", this_thread_number());
    worker_log()->info("background rebuild started generation={} thread_name={} thread_id={}", request.generation,
                       thread_name, thread_id);
    const auto start = std::chrono::steady_clock::now();
    Document document = std::move(request.document);

    // Sketches the rebuild may rewrite (driven by equations, linked to the model), as sent.
    std::vector<SketchId> watched;
    for (const auto& [id, equations] : document.dimension_equations) watched.push_back(id);
    for (const auto& [id, node] : document.sketches) {
        if ((!node.sketch.projected_sources.empty() || !node.sketch.vertex_links.empty()) &&
            std::find(watched.begin(), watched.end(), id) == watched.end()) {
            watched.push_back(id);
        }
    }
    std::vector<std::pair<SketchId, sketch::Sketch>> before;
    for (const SketchId& id : watched) {
        auto it = document.sketches.find(id);
        if (it != document.sketches.end()) before.emplace_back(id, it->second.sketch);
    }

    RebuildResult result;
    result.generation = request.generation;
    std::optional<WorkerCache::KeptPreview> kept = std::exchange(cache.preview, std::nullopt);
    // A file the part reads that changed since the preview read it is read again, not taken from
    // the preview.
    if (kept && (kept->state.part_folder != request.part_folder || !same_part(document, kept->sent) ||
                 sources_changed(document, request.part_folder, kept->state.source_stamps))) {
        release_preview_state(kernel, cache, kept->state);
        kept.reset();
    }
    if (kept) {
        // The preview rebuilt this very part on this cache a moment ago: its rebuild is this one.
        take_over_fork(kernel, cache.state, std::move(kept->state));
        cache.stopped_builds.clear();
        document = std::move(kept->built);
        result.report = std::move(kept->report);
        worker_log()->info("background rebuild took the preview's generation={}", request.generation);
    } else {
        cache.state.part_folder = std::move(request.part_folder);
        document.features_to_rebuild.insert(cache.stopped_builds.begin(), cache.stopped_builds.end());
        result.report = rebuild(document, kernel, cache.state);
    }
    // Nobody waits for a stopped rebuild's answer: the loop drops it.
    if (job_cancelled()) return result;
    cache.stopped_builds.clear();
    // The features the part no longer has (deleted, or another part taken into the tab) are never
    // reused: their results go, so that the cache holds this part's alone however many came and
    // went.
    if (const std::size_t dropped = release_absent_features(kernel, cache.state, document))
        worker_log()->info("background rebuild dropped the results of absent features count={}", dropped);

    result.feature_states.reserve(document.features.size());
    for (const FeatureNode& node : document.features) result.feature_states.push_back({node.id, node.status});
    result.stale_features = document.features_to_rebuild;

    // Tessellation pass. Both stores hold this pass's meshes alone: a feature that no longer
    // owns a body (deleted, merged into a later one, failed) keeps no mesh to send or to pick.
    // A body whose shape was meshed before at these deflections keeps that mesh.
    const double rebuild_ms = elapsed_ms(start);
    cache.meshes_by_body.clear();
    cache.state.meshes.clear();
    cache.refine.reset();
    WorkerCache::PendingRefine refine{request.generation, request.deflection, request.edge_deflection, {}};
    WorkerCache::DisplayMeshes display{request.deflection, request.edge_deflection, {}};
    const bool same_deflections =
        cache.display.deflection == request.deflection && cache.display.edge_deflection == request.edge_deflection;
    double display_ms = 0;
    std::size_t kept_meshes = 0;
    std::unordered_map<FeatureId, UuidBytes> last_of_owner;
    for (const BodyEntry& entry : cache.state.bodies) {
        const std::optional<FeatureId> owner = feature_owning_body(cache.state, document, entry.body);
        if (!owner) continue;
        std::shared_ptr<const BodyMesh> shared;
        bool drafted = false;
        if (const auto made = cache.display.by_shape.find(entry.shape);
            same_deflections && made != cache.display.by_shape.end()) {
            shared = made->second;
            ++kept_meshes;
        } else {
            shared = display_mesh(kernel, entry.shape, request.deflection, request.edge_deflection,
                                  request.draft_meshes_first, drafted, display_ms);
            if (!shared) continue;
        }
        // A draft is kept only until the display mesh that follows takes its place.
        if (drafted) refine.bodies.push_back({entry.key, *owner, entry.shape});
        else display.by_shape.insert_or_assign(entry.shape, shared);
        cache.meshes_by_body.insert_or_assign(entry.key, *shared);
        cache.state.meshes.insert_or_assign(*owner, *shared);
        result.meshes.push_back({entry.key, *owner, std::move(shared)});
        last_of_owner.insert_or_assign(*owner, entry.key);
    }
    cache.display = std::move(display);
    for (WorkerCache::PendingRefine::Body& body : refine.bodies) {
        const auto last = last_of_owner.find(body.owner);
        body.names_feature = last != last_of_owner.end() && last->second == body.key;
    }
    const double mesh_ms = elapsed_ms(start) - rebuild_ms - display_ms;
    worker_log()->info(
        "background rebuild completed generation={} thread_name={} thread_id={} duration_ms={} "
        "rebuild_ms={} mesh_ms={} display_ms={} bodies={} drafts={} meshes_kept={}",
        request.generation, thread_name, thread_id, elapsed_ms(start), rebuild_ms, mesh_ms, display_ms,
        result.meshes.size(), refine.bodies.size(), kept_meshes);
    result.refine_follows = !refine.bodies.empty();
    if (result.refine_follows && request.fitted_view) {
        const auto last = cache.state.bodies.empty() ? cache.meshes_by_body.end()
                                                     : cache.meshes_by_body.find(cache.state.bodies.back().key);
        const auto fitted = fitted_view_deflections(*request.fitted_view, result.meshes,
                                                    last == cache.meshes_by_body.end() ? nullptr : &last->second);
        // The view keeps a mesh made within a factor of two of the detail it asks for.
        if (fitted && !(fitted->first > 0.5 * refine.deflection && fitted->first < 2.0 * refine.deflection)) {
            std::tie(refine.deflection, refine.edge_deflection) = *fitted;
            // The display meshes kept for the next rebuild are those of the view it will ask with.
            cache.display = WorkerCache::DisplayMeshes{refine.deflection, refine.edge_deflection, {}};
            worker_log()->info(
                "display meshes follow for the fitted view generation={} deflection={} "
                "edge_deflection={}",
                request.generation, refine.deflection, refine.edge_deflection);
        }
    }
    if (result.refine_follows) cache.refine = std::move(refine);

    for (auto& [id, sent] : before) {
        auto it = document.sketches.find(id);
        if (it == document.sketches.end()) continue;
        result.sketch_updates.push_back({id, std::move(sent), it->second.sketch});
    }
    result.sheet_bodies = document.sheet_bodies;
    result.surface_bodies = document.surface_bodies;
    result.curve_bodies = document.curve_bodies;
    result.bends = document.bends;
    result.bodies = cache.state.bodies;
    result.shapes = cache.state.body_shapes;
    result.cosmetic_thread_rings = cache.state.cosmetic_thread_rings;
    result.feature_results = cache.state.outcomes;
    result.meshes_by_feature = cache.state.meshes;
    result.meshes_by_body = cache.meshes_by_body;
    result.generation = request.generation;
    return result;
}

MeshRefineResult run_mesh_refine_job(GeometryKernel& kernel, WorkerCache& cache) {
    MeshRefineResult result;
    if (!cache.refine) return result;
    const WorkerCache::PendingRefine refine = std::move(*cache.refine);
    cache.refine.reset();
    result.generation = refine.generation;
    const auto start = std::chrono::steady_clock::now();
    for (const WorkerCache::PendingRefine::Body& body : refine.bodies) {
        if (job_cancelled()) break;
        bool drafted = false;
        double display_ms = 0;
        auto shared =
            display_mesh(kernel, body.shape, refine.deflection, refine.edge_deflection, false, drafted, display_ms);
        if (!shared) continue;
        if (cache.display.deflection == refine.deflection && cache.display.edge_deflection == refine.edge_deflection)
            cache.display.by_shape.insert_or_assign(body.shape, shared);
        result.meshes_by_body.insert_or_assign(body.key, *shared);
        cache.meshes_by_body.insert_or_assign(body.key, *shared);
        if (body.names_feature) {
            result.meshes_by_feature.insert_or_assign(body.owner, *shared);
            cache.state.meshes.insert_or_assign(body.owner, *shared);
        }
        result.meshes.push_back({body.key, body.owner, std::move(shared)});
    }
    worker_log()->info("display meshes refined generation={} bodies={} duration_ms={}", refine.generation,
                       result.meshes.size(), elapsed_ms(start));
    return result;
}

// ---- preview ---------------------------------------------------------------------------------

PreviewResult run_preview_job(PreviewRequest request, const std::shared_ptr<GeometryKernel>& kernel,
                              const RebuildPartFunction& rebuild, WorkerCache& cache) {
    const auto start = std::chrono::steady_clock::now();
    release_kept_preview(*kernel, cache);
    Document document = std::move(request.document);
    FeatureId target;
    FeatureNode* edited = request.edited_feature ? find_feature(document, *request.edited_feature) : nullptr;
    // The part an OK will ask to rebuild, when it is accepted as previewed.
    std::optional<Document> sent;
    if (edited) {
        edited->def = request.feature;
        target = edited->id;
        invalidate_features_from(document, target);
        sent = document;
        clear_run_time_state(*sent);
    } else if (request.new_feature && !find_feature(document, request.new_feature->id)) {
        target = add_feature_node(document, request.new_feature->name, request.feature,
                                  feature_sketch_ids(request.feature), request.new_feature->id);
        sent = document;
        clear_run_time_state(*sent);
    } else {
        target = insert_feature_node(document, "Preview", request.feature);
    }
    // As the rebuild that follows would: on the cache, building again what a stopped rebuild left.
    document.features_to_rebuild.insert(cache.stopped_builds.begin(), cache.stopped_builds.end());
    RebuildState fork = fork_rebuild_state(cache.state);
    fork.part_folder = std::move(request.part_folder);
    PreviewResult result;
    try {
        result.report = rebuild(document, *kernel, fork);
    } catch (...) {
        release_rebuild_state(*kernel, fork);
        throw;
    }
    if (job_cancelled()) {
        release_rebuild_state(*kernel, fork);
        result.generation = request.generation;
        return result;
    }

    const FeatureNode* node = find_feature(document, target);
    if (node) {
        if (const auto* failed = std::get_if<feature_status::Error>(&node->status)) result.error = failed->message;
    }
    std::optional<ShapeHandle> shape;
    if (auto it = fork.outcomes.find(target); it != fork.outcomes.end()) {
        result.body = it->second.body_id;
        if (node && std::holds_alternative<feature_status::Ok>(node->status)) shape = it->second.body;
    }
    // Kept whole, unlike a preview that only shows: the shape stays the kept rebuild's, and the
    // result carries its mesh alone, which is all the view draws of a preview. A shape the cache
    // lent (a feature that passes its body on) stays the cache's.
    const bool keep = shape && sent;
    if (keep) {
        if (cache.display.deflection != request.deflection || cache.display.edge_deflection != request.edge_deflection)
            cache.display = WorkerCache::DisplayMeshes{request.deflection, request.edge_deflection, {}};
        cache.preview = WorkerCache::KeptPreview{std::move(*sent), std::move(document), std::move(fork), result.report};
    } else {
        release_rebuild_state(*kernel, fork, shape);
        // Own the shape first so that it is released even if tessellation throws.
        if (shape && !lent(fork, *shape)) result.shape = OwnedShape(kernel, *shape);
    }
    if (shape) {
        if (auto mesh = kernel->tessellate(*shape, 0.1)) {
            result.mesh = std::make_shared<const BodyMesh>(std::move(*mesh));
        }
    }
    worker_log()->info(
        "background preview completed generation={} duration_ms={} success={} executed={} skipped={} kept={}",
        request.generation, elapsed_ms(start), shape.has_value() && result.mesh != nullptr, result.report.executed,
        result.report.skipped, keep);
    result.feature = std::move(request.feature);
    result.generation = request.generation;
    result.edited_feature = request.edited_feature;
    return result;
}

void mesh_kept_preview(GeometryKernel& kernel, WorkerCache& cache) {
    if (!cache.preview) return;
    const WorkerCache::KeptPreview& kept = *cache.preview;
    const auto start = std::chrono::steady_clock::now();
    std::size_t made = 0;
    double display_ms = 0;
    for (const BodyEntry& entry : kept.state.bodies) {
        if (job_cancelled()) break;
        if (cache.display.by_shape.contains(entry.shape)) continue;
        if (!feature_owning_body(kept.state, kept.built, entry.body)) continue;
        bool drafted = false;
        auto mesh = display_mesh(kernel, entry.shape, cache.display.deflection, cache.display.edge_deflection, false,
                                 drafted, display_ms);
        if (!mesh) break;
        cache.display.by_shape.insert_or_assign(entry.shape, std::move(mesh));
        ++made;
    }
    worker_log()->info("preview meshed ahead bodies={} duration_ms={}", made, elapsed_ms(start));
}

// ---- level of detail -------------------------------------------------------------------------

LodResult run_lod_job(const LodRequest& request, GeometryKernel& kernel) {
    const auto start = std::chrono::steady_clock::now();
    LodResult result;
    result.generation = request.generation;
    result.deflection = request.deflection;
    std::uint64_t edge_points = 0;
    if (auto mesh =
            kernel.tessellate_with_edge_deflection(request.shape, request.deflection, request.edge_deflection)) {
        result.triangles = mesh->indices.size() / 3;
        for (const EdgePolyline& edge : mesh->edges) edge_points += edge.points.size();
        result.mesh = std::make_shared<const BodyMesh>(std::move(*mesh));
        prepare_display_mesh(result.mesh);
    }
    result.duration_ms = elapsed_ms(start);
    worker_log()->debug(
        "LOD retessellation completed generation={} deflection={} edge_deflection={} triangles={} edge_points={} "
        "duration_ms={}",
        request.generation, request.deflection, request.edge_deflection, result.triangles, edge_points,
        result.duration_ms);
    return result;
}

// ---- section clip ----------------------------------------------------------------------------

Plane section_clip_plane(std::uint8_t plane, double offset) {
    Plane p;
    switch (plane) {
        case 1:
            p.x_axis = {0, 1, 0};
            p.y_axis = {0, 0, 1};
            break;
        case 2:
            p.x_axis = {1, 0, 0};
            p.y_axis = {0, 0, 1};
            break;
        default:
            p.x_axis = {1, 0, 0};
            p.y_axis = {0, 1, 0};
            break;
    }
    p.origin = p.normal() * offset;
    return p;
}

SectionClipResult run_section_clip_job(SectionClipRequest request, const std::shared_ptr<GeometryKernel>& kernel) {
    SectionClipResult result;
    result.generation = request.generation;
    result.outcomes.reserve(request.jobs.size());
    for (SectionClipJob& job : request.jobs) {
        // Given up (the plane moved on): the bodies after this one are not clipped.
        if (job_cancelled()) break;
        SectionClipOutcome outcome;
        outcome.key = job.key;
        const Plane plane = section_clip_plane(job.key.plane, job.key.offset);
        if (job.sweep_body) {
            outcome.skipped = true;
            outcome.skipped_sweep = true;
        } else if (job.mesh_only) {
            if (job.mesh) {
                outcome.mesh = std::make_shared<const BodyMesh>(clip_mesh_by_plane(*job.mesh, plane, job.key.flip));
            } else {
                outcome.skipped = true;
            }
        } else if (auto cut = kernel->section_cut_with_report(job.key.shape, plane, !job.key.flip)) {
            OwnedShape section(kernel, cut->result);
            // The cut is a shape of its own, numbered its own way: its mesh is told in the body's
            // numbering, so that what is picked, highlighted or tinted on it is the body's.
            auto mesh = kernel->tessellate(cut->result, 0.1);
            if (mesh) {
                outcome.section_shape = std::move(section);
                outcome.mesh =
                    std::make_shared<const BodyMesh>(section_mesh_in_body_numbering(std::move(*mesh), cut->body));
            } else {
                outcome.error = mesh.error().to_string();  // `section` releases the cut on the way out
            }
        } else if (job.mesh && !job_cancelled()) {
            outcome.mesh = std::make_shared<const BodyMesh>(clip_mesh_by_plane(*job.mesh, plane, job.key.flip));
        } else {
            outcome.error = cut.error().to_string();
        }
        job.mesh.reset();
        result.outcomes.push_back(std::move(outcome));
    }
    return result;
}

}  // namespace cad::ui
