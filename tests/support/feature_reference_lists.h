#pragma once
// Lists and edits over a feature definition that only the tests ask for: the named list of the
// ids a definition refers to (the rebuild keeps its own set over the same walk), the owner of the
// face a plane finally rests on, and the walk and re-targeting of the face and edge references a
// definition holds (deleting a feature hands references over through the document's own walk).

#include <functional>
#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "document/feature_def.h"

namespace cad::test {

// Every other id the feature refers to, in a fixed order per kind. Body ids share the id space
// of the features that made them, so they are listed as FeatureIds with the same bytes.
std::vector<FeatureId> feature_dependency_ids(const FeatureDef& def);

// The owner of the root plane when that root is a Face.
std::optional<FeatureId> plane_ref_base_face_owner(const PlaneRef& plane);

// Calls `visit` for every reference of the face and edge lists a definition holds (the edges of
// fillets, chamfers, flanges and rips, the faces of drafts, shells, domes and face fillets), in
// the kind's fixed field order; nothing for the kinds that hold none.
void for_each_face_edge_ref(FeatureDef& def, const std::function<void(GeometryRef&)>& visit);

// Overwrites the first face or edge reference equal to `old_ref` (in the kind's fixed field
// order) with `new_ref`; false when there is none or the kind holds no such fields.
bool replace_geometry_ref(FeatureDef& def, const GeometryRef& old_ref, const GeometryRef& new_ref);

}  // namespace cad::test
