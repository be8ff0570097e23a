#pragma once
// The small rules of bend geometry the flanges share: which flange positions an angle allows, how
// far a bend sits back from its edge, how a length entered against a length reference becomes
// the straight wall, a sketched bend's setback, and a per-feature bend radius override.
//
// Throughout, T is the sheet thickness (mm), R the inside bend radius (mm) and A the bend angle
// in radians. Every function is pure: plain numbers and enumeration values in, a number or the
// message the user reads out.

#include <expected>
#include <optional>
#include <string>

#include "document/feature_def.h"

namespace cad {

// Material inside, Material outside and Bend from virtual sharp need an angle below 179.999999
// degrees, Tangent to bend one of at least 89.999999; Bend outside takes any angle.
std::optional<std::string> check_flange_position_angle(EdgeFlangePosition position, double angle_deg);

// How far the bend is set in from the selected edge for the flange's position.
double flange_position_setback(EdgeFlangePosition position, FlangeLengthReference reference, double angle_rad,
                               double radius_mm, double thickness_mm);

// The part of an entered flange length that lies in the bend when it is measured from this
// reference; virtual sharps need an angle in (0, pi), Tangent Bend one of at least pi/2.
std::expected<double, std::string> flange_length_offset(FlangeLengthReference reference, double angle_rad,
                                                        double radius_mm, double thickness_mm);

// The straight wall an entered flange length leaves, refused unless it is finite and above 1e-6.
std::expected<double, std::string> check_flange_length(FlangeLengthReference reference, double length_mm,
                                                       double angle_rad, double radius_mm, double thickness_mm);

// The setback of a sketched bend for its position (negative: the bend zone starts before the
// bend line). `bend_allowance_mm` is the allowance of the bend, used by the centreline position.
double setback_for_position(const SketchedBendOptions& options, double angle_rad, double radius_mm, double thickness_mm,
                            double bend_allowance_mm);

// The setback of a flange's or hem's bend from its selected edge by the feature's position;
// 0 for every other kind.
double flange_setback(const FeatureDef& def, double radius_mm, double thickness_mm);

// An absent radius passes; a present one must be finite and greater than zero.
std::optional<std::string> check_bend_radius_override(const std::optional<double>& radius_mm);

}  // namespace cad
