#pragma once
// The drag handles of a feature's dimensions: where each arrow sits and which way it points,
// computed from the definition and a rebuild's topology, and the value a drag or a typed value
// writes back into a copy of the definition, clamped. Which dimensions a kind has handles for is
// the caller's HandleSet. Nothing here edits the document.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "document/document.h"
#include "document/feature_def.h"
#include "document/model_pick.h"
#include "document/rebuild_outcome.h"
#include "features/handle_dimensions.h"

namespace cad {

// A copy of the definition with dimension `parameter` set to `value` millimetres: 0 and 1 the
// two extrude depths (the sign of 0 is the reversed flag), 2 a flange length, 3 a hole's depth,
// 4 a hole's counterbore depth, 5 a fillet radius (every radius of a variable fillet), 6 a
// chamfer distance, 7 a shell thickness. Values are clamped to kHandleMin..kHandleMax, a value
// that is not finite becomes kHandleMin; a hole taken off its standard size forgets the size.
// None when the dimension is not among `handles` or does not belong to the kind.
std::optional<FeatureDef> apply_handle_value(const FeatureDef& definition, HandleSet handles, std::uint8_t parameter,
                                             double value);

// The value to apply for a typed `value_mm`: a reversed extrusion's first depth is typed without
// its sign, which the side it lies on gives back.
double typed_handle_value(const FeatureDef& definition, std::uint8_t parameter, double value_mm);

// A point of the model with a unit direction there.
struct HandleAnchor {
    Vec3 point{};
    Vec3 direction{0, 0, 1};
    friend bool operator==(const HandleAnchor&, const HandleAnchor&) = default;
};

// Where an edge or face reference sits: resolved in the topology of the reference's owning
// feature, where it was picked (a fillet's edge or a shell's face is gone from the feature's own
// result), else in that of `feature` when given; the result's first edge or face when the
// reference resolves in neither. An edge gives its midpoint and the normal of its first face, a
// face its sample point and normal. None without such a topology or with a degenerate direction.
std::optional<HandleAnchor> edge_anchor(const FeatureOutcomes& outcomes, const std::optional<FeatureId>& feature,
                                        const GeometryRef* edge);
std::optional<HandleAnchor> face_anchor(const FeatureOutcomes& outcomes, const std::optional<FeatureId>& feature,
                                        const GeometryRef* face);

// Where a hole's handle sits: the first picked face, edge or vertex of `hole`'s result in these
// outcomes, or point or circle centre of its positions sketch, in the model. None when nothing
// picked belongs to the hole.
std::optional<Vec3> hole_handle_placement(const Document& part, const FeatureOutcomes& outcomes, const FeatureId& hole,
                                          const SketchId& positions, std::span<const ModelPick> picks);

// The handles of a definition (of the history's `feature`, or a new feature's without one) as
// the rebuild with these outcomes places them, for the dimensions in `handles`. A hole needs its
// placement. Empty for kinds without handles and whenever what a handle needs does not resolve.
std::vector<FeatureHandle> feature_drag_handles(const Document& part, const FeatureOutcomes& outcomes,
                                                HandleSet handles, const std::optional<FeatureId>& feature,
                                                const FeatureDef& definition, const std::optional<Vec3>& hole);

}  // namespace cad
