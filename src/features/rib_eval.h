#pragma once
// Ribs: an open chain of sketch lines thickened into a closed outline (mitred at its turns),
// extruded and united with the body it must touch.

#include <expected>

#include "cad_core/error.h"
#include "cad_core/ids.h"
#include "document/check_message.h"
#include "document/document.h"
#include "document/feature_solid.h"
#include "document/rebuild_records.h"
#include "geometry/profile.h"

namespace cad {

// The outline of the sketch's chain thickened to `thickness` (half on each side), in the
// sketch's placement: L0 .. Ln, across to Rn, back to R0, across to L0.
std::expected<Profile, CadError> rib_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                             const SketchId& sketch, double thickness);

// The Rib feature: the outline extruded by its height (against the sketch normal when flipped)
// and united with the target body. Leaves exactly the answer's body in the store on success and
// nothing on failure.
FeatureBuildResult rib_feature(const FeatureBuildContext& context, const FeatureNode& node, const Rib& rib);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Rib& def) {
    return rib_feature(context, node, def);
}

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
CheckMessage kind_value_rules(const Rib& def);

}  // namespace cad
