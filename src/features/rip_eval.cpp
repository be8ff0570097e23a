#include "features/evaluator.h"
#include "features/sheet_metal_eval.h"

namespace cad {

FeatureBuildResult evaluate_kind(const FeatureBuildContext&, const FeatureNode& node, const Rip&) {
    return std::unexpected(unavailable_feature_error(node));
}

}  // namespace cad
