/*
 * Runs the flange and rip value tests in sequence, giving back the first failing rule's message or
 * nothing when all pass, and picks the one set of sheet parameters a check works with.
 */
#include "sheet_metal/flange_value_checks.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"

namespace cad {

CheckMessage check_flange_values(double length_mm, double angle_deg, const std::optional<double>& radius_override,
                                 EdgeFlangePosition position) {
    if (auto m = check_positive("Flange length", length_mm)) return m;
    if (!(std::isfinite(angle_deg) && angle_deg > 0 && angle_deg <= 360)) {
        return "Flange angle must be greater than zero and at most 360 degrees";
    }
    if (auto m = check_bend_radius_override(radius_override)) return m;
    // Comes last, so the position rule sees only a finite angle above 0 and up to 360.
    return check_flange_position_angle(position, angle_deg);
}

CheckMessage check_rip_gap(double gap_mm) {
    if (!(std::isfinite(gap_mm) && gap_mm >= 0.001)) return fmt::format("Rip gap must be at least {} mm", num(0.001));
    return std::nullopt;
}

SheetParams effective_sheet_params(const Document& document, const std::optional<SheetParams>& typed) {
    // The typed set replaces the document's as a whole; fields are not merged between the two.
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
    // Only the error matters here; the computed wall is dropped. The angle arrives in degrees and
    // is passed on in radians.
    auto wall = check_flange_length(reference, length_mm, angle_deg * kDegToRad,
                                    radius_mm.value_or(sheet.bend_radius_mm), sheet.thickness_mm);
    if (!wall) return std::move(wall.error());
    return std::nullopt;
}

}  // namespace cad
