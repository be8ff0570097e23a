#pragma once
// The sheet-metal value rules in the form the feature checks take them. The rules themselves
// live with the sheet-metal records (document/flange_rules.h, document/hem_jog_rules.h,
// document/sketched_bend_checks.h); only a jog needs its definition turned into the rule's
// input here.

#include "document/feature_def.h"
#include "sheet_metal/flange_rules.h"
#include "sheet_metal/hem_jog_rules.h"
#include "sheet_metal/sketched_bend_checks.h"
#include "ui/part/feature_value_checks.h"

namespace cad::ui {

// A sketched jog with the resolved sheet thickness, bend radius and bend allowance: the jog
// rules in order, ending with the smallest offset the two bends leave room for.
// The length, angle, bend radius override and position of an edge or miter flange.
CheckMessage check_flange_values(double length_mm, double angle_deg, const std::optional<double>& radius_override,
                                 EdgeFlangePosition position);

// The gap a rip opens, and the rip edges of a conversion: at least 0.001 mm.
CheckMessage check_rip_gap(double gap_mm);

CheckMessage check_jog(const SketchedJog& jog, double bend_radius_mm, double thickness_mm, double bend_allowance_mm);

}  // namespace cad::ui
