// The open-profile Base Flange strip. The section comes from the same open-chain analysis the
// rebuild uses, so the strip's runs and bends are the ones the rebuilt flange has; the bend
// records the rebuild stored tie each section bend to its radius, angle and allowance.

#include "sheet_metal/flat_pattern_open.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "cad_core/fatal.h"
#include "cad_core/refusal.h"
#include "cad_core/vec_checks.h"
#include "document/sheet_params.h"
#include "sheet_metal/flat_pattern_geometry.h"

namespace cad {
namespace {

constexpr double kMinLength = 1e-7;

bool is_reference_axis_or_plane(const FeatureDef& def) {
    return std::holds_alternative<ReferenceAxis>(def) || std::holds_alternative<ReferencePlane>(def);
}

std::pair<double, double> depth_band(FlangeDirection direction, double depth) {
    switch (direction) {
        case FlangeDirection::Up: return {0.0, depth};
        case FlangeDirection::Down: return {-depth, 0.0};
        case FlangeDirection::Mid: return {-depth / 2, depth / 2};
    }
    fatal("open-profile Base Flange with an unknown direction");
}

}  // namespace

std::expected<FlatPattern, CadError> develop_base_flange(const Document& document, const FeatureNode& base,
                                                         FlangeDirection direction,
                                                         const OpenProfileFlange& open_profile) {
    // Only the strip itself unfolds: a cut, hole or flange anywhere in the list would change it.
    for (const auto& node : document.features) {
        if (node.id == base.id || is_reference_axis_or_plane(node.def)) continue;
        return refuse(fmt::format(
            "flat pattern not supported yet: '{}' after an open-profile Base Flange; only the base flange's own "
            "bends unfold",
            node.name));
    }
    const auto* flange = std::get_if<BaseFlange>(&base.def);
    if (!flange) fatal("develop_base_flange called with a feature that is not a Base Flange");
    if (!document.sheet_params) return refuse("flat pattern requires sheet params");
    const SheetParams& sheet = *document.sheet_params;

    const double depth = open_profile.depth_mm;
    if (!std::isfinite(depth) || depth <= 0) {
        return refuse("flat pattern: the open-profile Base Flange depth must be finite and positive");
    }
    const auto section = open_flange_for_flat(document, flange->sketch, open_profile.reverse_thickness);
    if (!section) return refuse("flat pattern: the open-profile Base Flange section cannot be built");

    // The rebuild numbers the base's bend records 0, 1, ... along the profile; anything else
    // means the records are stale and pairing them with the section's bends would be a guess.
    std::vector<const BendRecord*> records;
    for (const auto& bend : document.bends) {
        if (bend.feature == base.id) records.push_back(&bend);
    }
    std::stable_sort(records.begin(), records.end(), [](const BendRecord* a, const BendRecord* b) {
        return a->edge_ref.hint.index_at_creation < b->edge_ref.hint.index_at_creation;
    });
    bool matches = records.size() == section->bends.size() && section->straights.size() == records.size() + 1;
    for (std::size_t k = 0; matches && k < records.size(); ++k) {
        matches = records[k]->edge_ref.hint.index_at_creation == k;
    }
    if (!matches) {
        return refuse(
            fmt::format("flat pattern bend graph for '{}' does not match its profile; rebuild the part", base.name));
    }

    const auto [y_min, y_max] = depth_band(direction, depth);
    FlatPattern pattern;
    double x = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const BendRecord& record = *records[k];
        const auto allowance = resolve_bend_allowance(document, sheet.thickness_mm, record);
        if (!allowance) return std::unexpected(allowance.error());
        const double ba = *allowance;
        // 0 passes: an allowance override of 0 is a valid choice and must not refuse the strip.
        if (!std::isfinite(ba) || ba < 0) {
            return refuse("flat pattern bend data or calculated allowance is invalid");
        }
        x += section->straights[k];
        const double centre = x + ba / 2;
        pattern.bend_lines.push_back(BendLine{.start = {centre, y_min},
                                              .end = {centre, y_max},
                                              .angle_deg = record.angle * kRadToDeg,
                                              .radius_mm = record.radius,
                                              .down = !section->bends[k].profile_inside});
        x += ba;
    }
    const double length = x + section->straights.back();
    if (!std::isfinite(length) || length <= kMinLength) {
        return refuse("flat pattern: the open-profile Base Flange develops to no length");
    }
    pattern.loops.push_back(FlatLoop{.points = {{0, y_min}, {length, y_min}, {length, y_max}, {0, y_max}}});
    pattern.outline_loop_count = 1;
    return pattern;
}

}  // namespace cad
