#include "features/import_eval.h"

#include "features/evaluator.h"

namespace cad {

FeatureBuildResult imported_body_feature(const FeatureBuildContext&, const FeatureNode& node, const ImportedBody&) {
    return std::unexpected(unavailable_feature_error(node));
}

FeatureBuildResult embedded_step_feature(const FeatureBuildContext&, const FeatureNode& node, const EmbeddedStep&) {
    return std::unexpected(unavailable_feature_error(node));
}

FeatureBuildResult derived_body_feature(const FeatureBuildContext&, const FeatureNode& node, const DerivedBody&) {
    return std::unexpected(unavailable_feature_error(node));
}

}  // namespace cad
