#pragma once
// The value tests the sheet-metal kinds' rule chains share (a flange's length, angle, radius and
// position; a rip's gap), the straight wall a flange leaves and the sheet parameters a check goes
// by. The rules they are made of live beside them (flange_rules.h, hem_jog_rules.h,
// sketched_bend_checks.h); each kind's chain sits with its evaluator (features/sheet_metal_eval.h).

#include <optional>

#include "document/document.h"
#include "document/feature_def.h"
#include "document/feature_value_checks.h"
#include "document/sheet_params.h"
#include "sheet_metal/flange_rules.h"
#include "sheet_metal/hem_jog_rules.h"
#include "sheet_metal/sketched_bend_checks.h"

namespace cad {

// The length, angle, bend radius override and position of an edge or miter flange.
CheckMessage check_flange_values(double length_mm, double angle_deg, const std::optional<double>& radius_override,
                                 EdgeFlangePosition position);

// The gap a rip opens, and the rip edges of a conversion: at least 0.001 mm.
CheckMessage check_rip_gap(double gap_mm);

// The typed parameters, else the document's, else thickness 1, bend radius 1, K-factor 0.44,
// relief 1 by 1, rectangular.
SheetParams effective_sheet_params(const Document& document, const std::optional<SheetParams>& typed);

// The straight wall an edge or miter flange's length leaves, bent with its own radius or the
// sheet's, only while the part has sheet parameters.
CheckMessage check_flange_wall(const Document& document, FlangeLengthReference reference, double length_mm,
                               double angle_deg, const std::optional<double>& radius_mm);

}  // namespace cad
