#pragma once
// The value rules of the sheet-metal kinds, and with them the one check of any definition's values
// (feature_value_refusal, the other kinds' rules in document/feature_value_checks.h); the straight
// wall a flange leaves and the sheet parameters a check goes by. The rules they are made of live
// beside them (flange_rules.h, hem_jog_rules.h, sketched_bend_checks.h).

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

// The rules of each sheet-metal kind's values, the first failing one's text.
CheckMessage kind_value_rules(const EdgeFlange& flange);
CheckMessage kind_value_rules(const MiterFlange& flange);
CheckMessage kind_value_rules(const Hem& hem);
CheckMessage kind_value_rules(const Jog& jog);
CheckMessage kind_value_rules(const SketchedJog& jog);
CheckMessage kind_value_rules(const SketchedBend& bend);
CheckMessage kind_value_rules(const ConvertToSheetMetal& convert);
CheckMessage kind_value_rules(const InsertBends& bends);
CheckMessage kind_value_rules(const Rip& rip);

// The first failing value rule of the definition's kind, or none; a kind without rules passes.
// Pure: it reads the definition alone, so it serves every page, the preview and OK alike.
CheckMessage feature_value_refusal(const FeatureDef& def);

// The typed parameters, else the document's, else thickness 1, bend radius 1, K-factor 0.44,
// relief 1 by 1, rectangular.
SheetParams effective_sheet_params(const Document& document, const std::optional<SheetParams>& typed);

// The straight wall an edge or miter flange's length leaves, bent with its own radius or the
// sheet's, only while the part has sheet parameters.
CheckMessage check_flange_wall(const Document& document, FlangeLengthReference reference, double length_mm,
                               double angle_deg, const std::optional<double>& radius_mm);

}  // namespace cad
