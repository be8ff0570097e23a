// Coupled relations: the rotation angle about an axis and its sense, the hinge angle, the relative
// orientation, the gear, rack-and-pinion and screw rows at known turns and travels, the gear wrap,
// and rebasing a reference without changing the row.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assembly/coupled_mates.h"
#include "solver_test_support.h"
#include "support/solver_rows.h"

namespace cad::solver {
namespace {

using test::evaluate_mate_residual_current;

using test::deg;
using test::quat_about;
using test::set_pose;

// Checks the angle helpers first and then the mate rows built on them. The fixture tests pose
// components a and b, pass both as a map and compare the residual with a hand-worked turn or
// travel, so zero means that the coupling holds. Gear rows are angles in radians, while screw and
// rack rows are lengths. The last test moves each reference to the current pose and expects the
// residual to stay as it was, the difference being absorbed by the phase.
TEST(CoupledMates, RotationAngleAboutAnAxisHasASense) {
    const Vec3 axis{1, 1, 1};
    const Quat q0 = quat_about({0.3, -1, 0.2}, 0.7);
    // The turn is multiplied on the right, so it is about the axis as carried along by q0;
    // swapping the two quaternions below flips the sign.
    const Quat turned = quaternion_multiply(q0, quat_about(axis, deg(30)));
    EXPECT_NEAR(rotation_angle_about_axis(turned, q0, axis), deg(30), 1e-12);
    EXPECT_NEAR(rotation_angle_about_axis(q0, turned, axis), deg(-30), 1e-12);
    // Neither the quaternions nor the axis need unit length: factors of 2 and 1/2 must still give
    // 30°.
    const Quat doubled{2 * turned[0], 2 * turned[1], 2 * turned[2], 2 * turned[3]};
    const Quat halved{q0[0] / 2, q0[1] / 2, q0[2] / 2, q0[3] / 2};
    EXPECT_NEAR(rotation_angle_about_axis(doubled, halved, {2, 2, 2}), deg(30), 1e-12);
    // Half a turn reads +π, never -π.
    EXPECT_DOUBLE_EQ(rotation_angle_about_axis(quat_about({0, 0, 1}, kPi), kIdentityRotation, {0, 0, 1}), kPi);
}

TEST(CoupledMates, RelativeOrientation) {
    // The result is the inverse of the first rotation times the second: cos 15° · sin 45° =
    // 0.683013 and sin 15° · sin 45° = 0.183013, the minus signs coming from the inverse.
    const Quat r = relative_orientation(quat_about({0, 0, 1}, deg(30)), quat_about({1, 0, 0}, deg(90)));
    const Quat expected{0.683013, -0.183013, -0.183013, 0.683013};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], expected[i], 1e-6);
    const Quat unnormalised = relative_orientation({0, 0, 0, 3}, {0, 0, 0, 0.5});
    EXPECT_NEAR(unnormalised[3], 1, 1e-15);
}

TEST(CoupledMates, WrapIntoHalfOpenRange) {
    struct Case {
        double x, wrapped;
    };
    // The range is [-π, π), so π itself becomes -π, unlike the half turn of
    // rotation_angle_about_axis, which stays +π. Several turns come off at once: 725° - 2 · 360° =
    // 5°.
    for (const Case& c : {Case{kPi, -kPi}, Case{deg(181), deg(-179)}, Case{deg(-181), deg(179)}, Case{0.5, 0.5},
                          Case{-kPi, -kPi}, Case{deg(725), deg(5)}})
        EXPECT_NEAR(wrap_angle(c.x), c.wrapped, 1e-12) << c.x;
}

class CoupledMatesTest : public ::testing::Test {
protected:
    SolverComponent a = new_solver_component();
    SolverComponent b = new_solver_component();
    // Built anew from a and b at each call, so a pose must be set before map() is called. The
    // entries are keyed by id, so the two ids must differ.
    ComponentMap map() const { return {{a.id, a}, {b.id, b}}; }
};

TEST_F(CoupledMatesTest, GearCouplesTheTwoTurns) {
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    const auto xb = add_axis(b, {30, 0, 0}, {0, 0, 1});
    mates::Gear gear{xa, xb, 2, false, {}};
    set_pose(a, quat_about({0, 0, 1}, deg(10)));
    set_pose(b, quat_about({0, 0, 1}, deg(20)), {5, 0, 0});
    EXPECT_NEAR(gear_residual(map(), gear), 0, 1e-12);
    set_pose(b, quat_about({0, 0, 1}, deg(25)));
    // The row is b's turn less the ratio times a's: 25° - 2 · 10° = 5°, or 0.0872665 rad. With
    // reverse the product is added instead, so -20° balances a's 10°.
    EXPECT_NEAR(gear_residual(map(), gear), 0.0872665, 1e-7);
    gear.reverse = true;
    set_pose(b, quat_about({0, 0, 1}, deg(-20)));
    EXPECT_NEAR(gear_residual(map(), gear), 0, 1e-12);

    std::vector<double> rows;
    evaluate_mate_residual_current(map(), gear, rows);
    ASSERT_EQ(rows.size(), 1u);
}

