/*
 * Runs geometry jobs on a thread of their own. Requests go into a mailbox with two slots, where a
 * newer one displaces a waiting one; the loop takes them one at a time, and each result is queued
 * in the channel before a repaint is asked for. The last rebuild's state stays in a cache that
 * just the worker thread uses, so it has no lock, while the mailbox, the channel and the repaint
 * target each guard themselves with a mutex. Kernel shapes must be released by hand: the cache's
 * by the loop, a result's by its `OwnedShape`. Shutdown sends a request, joins the thread and then
 * closes the channel.
 */
#include "ui/rebuild_worker.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <tuple>
#include <unordered_set>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "cad_core/log.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "geometry/reference_resolve.h"
#include "viewport/section_clip.h"

namespace cad::ui {

// ---- OwnedShape ------------------------------------------------------------------------------

OwnedShape& OwnedShape::operator=(OwnedShape&& other) noexcept {
    // Without this test a self-move would release the shape and then take over nothing.
    if (this != &other) {
        reset();
        kernel_ = std::move(other.kernel_);
        // A moved-from optional still holds its value, so the other side is emptied explicitly;
        // otherwise both objects would release the same handle.
        handle_ = std::exchange(other.handle_, std::nullopt);
    }
    return *this;
}

// The handle is released while `kernel_` still keeps the kernel alive, and the kernel is let go
// last. A second call finds nothing to release.
void OwnedShape::reset() {
    if (handle_ && kernel_) kernel_->release_shape(*handle_);
    handle_.reset();
    kernel_.reset();
}

// ---- requests and results --------------------------------------------------------------------

namespace {

// Offsets are compared as bit patterns, which gives a consistent order even for NaN. The price is
// that 0.0 and -0.0 are different keys and that the order is not numeric: -1.0 sorts after 1.0,
// because the sign is the highest bit.
std::uint64_t offset_bits(double offset) { return std::bit_cast<std::uint64_t>(offset); }

}  // namespace

bool operator==(const SectionClipKey& a, const SectionClipKey& b) {
    return a.shape == b.shape && offset_bits(a.offset) == offset_bits(b.offset) && a.plane == b.plane &&
           a.flip == b.flip;
}

// Has to use the same four fields and the same offset bits as the equality above, so that two keys
// of which neither is less are exactly the equal ones.
bool operator<(const SectionClipKey& a, const SectionClipKey& b) {
    return std::tuple(a.shape, offset_bits(a.offset), a.plane, a.flip) <
           std::tuple(b.shape, offset_bits(b.offset), b.plane, b.flip);
}

// The cast holds only while the enumerators stand in the same order as the alternatives of
// `WorkerRequest`; a new kind of request must be added at the same place in both.
WorkerRequestKind request_kind(const WorkerRequest& request) { return static_cast<WorkerRequestKind>(request.index()); }

std::uint64_t result_generation(const WorkerResult& result) {
    return std::visit([](const auto& r) { return r.generation; }, result);
}

// Plane 1 spans Y and Z, plane 2 spans X and Z, and any other number gives X and Y.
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
    // The offset runs along the plane's own normal, which follows from the axes chosen above. A
    // negative offset puts the plane on the other side of the world origin.
    p.origin = p.normal() * offset;
    return p;
}

// ---- mailbox ---------------------------------------------------------------------------------

namespace {

bool is_section_clip(const std::optional<WorkerRequest>& slot) {
    return slot && std::holds_alternative<SectionClipRequest>(*slot);
}

}  // namespace

// Takes every request that is not a section clip, shutdown included. Slot A is served first; slot
// B only ever holds a section clip. The newest request takes slot A whatever kind was waiting
// there, so one that has not started yet is dropped, while a waiting clip is kept. Example: with a
// clip in A, a rebuild moves the clip to B and takes A; a second rebuild then replaces the first
// and leaves B alone.
void WorkerMailbox::submit_rebuild_request(WorkerRequest request) {
    // Displaced requests are released after the lock is let go: a document copy can be large.
    std::optional<WorkerRequest> displaced;
    {
        std::lock_guard lock(mutex_);
        if (is_section_clip(slot_a_)) {
            displaced = std::exchange(slot_b_, std::move(slot_a_));
        } else {
            displaced = std::move(slot_a_);
        }
        slot_a_ = std::move(request);
        wakeup_.notify_one();
    }
}

