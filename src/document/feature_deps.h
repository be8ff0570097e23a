#pragma once
// What a feature definition refers to: the sketches it consumes, every other id it depends on
// (features, bodies, the owners of referenced faces, edges and vertices, reference axes, points
// and datum planes, also through nested plane references), the plane-reference walks behind
// them, the two conversions of the up-to-next hole form and the re-targeting of a reference.
// All are pure functions; only replace_geometry_ref changes its argument.

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <vector>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/feature_def.h"

namespace cad {

// The sketches the feature consumes, in a fixed order per kind.
std::vector<SketchId> feature_sketch_ids(const FeatureDef& def);

// Every other id the feature refers to, in a fixed order per kind. Body ids share the id space
// of the features that made them, so they are listed as FeatureIds with the same bytes.
std::vector<FeatureId> feature_dependency_ids(const FeatureDef& def);

// Appends the ids of the plane tree depth first (bases before the ids of their own level),
// skipping ids already anywhere in `out`. Planes below level 64 contribute nothing.
void collect_plane_ref_ids(const PlaneRef& plane, std::vector<FeatureId>& out, std::size_t level);
std::vector<FeatureId> plane_ref_ids(const PlaneRef& plane);

// A Datum plane, or a plane built on one (within 64 levels).
bool plane_ref_uses_datum(const PlaneRef& plane);
// After at most 64 Offset bases: an AtAngle, ThreePoint, MidPlane or ParallelAtPoint plane.
bool plane_ref_is_constructed(const PlaneRef& plane);
// The first plane below the Offset bases (without a limit).
const PlaneRef& plane_ref_root(const PlaneRef& plane);
// The owner of the root plane when that root is a Face.
std::optional<FeatureId> plane_ref_base_face_owner(const PlaneRef& plane);

// The up-to-next form of a plain hole (diameter and recess kept) and the way back.
HoleKind hole_kind_from_ui(const HoleKind& kind);
HoleKind normalize_hole_kind(const HoleKind& kind);

// Overwrites the first face or edge reference equal to `old_ref` (in the kind's fixed field
// order) with `new_ref`; false when there is none or the kind holds no such fields.
bool replace_geometry_ref(FeatureDef& def, const GeometryRef& old_ref, const GeometryRef& new_ref);

// Calls `visit` for every plane reference a definition holds at its top level (nested planes
// are reached through these).
void for_each_plane_ref(const FeatureDef& def, const std::function<void(const PlaneRef&)>& visit);

// Refuses a definition holding a plane tree nested deeper than a part file holds
// (kPlaneRefFileLevel): such a plane would save and then fail to load.
std::expected<void, CadError> feature_def_nesting_check(const FeatureDef& def);

}  // namespace cad
