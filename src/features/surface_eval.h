#pragma once
// Surface bodies and what works on them: surface extrusions and revolutions, offset and trimmed
// surfaces, split lines imprinted on faces, and a surface thickened into a solid.

#include "document/document.h"
#include "document/feature_body.h"
#include "document/feature_face.h"
#include "document/rebuild_records.h"

namespace cad {

FeatureBuildResult surface_extrude_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                           const SurfaceExtrude& def);
FeatureBuildResult surface_revolve_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                           const SurfaceRevolve& def);
FeatureBuildResult offset_surface_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                          const OffsetSurface& def);
FeatureBuildResult trim_surface_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                        const TrimSurface& def);
FeatureBuildResult split_line_feature(const FeatureBuildContext& context, const FeatureNode& node,
                                      const SplitLine& def);
FeatureBuildResult thicken_feature(const FeatureBuildContext& context, const FeatureNode& node, const Thicken& def);

// The evaluator's overload set: evaluate_kind for each kind this family builds.
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const SurfaceExtrude& def) {
    return surface_extrude_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const SurfaceRevolve& def) {
    return surface_revolve_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const OffsetSurface& def) {
    return offset_surface_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const TrimSurface& def) {
    return trim_surface_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const SplitLine& def) {
    return split_line_feature(context, node, def);
}
inline FeatureBuildResult evaluate_kind(const FeatureBuildContext& context, const FeatureNode& node,
                                        const Thicken& def) {
    return thicken_feature(context, node, def);
}

}  // namespace cad