// At most one section clip waits at a time: a new one replaces the old wherever it sits, and it
// goes behind other work instead of displacing it.
void WorkerMailbox::submit_section_clip_request(SectionClipRequest request) {
    std::optional<WorkerRequest> displaced;
    {
        std::lock_guard lock(mutex_);
        if (is_section_clip(slot_a_)) {
            displaced = std::exchange(slot_a_, WorkerRequest(std::move(request)));
        } else if (slot_a_) {
            displaced = std::exchange(slot_b_, WorkerRequest(std::move(request)));
        } else if (!slot_b_) {
            slot_a_ = WorkerRequest(std::move(request));
        } else {
            // Slot A is free but an older clip still waits in B. Putting the new one in A would
            // let the older clip run after it, so it replaces the old one in place.
            displaced = std::exchange(slot_b_, WorkerRequest(std::move(request)));
        }
        wakeup_.notify_one();
    }
}

// Blocks until there is a request. The slots are looked at before the first wait and again after
// each wake-up, so a request left earlier is not missed and a spurious wake-up does no harm. The
// slot is reset by hand because moving out of an optional does not empty it.
WorkerRequest WorkerMailbox::take() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (slot_a_) {
            WorkerRequest r = std::move(*slot_a_);
            slot_a_.reset();
            return r;
        }
        if (slot_b_) {
            WorkerRequest r = std::move(*slot_b_);
            slot_b_.reset();
            return r;
        }
        wakeup_.wait(lock);
    }
}

// A snapshot: the worker may take either request as soon as the lock is let go.
std::pair<std::optional<WorkerRequestKind>, std::optional<WorkerRequestKind>> WorkerMailbox::pending() const {
    std::lock_guard lock(mutex_);
    std::optional<WorkerRequestKind> a, b;
    if (slot_a_) a = request_kind(*slot_a_);
    if (slot_b_) b = request_kind(*slot_b_);
    return {a, b};
}

// ---- repaint and channel ---------------------------------------------------------------------

void RepaintContext::set(RepaintHandle target) {
    // Declared outside the locked block so that the replaced target is let go after the mutex is
    // free.
    RepaintHandle old;
    {
        std::lock_guard lock(mutex_);
        old = std::exchange(target_, std::move(target));
    }
}

// The target is called under the lock, so once `set` has returned the replaced target gets no
// further call from here. In turn, `request_repaint` must not come back into this object.
void RepaintContext::notify() {
    std::lock_guard lock(mutex_);
    if (target_) target_->request_repaint();
}

std::optional<WorkerResult> ResultChannel::send(WorkerResult result) {
    std::lock_guard lock(mutex_);
    // With the receiver closed, the result goes back to the sender, so the shapes it owns are
    // released outside this lock.
    if (!receiver_open_) return result;
    queue_.push_back(std::move(result));
    return std::nullopt;
}

std::optional<WorkerResult> ResultChannel::try_recv() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    WorkerResult r = std::move(queue_.front());
    queue_.pop_front();
    return r;
}

// The flag and the queue change under one lock: a result is either in the returned queue or
// refused by `send`, never stranded in between. The caller destroys what is returned, again
// outside the lock.
std::deque<WorkerResult> ResultChannel::close_receiver() {
    std::lock_guard lock(mutex_);
    receiver_open_ = false;
    return std::exchange(queue_, {});
}

// ---- the loop --------------------------------------------------------------------------------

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
    // Falls back to a fixed name when the system gives none or an empty one, so the log field is
    // never blank.
    char name[32] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || name[0] == '\0') return "rebuild-worker";
    return name;
}

