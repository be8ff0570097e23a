#pragma once
// The seeds of patterns and the mirror: a seed feature checked and prepared once (its placed
// profile, revolve input or hole centres), its tool solid made at a placement against a body,
// and the seed applied once at a placement. For the pattern evaluations only (pattern_eval.cpp,
// pattern_instances.cpp); other callers use pattern_feature and apply_pattern_instances
// (pattern_eval.h). Every tool is released on every path; the body handed in stays with the
// caller.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "features/hole_eval.h"
#include "features/revolve_eval.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"

namespace cad {

enum class SeedKind : std::uint8_t { Cut, Boss, Revolve, Hole };

// What one seed needs for every instance: checked once, then reused. None of it depends on the
// running body.
struct PreparedSeed {
    SeedKind kind = SeedKind::Cut;
    const FeatureNode* node = nullptr;
    Profile placed;             // extrusions: the profile on its start plane
    RevolveInput revolve;       // revolves
    Plane frame;                // holes: the sketch placement
    std::vector<Vec2> centres;  // holes: the non-construction points
};

// The seed checked and prepared: a missing seed is a DanglingReference error, a suppressed one
// or one of a kind that cannot be re-applied the node's error.
std::expected<PreparedSeed, CadError> prepare_seed(const FeatureBuildContext& context, const FeatureNode& node,
                                                   const FeatureId& seed_id);

// The Boolean that applies the seed's tool: Union for bosses and revolved bosses, else Cut.
BooleanOp seed_operation(const PreparedSeed& seed);

// True when the seed's tool at any placement can be made from the pattern's input body alone,
// and cutting or uniting it gives the same material whichever body of the chain it meets.
bool tool_ignores_running_body(const PreparedSeed& seed);

// The tool solid of an extrusion or revolve seed at the placement, made against `body`. A through
// cut reaches through `body` as seen from the instance's place, or `through_depth` each way when
// given (one length for every instance, which must reach through from each of them).
std::expected<ShapeHandle, CadError> seed_tool(const FeatureBuildContext& context, const FeatureNode& node,
                                               const PreparedSeed& seed, ShapeHandle body, const Matrix4& placement,
                                               std::optional<double> through_depth = std::nullopt);
// The depth a through cut of `seed` needs to reach through `body` from its place under every one
// of `placements`; none for other seeds.
std::expected<std::optional<double>, CadError> common_through_depth(const FeatureBuildContext& context,
                                                                    const PreparedSeed& seed, ShapeHandle body,
                                                                    std::span<const Matrix4> placements);

// The pieces of one hole of a hole seed at one centre, prepared on `body`, a through bore
// reaching through `body` as seen from the instance's place.
std::expected<std::vector<HoleToolSegment>, CadError> hole_pieces(const FeatureBuildContext& context,
                                                                  const FeatureNode& node, const PreparedSeed& seed,
                                                                  ShapeHandle body, const Vec2& centre,
                                                                  const Matrix4& placement);

// The seed applied once at the placement: the new body (the caller's), or the first error.
std::expected<ShapeHandle, CadError> apply_seed(const FeatureBuildContext& context, const FeatureNode& node,
                                                const PreparedSeed& seed, ShapeHandle body, const Matrix4& placement);

// The seeds of a pattern, each checked and prepared on first use; a failure is kept and
// answered at every use, so errors arrive where the one-at-a-time order meets them.
class SeedCache {
public:
    SeedCache(const FeatureBuildContext& context, const FeatureNode& node) : context_(context), node_(node) {}

    const std::expected<PreparedSeed, CadError>& get(const FeatureId& id);

private:
    const FeatureBuildContext& context_;
    const FeatureNode& node_;
    std::vector<std::pair<FeatureId, std::unique_ptr<std::expected<PreparedSeed, CadError>>>> seeds_;
};

}  // namespace cad
