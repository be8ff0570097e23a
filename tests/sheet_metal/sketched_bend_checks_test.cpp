/*
 * Checks two rules for sketched bends: which options count as default, and which combinations of
 * radius, position and angle are refused. The refusal table expects at most one message per case,
 * with the radius judged before the angle. Whether an angle is acceptable depends on the chosen
 * position, so the two have to be varied together.
 */
#include "sheet_metal/sketched_bend_checks.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

const std::string kRadius = "Bend radius must be finite and greater than zero";
const std::string kAngle =
    "Sketched Bend Material Inside / Material Outside needs an angle below 180 degrees; use Bend Centerline or Bend "
    "Outside";

// Fills in the position and radius and leaves the other options at their defaults.
SketchedBendOptions options(JogPosition position, std::optional<double> radius = std::nullopt) {
    SketchedBendOptions o;
    o.position = position;
    o.radius_mm = radius;
    return o;
}

TEST(SketchedBendChecks, DefaultsAreTheOptionsFilesLeaveOut) {
    EXPECT_TRUE(is_default(SketchedBendOptions{}));
    SketchedBendOptions changed;
    changed.radius_mm = 2.0;
    EXPECT_FALSE(is_default(changed));
    // Starting afresh each time leaves one changed field per check. Without the reset, an earlier
    // change would keep the result false and hide a field that is_default ignores.
    changed = {};
    changed.fixed_side = JogFixedSide::Left;
    EXPECT_FALSE(is_default(changed));
    changed = {};
    changed.reverse_direction = true;
    EXPECT_FALSE(is_default(changed));
    changed = {};
    changed.position = JogPosition::BendCenterline;
    EXPECT_FALSE(is_default(changed));
}

TEST(SketchedBendChecks, RadiusThenAngle) {
    struct Case {
        SketchedBendOptions options;
        double angle_deg;
        std::optional<std::string> message;
    };
    // An absent radius is accepted, but a given one must be positive and finite; -0.0 equals zero
    // and is refused. The angle limit sits slightly below 180: 179.9999 passes for the material
    // positions and 179.9999995 does not. The bend positions have no such limit in these cases,
    // even at 360.
    const std::vector<Case> cases{
        {options(JogPosition::BendOutside), 90, std::nullopt},
        {options(JogPosition::BendOutside, 0.0), 90, kRadius},
        {options(JogPosition::BendOutside, -0.0), 90, kRadius},
        {options(JogPosition::BendOutside, -1.0), 90, kRadius},
        {options(JogPosition::BendCenterline, kInf), 90, kRadius},
        {options(JogPosition::BendCenterline, kNaN), 90, kRadius},
        {options(JogPosition::MaterialInside, 1.0), 179.9999995, kAngle},
        {options(JogPosition::MaterialOutside), 200, kAngle},
        {options(JogPosition::MaterialInside), 179.9999, std::nullopt},
        {options(JogPosition::BendCenterline), 179.9999995, std::nullopt},
        {options(JogPosition::BendOutside), 360, std::nullopt},
        // Both fail: only the radius is told.
        {options(JogPosition::MaterialInside, 0.0), 180, kRadius},
    };
    for (const Case& c : cases) {
        // A testing::Message prints doubles with enough digits to tell 179.9999 from 179.9999995.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.options.position) << " at " << c.angle_deg);
        EXPECT_EQ(check_sketched_bend(c.options, c.angle_deg), c.message);
    }
}

}  // namespace
}  // namespace cad
