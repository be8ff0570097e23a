#include "sheet_metal/flange_value_checks.h"

#include <cmath>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"

namespace cad {

namespace {

// The message with its first character upper-cased (ASCII letters; any other first character,
// including the start of a multi-byte character, is left as it is).
std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

CheckMessage check_flange_values(double length_mm, double angle_deg, const std::optional<double>& radius_override,
                                 EdgeFlangePosition position) {
    if (auto m = check_positive("Flange length", length_mm)) return m;
    if (!(std::isfinite(angle_deg) && angle_deg > 0 && angle_deg <= 360)) {
        return "Flange angle must be greater than zero and at most 360 degrees";
    }
    if (auto m = check_bend_radius_override(radius_override)) return m;
    return check_flange_position_angle(position, angle_deg);
}

CheckMessage check_rip_gap(double gap_mm) {
    if (!(std::isfinite(gap_mm) && gap_mm >= 0.001)) return fmt::format("Rip gap must be at least {} mm", num(0.001));
    return std::nullopt;
}

SheetParams effective_sheet_params(const Document& document, const std::optional<SheetParams>& typed) {
    if (typed) return *typed;
    if (document.sheet_params) return *document.sheet_params;
    SheetParams defaults;
    defaults.thickness_mm = 1.0;
    defaults.bend_radius_mm = 1.0;
    defaults.k_factor = 0.44;
    defaults.relief_width_mm = 1.0;
    defaults.relief_depth_mm = 1.0;
    defaults.relief = Relief::Rect;
    return defaults;
}

CheckMessage check_flange_wall(const Document& document, FlangeLengthReference reference, double length_mm,
                               double angle_deg, const std::optional<double>& radius_mm) {
    if (!document.sheet_params) return std::nullopt;
    const SheetParams& sheet = *document.sheet_params;
    auto wall = check_flange_length(reference, length_mm, angle_deg * kDegToRad,
                                    radius_mm.value_or(sheet.bend_radius_mm), sheet.thickness_mm);
    if (!wall) return std::move(wall.error());
    return std::nullopt;
}

CheckMessage kind_value_rules(const EdgeFlange& flange) {
    return check_flange_values(flange.length_mm, flange.angle_deg, flange.options.radius_mm, flange.position);
}

CheckMessage kind_value_rules(const MiterFlange& flange) {
    return check_flange_values(flange.length_mm, flange.angle_deg, flange.radius_mm, flange.position);
}

CheckMessage kind_value_rules(const Hem& hem) {
    if (auto m = check_positive("Hem return length", hem.length_mm)) return m;
    if (!(std::isfinite(hem.gap_mm) && hem.gap_mm >= 0)) return "Hem opening must be finite and non-negative";
    if (auto m = check_rolled_hem_angle(hem.hem_type)) return m;
    if (auto length = hem_length(hem.hem_type, hem.length_mm); !length) return capitalised(length.error());
    return std::nullopt;
}

CheckMessage kind_value_rules(const Jog& jog) {
    if (auto m = check_positive("Jog offset", jog.offset_mm)) return m;
    if (auto m = check_positive("Jog return length", jog.length_mm)) return m;
    if (!(std::isfinite(jog.angle_deg) && std::abs(jog.angle_deg - 90) <= 1e-6)) {
        return "Jog currently supports only 90 degree bends";
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const SketchedJog& jog) {
    if (auto m = check_positive("Jog offset", jog.offset_mm)) return m;
    if (!(std::isfinite(jog.angle_deg) && jog.angle_deg > 0 && jog.angle_deg <= 90)) {
        return fmt::format("Jog angle must be greater than zero and at most {} degrees", num(90));
    }
    return std::nullopt;
}

CheckMessage kind_value_rules(const SketchedBend& bend) {
    if (!(std::isfinite(bend.angle_deg) && bend.angle_deg > 0 && bend.angle_deg <= 180)) {
        return "Sketched Bend angle must be greater than zero and at most 180 degrees";
    }
    return check_sketched_bend(bend.options, bend.angle_deg);
}

CheckMessage kind_value_rules(const ConvertToSheetMetal& convert) { return check_rip_gap(convert.rip_gap_mm); }

CheckMessage kind_value_rules(const InsertBends& bends) { return check_rip_gap(bends.rip_gap_mm); }

CheckMessage kind_value_rules(const Rip& rip) { return check_rip_gap(rip.gap_mm); }

CheckMessage feature_value_refusal(const FeatureDef& def) {
    return std::visit([](const auto& kind) { return kind_value_rules(kind); }, def);
}

}  // namespace cad
