#pragma once
// Wraps and domes: a sketch embossed, debossed or scribed onto a planar or cylindrical face, and a
// spherical or elliptical cap on a circular planar face.

#include "document/document.h"
#include "document/feature_face.h"
#include "document/rebuild_records.h"

namespace cad {

FeatureBuildResult wrap_feature(const FeatureBuildContext& context, const FeatureNode& node, const WrapFeature& def);
FeatureBuildResult dome_feature(const FeatureBuildContext& context, const FeatureNode& node, const Dome& def);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const WrapFeature& def) {
    return wrap_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node, const Dome& def) {
    return dome_feature(context, node, def);
}

}  // namespace cad