// Releases each handle once, remembering what it released.
class ShapeReleaser {
public:
    explicit ShapeReleaser(GeometryKernel& kernel) : kernel_(kernel) {}
    // Must be called before `release_state`; marking a handle afterwards does not bring it back.
    void keep(ShapeHandle h) { released_.insert(h); }  // never released by this releaser
    void release(ShapeHandle h) {
        // The same handle can be listed under an outcome, the body shapes and the body entries.
        // Just the first insert reports true, so the kernel gets one release for each handle.
        if (released_.insert(h).second) kernel_.release_shape(h);
    }
    void release(const std::optional<ShapeHandle>& h) {
        if (h) release(*h);
    }
    // Every shape a rebuild state refers to.
    void release_state(const RebuildState& state) {
        for (const auto& [id, outcome] : state.outcomes) {
            release(outcome.body);
            for (ShapeHandle h : outcome.extra_shapes) release(h);
        }
        for (ShapeHandle h : state.body_shapes) release(h);
        for (const BodyEntry& entry : state.bodies) release(entry.shape);
    }

private:
    GeometryKernel& kernel_;
    std::unordered_set<ShapeHandle> released_;
};

// What survives from one rebuild to the next. The state holds plain handles, so overwriting or
// destroying it frees nothing in the kernel; `release_cache` has to run first.
struct WorkerCache {
    RebuildState state = new_rebuild_state();
    std::unordered_map<UuidBytes, BodyMesh, UuidBytesHash> meshes_by_body;
};

// Built on the thread that starts the worker, then run on the worker thread alone. A job is
// finished, and its result sent, before the next request is taken.
class WorkerLoop {
public:
    WorkerLoop(std::shared_ptr<WorkerMailbox> mailbox, std::shared_ptr<ResultChannel> channel,
               std::shared_ptr<GeometryKernel> kernel, std::shared_ptr<RepaintContext> repaint,
               RebuildPartFunction rebuild)
        : mailbox_(std::move(mailbox)),
          channel_(std::move(channel)),
          kernel_(std::move(kernel)),
          repaint_(std::move(repaint)),
          rebuild_(std::move(rebuild)) {}

    void run() {
        for (;;) {
            WorkerRequest request = mailbox_->take();
            if (std::holds_alternative<ShutdownRequest>(request)) break;
            // Kind and generation are read now because the request is moved into the job, and a
            // failure still has to say which request it answers.
            const WorkerRequestKind kind = request_kind(request);
            const std::uint64_t generation = generation_of(request);
            std::optional<WorkerResult> result;
            // An exception becomes a failure result, so one bad job does not end the thread and
            // later requests are still served.
            try {
                result = run_job(std::move(request));
            } catch (const std::exception& e) {
                result = job_failed(kind, generation, e.what());
            } catch (...) {
                result = job_failed(kind, generation, "unknown exception");
            }
            // A result handed back because nobody receives any more is dropped here; its owned
            // shapes release themselves.
            if (result) (void)channel_->send(std::move(*result));
            // Comes after the send, so that the frame it asks for can already find the result in
            // the channel.
            repaint_->notify();
        }
        // The tab is closing: nothing can reuse the cache, so its shapes go back to the kernel.
        release_cache();
    }

private:
    // Indexes follow the order of the variant's alternatives: the first two are held through a
    // pointer, the next two by value. A shutdown has no generation and gives 0.
    static std::uint64_t generation_of(const WorkerRequest& request) {
        switch (request.index()) {
            case 0: return std::get<0>(request)->generation;
            case 1: return std::get<1>(request)->generation;
            case 2: return std::get<2>(request).generation;
            case 3: return std::get<3>(request).generation;
            default: return 0;
        }
    }

    WorkerResult job_failed(WorkerRequestKind kind, std::uint64_t generation, std::string_view what) {
        worker_log()->error("background job failed kind={} generation={} error={}", static_cast<int>(kind), generation,
                            what);
        // Just the rebuild job writes to the cache; a failed preview, LOD or clip job leaves it as
        // it was.
        if (kind == WorkerRequestKind::Rebuild) {
            // The cache may be half updated: start the next rebuild from nothing.
            release_cache();
            cache_ = WorkerCache{};
        }
        return WorkerFailure{kind, generation, std::string(what)};
    }