TEST_F(CoupledMatesTest, ScrewAdvancesByThePitchPerTurn) {
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    const auto xb = add_axis(b, {0, 0, 0}, {0, 0, 1});
    a.fixed = true;
    mates::Screw screw{xa, xb, 10, false, {}};
    // A quarter turn at pitch 10 advances 10 / 4 = 2.5, which meets the right-hand screw exactly.
    set_pose(b, quat_about({0, 0, 1}, deg(90)), {0, 0, 2.5});
    std::vector<double> rows;
    evaluate_mate_residual_current(map(), screw, rows);
    ASSERT_EQ(rows.size(), 5u);
    for (double r : rows) EXPECT_NEAR(r, 0, 1e-12);
    screw.left_hand = true;
    // Left-handed, the same turn asks for -2.5 while b stands at +2.5, hence a residual of 5.
    EXPECT_NEAR(screw_residual(map(), screw), 5, 1e-12);
    b.translation = {0, 0, -2.5};
    EXPECT_NEAR(screw_residual(map(), screw), 0, 1e-12);
}

TEST_F(CoupledMatesTest, RackTravelsWithThePinion) {
    const auto rack_axis = add_axis(a, {0, 0, 0}, {1, 0, 0});
    const auto rack_plane = add_plane(a, {0, 0, 0}, {1, 0, 0});
    const auto pinion = add_axis(b, {0, 5, 0}, {0, 0, 1});
    set_pose(b, quat_about({0, 0, 1}, deg(90)));
    struct Case {
        MateSide rack;
        bool reverse;
        double travel;
    };
    // The arc rolled by a radius of 5 over the pinion's 90°, about 7.854; reverse changes the sign
    // of the travel.
    const double quarter = 5 * kPi / 2;
    for (const Case& c :
         {Case{{MateSideKind::Axis, rack_axis}, false, quarter}, Case{{MateSideKind::Axis, rack_axis}, true, -quarter},
          Case{{MateSideKind::Plane, rack_plane}, false, quarter}}) {
        a.translation = {c.travel, 0, 0};
        const mates::RackPinion rack{c.rack, pinion, 5, c.reverse, {}};
        EXPECT_NEAR(rack_pinion_residual(map(), rack), 0, 1e-12);
        // One unit beyond the matching travel must read +1 in both senses, so reverse flips the
        // pinion's share and not the rack's.
        a.translation = {c.travel + 1, 0, 0};
        EXPECT_NEAR(rack_pinion_residual(map(), rack), 1, 1e-12);
    }
}

TEST_F(CoupledMatesTest, HingeAngleBeyondTheRelativeRotation) {
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    const auto xb = add_axis(b, {0, 0, 0}, {0, 0, 1});
    const Quat qa = quat_about({1, 0, 0}, deg(40));
    const Quat r = quat_about({0, 0, 1}, deg(25));
    set_pose(a, qa);
    const Vec3 d = rotate_vector(qa, {0, 0, 1});
    for (double phi : {deg(0), deg(35), deg(-120), deg(179)}) {
        // At phi = 0 the pose of b is qa · r, the reference orientation. The extra turn goes on
        // the left because d is a's axis in world space, and the 25° within r must not appear in
        // the result.
        set_pose(b, quaternion_multiply(quat_about(d, phi), quaternion_multiply(qa, r)));
        EXPECT_NEAR(hinge_angle(map(), xa, xb, r), phi, 1e-9) << phi;
    }
}

TEST_F(CoupledMatesTest, RebasingKeepsTheRow) {
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    const auto xb = add_axis(b, {0, 0, 0}, {0, 1, 0});
    const GearReference old_gear{quat_about({0, 0, 1}, deg(3)), quat_about({0, 1, 0}, deg(-4)), 0.1};
    set_pose(a, quat_about({0, 0, 1}, deg(10)));
    set_pose(b, quat_about({0, 1, 0}, deg(25)), {0, 0, 2});
    mates::Gear gear{xa, xb, 2, false, old_gear};
    const double before = gear_residual(map(), gear);
    const Quat qa = component_quaternion(a), qb = component_quaternion(b);
    // The turns since the old reference are 10° - 3° = 7° and 25° + 4° = 29°, so the row is 29° -
    // 2 · 7° = 15° plus the phase 0.1, about 0.3618. From the new reference both turns are zero
    // and the phase alone carries that value. Ratio and reverse must match the gear's own.
    gear.reference = gear_mate_phase(old_gear, qa, qb, {0, 0, 1}, {0, 1, 0}, 2, false);
    EXPECT_NEAR(gear.reference.phase, before, 1e-12);
    EXPECT_EQ(gear.reference.rotation_a, qa);
    EXPECT_NEAR(gear_residual(map(), gear), before, 1e-12);

    mates::Screw screw{xa, xb, 4, true, {quat_about({0, 1, 0}, deg(7)), {0, 0, -1}, 0.3}};
    const double screw_before = screw_residual(map(), screw);
    // The screw reference also keeps a point, here the world origin of b's axis, because travel is
    // measured from it; the pitch and hand passed must be those of the mate.
    screw.reference = screw_mate_phase(screw.reference, qb, world_axis(map(), xb).origin, {0, 1, 0},
                                       world_axis(map(), xa).direction, 4, true);
    EXPECT_EQ(screw.reference.axis_origin_b, (Vec3{0, 0, 2}));
    EXPECT_NEAR(screw_residual(map(), screw), screw_before, 1e-12);

    mates::RackPinion rack{{MateSideKind::Axis, xa}, xb, 5, true, {quat_about({0, 1, 0}, deg(-9)), {0, 0, 1}, 2}};
    const double rack_before = rack_pinion_residual(map(), rack);
    // The travelling point is now the rack's, so the origin comes from xa, while the rotation is
    // still the pinion's qb.
    rack.reference = rack_pinion_mate_phase(rack.reference, qb, world_axis(map(), xa).origin, {0, 1, 0},
                                            world_axis(map(), xa).direction, 5, true);
    EXPECT_NEAR(rack_pinion_residual(map(), rack), rack_before, 1e-12);
}

}  // namespace
}  // namespace cad::solver
