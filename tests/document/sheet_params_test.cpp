// The sheet-parameter rules and the bend allowance: the three levels of checking, the
// thickness-follow rule, the K-factor's text, and resolve_bend_allowance's order (override, allowance table,
// deduction table, K-factor formula) with the table tolerances and the deduction conversion.

#include "document/sheet_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>
#include "support/special_values.h"

namespace cad {
namespace {

// Bend records and the lookup functions take angles in radians, while the table rows give their
// ranges in degrees.
constexpr double kDeg = std::numbers::pi / 180;
using cad::test::kInf;
using cad::test::kNaN;

// Both reliefs default to zero, which the rules below exempt from the minimum size, so a case that
// leaves them out tests only thickness, radius and K-factor.
SheetParams params(double t, double r, double k, double width = 0, double depth = 0) {
    return SheetParams{.thickness_mm = t,
                       .bend_radius_mm = r,
                       .k_factor = k,
                       .relief = Relief::Rect,
                       .relief_width_mm = width,
                       .relief_depth_mm = depth};
}

// Takes the angle in degrees and stores radians. An empty override means that none is set, which
// differs from an override of zero.
BendRecord bend(double degrees, double radius = 1, double k = 0.44, std::optional<double> override_mm = {}) {
    return BendRecord{.feature = FeatureId::new_id(),
                      .edge_ref = {},
                      .angle = degrees * kDeg,
                      .radius = radius,
                      .k_factor = k,
                      .allowance_override_mm = override_mm};
}

// ASSERT macros cannot be used in a function that returns a value, so a failure is recorded and
// NaN is returned. NaN equals nothing, so the caller's comparison fails as well instead of passing
// by chance.
double allowance(const Document& doc, const BendRecord& b, double thickness = 2) {
    auto out = resolve_bend_allowance(doc, thickness, b);
    EXPECT_TRUE(out.has_value()) << (out ? "" : out.error().to_string());
    return out.value_or(kNaN);
}

// An unexpected success returns an empty text before error() is reached, because reading the error
// of a successful result is undefined.
std::string allowance_error(const Document& doc, const BendRecord& b, double thickness = 2) {
    auto out = resolve_bend_allowance(doc, thickness, b);
    EXPECT_FALSE(out.has_value());
    if (out) return {};
    EXPECT_EQ(out.error().kind(), CadError::Kind::Other);
    return out.error().text();
}

// Each row is a gauge number and its thickness in millimetres; the thicker sheet has the smaller
// number.
const std::vector<GaugeRow> kGauges{{16, 1.519}, {14, 1.897}};

TEST(SheetParamRules, HardRuleTakesTheFirstFailure) {
    // The second row breaks all three limits at once and only the thickness is reported, which
    // fixes where the checking starts. The K-factor range is open at both ends, so 0 and 1 are
    // both refused.
    const struct {
        SheetParams p;
        std::optional<std::string> message;
    } cases[] = {
        {params(2, 1, 0.44), std::nullopt},
        {params(0, 0, 1), "Sheet thickness must be finite and greater than zero"},
        {params(kNaN, 1, 0.4), "Sheet thickness must be finite and greater than zero"},
        {params(2, kInf, 0.4), "Bend radius must be finite and greater than zero"},
        {params(2, -1, 0.4), "Bend radius must be finite and greater than zero"},
        {params(2, 1, 1), "K-factor must be finite, greater than 0, and less than 1"},
        {params(2, 1, 0), "K-factor must be finite, greater than 0, and less than 1"},
        // Reliefs are not part of the hard rule.
        {params(2, 1, 0.44, -5, kNaN), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(validate_sheet_params(c.p), c.message);
}

TEST(SheetParamRules, PropertyPageRuleInOrder) {
    // The smallest radius is half the thickness, 1 mm for a 2 mm sheet, and applies only when
    // bends are made. The third row fails on both radius and K-factor and reports the radius. A
    // relief of zero passes, as the row with width 0 and depth 0.5 shows by naming only the depth.
    // The last row gets the hard rule's text, not the 0.5 limit's.
    const struct {
        SheetParams p;
        std::vector<GaugeRow> gauges;
        bool makes_bends;
        std::optional<std::string> message;
    } cases[] = {
        {params(2, 1, 0.4, 2, 0), {}, true, std::nullopt},  // a radius of exactly half passes
        {params(2, 0.9, 0.4), {}, false, std::nullopt},     // no bends: no minimum radius
        {params(2, 0.9, 0.6),
         {},
         true,
         "Bend radius 0.900 mm is below the minimum 1.000 mm (0.5x sheet thickness 2.000 mm); tighter inside radii "
         "risk cracking the outer fiber"},
        {params(2, 1, 0.6), {}, true, "K-factor must be greater than 0 and at most 0.5 for typical bends"},
        {params(1.7, 1, 0.4), kGauges, false, "Sheet thickness 1.700 mm does not match a gauge table entry"},
        {params(1.5190000001, 1, 0.4), kGauges, false, std::nullopt},
        {params(2, 1, 0.4, 1.5, 0.5), {}, false, "Relief width 1.500 mm must be at least sheet thickness 2.000 mm"},
        {params(2, 1, 0.4, 0, 0.5), {}, false, "Relief depth 0.500 mm must be at least sheet thickness 2.000 mm"},
        {params(2, 1, 1), {}, false, "K-factor must be finite, greater than 0, and less than 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(validate_sheet_params_ui(c.p, c.gauges, c.makes_bends), c.message);
}

TEST(SheetParamRules, WarningsAllThatApplyWithNearestGauges) {
    using Texts = std::vector<std::string>;
    // Unlike the two validators, this collects each warning that applies, in a fixed order, so the
    // radius does not hide the K-factor.
    EXPECT_EQ(sheet_param_warnings(params(2, 0.5, 0.6), {}, true),
              (Texts{"Bend radius 0.500 mm is below the minimum 1.000 mm (0.5x sheet thickness 2.000 mm); tighter "
                     "inside radii risk cracking the outer fiber",
                     "K-factor 0.600 is above the typical maximum 0.5"}));
    // Without bends the radius warning goes, but the K-factor warning stays.
    EXPECT_EQ(sheet_param_warnings(params(2, 0.5, 0.6), {}, false),
              (Texts{"K-factor 0.600 is above the typical maximum 0.5"}));
    // 1.7 lies between the two rows, so the nearest gauge on each side is named. The next case,
    // 1.0, is thinner than both and has a neighbour on one side only.
    EXPECT_EQ(sheet_param_warnings(params(1.7, 1, 0.4), kGauges, false),
              (Texts{"Sheet thickness 1.700 mm does not match a gauge table entry; nearest gauges are gauge 16 "
                     "(1.519 mm) and gauge 14 (1.897 mm)"}));
    EXPECT_EQ(sheet_param_warnings(params(1.0, 1, 0.4), kGauges, false),
              (Texts{"Sheet thickness 1.000 mm does not match a gauge table entry; nearest gauges are gauge 16 "
                     "(1.519 mm)"}));
    EXPECT_EQ(sheet_param_warnings(params(1.5190000001, 1, 0.4), kGauges, false), Texts{});
    // Of two rows of one thickness the earlier is named.
    EXPECT_EQ(sheet_param_warnings(params(3, 1, 0.4), std::vector<GaugeRow>{{11, 2.5}, {12, 2.5}}, false),
              (Texts{"Sheet thickness 3.000 mm does not match a gauge table entry; nearest gauges are gauge 11 "
                     "(2.500 mm)"}));
    // A table of non-finite thicknesses has no neighbour.
    EXPECT_EQ(sheet_param_warnings(params(3, 1, 0.4), std::vector<GaugeRow>{{11, kNaN}}, false),
              (Texts{"Sheet thickness 3.000 mm does not match any entry in the gauge table"}));
}

TEST(SheetParamRules, RadiusAndReliefsFollowTheThickness) {
    // A radius or relief equal to the old thickness takes the new one: in the first row 2 becomes
    // 3. Otherwise a radius below half the new thickness rises to that half (1.2 to 1.5), and a
    // nonzero relief below the full thickness rises to it (2.5 to 3). Larger values and zero
    // reliefs stay. In the fourth row, values that would be raised stay put because a change of
    // 1e-13 counts as none.
    const struct {
        SheetParams before;  // thickness already the new one
        double previous;
        SheetParams after;
    } cases[] = {
        {params(3, 2, 0.4, 2, 0), 2, params(3, 3, 0.4, 3, 0)},
        {params(3, 1.2, 0.4, 0, 0), 2, params(3, 1.5, 0.4, 0, 0)},
        {params(3, 2.5, 0.4, 4, 2.5), 2, params(3, 2.5, 0.4, 4, 3)},
        // Unchanged thickness or non-finite values change nothing.
        {params(3, 1, 0.4, 1, 1), 3 + 1e-13, params(3, 1, 0.4, 1, 1)},
        {params(3, 1, 0.4, 1, 1), kNaN, params(3, 1, 0.4, 1, 1)},
        {params(kInf, 1, 0.4, 1, 1), 2, params(kInf, 1, 0.4, 1, 1)},
    };
    for (const auto& c : cases) {
        // The function edits its argument in place, so it works on a copy and the original values
        // remain available for the failure message.
        SheetParams p = c.before;
        sheet_params_follow_thickness(p, c.previous);
        EXPECT_EQ(p, c.after) << c.before.bend_radius_mm << " from " << c.previous;
    }
}

TEST(BendAllowance, OverrideFirstAndRefusedWhenNegativeOrNotFinite) {
    Document doc;
    // This row matches the bends below and would give 7, so any other result shows that the table
    // was not consulted. Row values are thickness, radius, lowest and highest angle, amount, and
    // whether the amount is per degree.
    doc.bend_allowance_table = {{2, 1, 0, 180, 7, false}};
    EXPECT_EQ(allowance(doc, bend(90, 1, 0.44, 0.0)), 0.0);
    EXPECT_EQ(allowance(doc, bend(90, 1, 0.44, 1.25)), 1.25);
    // The override is taken without the angle ever being looked at.
    EXPECT_EQ(allowance(doc, bend(kNaN, 1, 0.44, 1.25)), 1.25);
    // A bad override is an error and does not fall back to the matching row's 7.
    for (double bad : {-0.5, kInf, kNaN}) {
        EXPECT_EQ(allowance_error(doc, bend(90, 1, 0.44, bad)),
                  "Bend allowance override must be a finite value of at least zero");
    }
}

TEST(BendAllowance, AllowanceRowsFirstMatchWithTolerances) {
    Document doc;
    doc.bend_allowance_table = {
        {2, 1, 0, 180, 0.0349, true},
        {2, 1, 0, 180, 9, false},
    };
    // 0.0349 per degree over 90 degrees.
    EXPECT_NEAR(allowance(doc, bend(90)), 3.141, 1e-12);
    doc.bend_allowance_table[0].per_degree = false;
    EXPECT_DOUBLE_EQ(allowance(doc, bend(90)), 0.0349);
    // Thickness and radius within 1e-9 match; further off falls through to the formula.
    EXPECT_DOUBLE_EQ(allowance(doc, bend(90, 1 + 5e-10), 2 - 5e-10), 0.0349);
    // A radius of 1.001 misses both rows, so the result is the angle times (radius + K-factor *
    // thickness), where 0.44 * 2 is the 0.88.
    EXPECT_NEAR(allowance(doc, bend(90, 1.001)), (std::numbers::pi / 2) * (1.001 + 0.88), 1e-12);
    // The angle range widened by 1e-9 degrees.
    EXPECT_DOUBLE_EQ(allowance(doc, BendRecord{.angle = (180 + 5e-10) / 57.29577951308232, .radius = 1}), 0.0349);
    // 180.01 degrees is beyond the widened range, so the formula answers again.
    EXPECT_NEAR(allowance(doc, bend(180.01)), 180.01 * kDeg * (1 + 0.88), 1e-12);
    // A negative value is passed over for the next matching row.
    doc.bend_allowance_table[0].allowance_mm = -1;
    EXPECT_DOUBLE_EQ(allowance(doc, bend(90)), 9);
    EXPECT_EQ(lookup_bend_allowance(doc, 2, 1, 90 * kDeg), 9);
    // Now the first row is negative and the second is NaN, so no usable row is left and the lookup
    // returns empty instead of an error.
    doc.bend_allowance_table[1].allowance_mm = kNaN;
    EXPECT_EQ(lookup_bend_allowance(doc, 2, 1, 90 * kDeg), std::nullopt);
}

TEST(BendAllowance, DeductionRowsConvertWithTheNinetyDegreeCap) {
    Document doc;
    doc.bend_deduction_table = {{2, 1, 0, 180, 0.5, false}};
    // The allowance is 2 * tan(angle / 2) * (radius + thickness) minus the deduction, here 2 * 1 *
    // 3 - 0.5 = 5.5. Above 90 degrees the tangent stays at its 90 degree value, so 120 degrees
    // also gives 5.5, while 60 degrees gives about 2.964.
    EXPECT_NEAR(allowance(doc, bend(90)), 2 * 1 * 3 - 0.5, 1e-12);
    EXPECT_NEAR(allowance(doc, bend(120)), 5.5, 1e-12);
    EXPECT_NEAR(allowance(doc, bend(60)), 2 * std::tan(30 * kDeg) * 3 - 0.5, 1e-12);
    const std::string closed =
        "Bend deduction conversion requires an angle between 0 and 180 degrees; use an explicit bend allowance for "
        "closed bends";
    // The row covers 0 to 180 inclusive and does match; it is the conversion that refuses both end
    // angles.
    EXPECT_EQ(allowance_error(doc, bend(180)), closed);
    EXPECT_EQ(allowance_error(doc, bend(0)), closed);
    // An allowance row that matches wins over the deduction.
    doc.bend_allowance_table = {{2, 1, 0, 180, 4, false}};
    EXPECT_DOUBLE_EQ(allowance(doc, bend(180)), 4);
    // Allowance rows come before deductions, so this one must be removed or it would answer the
    // cases that follow.
    doc.bend_allowance_table.clear();

    // Exactly zero is accepted; below zero is the table's fault.
    const double whole_setback = 2 * std::tan(bend(90).angle / 2) * 3;
    doc.bend_deduction_table = {{2, 1, 0, 180, whole_setback, false}};
    EXPECT_EQ(allowance(doc, bend(90)), 0);
    doc.bend_deduction_table = {{2, 1, 0, 180, 6.5, false}};
    // 6 - 6.5 is negative. The error is reported instead of falling through to the K-factor
    // formula.
    EXPECT_EQ(allowance_error(doc, bend(90)),
              "Bend deduction produces an invalid or negative allowance; correct the deduction table");
    // Per degree: 0.005 × 90 off 6.
    doc.bend_deduction_table = {{2, 1, 0, 180, 0.005, true}};
    EXPECT_NEAR(allowance(doc, bend(90)), 6 - 0.45, 1e-12);
    // The lookup returns the total with the degrees already multiplied in, not the per-degree
    // figure from the row.
    EXPECT_NEAR(*lookup_bend_deduction(doc, 2, 1, 90 * kDeg), 0.45, 1e-12);
    // The lookup applies no angle limit; a negative deduction is a valid value.
    doc.bend_deduction_table = {{2, 1, 0, 180, -0.4, false}};
    EXPECT_EQ(lookup_bend_deduction(doc, 2, 1, 180 * kDeg), -0.4);
    EXPECT_EQ(lookup_bend_deduction(doc, 2, 1, kNaN), std::nullopt);
}

TEST(BendAllowance, KFactorFormulaWithoutAMatch) {
    Document doc;
    // A quarter turn is about 1.5708 and the effective radius is 1 + 0.88, which gives 2.9531.
    EXPECT_NEAR(allowance(doc, bend(90)), 2.9531, 5e-5);
    EXPECT_DOUBLE_EQ(allowance(doc, bend(90)), (std::numbers::pi / 2) * (1 + 0.44 * 2));
    // Non-finite input skips the tables and is not checked.
    doc.bend_deduction_table = {{2, 1, 0, 180, 0.5, false}};
    // An infinite thickness matches no row, so the formula runs and returns infinity as a
    // successful result. Callers who need a finite value have to check the thickness beforehand.
    EXPECT_TRUE(std::isinf(allowance(doc, bend(90), kInf)));
    EXPECT_EQ(lookup_bend_allowance(doc, kInf, 1, 1), std::nullopt);
}

TEST(KFactorText, TwoToFourDecimals) {
    // Values are rounded to four decimals, so 0.41667 becomes 0.4167, and trailing zeros are then
    // dropped down to two decimals: 0.125 keeps three and 0.5 is shown as 0.50. The values 0 and
    // 1, which the hard rule refuses, are still formatted.
    const std::pair<double, std::string_view> cases[] = {
        {0.5, "0.50"}, {0.41667, "0.4167"}, {0.44, "0.44"}, {0.125, "0.125"}, {1, "1.00"}, {0, "0.00"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(k_factor_text(value), text) << value;
}

}  // namespace
}  // namespace cad
