/*
 * Checks sheet parameters at two levels of strictness, words the warnings, carries a thickness
 * change over to the sizes tied to it, and works out the allowance of a bend. The stricter check
 * and the warnings share the radius and gauge tests, so they agree on the limits. An allowance
 * comes from the first source that has one: the bend's override, the allowance table, the
 * deduction table, then the K-factor formula. Bend angles arrive in radians and are turned into
 * degrees for the tables. Nothing is kept between calls.
 */
#include "document/sheet_params.h"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "cad_core/format.h"
#include "cad_core/vec_checks.h"

namespace cad {

namespace {

constexpr double kMinimumRadiusFactor = 0.5;
constexpr double kTypicalMaximumK = 0.5;
// Used for millimetres and for degrees alike. It absorbs rounding, such as that of an angle
// converted from radians meeting a limit of exactly 90.
constexpr double kTableTolerance = 1e-9;

std::string minimum_radius_message(const SheetParams& params) {
    return fmt::format(
        "Bend radius {:.3} mm is below the minimum {:.3} mm ({}x sheet thickness {:.3} mm); tighter inside radii "
        "risk cracking the outer fiber",
        num(params.bend_radius_mm), num(params.thickness_mm * kMinimumRadiusFactor), num(kMinimumRadiusFactor),
        num(params.thickness_mm));
}

// A radius of exactly half the thickness passes: on a 2 mm sheet 1 mm is accepted and 0.9 mm is
// not. With `minimum_radius` false the rule is off.
bool radius_below_minimum(const SheetParams& params, bool minimum_radius) {
    return minimum_radius && params.thickness_mm * kMinimumRadiusFactor > params.bend_radius_mm;
}

// False for an empty table as well, so callers test for that first and treat it as no restriction.
bool gauge_matches(std::span<const GaugeRow> gauges, double thickness) {
    for (const GaugeRow& row : gauges) {
        if (std::isfinite(row.thickness_mm) && std::abs(row.thickness_mm - thickness) <= kTableTolerance) return true;
    }
    return false;
}

// Thickness, radius and angle range of one allowance or deduction row against a bend.
template <class Row>
bool row_covers(const Row& row, double thickness, double radius, double degrees) {
    // Thickness and radius must equal the row's, with no interpolation between rows; both ends of
    // the angle range are included. The angle tests are negated, so an undefined limit does not
    // exclude the row.
    return std::isfinite(row.thickness_mm) && std::abs(row.thickness_mm - thickness) <= kTableTolerance &&
           std::isfinite(row.radius_mm) && std::abs(row.radius_mm - radius) <= kTableTolerance &&
           !(degrees < row.angle_min_deg - kTableTolerance) && !(degrees > row.angle_max_deg + kTableTolerance);
}

// Must run before the row search: the negated angle tests in row_covers would let an undefined
// angle match.
bool table_inputs_finite(double thickness, double radius, double degrees) {
    return std::isfinite(thickness) && std::isfinite(radius) && std::isfinite(degrees);
}

// Table order decides between overlapping rows: the earliest usable one wins. The pointer leads
// into the document's own table, so it holds only while that table is unchanged.
const BendAllowanceRow* allowance_row(const Document& document, double thickness, double radius, double degrees) {
    for (const BendAllowanceRow& row : document.bend_allowance_table) {
        // A negative or non-finite value (possible after editing in the grid) is passed over.
        if (row_covers(row, thickness, radius, degrees) && std::isfinite(row.allowance_mm) && row.allowance_mm >= 0)
            return &row;
    }
    return nullptr;
}

const BendDeductionRow* deduction_row(const Document& document, double thickness, double radius, double degrees) {
    for (const BendDeductionRow& row : document.bend_deduction_table) {
        // Unlike an allowance, a negative deduction is accepted; it makes the converted allowance
        // longer.
        if (row_covers(row, thickness, radius, degrees) && std::isfinite(row.deduction_mm)) return &row;
    }
    return nullptr;
}

}  // namespace

// Relief sizes are not looked at here; only the stricter check tests them.
std::optional<std::string> validate_sheet_params(const SheetParams& params) {
    if (!(std::isfinite(params.thickness_mm) && params.thickness_mm > 0))
        return "Sheet thickness must be finite and greater than zero";
    if (!(std::isfinite(params.bend_radius_mm) && params.bend_radius_mm > 0))
        return "Bend radius must be finite and greater than zero";
    if (!(std::isfinite(params.k_factor) && params.k_factor > 0 && params.k_factor < 1))
        return "K-factor must be finite, greater than 0, and less than 1";
    return std::nullopt;
}

std::optional<std::string> validate_sheet_params_ui(const SheetParams& params, std::span<const GaugeRow> gauges,
                                                    bool minimum_radius) {
    // The hard rule comes first because the comparisons below would be false for an undefined
    // value and let it through.
    if (auto hard = validate_sheet_params(params)) return hard;
    const double t = params.thickness_mm;
    if (radius_below_minimum(params, minimum_radius)) return minimum_radius_message(params);
    if (params.k_factor > kTypicalMaximumK)
        return fmt::format("K-factor must be greater than 0 and at most {} for typical bends", num(kTypicalMaximumK));
    if (!gauges.empty() && !gauge_matches(gauges, t))
        return fmt::format("Sheet thickness {:.3} mm does not match a gauge table entry", num(t));
    // Only a positive size is tested: on a 2 mm sheet a width of 1.5 is refused, while 0 passes.
    if (params.relief_width_mm > 0 && params.relief_width_mm < t)
        return fmt::format("Relief width {:.3} mm must be at least sheet thickness {:.3} mm",
                           num(params.relief_width_mm), num(t));
    if (params.relief_depth_mm > 0 && params.relief_depth_mm < t)
        return fmt::format("Relief depth {:.3} mm must be at least sheet thickness {:.3} mm",
                           num(params.relief_depth_mm), num(t));
    return std::nullopt;
}

std::vector<std::string> sheet_param_warnings(const SheetParams& params, std::span<const GaugeRow> gauges,
                                              bool minimum_radius) {
    std::vector<std::string> out;
    const double t = params.thickness_mm;
    // Each test adds its own message instead of returning, so a thin radius does not hide a high
    // K-factor.
    if (radius_below_minimum(params, minimum_radius)) out.push_back(minimum_radius_message(params));
    if (params.k_factor > kTypicalMaximumK)
        out.push_back(
            fmt::format("K-factor {:.3} is above the typical maximum {}", num(params.k_factor), num(kTypicalMaximumK)));
    if (!gauges.empty() && !gauge_matches(gauges, t)) {
        const GaugeRow* below = nullptr;
        const GaugeRow* above = nullptr;
        // For 1.2 mm against rows of 0.8, 1.0 and 1.5, this ends with 1.0 below and 1.5 above. No
        // row can be both, since an equal thickness would have matched already. A sheet thicker
        // than every row gets only the one below.
        for (const GaugeRow& row : gauges) {
            // Strict comparisons keep the earlier of two rows of the same thickness.
            if (row.thickness_mm <= t && (!below || row.thickness_mm > below->thickness_mm)) below = &row;
            if (row.thickness_mm >= t && (!above || row.thickness_mm < above->thickness_mm)) above = &row;
        }
        std::string nearest;
        for (const GaugeRow* row : {below, above}) {
            if (!row) continue;
            if (!nearest.empty()) nearest += " and ";
            nearest += fmt::format("gauge {} ({:.3} mm)", row->gauge, num(row->thickness_mm));
        }
        // The table has rows here, so for a finite thickness this is reached only when every row's
        // thickness is undefined and compares with nothing.
        if (nearest.empty())
            out.push_back(fmt::format("Sheet thickness {:.3} mm does not match any entry in the gauge table", num(t)));
        else
            out.push_back(fmt::format(
                "Sheet thickness {:.3} mm does not match a gauge table entry; nearest gauges are {}", num(t), nearest));
    }
    return out;
}

void sheet_params_follow_thickness(SheetParams& params, double previous_thickness) {
    const double t = params.thickness_mm;
    const double t0 = previous_thickness;
    // An unchanged thickness edits nothing, so entering the same value again does not raise a
    // small radius.
    if (!std::isfinite(t) || !std::isfinite(t0) || std::abs(t - t0) < 1e-12) return;
    // The match with the old thickness is tried first, as it works in both directions; other radii
    // are only ever raised. Going from 1 to 2 mm, a radius of 1 becomes 2, 0.6 becomes 1, and 3
    // stays.
    if (std::abs(params.bend_radius_mm - t0) <= 1e-9) params.bend_radius_mm = t;
    else if (params.bend_radius_mm < t / 2) params.bend_radius_mm = t / 2;
    // From 1 to 2 mm, a relief size of 1 or 1.5 becomes 2, while 0 stays 0 and 3 stays 3.
    for (double* relief : {&params.relief_width_mm, &params.relief_depth_mm}) {
        if (std::abs(*relief - t0) <= 1e-9 || (*relief > 0 && *relief < t)) *relief = t;
    }
}

std::expected<double, CadError> resolve_bend_allowance(const Document& document, double thickness_mm,
                                                       const BendRecord& bend) {
    // Settled before any lookup, so an override also serves a bend whose deduction row could not
    // be converted.
    if (bend.allowance_override_mm) {
        // A flat length cannot shrink by a bend or be measured in infinities; 0 is a valid choice.
        const double value = *bend.allowance_override_mm;
        if (!std::isfinite(value) || value < 0)
            return std::unexpected(CadError::other("Bend allowance override must be a finite value of at least zero"));
        return value;
    }
    const double a = bend.angle;
    const double r = bend.radius;
    if (const auto allowance = lookup_bend_allowance(document, thickness_mm, r, a)) return *allowance;
    // Once a deduction row matches, a failed conversion is an error; it does not fall back to the
    // K-factor formula.
    if (const auto deduction = lookup_bend_deduction(document, thickness_mm, r, a)) {
        if (!std::isfinite(a) || !(a > 0) || !(a < std::numbers::pi)) {
            return std::unexpected(
                CadError::other("Bend deduction conversion requires an angle between 0 and 180 degrees; use an "
                                "explicit bend allowance for closed bends"));
        }
        // The outside setback per side is capped at T + R for bends sharper than 90 degrees.
        const double allowance = 2 * std::tan(std::min(a, std::numbers::pi / 2) / 2) * (thickness_mm + r) - *deduction;
        // With thickness and radius 1 at 90 degrees, the two setbacks make 4: a deduction of 1.5
        // leaves 2.5, and one of 5 would leave -1 and fails here.
        if (!std::isfinite(allowance) || allowance < 0) {
            return std::unexpected(CadError::other(
                "Bend deduction produces an invalid or negative allowance; correct the deduction table"));
        }
        return allowance;
    }
    // The length of the arc at K times the thickness from the inside face. The K-factor is the
    // bend's own, not the part's. At 90 degrees with radius 1, thickness 1 and K 0.44 it is 1.5708
    // × 1.44, about 2.262 mm.
    return a * (r + bend.k_factor * thickness_mm);
}

std::optional<double> lookup_bend_allowance(const Document& document, double thickness_mm, double radius_mm,
                                            double angle_rad) {
    const double degrees = angle_rad * kRadToDeg;
    if (!table_inputs_finite(thickness_mm, radius_mm, degrees)) return std::nullopt;
    const BendAllowanceRow* row = allowance_row(document, thickness_mm, radius_mm, degrees);
    if (!row) return std::nullopt;
    // A per-degree row of 0.025 gives 2.25 mm at 90 degrees; any other row's value is the whole
    // allowance, whatever angle within its range was asked for.
    return row->per_degree ? row->allowance_mm * degrees : row->allowance_mm;
}

std::optional<double> lookup_bend_deduction(const Document& document, double thickness_mm, double radius_mm,
                                            double angle_rad) {
    const double degrees = angle_rad * kRadToDeg;
    if (!table_inputs_finite(thickness_mm, radius_mm, degrees)) return std::nullopt;
    const BendDeductionRow* row = deduction_row(document, thickness_mm, radius_mm, degrees);
    if (!row) return std::nullopt;
    // The sign is kept, and a per-degree value is scaled as for an allowance: 0.02 at 90 degrees
    // deducts 1.8 mm.
    return row->per_degree ? row->deduction_mm * degrees : row->deduction_mm;
}

// Radius and both relief sizes equal the thickness, so sheet_params_follow_thickness moves all
// three with the first change of thickness.
SheetParams default_sheet_params() {
    return SheetParams{.thickness_mm = 1.0,
                       .bend_radius_mm = 1.0,
                       .k_factor = 0.44,
                       .relief = Relief::Rect,
                       .relief_width_mm = 1.0,
                       .relief_depth_mm = 1.0};
}

// The fallback is the same radius that default_sheet_params gives; keep the two in step.
double part_sheet_bend_radius(const Document& part) {
    return part.sheet_params ? part.sheet_params->bend_radius_mm : 1.0;
}

std::string k_factor_text(double k_factor) {
    std::string text = fmt::format("{:.4f}", k_factor);
    const auto dot = text.find('.');
    // Text without a point, as for a value that is not finite, is returned as it is. Otherwise
    // zeros are cut down to the second decimal: 0.5 shows as "0.50", 0.44 as "0.44", and 0.4375
    // keeps all four.
    if (dot == std::string::npos) return text;
    while (text.size() > dot + 3 && text.back() == '0') text.pop_back();
    return text;
}

}  // namespace cad
