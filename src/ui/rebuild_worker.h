#pragma once
// The background rebuild worker of one document session.
//
// Every open tab owns one thread named "rebuild-worker" that does the session's expensive
// geometry work: full rebuilds of the part, previews of the feature being edited, finer
// re-tessellation of a shape and section clipping of body meshes. The user-interface thread
// never waits for it. It posts requests into a mailbox of two slots (a mutex, the slots and one
// condition variable; not a queue) that keeps only the newest request of each class, and takes
// finished results off an unbounded channel without blocking, once per frame.
//
// Requests are whole copies: the worker never sees the live documents. Every request except
// Shutdown carries a generation chosen by the submitter; the worker copies it into the result
// and the receiving side decides by it whether the result is still wanted. The mailbox itself
// never looks at generations.
//
// Kernel shapes that a result hands to the user interface travel as OwnedShape, so a result
// that is dropped anywhere (stale, superseded, never received) releases them exactly once.
//
// A job that throws does not end the thread silently: the loop catches it, reports it in the
// log and sends a WorkerFailure carrying the job's kind and generation, so the receiving side
// can give the request up instead of waiting for it for ever; then the worker goes on.

#include <cstdint>
#include <deque>
#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/kernel.h"
#include "geometry/kernel_values.h"

namespace cad::ui {

// ---- kernel shapes owned by the user interface -------------------------------------------

// One shape in the kernel's store that its holder must release: released when the holder drops
// it, replaced or reset; moving hands the duty on. An empty value holds nothing.
class OwnedShape {
public:
    OwnedShape() = default;
    OwnedShape(std::shared_ptr<GeometryKernel> kernel, ShapeHandle handle)
        : kernel_(std::move(kernel)), handle_(handle) {}
    OwnedShape(const OwnedShape&) = delete;
    OwnedShape& operator=(const OwnedShape&) = delete;
    OwnedShape(OwnedShape&& other) noexcept
        : kernel_(std::move(other.kernel_)), handle_(std::exchange(other.handle_, std::nullopt)) {}
    OwnedShape& operator=(OwnedShape&& other) noexcept;
    ~OwnedShape() { reset(); }

