#include "features/evaluator.h"
#include "features/sheet_metal_eval.h"

namespace cad {

FeatureBuildResult evaluate_kind(const FeatureBuildContext&, const FeatureNode& node, const ConvertToSheetMetal&) {
    return std::unexpected(unavailable_feature_error(node));
}

FeatureBuildResult evaluate_kind(const FeatureBuildContext&, const FeatureNode& node, const InsertBends&) {
    return std::unexpected(unavailable_feature_error(node));
}

}  // namespace cad
