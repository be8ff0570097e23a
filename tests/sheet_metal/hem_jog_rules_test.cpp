/*
 * Pins the limits, messages and computed sizes of hems and jogs with hand-worked numbers. Hem
 * forms are checked for angle and radius first, then for the leg length each form yields. Jog
 * inputs go through check_jog, which gives back either a geometry or an error text, and the cases
 * cover both outcomes as well as the narrow band between them. Messages are compared whole, so
 * rewording one in the rules means rewording it here too. The tests share no state and can run in
 * any order.
 */
#include "sheet_metal/hem_jog_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

TEST(HemRules, FormAnglesAndRadii) {
    const std::string tear_angle = "Tear Drop angle must be greater than 180 and at most 270 degrees";
    const std::string tear_radius = "Tear Drop radius must be finite and greater than zero";
    const std::string rolled_angle = "Rolled hem angle must be greater than 0 and less than 360 degrees";
    const std::string rolled_radius = "Rolled hem radius must be finite and greater than zero";
    struct Case {
        HemType type;
        // Holds nullopt when the form must be accepted.
        std::optional<std::string> message;
    };
    // The tear drop range is open at 180 and closed at 270, so 270 passes while 270.0001 fails.
    // The rolled range is open at both ends. NaN and infinity must be refused explicitly, because
    // a NaN makes every ordered comparison false and could slip past a test written the other way
    // round.
    const std::vector<Case> cases{
        {hem_type::Closed{}, std::nullopt},
        {hem_type::Open{}, std::nullopt},
        {hem_type::TearDrop{270, 2}, std::nullopt},
        {hem_type::TearDrop{180.001, 2}, std::nullopt},
        {hem_type::TearDrop{180, 2}, tear_angle},
        {hem_type::TearDrop{270.0001, 2}, tear_angle},
        {hem_type::TearDrop{kNaN, 2}, tear_angle},
        {hem_type::TearDrop{200, 0}, tear_radius},
        {hem_type::TearDrop{200, kInf}, tear_radius},
        {hem_type::TearDrop{100, 0}, tear_angle},  // the angle is told first
        {hem_type::Rolled{359.9, 1}, std::nullopt},
        {hem_type::Rolled{360, 1}, rolled_angle},
        {hem_type::Rolled{0, 1}, rolled_angle},
        {hem_type::Rolled{kInf, 1}, rolled_angle},
        {hem_type::Rolled{90, -1}, rolled_radius},
        {hem_type::Rolled{90, kNaN}, rolled_radius},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.type.index());
        // Despite its name the check takes all four forms; closed and open hems carry no angle or
        // radius here and pass.
        EXPECT_EQ(check_rolled_hem_angle(c.type), c.message);
    }
}

TEST(HemRules, LegLengthByForm) {
    // Closed and open hems keep the typed length unchanged, hence the exact comparison.
    EXPECT_EQ(hem_length(hem_type::Closed{}, 6).value(), 6);
    EXPECT_EQ(hem_length(hem_type::Open{}, 0.5).value(), 0.5);
    // A tear drop's leg comes from its bulb: r cot((a - 180)/2) - 0.01, whatever length was typed.
    EXPECT_NEAR(hem_length(hem_type::TearDrop{270, 2}, 99).value(), 1.99, 1e-12);
    // Half of 240 - 180 is 30 degrees, so the leg is cot 30 - 0.01, about 1.722. The typed 0 is
    // ignored, although a closed or open hem would refuse it.
    EXPECT_NEAR(hem_length(hem_type::TearDrop{240, 1}, 0).value(), 1 / std::tan(30 * std::numbers::pi / 180) - 0.01,
                1e-12);
    // A rolled hem reports a leg of 0 whatever was typed, so even -5 is no error.
    EXPECT_EQ(hem_length(hem_type::Rolled{180, 1}, 25).value(), 0);
    EXPECT_EQ(hem_length(hem_type::Rolled{180, 1}, -5).value(), 0);

    const std::string no_length = "hem length must be greater than zero";
    // Infinity is greater than zero, yet it gets the same refusal as zero, negatives and NaN.
    for (double bad : {0.0, -1.0, kNaN, kInf}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(hem_length(hem_type::Closed{}, bad).error(), no_length);
        EXPECT_EQ(hem_length(hem_type::Open{}, bad).error(), no_length);
    }
    // At 180 degrees (which the angle rule refuses) the computed leg is not positive.
    EXPECT_EQ(hem_length(hem_type::TearDrop{180, 2}, 10).error(),
              "tear drop hem angle leaves no leg; use an angle between 180 and 270 degrees");
}