    [[nodiscard]] bool has_value() const { return handle_.has_value(); }
    explicit operator bool() const { return has_value(); }
    // The handle; only while a shape is held.
    [[nodiscard]] ShapeHandle handle() const { return *handle_; }
    [[nodiscard]] std::optional<ShapeHandle> get() const { return handle_; }
    // Releases the shape now (nothing when empty).
    void reset();
    // Gives the shape up without releasing it; the caller owns it from then on.
    std::optional<ShapeHandle> take() {
        kernel_.reset();
        return std::exchange(handle_, std::nullopt);
    }

private:
    std::shared_ptr<GeometryKernel> kernel_;
    std::optional<ShapeHandle> handle_;
};

// ---- requests ------------------------------------------------------------------------------

enum class WorkerRequestKind : std::uint8_t { Rebuild = 0, Preview = 1, Lod = 2, SectionClip = 3, Shutdown = 4 };

struct RebuildRequest {
    Document document;  // the worker's own deep copy; it may change it freely
    std::uint64_t generation = 0;
    double deflection = 0.1;
    double edge_deflection = 1.0 / 24.0;  // already the smaller of the two (NaN-aware)
};

struct PreviewRequest {
    Document document;
    FeatureDef feature;  // the definition to preview
    std::uint64_t generation = 0;
    // Present: that feature's definition is replaced in the copy; absent (or not found): the
    // definition is added as a new feature named "Preview".
    std::optional<FeatureId> edited_feature;
};

struct LodRequest {
    double deflection = 0.1;
    double edge_deflection = 1.0 / 24.0;
    std::uint64_t generation = 0;
    ShapeHandle shape;  // re-tessellated; not owned by the request
};

// What names one clipped body in the section-view cache. The offset compares by its bits (a
// negative zero is made positive where keys are made), so keys order and compare exactly.
struct SectionClipKey {
    ShapeHandle shape;
    double offset = 0.0;
    std::uint8_t plane = 0;  // 0 XY, 1 YZ, 2 XZ
    bool flip = false;       // keep the other side of the plane
    friend bool operator==(const SectionClipKey& a, const SectionClipKey& b);
    friend bool operator<(const SectionClipKey& a, const SectionClipKey& b);
};

struct SectionClipJob {
    std::shared_ptr<const BodyMesh> mesh;  // the body's current display mesh, if any
    SectionClipKey key;
    bool mesh_only = false;   // clip the mesh; do not ask the kernel for a section
    bool sweep_body = false;  // the result of a Sweep: not clipped at all
};

struct SectionClipRequest {
    std::vector<SectionClipJob> jobs;
    std::uint64_t generation = 0;
};

struct ShutdownRequest {};

// The two large requests travel behind an owned pointer so that a slot stays small.
using WorkerRequest = std::variant<std::unique_ptr<RebuildRequest>, std::unique_ptr<PreviewRequest>, LodRequest,
                                   SectionClipRequest, ShutdownRequest>;

WorkerRequestKind request_kind(const WorkerRequest& request);

// ---- results -------------------------------------------------------------------------------

struct FeatureStateItem {
    FeatureId feature;
    FeatureStatus status;
    friend bool operator==(const FeatureStateItem&, const FeatureStateItem&) = default;
};

// A watched sketch as the request's copy held it and as the rebuild left it.
struct SketchUpdate {
    SketchId sketch;
    sketch::Sketch before;
    sketch::Sketch after;
};

// One body tessellated by a rebuild job.
struct BodyMeshItem {
    UuidBytes key{};  // the body entry's key
    FeatureId owner;  // the feature whose result holds the body
    std::shared_ptr<const BodyMesh> mesh;
};

struct UuidBytesHash {
    std::size_t operator()(const UuidBytes& bytes) const noexcept { return hash_uuid(bytes); }
};

struct RebuildResult {
    std::vector<FeatureStateItem> feature_states;  // history order
    std::vector<SketchUpdate> sketch_updates;
    std::vector<BendRecord> bends;
    // The worker cache as the rebuild and the tessellation pass left it.
    std::vector<BodyEntry> bodies;
    std::vector<ShapeHandle> shapes;
    std::vector<CosmeticThreadRing> cosmetic_thread_rings;
    FeatureOutcomes feature_results;
    std::unordered_map<FeatureId, BodyMesh> meshes_by_feature;
    std::unordered_map<UuidBytes, BodyMesh, UuidBytesHash> meshes_by_body;
    std::vector<BodyMeshItem> meshes;  // in body order
    RebuildReport report;
    std::unordered_set<FeatureId> stale_features;  // still marked for rebuild afterwards
    std::uint64_t generation = 0;
    std::set<BodyId> sheet_bodies;
};

struct PreviewResult {
    OwnedShape shape;  // the previewed feature's result shape, owned by the receiver
    RebuildReport report;
    std::optional<std::string> error;  // the previewed feature's failure message
    FeatureDef feature;                // handed back from the request
    std::uint64_t generation = 0;
    std::shared_ptr<const BodyMesh> mesh;
    std::optional<FeatureId> edited_feature;
    std::optional<BodyId> body;
};

struct LodResult {
    std::uint64_t generation = 0;
    double deflection = 0.0;
    std::shared_ptr<const BodyMesh> mesh;
    double duration_ms = 0.0;
    std::uint64_t triangles = 0;
};

struct SectionClipOutcome {
    OwnedShape section_shape;  // the sectioned solid, owned by the receiver
    std::optional<std::string> error;
    SectionClipKey key;
    std::shared_ptr<const BodyMesh> mesh;  // what to draw for the section view
    bool skipped = false;                  // nothing was clipped (no mesh for a mesh-only job, or a sweep)
    bool skipped_sweep = false;            // skipped because the body is a sweep's result
};

struct SectionClipResult {
    std::vector<SectionClipOutcome> outcomes;  // in job order
    std::uint64_t generation = 0;
};

// A job that ended by an exception: the request is not answered otherwise.
struct WorkerFailure {
    WorkerRequestKind kind = WorkerRequestKind::Rebuild;
    std::uint64_t generation = 0;
    std::string message;
};

using WorkerResult = std::variant<RebuildResult, PreviewResult, LodResult, SectionClipResult, WorkerFailure>;

std::uint64_t result_generation(const WorkerResult& result);

// ---- shared between the threads ---------------------------------------------------------------

// Two request slots under one mutex and the condition variable the worker sleeps on.
//   slot_b is empty or holds a SectionClip; at most one SectionClip and at most one request of
//   the other kinds (always in slot_a) are pending; while slot_a holds a SectionClip slot_b is
//   empty.
class WorkerMailbox {
public:
    // Places a Rebuild, Preview, Lod or Shutdown: a SectionClip waiting in slot_a moves to
    // slot_b; any other request waiting in slot_a is dropped unrun. Wakes the worker.
    void submit_rebuild_request(WorkerRequest request);
    // Places a SectionClip: it replaces a waiting SectionClip, else waits in slot_b behind the
    // request in slot_a, else takes slot_a. Wakes the worker.
    void submit_section_clip_request(SectionClipRequest request);