    // Releases the shapes first, while the state still lists them, then puts an empty cache in
    // place.
    void release_cache() {
        ShapeReleaser releaser(*kernel_);
        releaser.release_state(cache_.state);
        cache_ = WorkerCache{};
    }

    std::optional<WorkerResult> run_job(WorkerRequest request) {
        switch (request.index()) {
            case 0: return rebuild_job(std::move(*std::get<0>(request)));
            case 1: return preview_job(std::move(*std::get<1>(request)));
            case 2: return lod_job(std::get<2>(request));
            case 3: return section_clip_job(std::move(std::get<3>(request)));
            default: return std::nullopt;
        }
    }

    WorkerResult rebuild_job(RebuildRequest request) {
        const std::string thread_name = this_thread_name();
        const std::string thread_id = fmt::format("ThreadId({})", this_thread_number());
        worker_log()->info("background rebuild started generation={} thread_name={} thread_id={}", request.generation,
                           thread_name, thread_id);
        const auto start = std::chrono::steady_clock::now();
        // The rebuild changes this document, which is the worker's own. It is not sent back; the
        // parts the receiver needs are copied into the result further down.
        Document document = std::move(request.document);

        // Sketches the rebuild may rewrite (driven by equations, linked to the model), as sent.
        std::vector<SketchId> watched;
        for (const auto& [id, equations] : document.dimension_equations) watched.push_back(id);
        for (const auto& [id, node] : document.sketches) {
            // A sketch that has equations and is also linked to the model is already in the list,
            // and a second entry would report its update twice.
            if ((!node.sketch.projected_sources.empty() || !node.sketch.vertex_links.empty()) &&
                std::find(watched.begin(), watched.end(), id) == watched.end()) {
                watched.push_back(id);
            }
        }
        // Copied before the rebuild runs, since it may overwrite the sketches in place.
        std::vector<std::pair<SketchId, sketch::Sketch>> before;
        for (const SketchId& id : watched) {
            auto it = document.sketches.find(id);
            if (it != document.sketches.end()) before.emplace_back(id, it->second.sketch);
        }

        RebuildResult result;
        // The previous rebuild's state goes in and is updated in place. If this throws, the state
        // may be half changed, which is why a failed rebuild drops the cache.
        result.report = rebuild_(document, *kernel_, cache_.state);

        result.feature_states.reserve(document.features.size());
        for (const FeatureNode& node : document.features) result.feature_states.push_back({node.id, node.status});
        result.stale_features = document.features_to_rebuild;

        // Tessellation pass.
        cache_.meshes_by_body.clear();
        for (const BodyEntry& entry : cache_.state.bodies) {
            // A body that no feature owns gets no mesh, since the entries below need an owner.
            const std::optional<FeatureId> owner = feature_owning_body(cache_.state, document, entry.body);
            if (!owner) continue;
            auto mesh =
                kernel_->tessellate_with_edge_deflection(entry.shape, request.deflection, request.edge_deflection);
            if (!mesh) {
                worker_log()->debug("background tessellation unavailable error={}", mesh.error().to_string());
                // One body that cannot be tessellated does not fail the rebuild: it is still
                // listed in `bodies`, without an entry in `meshes`.
                continue;
            }
            result.meshes.push_back({entry.key, *owner, std::make_shared<const BodyMesh>(*mesh)});
            cache_.meshes_by_body.insert_or_assign(entry.key, *mesh);
            // The mesh is moved here, so this has to stay the last use of it. This map is keyed by
            // feature: if one feature owns two bodies, `result.meshes` gets two entries but this
            // map keeps only the later mesh.
            cache_.state.meshes.insert_or_assign(*owner, std::move(*mesh));
        }
        worker_log()->info(
            "background rebuild completed generation={} thread_name={} thread_id={} duration_ms={} bodies={}",
            request.generation, thread_name, thread_id, elapsed_ms(start), result.meshes.size());

        for (auto& [id, sent] : before) {
            auto it = document.sketches.find(id);
            if (it == document.sketches.end()) continue;
            // Carries the sketch as sent beside the rebuilt one, whether or not they differ, so
            // the receiver can tell what the rebuild changed. Watched sketches that no longer
            // exist are left out.
            result.sketch_updates.push_back({id, std::move(sent), it->second.sketch});
        }
        result.sheet_bodies = document.sheet_bodies;
        result.bends = document.bends;
        // Copies, because the cache needs its state for the next rebuild. The shape handles in
        // them still belong to the cache: the receiver must not release them.
        result.bodies = cache_.state.bodies;
        result.shapes = cache_.state.body_shapes;
        result.cosmetic_thread_rings = cache_.state.cosmetic_thread_rings;
        result.feature_results = cache_.state.outcomes;
        result.meshes_by_feature = cache_.state.meshes;
        result.meshes_by_body = cache_.meshes_by_body;
        result.generation = request.generation;
        return result;
    }

