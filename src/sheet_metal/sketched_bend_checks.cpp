/*
 * Gives the message for a sketched bend's first failing input, or nullopt when it passes; the
 * radius rule itself belongs to check_bend_radius_override.
 */
#include "sheet_metal/sketched_bend_checks.h"

#include "sheet_metal/flange_rules.h"

namespace cad {

std::optional<std::string> check_sketched_bend(const SketchedBendOptions& options, double angle_deg) {
    if (auto radius = check_bend_radius_override(options.radius_mm)) return radius;
    const bool material_side =
        options.position == JogPosition::MaterialInside || options.position == JogPosition::MaterialOutside;
    // The limit sits 0.000001 below 180, so 179.9999995 is refused too.
    if (material_side && angle_deg >= 179.999999) {
        return "Sketched Bend Material Inside / Material Outside needs an angle below 180 degrees; use Bend "
               "Centerline or Bend Outside";
    }
    return std::nullopt;
}

}  // namespace cad
