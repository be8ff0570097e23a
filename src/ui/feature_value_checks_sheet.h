#pragma once
// The sheet-metal value rules that the feature checks delegate to: bend-radius overrides, hem
// forms and their flat length, the sketched bend's options, the flange position against the
// flange angle, and the jog's geometry. Pure functions on the user-interface thread; each gives
// none or the rule's message as the user reads it.
//
// STAND-IN: these belong to the sheet-metal subsystem, which this program does not have yet.
// They follow its rules and messages exactly so the pages refuse the same inputs it will; when it
// arrives, these forward to it and the copies go.

#include <expected>
#include <optional>
#include <string>

#include "document/feature_def.h"
#include "ui/feature_value_checks.h"

namespace cad::ui {

// A present radius must be finite and greater than zero, else
// "Bend radius must be finite and greater than zero". An absent radius passes.
CheckMessage check_bend_radius_override(const std::optional<double>& radius_mm);

// Closed and Open pass; Tear Drop needs an angle in (180, 270] and a positive radius; Rolled an
// angle in (0, 360) and a positive radius.
CheckMessage check_rolled_hem_angle(const HemType& hem_type);

// The flat length of the hem's return: the given length for Closed and Open (refused unless
// positive), the computed leg of a tear drop, 0 for a rolled hem. Refusals are lower case
// ("hem length must be greater than zero").
std::expected<double, std::string> hem_length(const HemType& hem_type, double length_mm);

// An explicit radius must be positive; Material Inside and Material Outside need an angle below
// 179.999999 degrees.
CheckMessage check_sketched_bend(const SketchedBendOptions& options, double angle_deg);

// The refusal of a flange position at this flange angle (degrees), or none: the inside, outside
// and virtual-sharp positions need an angle below 179.999999, Tangent to bend one of at least
// 89.999999.
CheckMessage flange_position_refusal(EdgeFlangePosition position, double angle_deg);

// A sketched jog with the resolved sheet thickness, bend radius and bend allowance: the jog
// rules in order, ending with the smallest offset the two bends leave room for.
CheckMessage check_jog(const SketchedJog& jog, double bend_radius_mm, double thickness_mm, double bend_allowance_mm);

}  // namespace cad::ui
