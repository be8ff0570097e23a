#pragma once
// The run-time records of a part's rebuild and the contract of the feature builder.
//
// The rebuild engine lives in this module and the feature evaluator one module up, so the
// builder is an interface here: the engine hands every feature to `FeatureBuilder` and records
// what it answers. Nothing here is saved; a `RebuildState` lives as long as its owner keeps
// rebuilding the same part.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_bookkeeping.h"
#include "document/rebuild_outcome.h"
#include "document/rebuild_plan.h"
#include "document/rebuild_planes.h"
#include "document/rebuild_sources.h"
#include "geometry/kernel.h"
#include "geometry/kernel_values.h"
#include "geometry/lazy_topology.h"
#include "geometry/profile.h"

namespace cad {

// Shapes a builder keeps for the length of one rebuild under keys of its own, so that several
// features needing one costly shape (the body of one derived source part) build it once. The
// rebuild gives every kept shape back to the kernel when it ends. Safe from the threads of a
// parallel pass.
class RebuildShapeMemo {
public:
    std::optional<ShapeHandle> find(std::string_view key) const;
    // Keeps `shape` under `key` and answers it; when another thread kept one under the key
    // first, `shape` is released and the kept one answered.
    ShapeHandle keep(GeometryKernel& kernel, std::string key, ShapeHandle shape);
    void release_all(GeometryKernel& kernel);

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, ShapeHandle> shapes_;
};

// The state of one part's rebuilds, kept by its owner from one rebuild to the next.
struct RebuildState {
    // The folder of the part's own file, set by the owner; empty for a part never saved.
    // Relative paths of imported and derived sources resolve against it.
    std::filesystem::path part_folder;
    // Present while a rebuild runs.
    std::shared_ptr<RebuildShapeMemo> shape_memo;
    std::vector<BodyEntry> bodies;         // in order of first appearance in the last rebuild
    std::vector<ShapeHandle> body_shapes;  // the shapes of `bodies`, same order
    std::vector<CosmeticThreadRing> cosmetic_thread_rings;
    FeatureOutcomes outcomes;
    // Display meshes per feature: the rebuild only removes entries whose shape may have changed.
    std::unordered_map<FeatureId, BodyMesh> meshes;
    std::unordered_map<FeatureId, BodyMesh> aux_meshes;  // never touched by the rebuild
    // The files the source-reading features read at the last rebuild, as they were then.
    SourceStamps source_stamps;
    // Shapes another state owns that this one started from (fork_rebuild_state): they stay in
    // the kernel whatever this state's rebuilds drop, and its release passes over them.
    std::shared_ptr<const std::unordered_set<ShapeHandle>> lent_shapes;
};

// An empty state for a part that was never built.
RebuildState new_rebuild_state();

// ---- the feature builder ---------------------------------------------------------------

class FeatureBuilder;

// What the rebuild lends the builder for one call.
struct FeatureBuildContext {
    std::optional<ShapeHandle> target_body;  // the current shape of the feature's target body
    GeometryKernel& kernel;
    const Document& document;
    const FeatureOutcomes& results;  // the outcomes of the features built so far
    // The rebuild state's part_folder (absent or empty: relative source paths resolve against
    // the current folder). Pointed to, not copied, since a context is made for every feature.
    const std::filesystem::path* part_folder = nullptr;
    // Absent outside a rebuild: nothing is kept from one feature to the next.
    RebuildShapeMemo* shape_memo = nullptr;
    // The builder making this call, for features that rebuild another part with it; absent:
    // the program's evaluator.
    const FeatureBuilder* builder = nullptr;
};

// The builder's answer on success. Every handle in it belongs to the caller.
struct FeatureBuildOutput {
    std::optional<ShapeHandle> body;  // absent: the target body stays as it is
    std::optional<ReferenceAxisValue> reference_axis;
    std::optional<Plane> reference_plane;
    std::optional<Vec3> reference_point;
    std::optional<CoordinateSystemValue> coordinate_system;
    std::vector<ShapeHandle> extra_bodies;
    std::vector<BodyId> removed_bodies;  // bodies deleted or consumed
    std::optional<BooleanHistory> face_history;
    std::uint32_t direct_matches = 0;
    std::uint32_t rematched = 0;
    friend bool operator==(const FeatureBuildOutput&, const FeatureBuildOutput&) = default;
};

using FeatureBuildResult = std::expected<FeatureBuildOutput, CadError>;

// Turns one feature into geometry. Holds no state and may be called from several threads at
// once; the rebuild serialises the calls when the kernel cannot build concurrently.
class FeatureBuilder {
public:
    virtual ~FeatureBuilder() = default;
    virtual FeatureBuildResult evaluate_feature(const FeatureBuildContext& context, const FeatureNode& node) const = 0;
    // How the rebuild places sketches between passes and the cosmetic threads at its end. The
    // constructed planes belong to the builder's layer; this default resolves faces, datums and
    // offsets only. The outcomes are borrowed by the answer.
    virtual PlaneResolution plane_resolution(const FeatureOutcomes& outcomes) const;
    // The bend records of a ConvertToSheetMetal or InsertBends at `position` of a part with sheet
    // parameters, each carrying `allowance_override_mm`; none when its solid does not classify. The
    // conversion belongs to the builder's layer; this default answers none.
    virtual std::vector<BendRecord> converted_sheet_bends(const Document& document, const FeatureOutcomes& outcomes,
                                                          std::size_t position, const FeatureNode& node,
                                                          std::optional<double> allowance_override_mm) const;
};

// ---- one feature's build ---------------------------------------------------------------

// What the pass hands over for one feature.
struct BuildItem {
    std::optional<ShapeHandle> input;  // the current shape of the body the feature works on
    FeatureNode node;                  // the rebuild's own copy
    std::uint64_t position = 0;        // index in the document's features
    std::optional<BodyId> target;      // the body the feature works on
};

// The result of building one item: the builder's answer or its failure text.
struct BuiltFeature {
    std::optional<ShapeHandle> input;
    std::optional<FeatureBuildOutput> build;  // present on success
    std::string failure;                      // the error's display text on failure
    LazyTopology topology;
    FeatureNode node;
    std::optional<BodyId> target;

