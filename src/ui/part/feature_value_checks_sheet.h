#pragma once
// The sheet-metal value rules that several kinds' page objects share: the values of the edge and
// miter flanges, and the rip gap of a conversion or a rip. The rules themselves live with the
// sheet-metal records (document/flange_rules.h, document/hem_jog_rules.h,
// document/sketched_bend_checks.h).

#include "document/feature_def.h"
#include "sheet_metal/flange_rules.h"
#include "sheet_metal/hem_jog_rules.h"
#include "sheet_metal/sketched_bend_checks.h"
#include "ui/part/feature_value_checks.h"

namespace cad::ui {

// The length, angle, bend radius override and position of an edge or miter flange.
CheckMessage check_flange_values(double length_mm, double angle_deg, const std::optional<double>& radius_override,
                                 EdgeFlangePosition position);

// The gap a rip opens, and the rip edges of a conversion: at least 0.001 mm.
CheckMessage check_rip_gap(double gap_mm);

}  // namespace cad::ui
