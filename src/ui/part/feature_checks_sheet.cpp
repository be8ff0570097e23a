// The sheet-metal part of the feature checks: the effective sheet parameters, the flange wall,
// the allowance override, and the conversions checked at their place in the history.

#include <cmath>
#include <numbers>
#include <type_traits>
#include <variant>

#include <fmt/format.h>
#include "cad_core/unicode.h"

#include "cad_core/vec_checks.h"
#include "document/feature_kind_traits.h"
#include "document/sheet_params.h"
#include "sheet_metal/flange_value_checks.h"
#include "ui/kit/page_text.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/page_openers.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

// Both target builders below filter on this test, so a target they return holds one of these three
// kinds.
bool is_conversion(const FeatureDef& def) {
    return std::holds_alternative<ConvertToSheetMetal>(def) || std::holds_alternative<InsertBends>(def) ||
           std::holds_alternative<Rip>(def);
}

}  // namespace

// The text is parsed anew on each call. Blank text comes back as a success holding no value, so a
// caller that tests only for the error, as check_feature_edit_state does, lets it pass.
std::expected<std::optional<double>, std::string> allowance_override_check(const FeatureEdit& edit) {
    return std::visit(
        [](const auto& read) -> std::expected<std::optional<double>, std::string> {
            using T = std::decay_t<decltype(read)>;
            // The branches must be `if constexpr`: the lambda is instantiated for each alternative
            // of the parse result, and `value` or `message` need exist only in its own.
            if constexpr (std::is_same_v<T, AllowanceValue>) return read.value;
            else if constexpr (std::is_same_v<T, AllowanceError>) return std::unexpected(read.message);
            else return std::nullopt;
        },
        parse_allowance_override(edit.allowance_text));
}

SheetEdgeAnswer sheet_edge_candidates(const Document& document, const FeatureDef& def, const SheetParams& params,
                                      std::size_t position, const FeatureCheckServices& services) {
    // A definition still waiting for a pick stays silent here, before any service runs on it.
    if (const FeatureKindPage* page = feature_kind_page(def); page && page->pick_prompt(def, services))
        return std::monostate{};
    if (converts_a_solid(def)) {
        if (!services.convert_to_sheet_metal) return std::monostate{};
        auto counts = services.convert_to_sheet_metal(document, position, def, params);
        if (!counts) return SheetEdgeFailure{counts.error()};
        return *counts;
    }
    if (const auto* rip = std::get_if<Rip>(&def)) {
        // Tested ahead of the service, so an empty pick is reported even when no rip rule is
        // installed.
        if (rip->edges.empty()) return SheetEdgeFailure{"select the edges to rip"};
        if (!services.rip_count) return std::monostate{};
        auto rips = services.rip_count(document, position, *rip);
        // This tests for an error, not for zero: a count of 0 is still returned as an answer.
        if (!rips) return SheetEdgeFailure{rips.error()};
        return *rips;
    }
    return std::monostate{};
}

std::optional<SheetConversionTarget> new_feature_conversion_target(const Document& document, const FeatureDef& def,
                                                                   const std::optional<SheetParams>& typed) {
    if (!is_conversion(def)) return std::nullopt;
    // A new feature goes in at the rollback bar, else at the end.
    std::size_t position = document.features.size();
    // With 5 features, a bar at 2 gives position 2; a bar at 7 lies past the end and is ignored,
    // leaving 5.
    if (document.rollback_index && *document.rollback_index <= document.features.size()) {
        position = *document.rollback_index;
    }
    // The target keeps a pointer to `def` but its own copy of the parameters, so `def` must
    // outlive it.
    return SheetConversionTarget{&def, effective_sheet_params(document, typed), position};
}

std::optional<SheetConversionTarget> sheet_conversion_target(EditorMode mode, const Document& document,
                                                             const FeatureDraft* draft, const FeatureEdit* edit) {
    if (mode != EditorMode::Part) return std::nullopt;
    // A draft decides alone: if its kind is no conversion the answer is none, and `edit` is not
    // consulted.
    if (draft) return new_feature_conversion_target(document, draft->definition, draft->sheet_params);
    if (edit && find_feature(document, edit->feature)) {
        if (!is_conversion(edit->definition)) return std::nullopt;
        // An edit is checked at the feature's own index, whatever the rollback bar says.
        const auto position = feature_position(document, edit->feature);
        if (!position) return std::nullopt;
        return SheetConversionTarget{&edit->definition, effective_sheet_params(document, edit->sheet_working),
                                     *position};
    }
    return std::nullopt;
}

}  // namespace cad::ui