    // Builds the feature in its own document and a fresh state, so neither the cache nor the last
    // rebuild's shapes are touched. Everything built on the way is released again except the
    // previewed feature's body.
    WorkerResult preview_job(PreviewRequest request) {
        const auto start = std::chrono::steady_clock::now();
        Document document = std::move(request.document);
        FeatureId target;
        // Without an edited feature, or with one the document no longer has, the definition is
        // added as a new feature instead.
        FeatureNode* edited = request.edited_feature ? find_feature(document, *request.edited_feature) : nullptr;
        if (edited) {
            edited->def = request.feature;
            target = edited->id;
            // The changed feature and those after it are marked again, so the rebuild does not go
            // by their earlier status.
            invalidate_features_from(document, target);
        } else {
            target = insert_feature_node(document, "Preview", request.feature);
        }

        RebuildState fresh = new_rebuild_state();
        ShapeReleaser releaser(*kernel_);
        PreviewResult result;
        try {
            result.report = rebuild_(document, *kernel_, fresh);
        } catch (...) {
            // Nothing else knows the handles in `fresh`; without this they would stay in the
            // kernel after a failed preview.
            releaser.release_state(fresh);
            throw;
        }

        const FeatureNode* node = find_feature(document, target);
        if (node) {
            if (const auto* failed = std::get_if<feature_status::Error>(&node->status)) result.error = failed->message;
        }
        std::optional<ShapeHandle> shape;
        if (auto it = fresh.outcomes.find(target); it != fresh.outcomes.end()) {
            result.body = it->second.body_id;
            // A body is handed on only when its feature ended as Ok. With any other status it is
            // released along with the rest.
            if (node && std::holds_alternative<feature_status::Ok>(node->status)) shape = it->second.body;
        }
        // Order matters: the handle is marked as kept before the state that also lists it is
        // released.
        if (shape) releaser.keep(*shape);
        releaser.release_state(fresh);

        if (shape) {
            // Own the shape first so that it is released even if tessellation throws.
            result.shape = OwnedShape(kernel_, *shape);
            // If tessellation fails, the result still carries the shape but no mesh, and the log
            // line below reports success as false.
            if (auto mesh = kernel_->tessellate(*shape, 0.1)) {
                result.mesh = std::make_shared<const BodyMesh>(std::move(*mesh));
            }
        }
        worker_log()->info("background preview completed generation={} duration_ms={} success={}", request.generation,
                           elapsed_ms(start), result.shape.has_value() && result.mesh != nullptr);
        // Moved only now because the document took copies of the definition earlier.
        result.feature = std::move(request.feature);
        result.generation = request.generation;
        result.edited_feature = request.edited_feature;
        return result;
    }

