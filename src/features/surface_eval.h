#pragma once
// Surface bodies and what works on them: surface extrusions and revolutions, offset and trimmed
// surfaces, split lines imprinted on faces, and a surface thickened into a solid.

#include "document/check_message.h"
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

// The value rules of each kind built here, which feature_value_refusal (evaluator.h) reaches:
// none when the values are fit to build, else the first failing rule's text; a kind whose values
// need no rule passes.
CheckMessage kind_value_rules(const OffsetSurface& def);
CheckMessage kind_value_rules(const TrimSurface& def);
inline CheckMessage kind_value_rules(const SurfaceExtrude&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const SurfaceRevolve&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const SplitLine&) { return std::nullopt; }
inline CheckMessage kind_value_rules(const Thicken&) { return std::nullopt; }

}  // namespace cad