    // The worker's side: slot_a first, then slot_b, else sleeps until a submission.
    WorkerRequest take();
    // For tests and checks: the kinds waiting now, slot_a then slot_b.
    [[nodiscard]] std::pair<std::optional<WorkerRequestKind>, std::optional<WorkerRequestKind>> pending() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable wakeup_;
    std::optional<WorkerRequest> slot_a_;
    std::optional<WorkerRequest> slot_b_;
};

// Whatever the worker asks to repaint the window through; any thread may call it.
class RepaintTarget {
public:
    virtual ~RepaintTarget() = default;
    virtual void request_repaint() = 0;
};
using RepaintHandle = std::shared_ptr<RepaintTarget>;

// One mutex over an optional repaint target.
class RepaintContext {
public:
    void set(RepaintHandle target);
    // Asks the stored target (if any) to repaint at once, under the lock.
    void notify();

private:
    std::mutex mutex_;
    RepaintHandle target_;
};

// The unbounded first-in-first-out result channel. Sending never blocks; once the receiving
// end is closed a send hands the result back.
class ResultChannel {
public:
    std::optional<WorkerResult> send(WorkerResult result);
    std::optional<WorkerResult> try_recv();
    // Closes the receiving end and hands back what was still queued.
    std::deque<WorkerResult> close_receiver();

private:
    std::mutex mutex_;
    std::deque<WorkerResult> queue_;
    bool receiver_open_ = true;
};

// ---- the worker ----------------------------------------------------------------------------

// The one call through which the worker rebuilds a part, a seam for tests.
using RebuildPartFunction = std::function<RebuildReport(Document&, GeometryKernel&, RebuildState&)>;

// What a worker needs: the shared kernel and the rebuild. With `rebuild` empty the worker uses
// the rebuild engine's rebuild_part with `builder`.
struct WorkerServices {
    std::shared_ptr<GeometryKernel> kernel;
    std::shared_ptr<const FeatureBuilder> builder;
    RebuildPartFunction rebuild;
};

// The rebuild the worker runs for these services.
RebuildPartFunction worker_rebuild_function(const WorkerServices& services);

// The handle of one session's worker; owned by the session, never copied. Dropping it submits
// Shutdown (a waiting rebuild, preview or level-of-detail request is dropped unrun), waits for
// a running job to end, joins the thread and drops the results nobody received.
class RebuildWorker {
public:
    RebuildWorker() = default;  // no thread; only a moved-from or placeholder handle
    RebuildWorker(RebuildWorker&&) noexcept = default;
    RebuildWorker& operator=(RebuildWorker&& other) noexcept;
    RebuildWorker(const RebuildWorker&) = delete;
    RebuildWorker& operator=(const RebuildWorker&) = delete;
    ~RebuildWorker() { shutdown(); }

    [[nodiscard]] bool running() const { return thread_.joinable(); }

    WorkerMailbox& mailbox() { return *mailbox_; }
    void submit_rebuild_request(WorkerRequest request) { mailbox_->submit_rebuild_request(std::move(request)); }
    void submit_rebuild_box(RebuildRequest request);
    // Also asks the window to repaint.
    void submit_preview_request(PreviewRequest request);
    void submit_lod_request(LodRequest request);
    void submit_section_clip_request(SectionClipRequest request) {
        mailbox_->submit_section_clip_request(std::move(request));
    }

    // Replaces the stored repaint target.
    void set_repaint_context(RepaintHandle target) { repaint_->set(std::move(target)); }
    void notify_repaint() { repaint_->notify(); }

    // The oldest result, or nothing; never blocks.
    std::optional<WorkerResult> try_recv_worker_result() { return channel_->try_recv(); }

    // The message of a failure that ended the thread outside any job (nothing while it serves).
    [[nodiscard]] std::optional<std::string> thread_failure() const;

    // Submits Shutdown and joins; the handle is empty afterwards. Safe to call twice.
    void shutdown();

private:
    friend RebuildWorker spawn_rebuild_worker(WorkerServices services);
    struct ThreadFailure {
        std::mutex mutex;
        std::optional<std::string> message;
    };
    std::shared_ptr<ResultChannel> channel_;
    std::shared_ptr<WorkerMailbox> mailbox_;
    std::shared_ptr<RepaintContext> repaint_;
    std::shared_ptr<ThreadFailure> failure_;
    std::thread thread_;
};

// Starts the session's "rebuild-worker" thread; it sleeps until the first request. A thread
// that cannot be started stops the program.
RebuildWorker spawn_rebuild_worker(WorkerServices services);

// The plane of a section clip: origin normal * offset, axes of the standard plane (0 XY, 1 YZ,
// 2 XZ with the normal (0, -1, 0)).
Plane section_clip_plane(std::uint8_t plane, double offset);

}  // namespace cad::ui
