#include "sheet_metal/flange_rules.h"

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

constexpr double kDeg = std::numbers::pi / 180;
using cad::test::kInf;
using cad::test::kNaN;

using Ref = FlangeLengthReference;
using Pos = EdgeFlangePosition;

const std::string kVirtualSharpAngle =
    "A virtual-sharp flange length needs a bend angle below 180 degrees; use Tangent Bend";
const std::string kTangentAngle =
    "Tangent Bend flange length needs a bend angle of at least 90 degrees; use a virtual sharp";

TEST(FlangeRules, LengthOffsetsByReferenceAndAngle) {
    // T = 2, R = 1 throughout.
    struct Case {
        Ref reference;
        double angle_deg;
        std::optional<double> offset;  // none: refused
        std::string refusal;
    };
    const std::vector<Case> cases{
        {Ref::OuterVirtualSharp, 90, 3.0, {}},
        {Ref::InnerVirtualSharp, 90, 1.0, {}},
        {Ref::TangentBend, 90, 3.0, {}},
        {Ref::StraightWall, 90, 0.0, {}},
        {Ref::OuterVirtualSharp, 120, 5.196152422706632, {}},
        {Ref::InnerVirtualSharp, 120, 1.7320508075688772, {}},
        {Ref::TangentBend, 120, 3.0, {}},
        {Ref::StraightWall, 120, 0.0, {}},
        {Ref::TangentBend, 60, std::nullopt, kTangentAngle},
        {Ref::OuterVirtualSharp, 0, std::nullopt, kVirtualSharpAngle},
        {Ref::InnerVirtualSharp, -10, std::nullopt, kVirtualSharpAngle},
        {Ref::OuterVirtualSharp, 180, std::nullopt, kVirtualSharpAngle},
        {Ref::InnerVirtualSharp, kNaN, std::nullopt, kVirtualSharpAngle},
        {Ref::TangentBend, kNaN, std::nullopt, kTangentAngle},
        {Ref::TangentBend, 180, 3.0, {}},  // Tangent Bend has no upper limit
        {Ref::StraightWall, 0, 0.0, {}},   // nor does a straight wall need any angle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.reference) << " at " << c.angle_deg);
        const auto got = flange_length_offset(c.reference, c.angle_deg * kDeg, 1, 2);
        if (c.offset) {
            ASSERT_TRUE(got.has_value()) << got.error();
            EXPECT_NEAR(*got, *c.offset, 1e-9);
        } else {
            ASSERT_FALSE(got.has_value());
            EXPECT_EQ(got.error(), c.refusal);
        }
    }
}

TEST(FlangeRules, AngleLimitsSitJustInsideTheirRightAngles) {
    // pi - 1e-6 is the first refused virtual-sharp angle, pi/2 - 1e-9 the first accepted tangent one.
    EXPECT_TRUE(flange_length_offset(Ref::OuterVirtualSharp, std::numbers::pi - 1.1e-6, 1, 2).has_value());
    EXPECT_FALSE(flange_length_offset(Ref::OuterVirtualSharp, 3.141591653589793, 1, 2).has_value());
    EXPECT_TRUE(flange_length_offset(Ref::TangentBend, 1.5707963257948965, 1, 2).has_value());
    EXPECT_FALSE(flange_length_offset(Ref::TangentBend, 1.5707963247948965, 1, 2).has_value());
}

TEST(FlangeRules, WallLengthAndItsRefusals) {
    const double right = 90 * kDeg;
    EXPECT_NEAR(check_flange_length(Ref::OuterVirtualSharp, 10, right, 1, 2).value(), 7, 1e-12);
    EXPECT_NEAR(check_flange_length(Ref::InnerVirtualSharp, 10, right, 1, 2).value(), 9, 1e-12);
    EXPECT_NEAR(check_flange_length(Ref::StraightWall, 10, right, 1, 2).value(), 10, 0);

    struct Case {
        Ref reference;
        double length;
        std::string message;
    };
    const std::vector<Case> refused{
        {Ref::OuterVirtualSharp, 3,
         "Flange length must be greater than 3.000 mm: measured from the outer virtual sharp, the bend alone takes "
         "that much"},
        {Ref::InnerVirtualSharp, 0.5,
         "Flange length must be greater than 1.000 mm: measured from the inner virtual sharp, the bend alone takes "
         "that much"},
        {Ref::TangentBend, 3.0000005,
         "Flange length must be greater than 3.000 mm: measured from the tangent bend, the bend alone takes that "
         "much"},
        {Ref::StraightWall, 0, "Flange length must be greater than zero"},
        {Ref::StraightWall, 1e-6, "Flange length must be greater than zero"},
        {Ref::StraightWall, kNaN, "Flange length must be greater than zero"},
        {Ref::StraightWall, kInf, "Flange length must be greater than zero"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.length);
        const auto got = check_flange_length(c.reference, c.length, right, 1, 2);
        ASSERT_FALSE(got.has_value());
        EXPECT_EQ(got.error(), c.message);
    }
    // The offset's own refusal comes through unchanged.
    EXPECT_EQ(check_flange_length(Ref::TangentBend, 50, 60 * kDeg, 1, 2).error(), kTangentAngle);
}