// Builds jog inputs so that a case spells out just what it varies. The measure comes before the
// position here, the reverse of the order in JogParams.
JogParams params(double angle_deg, double offset, JogOffsetMeasure measure = JogOffsetMeasure::Outside,
                 JogPosition position = JogPosition::BendCenterline, bool fix_projected = true) {
    return JogParams{angle_deg, offset, position, measure, fix_projected};
}

TEST(JogRules, GeometryOfARightAngleJog) {
    // R = 1, T = 2: the two arcs rise (1 - cos 90)(2R + T) = 4.
    struct Case {
        JogOffsetMeasure measure;
        double offset;
        double outside;
        double riser;
    };
    // An inside offset leaves out one thickness and an overall one includes an extra one, so a
    // typed 10 becomes 10 + 2 = 12 or 10 - 2 = 8 as an outside offset. The riser is what remains
    // after the arcs' rise of 4: 6, 8 and 4.
    const std::vector<Case> cases{{JogOffsetMeasure::Outside, 10, 10, 6},
                                  {JogOffsetMeasure::Inside, 10, 12, 8},
                                  {JogOffsetMeasure::Overall, 10, 8, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.measure));
        const auto g = check_jog(params(90, c.offset, c.measure), 1, 2, 1.5);
        // Stops here on a refusal, since the lines below read the geometry. The error text is
        // streamed only when the assertion fails.
        ASSERT_TRUE(g.has_value()) << g.error();
        EXPECT_NEAR(g->angle, std::numbers::pi / 2, 1e-15);
        EXPECT_EQ(g->bend_radius_mm, 1);
        EXPECT_EQ(g->thickness_mm, 2);
        EXPECT_EQ(g->bend_allowance, 1.5);
        EXPECT_NEAR(g->outside_offset, c.outside, 1e-12);
        EXPECT_NEAR(g->riser, c.riser, 1e-12);
        // The riser is vertical at 90 degrees and adds nothing, which leaves (2R + T) sin 90 = 4
        // for each measure.
        EXPECT_NEAR(g->projected_run, 4, 1e-12);
        // The flat run is the riser plus two bend allowances of 1.5.
        EXPECT_NEAR(g->flat_run, c.riser + 3, 1e-12);
        // With the projected length fixed, the span equals the projected run.
        EXPECT_NEAR(g->span, 4, 1e-12);
        EXPECT_TRUE(g->fix_projected_length);
    }
    // Keeping the flat length makes the developed run the span.
    const auto flat =
        check_jog(params(90, 10, JogOffsetMeasure::Outside, JogPosition::BendCenterline, false), 1, 2, 1.5);
    // Riser 6 plus two allowances of 1.5 gives 9, against a span of 4 when the projected length is
    // fixed.
    EXPECT_NEAR(flat->span, 9, 1e-12);
    EXPECT_FALSE(flat->fix_projected_length);
}

