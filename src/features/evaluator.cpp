#include "features/evaluator.h"

#include <utility>
#include <variant>

#include <fmt/format.h>

#include "cad_core/variant.h"
#include "document/rebuild_plan.h"
#include "features/body_ops_eval.h"
#include "features/convert_sheet_eval.h"
#include "features/extrude_eval.h"
#include "features/face_ops_eval.h"
#include "features/fillet_eval.h"
#include "features/plane_eval.h"
#include "features/hole_eval.h"
#include "features/import_eval.h"
#include "features/pattern_eval.h"
#include "features/reference_eval.h"
#include "features/revolve_eval.h"
#include "features/sheet_metal_eval.h"
#include "features/rib_eval.h"
#include "features/surface_eval.h"
#include "features/weldment_eval.h"
#include "features/wrap_dome_eval.h"

namespace cad {

namespace {

// The kinds whose evaluation the program does not carry yet (none at the moment).
template <class K>
constexpr bool not_available_yet = is_one_of<K>;

// Whether a family header declares the evaluation of exactly K (no conversion from another kind).
template <class K>
constexpr bool has_evaluation = requires {
    static_cast<FeatureBuildResult (*)(const FeatureBuildContext&, const FeatureNode&, const K&)>(&evaluate_kind);
};

// Every kind is either evaluated or on the not-yet list, never both: a kind added to FeatureDef
// without a decision, or given an evaluation while still listed, stops the build here.
template <class K>
constexpr bool decided = has_evaluation<K> != not_available_yet<K>;

template <std::size_t... I>
constexpr bool every_kind_decided(std::index_sequence<I...>) {
    return (decided<std::variant_alternative_t<I, FeatureDef>> && ...);
}
static_assert(every_kind_decided(std::make_index_sequence<std::variant_size_v<FeatureDef>>{}),
              "decide what the evaluator does for the new feature kind: an evaluate_kind overload in its family "
              "header, or the not-yet list");

}  // namespace

CadError unavailable_feature_error(const FeatureNode& node) {
    return CadError::feature(node.id, fmt::format("{} is not available in this version", feature_def_label(node.def)));
}

PlaneResolution FeatureEvaluator::plane_resolution(const FeatureOutcomes& outcomes) const {
    return evaluation_plane_resolution(outcomes);
}

std::vector<BendRecord> FeatureEvaluator::converted_sheet_bends(const Document& document,
                                                                const FeatureOutcomes& outcomes, std::size_t position,
                                                                const FeatureNode& node,
                                                                std::optional<double> allowance_override_mm) const {
    return converted_sheet_bend_records(document, outcomes, position, node, allowance_override_mm);
}

FeatureBuildResult FeatureEvaluator::evaluate_feature(const FeatureBuildContext& context,
                                                      const FeatureNode& node) const {
    // A datum below the feature would be built after it: refuse before any kernel work.
    if (auto message = feature_dependencies_by_id(context.document, node))
        return std::unexpected(CadError::feature(node.id, std::move(*message)));

    return std::visit(
        [&]<class Def>(const Def& def) -> FeatureBuildResult {
            if constexpr (not_available_yet<Def>) {
                return std::unexpected(unavailable_feature_error(node));
            } else {
                return evaluate_kind(context, node, def);
            }
        },
        node.def);
}

const FeatureBuilder& feature_evaluator() {
    static const FeatureEvaluator evaluator;
    return evaluator;
}

}  // namespace cad