    // Tessellates a shape it does not own, so the handle is neither kept nor released here. A
    // failed tessellation still gives a result, without a mesh.
    WorkerResult lod_job(const LodRequest& request) {
        const auto start = std::chrono::steady_clock::now();
        LodResult result;
        result.generation = request.generation;
        result.deflection = request.deflection;
        std::uint64_t edge_points = 0;
        if (auto mesh =
                kernel_->tessellate_with_edge_deflection(request.shape, request.deflection, request.edge_deflection)) {
            // Three indices make a triangle: 36 indices give 12. Both counts are taken before the
            // mesh is moved into the result below.
            result.triangles = mesh->indices.size() / 3;
            for (const EdgePolyline& edge : mesh->edges) edge_points += edge.points.size();
            result.mesh = std::make_shared<const BodyMesh>(std::move(*mesh));
        }
        result.duration_ms = elapsed_ms(start);
        worker_log()->debug(
            "LOD retessellation completed generation={} deflection={} edge_deflection={} triangles={} edge_points={} "
            "duration_ms={}",
            request.generation, request.deflection, request.edge_deflection, result.triangles, edge_points,
            result.duration_ms);
        return result;
    }

    // Gives one outcome for each job, in the order of the jobs, and a failure in one is noted in
    // its outcome while the others go on. A job is skipped, clipped as a mesh, or cut by the
    // kernel with mesh clipping as the fallback.
    WorkerResult section_clip_job(SectionClipRequest request) {
        SectionClipResult result;
        result.generation = request.generation;
        result.outcomes.reserve(request.jobs.size());
        for (SectionClipJob& job : request.jobs) {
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
                    // The job asked for mesh clipping but brought no mesh, so there is nothing to
                    // clip; this counts as skipped, not as an error.
                    outcome.skipped = true;
                }
            } else if (auto cut = kernel_->section_cut(job.key.shape, plane, !job.key.flip)) {
                // The cut is owned from here on, so it is released on each way out unless it is
                // moved into the outcome. The kernel took the flip flag negated, while mesh
                // clipping takes it as it is.
                OwnedShape section(kernel_, *cut);
                auto topology = kernel_->topology(*cut);
                // A topology error is passed on as the mesh's error, so the one test below covers
                // both. It also means that `topology` can be read wherever `mesh` holds a value.
                auto mesh = topology ? kernel_->tessellate(*cut, 0.1)
                                     : KernelResult<BodyMesh>(std::unexpected(topology.error()));
                if (mesh) {
                    // The faces lying in the cutting plane are recorded as the cap, which is what
                    // the topology was needed for.
                    mesh->cap_face_ids = faces_in_plane(*topology, plane);
                    outcome.section_shape = std::move(section);
                    outcome.mesh = std::make_shared<const BodyMesh>(std::move(*mesh));
                } else {
                    outcome.error = mesh.error().to_string();  // `section` releases the cut on the way out
                }
            } else if (job.mesh) {
                // The kernel could not cut the shape, but a mesh came with the job: the clipped
                // mesh is used, without a section shape, and the kernel's error is not reported.
                outcome.mesh = std::make_shared<const BodyMesh>(clip_mesh_by_plane(*job.mesh, plane, job.key.flip));
            } else {
                outcome.error = cut.error().to_string();
            }
            // Lets go of the source mesh after each job, so a long list does not hold all its
            // meshes until the end.
            job.mesh.reset();
            result.outcomes.push_back(std::move(outcome));
        }
        return result;
    }

    std::shared_ptr<WorkerMailbox> mailbox_;
    std::shared_ptr<ResultChannel> channel_;
    std::shared_ptr<GeometryKernel> kernel_;
    std::shared_ptr<RepaintContext> repaint_;
    RebuildPartFunction rebuild_;
    // Stays between jobs; `run` releases its shapes when the loop ends, as this class has no
    // destructor that would.
    WorkerCache cache_;
};

}  // namespace

// A given function wins over a builder, so a caller can replace the whole rebuild.
RebuildPartFunction worker_rebuild_function(const WorkerServices& services) {
    if (services.rebuild) return services.rebuild;
    if (services.builder) {
        return [builder = services.builder](Document& document, GeometryKernel& kernel, RebuildState& state) {
            return rebuild_part(document, kernel, *builder, state);
        };
    }
    // Throws when called, not when the worker starts: each rebuild or preview then comes back as a
    // failure with this text, while LOD and section clip jobs still work.
    return [](Document&, GeometryKernel&, RebuildState&) -> RebuildReport {
        throw std::logic_error("no feature builder was given to the rebuild worker");
    };
}

