#include "features/evaluator.h"

#include <utility>
#include <variant>

#include "document/feature_kind_traits.h"
#include "document/rebuild_plan.h"
#include "features/body_ops_eval.h"
#include "features/convert_sheet_eval.h"
#include "features/extrude_eval.h"
#include "features/face_ops_eval.h"
#include "features/fillet_eval.h"
#include "features/hole_eval.h"
#include "features/import_eval.h"
#include "features/pattern_eval.h"
#include "features/plane_eval.h"
#include "features/reference_eval.h"
#include "features/revolve_eval.h"
#include "features/rib_eval.h"
#include "features/sheet_metal_eval.h"
#include "features/surface_eval.h"
#include "features/weldment_eval.h"
#include "features/wrap_dome_eval.h"

namespace cad {

namespace {

// Whether a family header declares the evaluation of exactly K (no conversion from another kind).
template <class K>
constexpr bool has_evaluation = requires {
    static_cast<FeatureBuildResult (*)(const FeatureBuildContext&, const FeatureNode&, const K&)>(&evaluate_kind);
};

// Whether the family header also declares the value rules of exactly K: a kind whose values need
// no rule says so with an overload that passes, so none is forgotten.
template <class K>
constexpr bool has_value_rules = requires {
    static_cast<CheckMessage (*)(const K&)>(&kind_value_rules);
};

template <std::size_t... I>
constexpr bool every_kind_evaluated(std::index_sequence<I...>) {
    return (has_evaluation<std::variant_alternative_t<I, FeatureDef::Variant>> && ...);
}
template <std::size_t... I>
constexpr bool every_kind_has_value_rules(std::index_sequence<I...>) {
    return (has_value_rules<std::variant_alternative_t<I, FeatureDef::Variant>> && ...);
}
// A kind added to FeatureDef without an evaluation or without its value rules stops the build here.
static_assert(every_kind_evaluated(std::make_index_sequence<std::variant_size_v<FeatureDef::Variant>>{}),
              "give the new feature kind an evaluate_kind overload in its family header");
static_assert(every_kind_has_value_rules(std::make_index_sequence<std::variant_size_v<FeatureDef::Variant>>{}),
              "give the new feature kind a kind_value_rules overload beside its evaluate_kind");

// A result body the kernel finds unsound fails its feature: a body that is not a valid solid is never
// reported as built. The feature's own body (a base flange, a weldment) is checked whole; a body the
// feature changed only where it differs from the body it started from.
FeatureBuildResult checked(const FeatureBuildContext& context, const FeatureNode& node, FeatureBuildResult built) {
    if (!built || !built->body || built->body == context.target_body) return built;
    const bool own = feature_kind_traits(node.def).result == ResultBody::Own;
    auto sound = context.kernel.check_body(*built->body, own ? std::nullopt : context.target_body);
    if (sound) return built;
    context.kernel.release_shape(*built->body);
    for (const ShapeHandle& extra : built->extra_bodies) context.kernel.release_shape(extra);
    return std::unexpected(CadError::feature(node.id, sound.error().to_string()));
}

}  // namespace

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

    return checked(
        context, node,
        std::visit([&]<class Def>(const Def& def) -> FeatureBuildResult { return evaluate_kind(context, node, def); },
                   node.def));
}

const FeatureBuilder& feature_evaluator() {
    static const FeatureEvaluator evaluator;
    return evaluator;
}

CheckMessage feature_value_refusal(const FeatureDef& def) {
    return std::visit([](const auto& kind) { return kind_value_rules(kind); }, def);
}

}  // namespace cad
