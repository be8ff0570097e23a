/*
 * Builds the lists and short texts for reference rows by scanning the part's features in history
 * order. Entries copy each feature's id and name, so a list does not follow later renames. The
 * text functions work only from their arguments and fall back to a fixed or caller-given text.
 */
#include "document/feature_candidates.h"

#include <fmt/format.h>

#include <array>
#include <variant>

#include "document/feature_kind_traits.h"
#include "document/plane_summary.h"

namespace cad {

namespace {

template <class Kind>
std::vector<FeatureCandidate> candidates_of_kind(const Document& part) {
    std::vector<FeatureCandidate> out;
    // Neither suppression nor the rollback bar is checked here, unlike in the pattern sources
    // below.
    for (const FeatureNode& node : part.features)
        if (std::holds_alternative<Kind>(node.def)) out.push_back({node.id, node.name});
    return out;
}

}  // namespace

std::vector<FeatureCandidate> reference_axis_candidates(const Document& part) {
    return candidates_of_kind<ReferenceAxis>(part);
}
std::vector<FeatureCandidate> reference_plane_candidates(const Document& part) {
    return candidates_of_kind<ReferencePlane>(part);
}

// A reference whose feature is not among the candidates shows the same text as an unset one.
std::string reference_shown_text(std::span<const FeatureCandidate> candidates, const std::optional<FeatureId>& ref,
                                 std::string_view none_text) {
    if (ref)
        for (const FeatureCandidate& c : candidates)
            if (c.id == *ref) return c.name;
    return std::string(none_text);
}

std::vector<FeatureCandidate> sketch_pattern_sources(const Document& part, const FeatureId& pattern) {
    std::vector<FeatureCandidate> out;
    // Without a rollback index the bar sits past the last feature and excludes nothing; with 5
    // features and a bar of 3, only indices 0 to 2 can be offered.
    const std::size_t bar = part.rollback_index.value_or(part.features.size());
    for (std::size_t i = 0; i < part.features.size(); ++i) {
        const FeatureNode& node = part.features[i];
        // Tested before the skip below, so a suppressed pattern still ends the scan.
        if (node.id == pattern) break;
        if (node.suppressed || i >= bar) continue;
        if (patternable_kind(node.def)) out.push_back({node.id, node.name});
    }
    return out;
}

std::string combine_tools_text(std::span<const std::string> tools) {
    if (tools.empty()) return "(none)";
    std::string out;
    for (const std::string& t : tools) {
        if (!out.empty()) out += ", ";
        out += t;
    }
    return out;
}

std::string split_plane_text(const PlaneRef& plane, UnitSystem units) {
    const auto& v = plane.as_variant();
    if (const auto* r = std::get_if<plane_ref::Reference>(&v)) {
        // Indexed by the reference's numeric value, so the order must match that enum.
        static constexpr std::array<std::string_view, 3> kNames{"XY", "YZ", "XZ"};
        return std::string(kNames[static_cast<std::size_t>(r->value)]);
    }
    if (std::holds_alternative<plane_ref::Face>(v)) return "(face)";
    // The stored distance is in millimetres: 12.7 at 25.4 mm per unit prints 0.500.
    if (const auto* o = std::get_if<plane_ref::Offset>(&v))
        return fmt::format("Offset {:.3f}{}", o->distance / mm_per_unit(units), unit_suffix(units));
    return plane_definition_summary(plane);
}

}  // namespace cad
