#include "features/wrap_dome_eval.h"

#include "features/evaluator.h"

namespace cad {

FeatureBuildResult wrap_feature(const FeatureBuildContext&, const FeatureNode& node, const WrapFeature&) {
    return std::unexpected(unavailable_feature_error(node));
}

FeatureBuildResult dome_feature(const FeatureBuildContext&, const FeatureNode& node, const Dome&) {
    return std::unexpected(unavailable_feature_error(node));
}

}  // namespace cad
