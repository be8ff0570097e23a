// STAND-IN copies of the sheet-metal rules the feature checks need (see the header).

#include "ui/feature_value_checks_sheet.h"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "cad_core/format.h"

namespace cad::ui {
namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// The finite test is needed for infinity, which would pass the comparison; NaN, zero and negative
// values fail too.
bool positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

CheckMessage check_bend_radius_override(const std::optional<double>& radius_mm) {
    // No override is valid; a radius is checked when one is given.
    if (radius_mm && !positive(*radius_mm)) return "Bend radius must be finite and greater than zero";
    return std::nullopt;
}

CheckMessage check_rolled_hem_angle(const HemType& hem_type) {
    if (const auto* tear = std::get_if<hem_type::TearDrop>(&hem_type)) {
        // 180 is excluded because hem_length divides by the sine of this angle, which vanishes
        // there; 270 is included. So 180.5 and 270 pass, 180 and 271 do not. Closed and open hems
        // have no angle test here.
        if (!(std::isfinite(tear->angle_deg) && tear->angle_deg > 180 && tear->angle_deg <= 270)) {
            return "Tear Drop angle must be greater than 180 and at most 270 degrees";
        }
        if (!positive(tear->radius_mm)) return "Tear Drop radius must be finite and greater than zero";
    } else if (const auto* rolled = std::get_if<hem_type::Rolled>(&hem_type)) {
        // Both ends are open: 0 and a full 360 are refused, 359.9 passes.
        if (!(std::isfinite(rolled->angle_deg) && rolled->angle_deg > 0 && rolled->angle_deg < 360)) {
            return fmt::format("Rolled hem angle must be greater than 0 and less than {} degrees", num(360));
        }
        if (!positive(rolled->radius_mm)) return "Rolled hem radius must be finite and greater than zero";
    }
    return std::nullopt;
}

// Returns the straight length that belongs to the hem form. Closed and open hems use the given
// length, a tear drop ignores it and derives its leg from angle and radius, and a rolled hem has
// none.
std::expected<double, std::string> hem_length(const HemType& hem_type, double length_mm) {
    return std::visit(
        [&](const auto& form) -> std::expected<double, std::string> {
            using T = std::decay_t<decltype(form)>;
            if constexpr (std::is_same_v<T, hem_type::Closed> || std::is_same_v<T, hem_type::Open>) {
                if (!positive(length_mm)) return std::unexpected(std::string("hem length must be greater than zero"));
                return length_mm;
            } else if constexpr (std::is_same_v<T, hem_type::TearDrop>) {
                // The straight leg left after the bulb: r cot((a - 180)/2) less the 0.01 mm gap.
                const double a = form.angle_deg * kDegToRad;
                // Between 180 and 270 degrees the sine is negative, so the subtracted term adds
                // length. With 225 degrees and radius 2, (1 + 0.7071) * 2 / -0.7071 is about
                // -4.828, giving a leg of 4.818 mm. The leg shrinks as the angle grows.
                const double leg = -0.01 - (1 - std::cos(a)) * form.radius_mm / std::sin(a);
                // The radius can cause this as well as the angle: at 270 degrees the leg is the
                // radius less 0.01, so a radius of 0.005 leaves nothing.
                if (!positive(leg)) {
                    return std::unexpected(
                        std::string("tear drop hem angle leaves no leg; use an angle between 180 and 270 degrees"));
                }
                return leg;
            } else {
                // Stops the build if a form is added to the variant without a branch for it.
                static_assert(std::is_same_v<T, hem_type::Rolled>, "every hem form has a flat length");
                return 0.0;
            }
        },
        hem_type);
}

CheckMessage check_sketched_bend(const SketchedBendOptions& options, double angle_deg) {
    // The radius comes first, so its message wins when both radius and angle are unsuitable.
    if (auto radius = check_bend_radius_override(options.radius_mm)) return radius;
    const bool material_side =
        options.position == JogPosition::MaterialInside || options.position == JogPosition::MaterialOutside;
    // The limit lies a millionth of a degree under 180, so an angle that rounding left just short
    // of 180 is refused as well, while 179.9 passes. Other positions skip this test.
    if (material_side && angle_deg >= 179.999999) {
        return "Sketched Bend Material Inside / Material Outside needs an angle below 180 degrees; use Bend "
               "Centerline or Bend Outside";
    }
    return std::nullopt;
}

// Positions that set a name leave the switch and share the 180 degree limit below; the other two
// are answered inside it.
CheckMessage flange_position_refusal(EdgeFlangePosition position, double angle_deg) {
    std::string_view name;
    switch (position) {
        case EdgeFlangePosition::MaterialInside: name = "Material inside"; break;
        case EdgeFlangePosition::MaterialOutside: name = "Material outside"; break;
        case EdgeFlangePosition::BendFromVirtualSharp: name = "Bend from virtual sharp"; break;
        case EdgeFlangePosition::TangentToBend:
            // The small tolerance lets a 90 degree angle through when conversion has left it
            // slightly low.
            if (angle_deg < 89.999999) {
                return "Tangent to bend needs a flange angle of at least 90 degrees; use a virtual sharp position";
            }
            return std::nullopt;
        case EdgeFlangePosition::BendOutside: return std::nullopt;
    }
    if (angle_deg >= 179.999999) {
        return fmt::format("{} needs a flange angle below 180 degrees; use Bend outside, Tangent to bend or a Hem",
                           name);
    }
    return std::nullopt;
}

// Tests the single inputs first, then whether the offset leaves room for both bends. The order
// matters: the geometry below relies on a finite angle above 0 and at most 90, which keeps the
// sine it divides by above zero.
CheckMessage check_jog(const SketchedJog& jog, double bend_radius_mm, double thickness_mm, double bend_allowance_mm) {
    const double t = thickness_mm;
    const double r_bend = bend_radius_mm;
    if (!positive(t)) return "Sheet thickness must be finite and greater than zero";
    if (!positive(r_bend)) return "Bend radius must be finite and greater than zero";
    if (!(std::isfinite(jog.angle_deg) && jog.angle_deg > 0 && jog.angle_deg <= 90)) {
        return fmt::format("Jog angle must be greater than 0 and at most {} degrees", num(90));
    }
    if (!positive(jog.offset_mm)) return "Jog offset must be finite and greater than zero";
    // Zero is allowed. The allowance is only range-checked and does not affect the smallest
    // offset.
    if (!(std::isfinite(bend_allowance_mm) && bend_allowance_mm >= 0)) {
        return "Jog bend allowance must be finite and non-negative";
    }
    // The three measures are converted to the outside offset, so one formula serves them all. With
    // offset 10 and thickness 2, Inside becomes 12 and Overall becomes 8.
    double outside = jog.offset_mm;
    // Has the opposite sign to the conversion, because it turns the computed minimum back into the
    // measure the user typed.
    double smallest_shift = 0;  // from the outside offset to the user's measure
    std::string_view measure = "Outside offset";
    switch (jog.offset_measure) {
        case JogOffsetMeasure::Outside: break;
        case JogOffsetMeasure::Inside:
            outside = jog.offset_mm + t;
            smallest_shift = -t;
            measure = "Inside offset";
            break;
        case JogOffsetMeasure::Overall:
            outside = jog.offset_mm - t;
            smallest_shift = t;
            measure = "Overall dimension";
            break;
    }
    const double a = jog.angle_deg * kDegToRad;
    // At 90 degrees with radius 3 and thickness 2 the arcs take up 1 * (6 + 2) = 8 mm. An outside
    // offset of 10 then leaves a straight riser of 2 mm.
    const double rise = (1 - std::cos(a)) * (2 * r_bend + t);  // taken up by the two bend arcs
    const double riser = (outside - rise) / std::sin(a);
    // A riser of zero is valid, the two arcs simply meeting; the tolerance keeps rounding from
    // refusing that exact case.
    if (!std::isfinite(riser) || riser < -1e-9) {
        // For a rise of 8 and thickness 2 the message gives 8.000 for Outside, 6.000 for Inside
        // and 10.000 for Overall, the values at which the riser is just zero.
        return fmt::format("Jog offset must be at least {:.3f} mm ({}) for this angle, bend radius and thickness",
                           rise + smallest_shift, measure);
    }
    return std::nullopt;
}

}  // namespace cad::ui