// ---- the handle ------------------------------------------------------------------------------

RebuildWorker& RebuildWorker::operator=(RebuildWorker&& other) noexcept {
    if (this != &other) {
        // The thread already held must be joined first, because assigning to a joinable
        // std::thread ends the program.
        shutdown();
        channel_ = std::move(other.channel_);
        mailbox_ = std::move(other.mailbox_);
        repaint_ = std::move(other.repaint_);
        failure_ = std::move(other.failure_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

void RebuildWorker::submit_rebuild_box(RebuildRequest request) {
    submit_rebuild_request(std::make_unique<RebuildRequest>(std::move(request)));
}

void RebuildWorker::submit_preview_request(PreviewRequest request) {
    submit_rebuild_request(std::make_unique<PreviewRequest>(std::move(request)));
    // Asks for a frame as soon as the preview is submitted, ahead of the one the loop asks for
    // when the result is ready.
    notify_repaint();
}

void RebuildWorker::submit_lod_request(LodRequest request) { submit_rebuild_request(request); }

std::optional<std::string> RebuildWorker::thread_failure() const {
    // A worker that was shut down has no failure record left, so ask before `shutdown`, which
    // drops it.
    if (!failure_) return std::nullopt;
    // The worker thread writes the message under the same lock.
    std::lock_guard lock(failure_->mutex);
    return failure_->message;
}

// A second call finds no mailbox and returns at once. The shutdown request takes the first slot,
// so waiting work is dropped and a waiting section clip is never reached.
void RebuildWorker::shutdown() {
    if (!mailbox_) return;
    mailbox_->submit_rebuild_request(ShutdownRequest{});
    // Waits for the job that is running to finish, however long it takes, since nothing here
    // interrupts it. The channel is closed after this, when no further result can arrive.
    if (thread_.joinable()) thread_.join();
    // Results nobody received release their shapes as they go.
    (void)channel_->close_receiver();
    channel_.reset();
    mailbox_.reset();
    repaint_.reset();
    failure_.reset();
}

RebuildWorker spawn_rebuild_worker(WorkerServices services) {
    if (!services.kernel) fatal("rebuild worker started without a geometry kernel");
    RebuildWorker worker;
    worker.channel_ = std::make_shared<ResultChannel>();
    worker.mailbox_ = std::make_shared<WorkerMailbox>();
    worker.repaint_ = std::make_shared<RepaintContext>();
    worker.failure_ = std::make_shared<RebuildWorker::ThreadFailure>();
    // The loop shares the mailbox, channel and repaint target with the handle, so each lives until
    // both sides have let go of it.
    auto loop = std::make_shared<WorkerLoop>(worker.mailbox_, worker.channel_, services.kernel, worker.repaint_,
                                             worker_rebuild_function(services));
    try {
        worker.thread_ = std::thread([loop = std::move(loop), failure = worker.failure_]() mutable {
            // Linux allows thread names of up to 15 characters; this one has 14.
            pthread_setname_np(pthread_self(), "rebuild-worker");
            // An exception leaving a thread's function would end the whole program, so it is kept
            // as text for `thread_failure` instead.
            try {
                loop->run();
            } catch (const std::exception& e) {
                // Jobs catch their own failures; this is the mailbox or the channel failing.
                worker_log()->error("rebuild-worker stopped error={}", e.what());
                std::lock_guard lock(failure->mutex);
                failure->message = e.what();
            } catch (...) {
                worker_log()->error("rebuild-worker stopped error=unknown exception");
                std::lock_guard lock(failure->mutex);
                failure->message = "unknown exception";
            }
            // Drops the loop's shared references, the kernel among them, on this thread once its
            // work is over.
            loop.reset();
        });
    } catch (const std::system_error& e) {
        fatal(fmt::format("failed to spawn rebuild-worker thread: {}", e.what()));
    }
    return worker;
}

}  // namespace cad::ui
