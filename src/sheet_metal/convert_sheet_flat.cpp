// The converted branch of the flat pattern: which feature of the part made its sheet, whether
// the part is still as that feature left it, and the allowances its bend records give the unfold.

#include "sheet_metal/convert_sheet_flat.h"

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "document/feature_kind_traits.h"
#include "document/sheet_params.h"
#include "sheet_metal/convert_sheet.h"
#include "sheet_metal/convert_sheet_feature.h"
#include "sheet_metal/convert_sheet_unfold.h"

namespace cad {
namespace {

CadError message(std::string text) { return CadError::other(std::move(text)); }

// Reference geometry changes nothing a flat pattern shows.
bool is_reference_geometry(const FeatureDef& def) { return feature_kind_traits(def).group == FeatureGroup::Reference; }

}  // namespace

// Works through its checks in order, and the first that fails decides the message. Only the index
// of the converting feature goes on to converted_flat_pattern, which does the real work.
std::expected<std::optional<FlatPattern>, CadError> flatten_converted_part(const Document& document,
                                                                           const FeatureOutcomes& results) {
    std::optional<std::size_t> converting;
    for (std::size_t i = 0; i < document.features.size(); ++i) {
        if (!converts_a_solid(document.features[i].def)) continue;
        // The loop runs on after the first match so that a second converting feature is refused
        // instead of ignored.
        if (converting)
            return std::unexpected(message("flat pattern supports one converted sheet-metal body per part"));
        converting = i;
    }
    // Having no converting feature is an answer, not a failure. It has to come before the
    // BaseFlange check, or an ordinary part would be refused there.
    if (!converting) return std::nullopt;
    const FeatureNode& node = document.features[*converting];

    // Looks on both sides of the converting feature, so a BaseFlange after it gets this message
    // and not the "changes the part" one below.
    for (const FeatureNode& other : document.features) {
        if (std::holds_alternative<BaseFlange>(other.def)) {
            return std::unexpected(
                message(fmt::format("flat pattern supports one sheet-metal body per part: '{}' and '{}' both start one",
                                    other.name, node.name)));
        }
    }
    // Earlier features are already in the solid that was converted, so only later ones matter:
    // with the converting feature at index 3 of 6, indices 4 and 5 are checked.
    for (std::size_t i = *converting + 1; i < document.features.size(); ++i) {
        const FeatureNode& later = document.features[i];
        if (is_reference_geometry(later.def)) continue;
        return std::unexpected(message(fmt::format(
            "flat pattern not supported yet: '{}' changes the part after '{}'; version 1 flattens a converted part "
            "as converted",
            later.name, node.name)));
    }
    const auto found = results.find(node.id);
    // The order matters: the iterator and then body_id are tested before the last condition
    // dereferences them.
    if (found == results.end() || !found->second.body_id || !document.sheet_bodies.contains(*found->second.body_id)) {
        return std::unexpected(message(fmt::format("flat pattern of '{}' needs a rebuilt sheet body", node.name)));
    }
    auto pattern = converted_flat_pattern(document, results, *converting);
    if (!pattern) return std::unexpected(pattern.error());
    return std::optional<FlatPattern>(std::move(*pattern));
}

std::expected<FlatPattern, CadError> converted_flat_pattern(const Document& document, const FeatureOutcomes& results,
                                                            std::size_t feature_index) {
    // Callers can pass an index directly, so it is checked before it is used on the feature list.
    if (feature_index >= document.features.size()) {
        return std::unexpected(message("flat pattern of a converted part names no feature of the part"));
    }
    const FeatureNode& node = document.features[feature_index];
    auto failed = [&](const std::string& why) {
        return std::unexpected(message(fmt::format("flat pattern of '{}': {}", node.name, why)));
    };
    if (!document.sheet_params) return failed("it needs the sheet-metal parameters (thickness and bend radius)");
    // Analysing the feature again yields the bends in an order that the records refer to by index,
    // since bend_records_for stores hint index k for bend k.
    auto sheet = convert_to_sheet_metal(document, results, feature_index, node.def, *document.sheet_params);
    if (!sheet) return failed(sheet.error().text());

    // These point into document.bends, which stays unchanged for the whole call.
    std::vector<const BendRecord*> records;
    for (const BendRecord& record : document.bends) {
        if (record.feature == node.id) records.push_back(&record);
    }
    const std::size_t bend_count = sheet->bends.size();
    // Equal counts do not yet prove one record per bend; the index check and the NaN filler below
    // cover the rest.
    if (records.size() != bend_count) {
        return std::unexpected(message(
            fmt::format("flat pattern bend graph for '{}' is incomplete or duplicated ({}/{}); rebuild the part",
                        node.name, records.size(), bend_count)));
    }
    // A bend that no record reaches (two records naming one bend) keeps no allowance, which the
    // unfold refuses; 0 would pass as a real allowance.
    std::vector<double> allowances(bend_count, std::numeric_limits<double>::quiet_NaN());
    // With two bends and records hinting 0 and 0, the second overwrites allowances[0] and
    // allowances[1] stays NaN.
    for (const BendRecord* record : records) {
        const std::size_t k = record->edge_ref.hint.index_at_creation;
        // Keeps a stale index from writing past the vector: with two bends, a hint of 2 is
        // refused.
        if (k >= bend_count) {
            return std::unexpected(
                message(fmt::format("flat pattern bend graph for '{}' is out of date; rebuild the part", node.name)));
        }
        auto allowance = resolve_bend_allowance(document, sheet->thickness_mm, *record);
        if (!allowance) return std::unexpected(allowance.error());
        allowances[k] = *allowance;
    }
    return unfold_converted_sheet(*sheet, allowances);
}

}  // namespace cad