TEST(JogRules, FirstBendPositionAndSlantedJog) {
    const double a = 45 * std::numbers::pi / 180;
    struct Case {
        JogPosition position;
        double offset;
    };
    // The expected shifts are half the allowance (1.5 / 2), (R + T) tan(a/2), about 1.243, R
    // tan(a/2), about 0.414, and none. They are negative or zero, and the angle matters only for
    // the two material positions.
    const std::vector<Case> cases{{JogPosition::BendCenterline, -0.75},
                                  {JogPosition::MaterialInside, -3 * std::tan(a / 2)},
                                  {JogPosition::MaterialOutside, -std::tan(a / 2)},
                                  {JogPosition::BendOutside, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        const auto g = check_jog(params(45, 10, JogOffsetMeasure::Outside, c.position), 1, 2, 1.5);
        ASSERT_TRUE(g.has_value()) << g.error();
        EXPECT_NEAR(g->position_offset, c.offset, 1e-12);
        // The arcs rise about 1.172 at 45 degrees, so the riser is (10 - 1.172) / sin 45, about
        // 12.485, and the projected run about 11.657. Neither depends on the position, so each
        // case expects the same two values.
        const double rise = (1 - std::cos(a)) * 4;
        const double riser = (10 - rise) / std::sin(a);
        EXPECT_NEAR(g->riser, riser, 1e-12);
        EXPECT_NEAR(g->projected_run, riser * std::cos(a) + 4 * std::sin(a), 1e-12);
    }
}

TEST(JogRules, RefusalsInOrder) {
    const std::string angle = "Jog angle must be greater than 0 and at most 90 degrees";
    const std::string offset = "Jog offset must be finite and greater than zero";
    struct Case {
        JogParams params;
        double radius, thickness, allowance;
        std::string message;
    };
    // Several rows break more than one rule to fix which message wins: sheet thickness or radius
    // before angle, angle before offset, offset before allowance. For example, params(0, 0) with
    // allowance -1 reports the angle. The smallest offset is the one that leaves a zero riser, 4
    // as an outside offset, which reads as 4 - 2 = 2 inside and 4 + 2 = 6 overall.
    const std::vector<Case> cases{
        {params(0, 10), 1, 0, -1, "Sheet thickness must be finite and greater than zero"},
        {params(0, 10), 1, kNaN, 1, "Sheet thickness must be finite and greater than zero"},
        {params(0, 10), -1, 2, -1, "Bend radius must be finite and greater than zero"},
        {params(0, 10), kInf, 2, 1, "Bend radius must be finite and greater than zero"},
        {params(0, 0), 1, 2, -1, angle},
        {params(90.0001, 10), 1, 2, 1, angle},
        {params(kNaN, 10), 1, 2, 1, angle},
        {params(90, 0), 1, 2, -1, offset},
        {params(90, kInf), 1, 2, 1, offset},
        {params(90, 10), 1, 2, -0.1, "Jog bend allowance must be finite and non-negative"},
        {params(90, 10), 1, 2, kNaN, "Jog bend allowance must be finite and non-negative"},
        // Too small an offset for the two bends, named in the user's own measure.
        {params(90, 3), 1, 2, 1,
         "Jog offset must be at least 4.000 mm (Outside offset) for this angle, bend radius and thickness"},
        {params(90, 1, JogOffsetMeasure::Inside), 1, 2, 1,
         "Jog offset must be at least 2.000 mm (Inside offset) for this angle, bend radius and thickness"},
        {params(90, 5, JogOffsetMeasure::Overall), 1, 2, 1,
         "Jog offset must be at least 6.000 mm (Overall dimension) for this angle, bend radius and thickness"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto got = check_jog(c.params, c.radius, c.thickness, c.allowance);
        // Reading error() from a result that holds a value is not allowed, so the test stops
        // first.
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error(), c.message);
    }
}

TEST(JogRules, BoundaryValuesPass) {
    EXPECT_TRUE(check_jog(params(90, 10), 1, 2, 0).has_value());  // a zero allowance is allowed
    // A riser a hair below zero is rounding: accepted and clamped.
    const auto clamped = check_jog(params(90, 4 - 5e-10), 1, 2, 1);
    ASSERT_TRUE(clamped.has_value()) << clamped.error();
    // The raw riser is -5e-10 here; the exact comparison shows it is set to 0, not merely close to
    // it.
    EXPECT_EQ(clamped->riser, 0);
    // A riser of -2e-9 is a real shortfall, so the tolerance lies between 5e-10 and 2e-9.
    EXPECT_FALSE(check_jog(params(90, 4 - 2e-9), 1, 2, 1).has_value());
}

TEST(JogRules, ParamsFromASketchedJog) {
    SketchedJog jog;
    // Each value differs from the default arguments of params(), so a field that jog_params failed
    // to carry over would not be hidden by them.
    jog.angle_deg = 60;
    jog.offset_mm = 7;
    jog.position = JogPosition::MaterialOutside;
    jog.offset_measure = JogOffsetMeasure::Overall;
    jog.fix_projected_length = false;
    EXPECT_EQ(jog_params(jog), params(60, 7, JogOffsetMeasure::Overall, JogPosition::MaterialOutside, false));
}

}  // namespace
}  // namespace cad
