/*
 * Builds the wizard's starting state by filling the dimensions that depend on a standard size from
 * the metric tables.
 */
#include "features/hole_wizard_state.h"

#include "cad_core/vec_checks.h"
#include "features/hole_tables.h"

namespace cad {

HoleWizardState hole_wizard_state_default() {
    HoleWizardState s;
    s.diameter = clearance_hole_diameter(3, static_cast<int>(ClearanceFit::Normal));
    // Index 3 matches the state's default metric_size.
    const auto [cb_d, cb_depth] = counterbore_dimensions(3);
    s.cb_diameter = cb_d;
    s.cb_depth = cb_depth;
    s.cs_diameter = cb_d;
    s.cs_angle = 90 * kDegToRad;
    return s;
}

}  // namespace cad
