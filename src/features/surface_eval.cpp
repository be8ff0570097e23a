#include "features/surface_eval.h"

#include "features/evaluator.h"

namespace cad {

FeatureBuildResult surface_extrude_feature(const FeatureBuildContext&, const FeatureNode& node, const SurfaceExtrude&) {
    return std::unexpected(unavailable_feature_error(node));
}

FeatureBuildResult surface_revolve_feature(const FeatureBuildContext&, const FeatureNode& node, const SurfaceRevolve&) {
    return std::unexpected(unavailable_feature_error(node));
}

FeatureBuildResult offset_surface_feature(const FeatureBuildContext&, const FeatureNode& node, const OffsetSurface&) {
    return std::unexpected(unavailable_feature_error(node));
}

FeatureBuildResult trim_surface_feature(const FeatureBuildContext&, const FeatureNode& node, const TrimSurface&) {
    return std::unexpected(unavailable_feature_error(node));
}

FeatureBuildResult split_line_feature(const FeatureBuildContext&, const FeatureNode& node, const SplitLine&) {
    return std::unexpected(unavailable_feature_error(node));
}

FeatureBuildResult thicken_feature(const FeatureBuildContext&, const FeatureNode& node, const Thicken&) {
    return std::unexpected(unavailable_feature_error(node));
}

}  // namespace cad
