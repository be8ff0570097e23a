#include "features/sheet_metal_eval.h"

#include "features/evaluator.h"

namespace cad {

FeatureBuildResult evaluate_kind(const FeatureBuildContext&, const FeatureNode& node, const SketchedJog&) {
    return std::unexpected(unavailable_feature_error(node));
}

}  // namespace cad
