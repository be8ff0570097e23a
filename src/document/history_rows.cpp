/*
 * Turns features, bends and sheet parameters into the status codes and texts that the rows of the
 * feature tree show. The functions only read what they are given and keep no state between calls.
 * The value from rollback_position is what feature_row_status expects as its bar, so one call can
 * serve all rows.
 */
#include "document/history_rows.h"

#include <fmt/format.h>

#include <array>
#include <numbers>
#include <type_traits>
#include <variant>

#include "cad_core/format.h"
#include "document/feature_kind_traits.h"
#include "document/history.h"
#include "document/sheet_params.h"

namespace cad {

std::size_t rollback_position(const Document& document) {
    // Without a bar the count is returned, which no valid index reaches, so no row then reads as
    // rolled back.
    return document.rollback_index.value_or(document.features.size());
}

std::uint8_t feature_row_status(const FeatureNode& node, std::size_t index, std::size_t rollback) {
    // Tested before the status, so a feature that failed and now lies behind the bar reads 3, not
    // 2.
    if (node.suppressed || index >= rollback) return 3;
    return std::visit(
        [](const auto& s) -> std::uint8_t {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, feature_status::Dirty>) return 1;
            else if constexpr (std::is_same_v<T, feature_status::Ok>) return 0;
            else if constexpr (std::is_same_v<T, feature_status::Error> ||
                               std::is_same_v<T, feature_status::Suppressed>)
                return 2;
            else static_assert(sizeof(T) == 0, "every status has a row state");
        },
        node.status);
}

SuppressTexts suppress_texts(const FeatureNode& node) {
    if (is_bend_feature(node.def))
        return node.suppressed ? SuppressTexts{"Fold", "Fold feature"} : SuppressTexts{"Unfold", "Unfold feature"};
    return node.suppressed ? SuppressTexts{"Unsuppress", "Unsuppress feature"}
                           : SuppressTexts{"Suppress", "Suppress feature"};
}

std::string move_refusal_text(const Document& document, const FeatureId& moved, const FeatureId& blocking) {
    const FeatureNode* m = find_feature(document, moved);
    const FeatureNode* b = find_feature(document, blocking);
    // Either lookup can come back null for an id the history does not hold; a general word then
    // replaces the name.
    return fmt::format("Cannot move {}: depends on {}", m ? m->name : "feature", b ? b->name : "another feature");
}

std::string sheet_metal_summary_text(const std::optional<SheetParams>& params, UnitSystem unit) {
    const SheetParams p = params.value_or(default_sheet_params());
    // Indexed by the numeric value of p.relief, so the order has to follow that enum and a new
    // relief needs an entry here.
    static constexpr std::array<std::string_view, 3> kRelief{"rectangular", "obround", "tear"};
    return fmt::format("Thickness {}, bend radius {}, K-factor {}, {} relief {} x {}",
                       format_length(p.thickness_mm, unit), format_length(p.bend_radius_mm, unit),
                       format_trimmed(p.k_factor, 6), kRelief[static_cast<std::size_t>(p.relief)],
                       format_length(p.relief_width_mm, unit), format_length(p.relief_depth_mm, unit));
}

bool is_sheet_metal_base(const FeatureDef& def) { return starts_a_sheet(def); }
bool is_bend_feature(const FeatureDef& def) { return bends_a_sheet(feature_kind_traits(def)); }

std::string bend_row_text(std::size_t index, const BendRecord& bend) {
    // The index counts from 0 and the angle is in radians: pi / 2 is written as 90.0.
    return fmt::format("Bend{} \u2014 {:.1f}\u00b0 R{:.2f}", index + 1, bend.angle * 180.0 / std::numbers::pi,
                       bend.radius);
}

FeatureIndex index_features(const Document& document) {
    FeatureIndex index;
    index.reserve(document.features.size());
    // For duplicate ids, emplace keeps the first position, as feature_position does. The map is
    // stale once the history changes.
    for (std::size_t i = 0; i < document.features.size(); ++i) index.emplace(document.features[i].id, i);
    return index;
}

}  // namespace cad
