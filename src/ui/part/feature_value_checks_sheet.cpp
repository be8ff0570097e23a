/*
 * Refuses out-of-range sheet-metal values with the message of the first rule that fails; an empty
 * result means all of them passed.
 */
#include "ui/part/feature_value_checks_sheet.h"

#include <cmath>

#include <fmt/format.h>

#include "cad_core/format.h"

namespace cad::ui {

CheckMessage check_flange_values(double length_mm, double angle_deg, const std::optional<double>& radius_override,
                                 EdgeFlangePosition position) {
    if (auto m = check_positive("Flange length", length_mm)) return m;
    // The range is tested inside a negation together with isfinite, so NaN and infinity are
    // refused too. 360 passes, while 0 and 360.5 do not.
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

}  // namespace cad::ui
