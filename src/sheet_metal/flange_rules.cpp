/*
 * Turns a bend angle, an inside radius R and a thickness T into the distances that place a bend
 * and shorten its wall, largely from one quantity: the tangent of half the angle times R or R + T.
 * check_flange_length takes both its angle check and its subtraction from flange_length_offset,
 * while flange_setback unpacks a feature and hands edge and miter flanges to
 * flange_position_setback. The setback functions return a bare number and refuse nothing, so angle
 * limits have to be checked separately. Feature angles and check_flange_position_angle use
 * degrees; the other calculations take radians.
 */
#include "sheet_metal/flange_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"

namespace cad {
namespace {

// Just below pi and pi/2: a virtual sharp needs the two walls to meet, Tangent Bend a bend that
// turns the wall at least square.
// (pi - 1e-6 and pi/2 - 1e-9.)
constexpr double kVirtualSharpLimit = 3.141591653589793;
// The slack lets a 90 degree angle pass even if its conversion to radians rounds slightly below
// pi/2.
constexpr double kTangentBendLimit = 1.5707963257948965;

// In lower case, not as the length-reference list spells them: the name sits inside a sentence.
std::string_view reference_name(FlangeLengthReference reference) {
    switch (reference) {
        case FlangeLengthReference::OuterVirtualSharp: return "outer virtual sharp";
        case FlangeLengthReference::InnerVirtualSharp: return "inner virtual sharp";
        case FlangeLengthReference::TangentBend: return "tangent bend";
        case FlangeLengthReference::StraightWall: break;
    }
    return "straight wall";
}

}  // namespace

std::optional<std::string> check_flange_position_angle(EdgeFlangePosition position, double angle_deg) {
    std::string_view name;
    switch (position) {
        case EdgeFlangePosition::MaterialInside: name = "Material inside"; break;
        case EdgeFlangePosition::MaterialOutside: name = "Material outside"; break;
        case EdgeFlangePosition::BendFromVirtualSharp: name = "Bend from virtual sharp"; break;
        // This position has a setback of 0 whatever the angle, so there is nothing to limit.
        case EdgeFlangePosition::BendOutside: return std::nullopt;
        case EdgeFlangePosition::TangentToBend:
            if (angle_deg < 89.999999) {
                return "Tangent to bend needs a flange angle of at least 90 degrees; use a virtual sharp position";
            }
            return std::nullopt;
    }
    // The three positions that reach this point scale with tan(angle / 2), which grows without
    // bound towards 180 degrees: at 179 degrees it is already about 115, so R + T = 3 mm gives a
    // setback of some 344 mm.
    if (angle_deg >= 179.999999) {
        return fmt::format("{} needs a flange angle below 180 degrees; use Bend outside, Tangent to bend or a Hem",
                           name);
    }
    return std::nullopt;
}

// With R = 2, T = 1 and 90 degrees, t is 1: Material inside gives 3 and Material outside 2.
// Tangent to bend also gives 3, but stays there as the angle grows, while Material inside reaches
// about 5.2 at 120 degrees.
double flange_position_setback(EdgeFlangePosition position, FlangeLengthReference reference, double angle_rad,
                               double radius_mm, double thickness_mm) {
    const double t = std::tan(angle_rad / 2);
    switch (position) {
        case EdgeFlangePosition::MaterialInside: return (radius_mm + thickness_mm) * t;
        case EdgeFlangePosition::MaterialOutside: return radius_mm * t;
        case EdgeFlangePosition::BendOutside: return 0;
        case EdgeFlangePosition::BendFromVirtualSharp:
            // Only the inner virtual sharp measures at the inside radius; every other length
            // reference, straight wall included, uses the outer one.
            return reference == FlangeLengthReference::InnerVirtualSharp ? radius_mm * t
                                                                         : (radius_mm + thickness_mm) * t;
        case EdgeFlangePosition::TangentToBend: return radius_mm + thickness_mm;
    }
    return 0;
}

std::expected<double, std::string> flange_length_offset(FlangeLengthReference reference, double angle_rad,
                                                        double radius_mm, double thickness_mm) {
    switch (reference) {
        case FlangeLengthReference::OuterVirtualSharp:
        case FlangeLengthReference::InnerVirtualSharp:
            // Written as a negated range so that a NaN angle, which fails every comparison, is
            // refused as well.
            if (!(angle_rad > 0 && angle_rad < kVirtualSharpLimit)) {
                return std::unexpected(std::string(
                    "A virtual-sharp flange length needs a bend angle below 180 degrees; use Tangent Bend"));
            }
            return (reference == FlangeLengthReference::OuterVirtualSharp ? radius_mm + thickness_mm : radius_mm) *
                   std::tan(angle_rad / 2);
        case FlangeLengthReference::TangentBend:
            if (!(angle_rad >= kTangentBendLimit)) {
                return std::unexpected(std::string(
                    "Tangent Bend flange length needs a bend angle of at least 90 degrees; use a virtual sharp"));
            }
            return radius_mm + thickness_mm;
        case FlangeLengthReference::StraightWall: break;
    }
    return 0.0;
}

std::expected<double, std::string> check_flange_length(FlangeLengthReference reference, double length_mm,
                                                       double angle_rad, double radius_mm, double thickness_mm) {
    const auto offset = flange_length_offset(reference, angle_rad, radius_mm, thickness_mm);
    if (!offset) return std::unexpected(offset.error());
    // For 20 mm to the outer virtual sharp at 90 degrees with R = 2 and T = 1, the offset is 3 and
    // the wall 17; an entered 3 mm leaves 0 and is refused.
    const double wall = length_mm - *offset;
    if (std::isfinite(wall) && wall > 1e-6) return wall;
    // The offset is 0 for this reference, so the message below, which blames the bend for the lost
    // length, would not fit.
    if (reference == FlangeLengthReference::StraightWall) {
        return std::unexpected(std::string("Flange length must be greater than zero"));
    }
    return std::unexpected(
        fmt::format("Flange length must be greater than {:.3} mm: measured from the {}, the bend alone takes that much",
                    num(*offset), reference_name(reference)));
}

double setback_for_position(const SketchedBendOptions& options, double angle_rad, double radius_mm, double thickness_mm,
                            double bend_allowance_mm) {
    const double t = std::tan(angle_rad / 2);
    switch (options.position) {
        // Half the allowance goes on each side of the bend line: an allowance of 4 mm starts the
        // bend zone 2 mm before it.
        case JogPosition::BendCenterline: return -bend_allowance_mm / 2;
        case JogPosition::MaterialInside: return -(radius_mm + thickness_mm) * t;
        case JogPosition::MaterialOutside: return -radius_mm * t;
        case JogPosition::BendOutside: break;
    }
    return 0;
}

double flange_setback(const FeatureDef& def, double radius_mm, double thickness_mm) {
    if (const auto* f = std::get_if<EdgeFlange>(&def)) {
        return flange_position_setback(f->position, f->length_reference, f->angle_deg * kDegToRad, radius_mm,
                                       thickness_mm);
    }
    if (const auto* f = std::get_if<MiterFlange>(&def)) {
        return flange_position_setback(f->position, f->length_reference, f->angle_deg * kDegToRad, radius_mm,
                                       thickness_mm);
    }
    if (const auto* hem = std::get_if<Hem>(&def)) {
        if (hem->position != HemPosition::MaterialInside) return 0;
        // A hem folding back less than square sets its bend back by the part of the fold that
        // reaches over the edge.
        double d = 1;
        if (const auto* tear = std::get_if<hem_type::TearDrop>(&hem->hem_type)) {
            // The sine is capped at its 90 degree value, because it falls again beyond that: 30
            // degrees gives 0.5, and 135 degrees gives 1 rather than 0.71. Hem types other than
            // these two keep d at 1.
            d = std::sin(std::min(tear->angle_deg * kDegToRad, std::numbers::pi / 2));
        } else if (const auto* rolled = std::get_if<hem_type::Rolled>(&hem->hem_type)) {
            d = std::sin(std::min(rolled->angle_deg * kDegToRad, std::numbers::pi / 2));
        }
        return (radius_mm + thickness_mm) * d;
    }
    return 0;
}

std::optional<std::string> check_bend_radius_override(const std::optional<double>& radius_mm) {
    // Infinity would pass the greater-than-zero test alone, hence the separate finiteness test.
    if (radius_mm && !(std::isfinite(*radius_mm) && *radius_mm > 0)) {
        return "Bend radius must be finite and greater than zero";
    }
    return std::nullopt;
}

}  // namespace cad
