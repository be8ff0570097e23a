// The flat-pattern entries: the prepared copy and the choice between the development of a Base
// Flange part and the unfold of a converted one.

#include "sheet_metal/flat_pattern_entry.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "document/configurations.h"
#include "document/feature_kind_traits.h"
#include "sheet_metal/convert_sheet_flat.h"
#include "sheet_metal/flat_pattern_develop.h"
#include "sheet_metal/flat_pattern_frames.h"

namespace cad {
Document flat_pattern_source_document(const Document& document) {
    // Every other field is the part's own; only the history and its bend records are narrowed.
    Document copy = document;
    copy.features.clear();
    copy.bends.clear();
    const std::size_t end =
        std::min(document.rollback_index.value_or(document.features.size()), document.features.size());
    std::unordered_set<FeatureId> kept;
    copy.features.reserve(end);
    for (std::size_t i = 0; i < end; ++i) {
        const FeatureNode& node = document.features[i];
        if (node.suppressed) continue;
        FeatureNode active = node;
        apply_config_param_overrides(document, node.id, active.def);
        kept.insert(node.id);
        copy.features.push_back(std::move(active));
    }
    for (const BendRecord& bend : document.bends) {
        if (kept.contains(bend.feature)) copy.bends.push_back(bend);
    }
    return copy;
}

std::expected<FlatPattern, CadError> flat_pattern(const Document& document) {
    const Document source = flat_pattern_source_document(document);
    for (const FeatureNode& node : source.features) {
        if (converts_a_solid(node.def)) {
            return std::unexpected(
                CadError::other(fmt::format("flat pattern of '{}' needs the part's rebuild results", node.name)));
        }
    }
    return develop_sheet_metal(source, document_plane_resolver());
}

std::expected<FlatPattern, CadError> flatten_single_body(const Document& document, const FeatureOutcomes& outcomes,
                                                         const PlaneResolution& planes) {
    const Document source = flat_pattern_source_document(document);
    // A converted part never reaches the development, and a part without a conversion always
    // does, even one with no sheet-metal feature (the development then says what is missing).
    auto converted = flatten_converted_part(source, outcomes);
    if (!converted) return std::unexpected(std::move(converted.error()));
    if (*converted) return std::move(**converted);
    return develop_sheet_metal(source, rebuild_plane_resolver(planes));
}

}  // namespace cad