TEST(FlangeRules, PositionAgainstFlangeAngle) {
    struct Case {
        Pos position;
        double angle_deg;
        std::optional<std::string> message;
    };
    const std::string below180 = " needs a flange angle below 180 degrees; use Bend outside, Tangent to bend or a Hem";
    const std::string tangent =
        "Tangent to bend needs a flange angle of at least 90 degrees; use a virtual sharp position";
    const std::vector<Case> cases{
        {Pos::MaterialInside, 180, "Material inside" + below180},
        {Pos::MaterialOutside, 179.999999, "Material outside" + below180},
        {Pos::BendFromVirtualSharp, 200, "Bend from virtual sharp" + below180},
        {Pos::MaterialInside, 179.99999, std::nullopt},
        {Pos::BendOutside, 180, std::nullopt},
        {Pos::BendOutside, 1, std::nullopt},
        {Pos::TangentToBend, 89.9999995, std::nullopt},
        {Pos::TangentToBend, 89.99, tangent},
        {Pos::TangentToBend, 270, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.position) << " at " << c.angle_deg);
        EXPECT_EQ(check_flange_position_angle(c.position, c.angle_deg), c.message);
    }
}

TEST(FlangeRules, SetbacksByPosition) {
    // T = 2, R = 1 at 90 degrees (tan 45 = 1) and 60 degrees (tan 30).
    const double t30 = std::tan(30 * kDeg);
    struct Case {
        Pos position;
        Ref reference;
        double angle_deg;
        double setback;
    };
    const std::vector<Case> cases{
        {Pos::MaterialInside, Ref::StraightWall, 90, 3},
        {Pos::MaterialOutside, Ref::StraightWall, 90, 1},
        {Pos::BendOutside, Ref::StraightWall, 90, 0},
        {Pos::TangentToBend, Ref::StraightWall, 90, 3},
        {Pos::TangentToBend, Ref::StraightWall, 150, 3},
        {Pos::BendFromVirtualSharp, Ref::InnerVirtualSharp, 90, 1},
        {Pos::BendFromVirtualSharp, Ref::OuterVirtualSharp, 90, 3},
        {Pos::BendFromVirtualSharp, Ref::TangentBend, 90, 3},
        {Pos::BendFromVirtualSharp, Ref::OuterVirtualSharp, 60, 3 * t30},
        {Pos::BendFromVirtualSharp, Ref::InnerVirtualSharp, 60, t30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.position) << " at " << c.angle_deg);
        EXPECT_NEAR(flange_position_setback(c.position, c.reference, c.angle_deg * kDeg, 1, 2), c.setback, 1e-12);
        // The feature-level rule reads the same numbers off an Edge Flange and a Miter Flange.
        EdgeFlange edge;
        edge.position = c.position;
        edge.length_reference = c.reference;
        edge.angle_deg = c.angle_deg;
        EXPECT_NEAR(flange_setback(edge, 1, 2), c.setback, 1e-12);
        MiterFlange miter;
        miter.position = c.position;
        miter.length_reference = c.reference;
        miter.angle_deg = c.angle_deg;
        EXPECT_NEAR(flange_setback(miter, 1, 2), c.setback, 1e-12);
    }
}

TEST(FlangeRules, HemSetbackFollowsItsFoldAndPosition) {
    struct Case {
        HemType type;
        HemPosition position;
        double setback;
    };
    const std::vector<Case> cases{
        {hem_type::Closed{}, HemPosition::MaterialInside, 3},
        {hem_type::Open{}, HemPosition::MaterialInside, 3},
        {hem_type::TearDrop{200, 1}, HemPosition::MaterialInside, 3},
        {hem_type::Rolled{30, 1}, HemPosition::MaterialInside, 1.5},
        {hem_type::Rolled{300, 1}, HemPosition::MaterialInside, 3},
        {hem_type::Closed{}, HemPosition::BendOutside, 0},
        {hem_type::Rolled{30, 1}, HemPosition::BendOutside, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type.index() << " " << static_cast<int>(c.position));
        Hem hem;
        hem.hem_type = c.type;
        hem.position = c.position;
        EXPECT_NEAR(flange_setback(hem, 1, 2), c.setback, 1e-12);
    }
    EXPECT_EQ(flange_setback(Jog{}, 1, 2), 0);
}

TEST(FlangeRules, SketchedBendSetbackByPosition) {
    struct Case {
        JogPosition position;
        double setback;
    };
    // T = 2, R = 1, 90 degrees, BA = 2.5.
    const std::vector<Case> cases{{JogPosition::BendCenterline, -1.25},
                                  {JogPosition::MaterialInside, -3},
                                  {JogPosition::MaterialOutside, -1},
                                  {JogPosition::BendOutside, 0}};
    for (const Case& c : cases) {
        SketchedBendOptions options;
        options.position = c.position;
        EXPECT_NEAR(setback_for_position(options, 90 * kDeg, 1, 2, 2.5), c.setback, 1e-12);
    }
}

TEST(FlangeRules, BendRadiusOverride) {
    EXPECT_EQ(check_bend_radius_override(std::nullopt), std::nullopt);
    EXPECT_EQ(check_bend_radius_override(0.25), std::nullopt);
    for (double bad : {0.0, -0.0, -1.0, kNaN, kInf}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(check_bend_radius_override(bad), "Bend radius must be finite and greater than zero");
    }
}

}  // namespace
}  // namespace cad