    bool succeeded() const { return build.has_value(); }
};

// The lock of one pass that serialises builds when the kernel cannot run them concurrently.
// A build that ends by an exception while holding it poisons it: the next taker stops the
// program, because the kernel may be left half-way through an operation.
class RebuildKernelLock {
public:
    void lock();
    void unlock(bool abnormal);

private:
    std::mutex mutex_;
    bool poisoned_ = false;
};

// The report of one rebuild (or one pass of it).
// What holds a reference: a feature's definition or a sketch's plane.
using ReferenceHolder = std::variant<FeatureId, SketchId>;

// A reference the rebuild gave the origin of its element (document/rebuild_follow.h): as the
// document held it, and with the origin.
struct FollowedReference {
    ReferenceHolder holder;
    GeometryRef before;
    GeometryRef after;
    friend bool operator==(const FollowedReference&, const FollowedReference&) = default;
};

struct RebuildReport {
    std::vector<FeatureError> errors;  // in the order in which features failed
    std::vector<TableMessage> sheet_metal_warnings;
    std::vector<std::string> equation_errors;
    std::vector<SketchLinkProblem> sketch_problems;
    std::vector<FollowedReference> followed_references;
    std::vector<SourceReadAgain> sources_read_again;  // history order
    std::uint64_t executed = 0;                       // features built
    std::uint64_t skipped = 0;                        // features whose cached outcome was reused
    double ms = 0;
};

// Builds one feature through the builder (under `kernel_lock` unless `concurrent`) and takes
// the topology of its result. Never fails: a builder error becomes the failure text.
BuiltFeature build_feature_locked(const FeatureBuilder& builder, GeometryKernel& kernel, const Document& document,
                                  const RebuildState& state, const FeatureOutcomes& outcomes,
                                  RebuildKernelLock& kernel_lock, bool concurrent, BuildItem item);

// Folds one build into the document and the state: outcome, body-kind sets, consumed bodies,
// status, bend records (a conversion's through `builder`) and the report's counts. Never touches
// the state's live-body lists.
void record_feature_outcome(Document& document, const FeatureBuilder& builder, RebuildState& state,
                            RebuildReport& report,
                            std::unordered_map<FeatureId, std::vector<BodyId>>& consumed_by_feature,
                            BuiltFeature output);

template <class Kind>
bool is_kind(const FeatureNode& node) {
    return std::holds_alternative<Kind>(node.def);
}

// Surface Extrude, Surface Revolve and Offset Surface make surface bodies.
inline bool makes_surface_body(const FeatureNode& node) {
    return is_kind<SurfaceExtrude>(node) || is_kind<SurfaceRevolve>(node) || is_kind<OffsetSurface>(node);
}

// The first position of every id of the history.
std::unordered_map<FeatureId, std::size_t> first_positions(std::span<const FeatureNode> features);

// first_positions of the document's history, where the further members of a weldment (their
// body ids taken as feature ids) stand at the weldment's position: what made a body is found by
// the body's id.
std::unordered_map<FeatureId, std::size_t> first_positions(const Document& document);

// Steps shared by the outcome records of both passes. A built feature's body joins the sheet,
// surface or curve set of its kind (a Thicken takes its surface out); consumed bodies leave the
// three sets and every cached outcome that shows them, together with those features' meshes; a
// feature that failed or is no longer built takes its own body out of its kind's set.
void record_body_kind(Document& document, const FeatureNode& node, const std::optional<BodyId>& body);
void forget_consumed_bodies(Document& document, RebuildState& state, std::span<const BodyId> consumed);
void drop_own_body_kind(Document& document, const FeatureNode& node);
void drop_bend_records(Document& document, const FeatureId& feature);

// What a feature that failed leaves to the features after it, the same whatever the rebuilds
// before it left: the body it was given, under the id of the body it built on, or nothing when it
// was given none, so that the part never shows a body a rebuild from scratch would not. A
// feature that reads a file keeps the body its last build gave (keeps_last_body_on_failure); an
// Offset Surface passes nothing on, its input being another body.
struct FailedBody {
    std::optional<ShapeHandle> body;
    std::optional<BodyId> body_id;
    bool kept_last = false;  // the body of the feature's last build, not its input
};
FailedBody failed_feature_body(const FeatureNode& node, const std::optional<FeatureOutcome>& previous,
                               const std::optional<ShapeHandle>& input, const std::optional<BodyId>& target);

// Fails a feature whose target body cannot be resolved, before anything is built: the node's
// status and the report take the message, its bend records and its own body's kind go, and its
// outcome holds nothing, so that the bodies before it pass on untouched and no later feature
// builds on what it left in an earlier rebuild. `copy` is the rebuild's copy of `node`.
void fail_unresolved_target(Document& document, RebuildState& state, RebuildReport& report, FeatureNode& node,
                            const FeatureNode& copy, const std::string& text);

// The outcome `outcome` of feature `feature` forgets body `consumed`; the feature's id when
// the outcome changed (or when the feature left the history while showing the body).
std::optional<FeatureId> invalidate_cached_result(const BodyId& consumed, const Document& document,
                                                  const FeatureId& feature, FeatureOutcome& outcome);

// The body id of extra shape `k` of the outcome of `node`.
BodyId extra_shape_body_id(const FeatureNode& node, std::size_t k);

// The feature that made the current shape of a live body, for mapping a picked body back.
std::optional<FeatureId> feature_owning_body(const RebuildState& state, const Document& document, const BodyId& body);

// A copy that shares nothing mutable: the topology is immutable and stays shared.
FeatureOutcome clone_feature_outcome(const FeatureOutcome& outcome);

// What the planner and plane resolution read of the outcomes of a rebuild.
// (`outcome_body_lookup` and `last_writer_of_body` of rebuild_plan.h take these maps as well.)
OutcomeBodies outcome_bodies(const FeatureOutcomes& outcomes);
PlaneOutcomeLookup plane_outcome_lookup(const FeatureOutcomes& outcomes);

}  // namespace cad
