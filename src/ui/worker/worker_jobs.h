#pragma once
// The jobs of a session's rebuild worker, one function each: a full rebuild of the part with its
// tessellation pass (and the display meshes of the bodies it sent as drafts, right after), a
// preview of the feature being edited, a finer re-tessellation of one shape (level of detail) and
// the section clip of body meshes. The worker's loop calls them on its "rebuild-worker" thread,
// one at a time; they touch nothing shared but the kernel.
//
// The rebuild job keeps its RebuildState between requests in the loop's WorkerCache (the shapes
// in it belong to the cache until release_worker_cache gives them back). Every other shape a
// job makes is released before it returns, except those it hands to the receiver inside an
// OwnedShape. A job may throw; the loop turns that into a WorkerFailure.
//
// A job runs inside the JobScope of its request's control. Once that is stopped the features
// still to build fail at once, the kernel's long operations break off, and the job ends early
// with an answer the loop drops; the rebuild job notes in the cache which features a stopped
// rebuild left with no true outcome, so that the next rebuild builds them again.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/kernel.h"
#include "geometry/kernel_values.h"
#include "ui/worker/worker_messages.h"
#include "ui/worker/worker_types.h"

namespace cad::ui {

// What the rebuild job keeps from one request to the next.
struct WorkerCache {
    // Value-initialised, as new_rebuild_state() makes it; that call as the initialiser would make
    // every includer generate the destruction of a whole rebuild state.
    RebuildState state;
    std::unordered_map<UuidBytes, BodyMesh, UuidBytesHash> meshes_by_body;
    // Features a stopped rebuild built with no true outcome: the next rebuild builds them again.
    std::unordered_set<FeatureId> stopped_builds;
    // The bodies the last rebuild sent with draft meshes, whose display meshes are made next.
    struct PendingRefine {
        std::uint64_t generation = 0;
        double deflection = 0.1;
        double edge_deflection = 1.0 / 24.0;
        struct Body {
            UuidBytes key{};
            FeatureId owner;
            ShapeHandle shape;           // the cache's
            bool names_feature = false;  // the last body of its owner: the owner's mesh is its mesh
        };
        std::vector<Body> bodies;
    };
    std::optional<PendingRefine> refine;
    // The last preview that built, of an edited feature or of a new one under the id and name
    // its page adds it with, whole: the part as it will be sent (its run-time state cleared), as
    // the preview's rebuild left it, and that rebuild's state and report. The preview is the
    // rebuild of that part on a fork of `state` (which stays as it is while a preview is kept), so
    // a rebuild asked for the same part (the page accepted as previewed) takes it over instead of
    // building the part again.
    struct KeptPreview {
        Document sent;
        Document built;
        RebuildState state;
        RebuildReport report;
    };
    std::optional<KeptPreview> preview;
    // Display meshes ready to draw, by the shape they were made of, with the deflections they
    // were made at: a stored shape never changes and its handle is never given again, so a body
    // whose shape a rebuild kept, or a kept preview made, is not meshed again.
    struct DisplayMeshes {
        double deflection = 0.1;
        double edge_deflection = 1.0 / 24.0;
        std::unordered_map<ShapeHandle, std::shared_ptr<const BodyMesh>> by_shape;
    };
    DisplayMeshes display;
};

// The program's feature builder as the worker's jobs run it: each feature's build names the step
// of the job it works for ("CircularPattern1"), a feature asked for once the job was stopped fails
// at once, and the features whose build ended after the stop are noted. Any thread.
class JobFeatureBuilder final : public FeatureBuilder {
public:
    explicit JobFeatureBuilder(std::shared_ptr<const FeatureBuilder> inner) : inner_(std::move(inner)) {}
    FeatureBuildResult evaluate_feature(const FeatureBuildContext& context, const FeatureNode& node) const override;
    PlaneResolution plane_resolution(const FeatureOutcomes& outcomes) const override;
    std::vector<BendRecord> converted_sheet_bends(const Document& document, const FeatureOutcomes& outcomes,
                                                  std::size_t position, const FeatureNode& node,
                                                  std::optional<double> allowance_override_mm) const override;
    // The features noted since the last call.
    std::vector<FeatureId> take_stopped();

private:
    std::shared_ptr<const FeatureBuilder> inner_;
    mutable std::mutex mutex_;
    mutable std::vector<FeatureId> stopped_;
};

// The shapes the cache holds: its rebuild state's and a kept preview's own.
std::size_t cache_shape_count(const WorkerCache& cache);

// Gives every shape the cache refers to back to the kernel, once each, and empties the cache.
void release_worker_cache(GeometryKernel& kernel, WorkerCache& cache);

// Rebuilds the request's copy on the cached state (building again what a stopped rebuild left),
// forgets what the cache holds for features the copy does not have, then tessellates every body
// a feature owns. A copy equal to the kept preview's part (apart from
// run-time state) takes that preview's rebuild as its own, building nothing; the kept preview is
// gone either way. Stopped, it skips the tessellation. Asked for drafts
// first, it gives a body that is slow to mesh a draft and notes it in the cache's `refine`.
RebuildResult run_rebuild_job(RebuildRequest request, GeometryKernel& kernel, const RebuildPartFunction& rebuild,
                              WorkerCache& cache);
// The display meshes of the bodies the cache's `refine` names, which take their drafts' places in
// the cache; `refine` is cleared. Stopped, it gives what it made so far.
MeshRefineResult run_mesh_refine_job(GeometryKernel& kernel, WorkerCache& cache);
// The display meshes of the kept preview's bodies, made while the preview is shown so that the
// rebuild taking it over finds them; stopped, it keeps what it made so far. Nothing without a
// kept preview.
void mesh_kept_preview(GeometryKernel& kernel, WorkerCache& cache);
// Rebuilds the copy with the previewed definition on a fork of the cached state, so that what
// comes before the first change is reused as a rebuild would reuse it; keeps only the previewed
// feature's shape (when it built), owned by the result. A preview that built and was sent as the
// part an edit's or a page's OK will ask for is kept with its whole rebuild in the cache's
// `preview` instead, the result then holding its mesh alone; any preview kept before goes back to
// the kernel first.
PreviewResult run_preview_job(PreviewRequest request, const std::shared_ptr<GeometryKernel>& kernel,
                              const RebuildPartFunction& rebuild, WorkerCache& cache);
// Re-tessellates the request's shape; a shape the kernel cannot tessellate gives no mesh.
LodResult run_lod_job(const LodRequest& request, GeometryKernel& kernel);
// One outcome per job, in order: a kernel section (owned by the outcome), else the mesh clipped
// by the plane, else the failure text. A stop of the calling thread's job breaks the kernel's cut
// off: that outcome says so (KernelError::stopped()) without a mesh, and no later job runs.
SectionClipResult run_section_clip_job(SectionClipRequest request, const std::shared_ptr<GeometryKernel>& kernel);

// The plane of a section clip: origin normal * offset, axes of the standard plane (0 XY, 1 YZ,
// 2 XZ with the normal (0, -1, 0)).
Plane section_clip_plane(std::uint8_t plane, double offset);

}  // namespace cad::ui
