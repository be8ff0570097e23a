#include "features/evaluator.h"

#include <fmt/format.h>

#include "document/rebuild_plan.h"
#include "features/body_ops_eval.h"
#include "features/extrude_eval.h"
#include "features/face_ops_eval.h"
#include "features/fillet_eval.h"
#include "features/hole_eval.h"
#include "features/pattern_eval.h"
#include "features/reference_eval.h"
#include "features/revolve_eval.h"
#include "features/rib_eval.h"
#include "features/weldment_eval.h"

namespace cad {

namespace {

template <class T>
FeatureBuildResult answer_or_error(std::expected<T, CadError> value, std::optional<T> FeatureBuildOutput::*field) {
    if (!value) return std::unexpected(std::move(value.error()));
    FeatureBuildOutput out;
    out.*field = std::move(*value);
    return out;
}

}  // namespace

CadError unavailable_feature_error(const FeatureNode& node) {
    return CadError::feature(node.id, fmt::format("{} is not available in this version", feature_def_label(node.def)));
}

FeatureBuildResult FeatureEvaluator::evaluate_feature(const FeatureBuildContext& context,
                                                      const FeatureNode& node) const {
    // A datum below the feature would be built after it: refuse before any kernel work.
    if (auto message = feature_dependencies_by_id(context.document, node))
        return std::unexpected(CadError::feature(node.id, std::move(*message)));

    return std::visit(
        [&]<class Def>(const Def& def) -> FeatureBuildResult {
            // The body-level kinds build their whole answer themselves.
            if constexpr (std::is_same_v<Def, Weldment>) {
                return weldment_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, Combine>) {
                return combine_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, SplitBody>) {
                return split_body_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, Knit>) {
                return knit_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, MoveCopyBody>) {
                return move_copy_body_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, DeleteKeepBody>) {
                return delete_keep_body_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, ExtrudeBoss>) {
                return extrude_boss_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, ExtrudeCut>) {
                return extrude_cut_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, Revolve>) {
                return revolve_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, Loft>) {
                return loft_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, Sweep>) {
                return sweep_feature_eval(context, node, def);
            } else if constexpr (std::is_same_v<Def, Helix>) {
                return helix_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, Fillet>) {
                return fillet_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, FaceFillet>) {
                return face_fillet_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, FullRoundFillet>) {
                return full_round_fillet_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, Chamfer>) {
                return chamfer_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, MoveFace>) {
                return move_face_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, Draft>) {
                return draft_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, Shell>) {
                return shell_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, Hole>) {
                return hole_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, Rib>) {
                return rib_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, LinearPattern>) {
                return linear_pattern_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, CircularPattern>) {
                return circular_pattern_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, Mirror>) {
                return mirror_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, SketchPattern>) {
                return sketch_pattern_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, CurvePattern>) {
                return curve_pattern_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, FillPattern>) {
                return fill_pattern_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, TablePattern>) {
                return table_pattern_feature(context, node, def);
            } else if constexpr (std::is_same_v<Def, ReferenceAxis>) {
                return answer_or_error(reference_axis_feature(context, node, def.source),
                                       &FeatureBuildOutput::reference_axis);
            } else if constexpr (std::is_same_v<Def, ReferencePlane>) {
                return answer_or_error(reference_plane_feature(context, node, def.plane),
                                       &FeatureBuildOutput::reference_plane);
            } else if constexpr (std::is_same_v<Def, ReferencePoint>) {
                return answer_or_error(reference_point_feature(context, node, def.source),
                                       &FeatureBuildOutput::reference_point);
            } else if constexpr (std::is_same_v<Def, CoordinateSystem>) {
                return answer_or_error(coordinate_system_feature(context, node, def.system),
                                       &FeatureBuildOutput::coordinate_system);
            } else {
                return std::unexpected(unavailable_feature_error(node));
            }
        },
        node.def);
}

const FeatureBuilder& feature_evaluator() {
    static const FeatureEvaluator evaluator;
    return evaluator;
}

}  // namespace cad
