#pragma once
// Extrusions: the profile of a feature's sketch, its start plane, the depths of the end
// conditions, and the boss and cut evaluations built on them; with the small services every
// feature evaluation uses (kernel errors as feature errors, the existing-body requirement, face
// references resolved on a body, a body's current shape by its id).

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/check_message.h"
#include "document/document.h"
#include "document/feature_solid.h"
#include "document/rebuild_records.h"
#include "geometry/kernel.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"
#include "geometry/reference.h"

namespace cad {

// ---- services of every evaluation ----------------------------------------------------------

// The node's Feature error carrying the kernel error's display text.
CadError kernel_error_to_feature_error(const FeatureNode& node, KernelError error);
// The Kernel error carrying the kernel error's display text (no feature).
CadError kernel_error_to_core_error(KernelError error);

// The union of the two direction tools of a two-direction extrusion; both are released whatever
// the outcome.
std::expected<ShapeHandle, CadError> unite_tools(GeometryKernel& kernel, const FeatureNode& node, ShapeHandle first,
                                                 ShapeHandle second);

// The target body, or "{label} requires an existing body".
std::expected<ShapeHandle, CadError> require_existing_body(const std::optional<ShapeHandle>& target,
                                                           const FeatureNode& node);

struct ResolvedFaces {
    std::vector<std::uint32_t> faces;  // ascending, each once
    std::uint32_t direct = 0;          // taken as traced through the history
    std::uint32_t matched = 0;         // found again by geometric matching
    friend bool operator==(const ResolvedFaces&, const ResolvedFaces&) = default;
};

// Face references as face indices of `body`: traced through the history where possible,
// matched on the body's topology otherwise; stops at the first reference that fails.
std::expected<ResolvedFaces, CadError> resolve_face_refs(const FeatureBuildContext& context, const FeatureNode& node,
                                                         ShapeHandle body, std::span<const GeometryRef> refs);

// The current shape of a body by its id in the rebuild records (the last feature that recorded
// it wins; extra shapes count under the ids extra_shape_body_id gives them), or
// "body FeatureId(........) has no rebuilt body (it was consumed or never built)".
std::expected<ShapeHandle, CadError> body_list(const FeatureBuildContext& context, const FeatureNode& node,
                                               const BodyId& body);

// A depth from `origin` that passes through the whole body: 4 r + 10 with r the farthest
// vertex, edge sample, circle rim or face point, 100000 for a body with nothing to measure.
std::expected<double, CadError> through_all_depth(GeometryKernel& kernel, ShapeHandle body, const Vec3& origin);

// ---- the extrude path ----------------------------------------------------------------------

// The closed contours of the sketch placed for this rebuild, narrowed to the selection.
std::expected<Profile, CadError> extrude_profile(const FeatureBuildContext& context, const SketchId& sketch,
                                                 const std::optional<std::vector<ContourFingerprint>>& selection);

// The profile with its plane moved along its normal by an offset start.
Profile extrude_direction(Profile profile, const ExtrudeStart& start);

// The kernel parameters that realise the end condition from the placed profile.
std::expected<ExtrudeParams, CadError> extrude_extent(const FeatureBuildContext& context, const FeatureNode& node,
                                                      const Profile& profile, const ExtrudeParams& given,
                                                      const std::optional<ShapeHandle>& target, const ExtrudeEnd& end);

// The depth along the extrude direction from the profile plane up to the plane of a planar face.
std::expected<double, CadError> up_to_face_depth(const FeatureBuildContext& context, const FeatureNode& node,
                                                 ShapeHandle target, const Profile& profile, bool reverse,
                                                 const GeometryRef& face);

// ---- boss and cut --------------------------------------------------------------------------
// Both release every intermediate shape on every path; on success the answer's body is the one
// new shape they leave in the store.

FeatureBuildResult extrude_boss_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                        const ExtrudeBoss& boss);
FeatureBuildResult extrude_cut_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                       const ExtrudeCut& cut);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const ExtrudeBoss& def) {
    return extrude_boss_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const ExtrudeCut& def) {
    return extrude_cut_feature(context, node, def);
}

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
CheckMessage kind_value_rules(const ExtrudeBoss& def);
CheckMessage kind_value_rules(const ExtrudeCut& def);

}  // namespace cad
