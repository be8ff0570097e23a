#pragma once
// References to the faces, edges and vertices of earlier features: finding the element again in
// the owning feature's rebuilt topology, following it through later Booleans on the same body,
// and the four reference-geometry features (axis, plane, point, coordinate system), whose values
// the rebuild records keep for the plane, line and point references of later features.

#include <cstdint>
#include <expected>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/check_message.h"
#include "document/document.h"
#include "document/rebuild_records.h"
#include "geometry/kernel_values.h"
#include "geometry/profile.h"
#include "geometry/reference.h"

namespace cad {

// A reference found in its owning feature's topology (borrowed from the rebuild records).
struct ResolvedTarget {
    const TopologyDescription* topology = nullptr;
    std::uint32_t index = 0;
};

// The owning feature must exist, not be suppressed and have a rebuilt topology
// (DanglingReference otherwise; rollback is not tested); a reference that no longer matches is
// the node's error "{label}: the reference no longer matches the model (topology changed)".
std::expected<ResolvedTarget, CadError> resolve_reference_target(const Document& document,
                                                                 const FeatureOutcomes& outcomes,
                                                                 const FeatureNode& node, const GeometryRef& ref);

// Where a face or edge reference stands in the body that feature `target` receives.
struct TracedReference {
    enum class Kind : std::uint8_t { IndexValid, GeometryRemoved, Undecided };
    Kind kind = Kind::Undecided;
    std::uint32_t index = 0;  // the current index (IndexValid) or the last one known (GeometryRemoved)
    // Undecided because the element was split: the pieces it became, ascending. The reference
    // is one of them, whatever else lies nearer its hint.
    std::vector<std::uint32_t> pieces{};
    friend bool operator==(const TracedReference&, const TracedReference&) = default;
};

// Follows the reference from the owning feature's result through the histories of the later
// active features that changed the same body, up to the target feature. A split is followed
// piece by piece: the element is removed when every piece is, and stays one element when all
// but one are.
TracedReference trace_geometry_ref(const Document& document, const FeatureOutcomes& outcomes, const FeatureId& target,
                                   const GeometryRef& ref);

// The same trace through every later active feature: where the reference stands on the model as
// the last rebuild left it. Undecided for vertices, for an owner without rebuilt topology or
// past the end of the active history, and where a history splits or is missing.
TracedReference classify_reference(const Document& document, const FeatureOutcomes& outcomes, const GeometryRef& ref);

// ---- reference geometry --------------------------------------------------------------------
// Errors of these evaluations are the node's Feature errors with the prefixes "reference axis: ",
// "reference point: ", "coordinate system: " unless a reference is missing or unbuilt
// (DanglingReference).

std::expected<Vec3, CadError> resolve_axis_point(const FeatureBuildContext& context, const FeatureNode& node,
                                                 const AxisPoint& point);
std::expected<ReferenceAxisValue, CadError> reference_axis_feature(const FeatureBuildContext& context,
                                                                   const FeatureNode& node, const AxisSource& source);
// A plane failure becomes "{label}: {error display}".
std::expected<Plane, CadError> reference_plane_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                       const PlaneRef& plane);
std::expected<Vec3, CadError> reference_point_input(const FeatureBuildContext& context, const FeatureNode& node,
                                                    const ModelPointRef& point);
std::expected<Vec3, CadError> reference_point_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                                      const ReferencePointSource& source);
std::expected<CoordinateSystemValue, CadError> coordinate_system_feature(const FeatureBuildContext& context,
                                                                         const FeatureNode& node,
                                                                         const CoordinateSystemDef& system);

// The axis a Reference Axis feature recorded (patterns and every axis reference by id) and the
// plane a Reference Plane feature recorded (mirrors).
std::expected<ReferenceAxisValue, CadError> pattern_axis(const Document& document, const FeatureOutcomes& outcomes,
                                                         const FeatureNode& node, const FeatureId& axis_feature);
std::expected<Plane, CadError> mirror_plane(const Document& document, const FeatureOutcomes& outcomes,
                                            const FeatureNode& node, const FeatureId& plane_feature);

// Previews before the feature exists: evaluated on a temporary node with the given id.
std::expected<ReferenceAxisValue, CadError> reference_axis_geometry(const FeatureBuildContext& context,
                                                                    const FeatureId& id, const AxisSource& source);
std::expected<Plane, CadError> reference_plane_geometry(const FeatureBuildContext& context, const FeatureId& id,
                                                        const PlaneRef& plane);

// The evaluator's overload set: evaluate_kind for each reference-geometry kind, whose value goes
// in its own field of the answer.
template <class T>
FeatureBuildResult reference_answer(std::expected<T, CadError> value, std::optional<T> FeatureBuildOutput::*field) {
    if (!value) return std::unexpected(std::move(value.error()));
    FeatureBuildOutput out;
    out.*field = std::move(*value);
    return out;
}

inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const ReferenceAxis& def) {
    return reference_answer(reference_axis_feature(context, node, def.source), &FeatureBuildOutput::reference_axis);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const ReferencePlane& def) {
    return reference_answer(reference_plane_feature(context, node, def.plane), &FeatureBuildOutput::reference_plane);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const ReferencePoint& def) {
    return reference_answer(reference_point_feature(context, node, def.source), &FeatureBuildOutput::reference_point);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const CoordinateSystem& def) {
    return reference_answer(coordinate_system_feature(context, node, def.system),
                            &FeatureBuildOutput::coordinate_system);
}

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
CheckMessage kind_value_rules(const ReferencePlane& def);
inline CheckMessage kind_value_rules(const ReferenceAxis&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const ReferencePoint&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const CoordinateSystem&) { return std::nullopt; }

}  // namespace cad
