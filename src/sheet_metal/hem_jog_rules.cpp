/*
 * Checks the numbers entered for hems and jogs and works out the lengths that follow from them.
 * For a hem, check_rolled_hem_angle tests the shape and hem_length gives the leg; neither calls
 * the other. For a jog, jog_params picks out the inputs and check_jog tests them and derives the
 * geometry. A refusal is the text of the first rule broken.
 */
#include "sheet_metal/hem_jog_rules.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"

namespace cad {
namespace {

bool positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

// The braces fill JogParams by position, so this list must follow the order of its fields.
JogParams jog_params(const SketchedJog& jog) {
    return JogParams{jog.angle_deg, jog.offset_mm, jog.position, jog.offset_measure, jog.fix_projected_length};
}

std::optional<std::string> check_rolled_hem_angle(const HemType& hem_type) {
    if (const auto* tear = std::get_if<hem_type::TearDrop>(&hem_type)) {
        // 180 is excluded because hem_length divides by the sine of this angle, which vanishes
        // there.
        if (!(std::isfinite(tear->angle_deg) && tear->angle_deg > 180 && tear->angle_deg <= 270)) {
            return "Tear Drop angle must be greater than 180 and at most 270 degrees";
        }
        if (!positive(tear->radius_mm)) return "Tear Drop radius must be finite and greater than zero";
    } else if (const auto* rolled = std::get_if<hem_type::Rolled>(&hem_type)) {
        if (!(std::isfinite(rolled->angle_deg) && rolled->angle_deg > 0 && rolled->angle_deg < 360)) {
            return fmt::format("Rolled hem angle must be greater than 0 and less than {} degrees", num(360));
        }
        if (!positive(rolled->radius_mm)) return "Rolled hem radius must be finite and greater than zero";
    }
    return std::nullopt;
}

std::expected<double, std::string> hem_length(const HemType& hem_type, double length_mm) {
    return std::visit(
        [&](const auto& form) -> std::expected<double, std::string> {
            using Form = std::decay_t<decltype(form)>;
            if constexpr (std::is_same_v<Form, hem_type::Closed> || std::is_same_v<Form, hem_type::Open>) {
                if (!positive(length_mm)) return std::unexpected(std::string("hem length must be greater than zero"));
                return length_mm;
            } else if constexpr (std::is_same_v<Form, hem_type::TearDrop>) {
                // The straight leg left after the bulb, r cot((a - 180)/2), less a 0.01 mm gap so
                // the leg never touches the flange it folds onto.
                const double a = form.angle_deg * kDegToRad;
                // (1 - cos a) / sin a is tan(a/2), negative between 180 and 360 degrees, so the
                // leg comes out positive. With a 2 mm radius, 270 degrees leaves 1.99 mm and 225
                // degrees about 4.82 mm.
                const double leg = -0.01 - (1 - std::cos(a)) * form.radius_mm / std::sin(a);
                // Angles under 180 degrees give a negative leg, and the gap can use up a tiny
                // radius. The 270 degree limit is tested in check_rolled_hem_angle, not here.
                if (!positive(leg)) {
                    return std::unexpected(
                        std::string("tear drop hem angle leaves no leg; use an angle between 180 and 270 degrees"));
                }
                return leg;
            } else {
                // A form added to the variant stops the build here instead of silently getting
                // length 0.
                static_assert(std::is_same_v<Form, hem_type::Rolled>, "every hem form has a flat length");
                return 0.0;
            }
        },
        hem_type);
}

std::expected<JogGeometry, std::string> check_jog(const JogParams& params, double bend_radius_mm, double thickness_mm,
                                                  double bend_allowance_mm) {
    auto refuse = [](std::string message) { return std::unexpected(std::move(message)); };
    const double t = thickness_mm;
    const double r = bend_radius_mm;
    const double ba = bend_allowance_mm;
    if (!positive(t)) return refuse("Sheet thickness must be finite and greater than zero");
    if (!positive(r)) return refuse("Bend radius must be finite and greater than zero");
    if (!(std::isfinite(params.angle_deg) && params.angle_deg > 0 && params.angle_deg <= 90)) {
        return refuse(fmt::format("Jog angle must be greater than 0 and at most {} degrees", num(90)));
    }
    if (!positive(params.offset_mm)) return refuse("Jog offset must be finite and greater than zero");
    if (!(std::isfinite(ba) && ba >= 0)) return refuse("Jog bend allowance must be finite and non-negative");

    // The geometry works on the outside offset. With 1 mm sheet, 10 mm inside becomes 11 and 10 mm
    // overall becomes 9; `to_measure` undoes that step for the refusal message.
    double outside = params.offset_mm;
    double to_measure = 0;  // from an outside offset back to the user's measure
    std::string_view measure = "Outside offset";
    switch (params.offset_measure) {
        case JogOffsetMeasure::Outside: break;
        case JogOffsetMeasure::Inside:
            outside = params.offset_mm + t;
            to_measure = -t;
            measure = "Inside offset";
            break;
        case JogOffsetMeasure::Overall:
            outside = params.offset_mm - t;
            to_measure = t;
            measure = "Overall dimension";
            break;
    }
    const double a = params.angle_deg * kDegToRad;
    // Followed along one face, one bend turns at radius r and the other at r + t, so together they
    // act as one arc of radius 2r + t.
    const double l = 2 * r + t;
    const double rise = (1 - std::cos(a)) * l;  // taken up by the two bend arcs
    double riser = (outside - rise) / std::sin(a);
    // A riser a hair below zero is rounding on an offset that just fits, so it passes and is
    // clamped to 0. With r = 2, t = 1 and 90 degrees the least offset is 5 mm outside, 4 inside or
    // 6 overall.
    if (!std::isfinite(riser) || riser < -1e-9) {
        return refuse(fmt::format("Jog offset must be at least {:.3} mm ({}) for this angle, bend radius and thickness",
                                  num(rise + to_measure), measure));
    }
    riser = std::max(riser, 0.0);

    JogGeometry g;
    g.angle = a;
    g.bend_radius_mm = r;
    g.thickness_mm = t;
    g.bend_allowance = ba;
    // The material positions step back from the jog line by the tangent length to the corner where
    // the extended faces meet: at 90 degrees with r = 2 and t = 1, 3 mm for the outer faces and 2
    // mm for the inner.
    switch (params.position) {
        case JogPosition::BendCenterline: g.position_offset = -ba / 2; break;
        case JogPosition::MaterialInside: g.position_offset = -(r + t) * std::tan(a / 2); break;
        case JogPosition::MaterialOutside: g.position_offset = -r * std::tan(a / 2); break;
        case JogPosition::BendOutside: g.position_offset = 0; break;
    }
    g.riser = riser;
    g.outside_offset = outside;
    // At 90 degrees the riser adds nothing here, yet it counts in full in the flat run.
    g.projected_run = riser * std::cos(a) + l * std::sin(a);
    g.flat_run = riser + 2 * ba;
    g.span = params.fix_projected_length ? g.projected_run : g.flat_run;
    g.fix_projected_length = params.fix_projected_length;
    return g;
}

}  // namespace cad
