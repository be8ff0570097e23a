#pragma once
// What travels between the user-interface thread and a session's rebuild worker: the requests
// the interface posts into the worker's mailbox and the results the worker sends back on its
// channel. Plain values, built on one thread and moved to the other; nothing here is shared.
//
// Requests are whole copies: the worker never sees the live documents. Every request except
// Shutdown and Forget carries a generation chosen by the submitter; the worker copies it into the result
// and the receiving side decides by it whether the result is still wanted. Each also carries the
// control of its job (cad_core/job_control.h), shared with the submitter: a request whose result
// is no longer wanted is stopped through it, and it says what the running job is doing.
//
// Kernel shapes that a result hands to the user interface travel as OwnedShape (sharing the
// kernel), so a result that is dropped anywhere (stale, superseded, never received) releases
// them exactly once.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/job_control.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/kernel.h"
#include "geometry/kernel_values.h"
#include "geometry/owned_shape.h"
#include "ui/worker/worker_types.h"

namespace cad::ui {

// ---- requests ------------------------------------------------------------------------------

enum class WorkerRequestKind : std::uint8_t {
    Rebuild = 0,
    Preview = 1,
    Lod = 2,
    SectionClip = 3,
    Shutdown = 4,
    Forget = 5
};

struct RebuildRequest {
    Document document;  // the worker's own deep copy; it may change it freely
    std::uint64_t generation = 0;
    double deflection = 0.1;
    double edge_deflection = 1.0 / 24.0;  // already the smaller of the two (NaN-aware)
    std::filesystem::path part_folder{};  // the folder of the part's file; empty when never saved
    JobHandle job{};                      // none: the job cannot be stopped
    // Nothing of the part is shown yet (it was just opened): a body slow to mesh is sent with a
    // draft mesh first, and its display mesh follows in a MeshRefineResult of this generation.
    bool draft_meshes_first = false;
    // With drafts, the view that will be fitted to them: its camera's vertical field of view, its
    // width over height and its height in physical pixels. The display meshes that follow are made
    // at the detail that fitted view asks for when it would not keep `deflection` (the view before
    // the fit asked for it; the view keeps a mesh within a factor of two of its own detail), instead
    // of being meshed again at once. Absent: at `deflection`.
    struct FittedView {
        double fov_y = 0.0;
        double aspect = 1.0;
        double height_px = 0.0;
    };
    std::optional<FittedView> fitted_view{};
};

struct PreviewRequest {
    Document document;
    FeatureDef feature;  // the definition to preview
    std::uint64_t generation = 0;
    // Present: that feature's definition is replaced in the copy; absent (or not found): the
    // definition is added as a new feature, under `new_feature` when given (the id and name its
    // page will add it under), else named "Preview".
    std::optional<FeatureId> edited_feature;
    struct NewFeature {
        FeatureId id;
        std::string name;
    };
    std::optional<NewFeature> new_feature{};
    std::filesystem::path part_folder{};  // as in RebuildRequest
    // The display meshes the next rebuild asks for: the part as previewed is meshed with them
    // while the preview is shown, for an Accept to find them made.
    double deflection = 0.1;
    double edge_deflection = 1.0 / 24.0;
    JobHandle job{};
};

struct LodRequest {
    double deflection = 0.1;
    double edge_deflection = 1.0 / 24.0;
    std::uint64_t generation = 0;
    ShapeHandle shape;  // re-tessellated; not owned by the request
    JobHandle job{};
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
    JobHandle job{};
};

struct ShutdownRequest {};

// The part the worker built is no longer shown (the tab went back to its assembly): what it kept
// to rebuild that part quickly goes back to the kernel. No answer.
struct ForgetRequest {};

// WorkerRequest, the variant of these, and WorkerResult are named in worker_types.h.

// The kind of one alternative of WorkerRequest; a new alternative without a kind does not compile.
template <class Request>
constexpr WorkerRequestKind worker_request_kind() {
    if constexpr (std::is_same_v<Request, std::unique_ptr<RebuildRequest>>) {
        return WorkerRequestKind::Rebuild;
    } else if constexpr (std::is_same_v<Request, std::unique_ptr<PreviewRequest>>) {
        return WorkerRequestKind::Preview;
    } else if constexpr (std::is_same_v<Request, LodRequest>) {
        return WorkerRequestKind::Lod;
    } else if constexpr (std::is_same_v<Request, SectionClipRequest>) {
        return WorkerRequestKind::SectionClip;
    } else if constexpr (std::is_same_v<Request, ShutdownRequest>) {
        return WorkerRequestKind::Shutdown;
    } else if constexpr (std::is_same_v<Request, ForgetRequest>) {
        return WorkerRequestKind::Forget;
    } else {
        static_assert(sizeof(Request) == 0, "a new worker request needs its WorkerRequestKind");
    }
}

// The log prints kinds as numbers, and they are the alternatives' places in the variant: keep both.
template <std::size_t... I>
constexpr bool request_kinds_follow_alternatives(std::index_sequence<I...>) {
    return (
        (worker_request_kind<std::variant_alternative_t<I, WorkerRequest>>() == static_cast<WorkerRequestKind>(I)) &&
        ...);
}
static_assert(std::variant_size_v<WorkerRequest> == 6);
static_assert(request_kinds_follow_alternatives(std::make_index_sequence<std::variant_size_v<WorkerRequest>>{}));

WorkerRequestKind request_kind(const WorkerRequest& request);
// The request's generation; Shutdown and Forget have none and give 0.
std::uint64_t request_generation(const WorkerRequest& request);
// The control of the request's job; none for Shutdown, Forget and a request sent without one.
JobHandle request_job(const WorkerRequest& request);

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
    // The part's body kinds as this rebuild decided them.
    std::set<BodyId> sheet_bodies;
    std::set<BodyId> surface_bodies;
    std::set<BodyId> curve_bodies;
    // Some meshes are drafts: a MeshRefineResult of this generation brings their display meshes.
    bool refine_follows = false;
};

// The display meshes of the bodies a rebuild sent with draft meshes, made right after it.
struct MeshRefineResult {
    std::uint64_t generation = 0;  // of the rebuild
    std::vector<BodyMeshItem> meshes;
    // The entries these meshes replace: a feature's only where its last body had a draft.
    std::unordered_map<FeatureId, BodyMesh> meshes_by_feature;
    std::unordered_map<UuidBytes, BodyMesh, UuidBytesHash> meshes_by_body;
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

}  // namespace cad::ui
