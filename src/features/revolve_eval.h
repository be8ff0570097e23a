#pragma once
// Solids made by moving a sketch profile through space: revolves (boss and revolved cut) about a
// sketch axis or a Reference Axis, sweeps along a path sketch or a helix, lofts through two or
// more sections, and the helix curve itself. The axis and angle preparation of a revolve is also
// what circular re-application of a revolve in patterns uses.
//
// Every evaluation releases the shapes it made and does not answer (tools, common solids,
// operands of a union) on every path, so on success the kernel's store holds exactly the answer's
// body more than before, and on failure nothing more. The target body and the shapes recorded
// for earlier features are never released.

#include <expected>
#include <optional>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/check_message.h"
#include "document/document.h"
#include "document/feature_solid.h"
#include "document/rebuild_records.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"

namespace cad {

// ---- revolve preparation -------------------------------------------------------------------

// The axis a revolve turns about, in the coordinates of its sketch plane.
struct RevolveAxis {
    Vec2 origin{};
    Vec2 direction{};
    friend bool operator==(const RevolveAxis&, const RevolveAxis&) = default;
};

// The arguments of the kernel's revolve.
struct RevolveInput {
    Profile profile;        // its plane turned back to the start angle; contours unchanged
    Vec3 axis_origin{};     // model space
    Vec3 axis_direction{};  // unit, model space
    double angle = 0;       // radians, the whole turn
    friend bool operator==(const RevolveInput&, const RevolveInput&) = default;
};

// Without `axis_ref` the stored axis unchanged. With it, the Reference Axis feature's recorded
// axis projected into the placed plane of `sketch`, pointing the way `axis_dir` points.
// Missing, suppressed and rolled-back axis features are DanglingReference errors; a feature of
// another kind (tested first), an axis feature without a recorded axis, and a projection that
// fails are the node's feature errors.
std::expected<RevolveAxis, CadError> revolve_axis(const FeatureBuildContext& context, const FeatureNode& node,
                                                  const SketchId& sketch, const Vec2& axis_origin, const Vec2& axis_dir,
                                                  const std::optional<FeatureId>& axis_ref);

// "revolve axis '{axis name}': {error display}" as the node's feature error.
CadError revolve_axis_error(const FeatureNode& node, const FeatureNode& axis_feature, CadError error);

// Start offset and total angle from the direction (radians), checked: both finite, the offset
// not negative, the whole turn not more than one full turn either way. The axis is placed with
// the profile's plane; the plane is turned back by the start offset.
std::expected<RevolveInput, CadError> revolve_profile(const FeatureNode& node, const Profile& profile,
                                                      const RevolveAxis& axis, double angle,
                                                      const RevolveDirection& direction);

// ---- sweep ---------------------------------------------------------------------------------

// The swept solid of a profile sketch along a path sketch (an open chain) or along the curve of
// a Helix feature. Makes no shape before its last kernel call; the helix stays in the store.
std::expected<ShapeHandle, CadError> sweep_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                   const SketchId& profile_sketch,
                                                   const std::optional<SketchId>& path_sketch,
                                                   const std::optional<FeatureId>& helix_path);

// ---- the evaluations of the feature builder ------------------------------------------------

// A boss (united with the target when `merge_result` is set and a target exists) or a revolved
// cut, which must remove some material: "revolved cut does not intersect the target body; no
// material would be removed" otherwise.
FeatureBuildResult revolve_feature(const FeatureBuildContext& context, const FeatureNode& node, const Revolve& revolve);

// A loft through one closed contour per sketch, united with the target body when one exists.
FeatureBuildResult loft_feature(const FeatureBuildContext& context, const FeatureNode& node, const Loft& loft);

// The swept solid, united with the target body when `merge_result` is set and a target exists.
FeatureBuildResult sweep_feature_eval(const FeatureBuildContext& context, const FeatureNode& node, const Sweep& sweep);

// A helical curve about the normal of a standard plane through the origin; never combined with
// the target body.
FeatureBuildResult helix_feature(const FeatureBuildContext& context, const FeatureNode& node, const Helix& helix);

// The frame the helix is built in: the origin and the plane's two directions.
Plane helix_frame(RefPlane plane);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const Revolve& def) {
    return revolve_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Loft& def) {
    return loft_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Sweep& def) {
    return sweep_feature_eval(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Helix& def) {
    return helix_feature(context, node, def);
}

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
CheckMessage kind_value_rules(const Revolve& def);
CheckMessage kind_value_rules(const Loft& def);
CheckMessage kind_value_rules(const Sweep& def);
CheckMessage kind_value_rules(const Helix& def);

}  // namespace cad
