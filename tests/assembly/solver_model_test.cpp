// The solver's model: entity building, world geometry, the residual rows of each relation at poses
// where the answer is known, limit rows and branches, the angle forms, and the entity operations.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "assembly/mate_entities.h"
#include "assembly/solver_model.h"
#include "solver_test_support.h"
#include "support/fixed_ids.h"
#include "support/seeded_ids.h"
#include "support/solver_rows.h"

namespace cad::solver {
namespace {

using test::evaluate_mate_residual_current;
using test::evaluate_mate_residual_with_reference;

using test::deg;
using test::quat_about;
using test::set_pose;

// The size check comes first because the loop indexes both lists. A failed ASSERT leaves only this
// helper, so the calling test carries on with its next check.
void expect_rows(const std::vector<double>& actual, const std::vector<double>& expected, double tol = 1e-9) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tol) << "row " << i;
}

// The tests change a and b in place, and each call of map() or rows() copies their state at that
// moment. Entity references stay valid across such changes because they hold a component id and an
// index, not a pointer. A map kept in a variable does not see later changes.
class SolverModelTest : public ::testing::Test {
protected:
    SolverComponent a = new_solver_component();
    SolverComponent b = new_solver_component();
    ComponentMap map() const { return {{a.id, a}, {b.id, b}}; }
    std::vector<double> rows(const SolverMate& mate, LimitBranch branch = LimitBranch::Automatic) const {
        std::vector<double> out;
        const ComponentMap m = map();
        // The same map serves as current pose and as reference. Tests that need the two to differ
        // call the residual functions directly.
        evaluate_mate_residual(m, mate, out, m, branch);
        return out;
    }
};

TEST_F(SolverModelTest, NewComponentsAndAddedEntities) {
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.translation, (Vec3{0, 0, 0}));
    EXPECT_EQ(a.rotation, (Vec3{0, 0, 0}));
    EXPECT_FALSE(a.fixed);
    EXPECT_TRUE(a.points.empty() && a.axes.empty() && a.planes.empty() && a.cylinders.empty() && a.slots.empty());

    add_point(a, {1, 2, 3});
    const SolverEntityRef second = add_point(a, {4, 5, 6});
    EXPECT_EQ(second.component, a.id);
    // The index counts within one kind, so the second point gets 1 while the first axis below
    // starts again at 0.
    EXPECT_EQ(second.index, 1u);
    const SolverEntityRef axis = add_axis(a, {0, 0, 0}, {0, 0, 5});
    EXPECT_EQ(axis.index, 0u);
    // Directions are stored at unit length: (0, 0, 5) becomes (0, 0, 1), and (3, 0, 4) below
    // becomes (0.6, 0, 0.8).
    EXPECT_EQ(a.axes[0].direction, (Vec3{0, 0, 1}));
    add_cylinder(a, {0, 0, 0}, {3, 0, 4}, 7.5);
    EXPECT_NEAR(a.cylinders[0].axis[0], 0.6, 1e-15);
    EXPECT_EQ(a.cylinders[0].radius, 7.5);
    add_slot(a, {0, 0, 0}, {0, 2, 0}, -20, {0, 0, -3});
    EXPECT_EQ(a.slots[0].direction, (Vec3{0, 1, 0}));
    EXPECT_EQ(a.slots[0].normal, (Vec3{0, 0, -1}));
    // The slot's direction and normal are normalised, but the length keeps its sign. A negative
    // length makes the slot run against its direction.
    EXPECT_EQ(a.slots[0].length, -20);
}

TEST_F(SolverModelTest, WorldGeometryFollowsThePose) {
    const SolverEntityRef p = add_point(a, {1, 0, 0});
    const SolverEntityRef ax = add_axis(a, {1, 0, 0}, {1, 0, 0});
    // The quarter turn about z takes (1, 0, 0) to (0, 1, 0), and the translation then gives (10,
    // 1, 0). The axis direction is only turned, not moved.
    set_pose(a, quat_about({0, 0, 1}, deg(90)), {10, 0, 0});
    const ComponentMap m = map();
    const Vec3 wp = world_point(m, p);
    EXPECT_NEAR(wp[0], 10, 1e-12);
    EXPECT_NEAR(wp[1], 1, 1e-12);
    const WorldFrame f = world_axis(m, ax);
    EXPECT_NEAR(f.direction[1], 1, 1e-12);
    EXPECT_NEAR(norm(f.direction), 1, 1e-15);
    // A quaternion of any length gives the same rotation once converted.
    EXPECT_NEAR(component_quaternion(a)[3], std::cos(deg(45)), 1e-12);
}

TEST(SolverPerpendicular, AuxiliaryAxisIsTheSmallestComponent) {
    // x and y are equally small here and x is taken. Then u1 = d × x = (0, 1, 0) and u2 = d × u1 =
    // (-1, 0, 0). The signs of many rows below rest on this pair.
    const auto [u1, u2] = perpendicular_pair({0, 0, 1});
    EXPECT_EQ(u1, (Vec3{0, 1, 0}));
    EXPECT_EQ(u2, (Vec3{-1, 0, 0}));
    // The coordinate axes have ties among their small components and the other two vectors do not;
    // the pair must be orthonormal in both cases.
    for (const Vec3& d : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, normalized(Vec3{1, 2, 3}), normalized(Vec3{-3, 0.1, 2})}) {
        const auto [p, q] = perpendicular_pair(d);
        EXPECT_NEAR(dot(p, d), 0, 1e-15);
        EXPECT_NEAR(dot(q, d), 0, 1e-15);
        EXPECT_NEAR(dot(p, q), 0, 1e-15);
        EXPECT_NEAR(norm(p), 1, 1e-15);
        EXPECT_NEAR(norm(q), 1, 1e-15);
    }
}

TEST_F(SolverModelTest, PointCoincident) {
    const auto pa = add_point(a, {1, 1, 1});
    const auto pb = add_point(b, {1, 1, 1});
    expect_rows(rows(mates::PointCoincident{pa, pb}), {0, 0, 0});
    b.translation = {1, 2, 3};
    // The rows are A's point minus B's in world axes: (1, 1, 1) - (2, 3, 4).
    expect_rows(rows(mates::PointCoincident{pa, pb}), {-1, -2, -3});
}

TEST_F(SolverModelTest, SymmetricMirrorsPlaneAOntoPlaneB) {
    // Symmetry plane z = 0 on A; A's face z = 2 facing up, B's face z = -2 facing down.
    const auto mirror = add_plane(a, {0, 0, 0}, {0, 0, 1});
    // Mirroring takes the point (3, 4, 2) to (3, 4, -2) and the normal (0, 0, 1) to (0, 0, -1).
    // Its x and y differ from those of B's plane point, which must not matter.
    const auto fa = add_plane(a, {3, 4, 2}, {0, 0, 1});
    const auto fb = add_plane(b, {0, 0, -2}, {0, 0, -1});
    const mates::Symmetric sym{mirror, fa, fb};
    expect_rows(rows(sym), {0, 0, 0});
    // Sliding B along the symmetry plane keeps the relation: only the planes are tied.
    b.translation = {7, -5, 0};
    expect_rows(rows(sym), {0, 0, 0});
    // Either sense of B's normal is accepted.
    b.planes[0].normal = {0, 0, 1};
    // The direction rows hold the mirrored normal's components across B's normal, and these vanish
    // for parallel and opposite normals alike.
    expect_rows(rows(sym), {0, 0, 0});
    // Moving B off the mirrored plane shows in the distance row, along B's normal.
    b.translation = {0, 0, 0.5};
    // B's normal was turned to +z above. The mirrored point at z = -2 minus B's plane at -1.5
    // gives -0.5 along it; with the earlier normal the sign would be the other way.
    expect_rows(rows(sym), {0, 0, -0.5});
    // Tilting B by 90 degrees about x: the mirrored normal (0, 0, -1) against B's normal (0, -1, 0)
    // shows in the two direction rows (u1, u2 of B's normal; the auxiliary axis is x).
    b.translation = {};
    set_pose(b, quat_about({1, 0, 0}, deg(90)));
    const std::vector<double> tilted = rows(sym);
    ASSERT_EQ(tilted.size(), 3u);
    // How the deviation is split between u1 and u2 depends on the chosen pair, so only the
    // combined length is checked. It is the sine of the tilt, sin 90° = 1.
    EXPECT_NEAR(std::hypot(tilted[0], tilted[1]), 1, 1e-9);
}

TEST_F(SolverModelTest, CoaxialMeasuresAlongTheFixedAxis) {
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    const auto xb = add_axis(b, {1, 2, 0}, {0, 0, 1});
    // The offset from A's axis to B's is (1, 2, 0). Against u1 = (0, 1, 0) and u2 = (-1, 0, 0)
    // this gives 2 and -1; the last two rows compare the directions.
    expect_rows(rows(mates::Coaxial{xa, xb}), {2, -1, 0, 0});
    b.fixed = true;
    // With B fixed its axis becomes the base, so the offset is taken from B to A and both signs
    // turn round.
    expect_rows(rows(mates::Coaxial{xa, xb}), {-2, 1, 0, 0});

    b.fixed = false;
    // Moving the origin along its own axis leaves the line unchanged, so sliding does not show in
    // the rows.
    b.axes[0].origin = {0, 0, 7};
    expect_rows(rows(mates::CoaxialOriented{xa, xb, false}), {0, 0, 0, 0, 0});
    // The fifth row tells the two senses apart. The axes point the same way, so asking for
    // opposite directions gives 1 + 1 = 2 instead of 0.
    expect_rows(rows(mates::CoaxialOriented{xa, xb, true}), {0, 0, 0, 0, 2});
}

TEST_F(SolverModelTest, CoaxialTakesTheAuxiliaryAxisFromTheReference) {
    // Under the reference A's axis is z (auxiliary x); turned now so that y is its smallest
    // component, the rows must still use x.
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    // B's axis stays at z for the whole test, which lets the expected direction rows below be read
    // off as the z components of u1 and u2.
    const auto xb = add_axis(b, {0, 0, 0}, {0, 0, 1});
    // This copy must be taken before A is turned, as it carries the pose that fixes the auxiliary
    // axis.
    const ComponentMap reference = map();
    const Vec3 d = normalized(Vec3{0.5, 0.3, 0.8});
    // Turning about z × d by the angle between the two takes z exactly onto d.
    set_pose(a, quat_about(cross(Vec3{0, 0, 1}, d), std::acos(d[2])));
    const ComponentMap current = map();
    std::vector<double> out;
    coaxial_rows(current, xa, xb, reference, out);
    const Vec3 da = world_axis(current, xa).direction;
    EXPECT_NEAR(norm(da - d), 0, 1e-12);
    const auto [u1, u2] = perpendicular_pair_from(da, Vec3{0, 0, 1});
    // Both origins are still at the world origin, so the offset rows are 0.
    expect_rows(out, {0, 0, u1[2], u2[2]});
    // This guards the test itself: if both rules gave the same pair for this direction, the rows
    // above could not tell which one was used.
    EXPECT_GT(norm(perpendicular_pair(da).first - u1), 0.1);
}

TEST_F(SolverModelTest, DistanceMeasuresAlongThePlaneNormal) {
    const auto plane = add_plane(a, {0, 0, 0}, {0, 0, 1});
    const auto point = add_point(b, {0, 0, 5});
    const MateSide plane_a{MateSideKind::Plane, plane}, point_b{MateSideKind::Point, point};
    expect_rows(rows(mates::Distance{plane_a, point_b, 5}), {0});
    // The distance runs from the first side to the second along the plane's normal. With the sides
    // swapped the point at z = 5 measures -5, and -5 - 5 = -10.
    expect_rows(rows(mates::Distance{point_b, plane_a, 5}), {-10});

    // Bounds given the wrong way round act as [5, 10].
    const auto limited = [&](double z, LimitBranch branch = LimitBranch::Automatic) {
        b.points[0] = {0, 0, z};
        return rows(mates::DistanceLimits{plane_a, point_b, 10.0, 5.0}, branch);
    };
    // An automatic row is 0 between the bounds and otherwise the signed excess over the bound
    // passed: 4 - 5 = -1 below, 12 - 10 = 2 above.
    expect_rows(limited(7), {0});
    expect_rows(limited(4), {-1});
    expect_rows(limited(12), {2});
    // A forced branch measures against its bound even inside the range: 7 - 5 = 2 and 7 - 10 = -3.
    // The inactive branch gives 0 even at 12, outside the range. The row count is the same
    // throughout.
    expect_rows(limited(7, LimitBranch::Minimum), {2});
    expect_rows(limited(7, LimitBranch::Maximum), {-3});
    expect_rows(limited(12, LimitBranch::Inactive), {0});
}

TEST_F(SolverModelTest, DistanceLimitBranchAndContacts) {
    const auto plane = add_plane(a, {0, 0, 0}, {0, 0, 1});
    // 5e-7 above the lower bound is near enough to count as touching it but is not a violation.
    const auto point = add_point(b, {0, 0, 5.0000005});
    const SolverMate mate =
        mates::DistanceLimits{{MateSideKind::Plane, plane}, {MateSideKind::Point, point}, 5.0, 10.0};
    // The last argument decides whether touching a bound selects its branch. With false only a
    // value beyond a bound does, so the same position is inactive on the next line.
    EXPECT_EQ(mate_limit_branch(map(), mate, true), LimitBranch::Minimum);
    EXPECT_EQ(mate_limit_branch(map(), mate, false), LimitBranch::Inactive);
    EXPECT_EQ(mate_limit_contacts(map(), mate), (LimitContacts{true, false}));
    b.points[0] = {0, 0, 11};
    EXPECT_EQ(mate_limit_branch(map(), mate, true), LimitBranch::Maximum);
    // A contact means lying on the bound within the tolerance. At 11 the maximum is exceeded by 1,
    // which selects the branch but is no contact.
    EXPECT_EQ(mate_limit_contacts(map(), mate), (LimitContacts{false, false}));

    // Bounds 1e-6 apart: the nearer one wins, a tie goes to the minimum.
    const SolverMate tight =
        mates::DistanceLimits{{MateSideKind::Plane, plane}, {MateSideKind::Point, point}, 5.0, 5.000001};
    b.points[0] = {0, 0, 5.0000008};
    // Both bounds are within reach here: the value is 8e-7 from the minimum and 2e-7 from the
    // maximum.
    EXPECT_EQ(mate_limit_branch(map(), tight, true), LimitBranch::Maximum);
    b.points[0] = {0, 0, 5.0000002};
    EXPECT_EQ(mate_limit_branch(map(), tight, true), LimitBranch::Minimum);

    // Relations without limits return an empty optional, which is different from the inactive
    // branch.
    EXPECT_FALSE(mate_limit_branch(map(), mates::PointCoincident{point, point}, true));
    EXPECT_FALSE(mate_limit_contacts(map(), mates::PointCoincident{point, point}));
}

// EXPECT_DEATH runs its statement in a child process and matches the text against what that
// process writes to stderr. The messages are therefore part of what is tested, and rewording one
// in the solver means changing it here.
TEST(SolverModelDeath, BrokenInvariantsStopTheProcess) {
    SolverComponent a = new_solver_component();
    const auto p = add_point(a, {0, 0, 0});
    const ComponentMap m{{a.id, a}};
    std::vector<double> out;
    const MateSide point{MateSideKind::Point, p};
    EXPECT_DEATH(evaluate_mate_residual_current(m, mates::Distance{point, point, 1}, out),
                 "Distance mate needs at least one Plane side");
    // The component has no planes at all, so the kinds of the sides have to be checked before any
    // geometry is looked up; otherwise a different message would appear.
    EXPECT_DEATH(
        evaluate_mate_residual_current(m, mates::Tangent{{MateSideKind::Plane, p}, {MateSideKind::Plane, p}}, out),
        "Tangent mate needs at least one Cylinder side");
    // The component is known but has one point only, so index 3 is past the end. The next check
    // has the reverse: a usable index on an id that is not in the map.
    EXPECT_DEATH(evaluate_mate_residual_current(m, mates::PointCoincident{p, {a.id, 3}}, out), "index 3");
    EXPECT_DEATH(evaluate_mate_residual_current(m, mates::PointCoincident{p, {ids::new_component_id(), 0}}, out),
                 "not registered");
    // limit_row cannot measure against a bound that is absent, so a forced branch requires its own
    // bound to be given; the other may be missing.
    EXPECT_DEATH(limit_row(1, std::nullopt, 2.0, LimitBranch::Minimum), "minimum branch needs a minimum");
    EXPECT_DEATH(limit_row(1, 0.0, std::nullopt, LimitBranch::Maximum), "maximum branch needs a maximum");
}

TEST_F(SolverModelTest, AngleForms) {
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    // The direction is stored as (0, r, r) with r = √0.5, which is 45° from the z axis.
    const auto xb = add_axis(b, {0, 0, 0}, {0, 1, 1});
    const MateSide sa{MateSideKind::Axis, xa}, sb{MateSideKind::Axis, xb};
    const double r = std::sqrt(0.5);
    // Near 0 the rows are the difference of the directions, (0, 0, 1) - (0, r, r), and near π
    // their sum. The cosine is flat at both ends, so a single cosine row would hardly react to a
    // small turn there.
    expect_rows(rows(mates::Angle{sa, sb, 1e-10}), {0, -r, 1 - r});
    expect_rows(rows(mates::Angle{sa, sb, kPi - 1e-10}), {0, r, 1 + r});
    // Away from the ends a single row is enough: the cosine of the actual angle minus that of the
    // target.
    expect_rows(rows(mates::Angle{sa, sb, kPi / 2}), {r - std::cos(kPi / 2)});
    EXPECT_TRUE(uses_three_direction_rows(mates::Angle{sa, sb, 1e-10}));
    // The switch to three rows lies between 1e-10 and 1e-8. Code that counts rows has to ask this
    // function, because the target angle alone decides the number.
    EXPECT_FALSE(uses_three_direction_rows(mates::Angle{sa, sb, 1e-8}));
    EXPECT_TRUE(uses_three_direction_rows(mates::CoaxialOriented{xa, xb, false}));

    // The angle between the sides is 45°.
    expect_rows(rows(mates::AngleLimits{sa, sb, 0.0, std::nullopt}), {});
    // A minimum of π or a maximum of 0 leaves one possible angle. Such limits act as equalities
    // and use the three direction rows, whatever the current angle.
    expect_rows(rows(mates::AngleLimits{sa, sb, kPi, std::nullopt}), {0, r, 1 + r});
    expect_rows(rows(mates::AngleLimits{sa, sb, std::nullopt, 0.0}), {0, -r, 1 - r});
    // The rows compare cosines, and these fall as the angle grows, so the signs are reversed:
    // below the minimum the row is positive, cos 45° - cos 60° ≈ 0.207, and above the maximum it
    // is negative, cos 45° - cos 30° ≈ -0.159.
    expect_rows(rows(mates::AngleLimits{sa, sb, deg(60), deg(90)}), {r - 0.5});
    expect_rows(rows(mates::AngleLimits{sa, sb, deg(10), deg(30)}), {r - std::cos(deg(30))});
    expect_rows(rows(mates::AngleLimits{sa, sb, deg(10), deg(60)}), {0});
    expect_rows(rows(mates::AngleLimits{sa, sb, deg(10), deg(60)}, LimitBranch::Minimum), {r - std::cos(deg(10))});
}

TEST_F(SolverModelTest, AngleLimitBranchesNeverChooseZeroOrPi) {
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    const auto xb = add_axis(b, {0, 0, 0}, {0, 0, 1});
    const MateSide sa{MateSideKind::Axis, xa}, sb{MateSideKind::Axis, xb};
    // θ = 0 lies on the lower bound 0, which excludes nothing and is never chosen.
    const SolverMate general = mates::AngleLimits{sa, sb, 0.0, deg(30)};
    // Contacts are asked for here and still the lower bound is not selected.
    EXPECT_EQ(mate_limit_branch(map(), general, true), LimitBranch::Inactive);
    EXPECT_EQ(mate_limit_contacts(map(), general), (LimitContacts{false, false}));
    b.axes[0].direction = {0, std::sin(deg(40)), std::cos(deg(40))};
    // 40° is beyond the maximum of 30°, so the branch is chosen even without counting contacts.
    EXPECT_EQ(mate_limit_branch(map(), general, false), LimitBranch::Maximum);
    b.axes[0].direction = {0, std::sin(deg(30)), std::cos(deg(30))};
    EXPECT_EQ(mate_limit_contacts(map(), general), (LimitContacts{false, true}));

    b.axes[0].direction = {0, 0, 1};
    // Equal bounds at 0 are an equality with no side to choose, so the optional is empty. The
    // contacts on the next line still report both bounds.
    EXPECT_FALSE(mate_limit_branch(map(), mates::AngleLimits{sa, sb, 0.0, 0.0}, true));
    EXPECT_EQ(mate_limit_contacts(map(), mates::AngleLimits{sa, sb, 0.0, 0.0}), (LimitContacts{true, true}));
    // Only bounds that are given can be in contact; the missing minimum stays false.
    EXPECT_EQ(mate_limit_contacts(map(), mates::AngleLimits{sa, sb, std::nullopt, 0.0}), (LimitContacts{false, true}));
    b.axes[0].direction = {0, 0, -1};
    EXPECT_EQ(mate_limit_contacts(map(), mates::AngleLimits{sa, sb, kPi, std::nullopt}), (LimitContacts{true, false}));
    EXPECT_EQ(mate_limit_contacts(map(), mates::AngleLimits{sa, sb, kPi, kPi}), (LimitContacts{true, true}));
    // The axes are opposite, so θ = π lies on the upper bound. As the range 0 to π excludes
    // nothing, neither end counts.
    EXPECT_EQ(mate_limit_contacts(map(), mates::AngleLimits{sa, sb, 0.0, kPi}), (LimitContacts{false, false}));
}

TEST_F(SolverModelTest, ParallelAxisInPlaneAndAxisDistance) {
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    // The axis points the other way on purpose: opposite directions still count as parallel.
    const auto xb = add_axis(b, {3, 4, 0}, {0, 0, -1});
    const MateSide sa{MateSideKind::Axis, xa}, sb{MateSideKind::Axis, xb};
    expect_rows(rows(mates::Parallel{sa, sb}), {0, 0});
    // The offset between the parallel lines is (3, 4, 0) with length 5. The row is that length
    // minus the target, so a target of 2 gives 3.
    expect_rows(rows(mates::AxisDistance{xa, xb, 5}), {0});
    expect_rows(rows(mates::AxisDistance{xa, xb, 2}), {3});

    const auto plane = add_plane(b, {0, 0, 2}, {1, 0, 0});
    expect_rows(rows(mates::AxisInPlane{xa, plane}), {0, 0});
    a.translation = {1.5, 0, 0};
    // The first row is the axis direction along the plane's normal, 0 while the two are
    // perpendicular. The second is the distance of the axis origin from the plane, here 1.5 in x.
    expect_rows(rows(mates::AxisInPlane{xa, plane}), {0, 1.5});
}

TEST_F(SolverModelTest, AxisDistanceOfMeetingAxesUsesThePerpendicularRule) {
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    // Both axes lie on one line, so the offset across them is zero and gives no direction to
    // measure along.
    const auto xb = add_axis(b, {0, 0, 3}, {0, 0, 1});
    const ComponentMap reference = map();
    b.translation = {0, 2, 0};  // the current offset lies along u1 = (0, 1, 0) of the z axis
    std::vector<double> out;
    // The measuring direction comes from the reference, where u1 = (0, 1, 0) takes the place of
    // the missing offset. The current offset of 2 along it minus the target of 0.5 gives 1.5.
    evaluate_mate_residual_with_reference(map(), mates::AxisDistance{xa, xb, 0.5}, out, reference);
    expect_rows(out, {1.5});
}

TEST_F(SolverModelTest, WidthCentresTheInnerPair) {
    const auto a1 = add_plane(a, {0, 0, 0}, {0, 0, 1});
    const auto a2 = add_plane(a, {0, 0, 10}, {0, 0, -1});
    const auto b1 = add_plane(b, {0, 0, 4}, {0, 0, 1});
    const auto b2 = add_plane(b, {0, 0, 8}, {0, 0, -1});
    // The row is the middle of B's planes minus the middle of A's: (4 + 8) / 2 - (0 + 10) / 2 = 1.
    // The widths themselves need not match.
    expect_rows(rows(mates::Width{a1, a2, b1, b2}), {1});
}

TEST_F(SolverModelTest, TangentCylinders) {
    const auto ca = add_cylinder(a, {0, 0, 0}, {0, 0, 1}, 10);
    // The origins differ in z as well, which must not count, since only the distance across the
    // axes matters.
    const auto cb = add_cylinder(b, {14, 0, 5}, {0, 0, 1}, 4);
    const MateSide sa{MateSideKind::Cylinder, ca}, sb{MateSideKind::Cylinder, cb};
    struct Case {
        double apart, tangent, outside_sided, inside_sided;
    };
    // Radii 10 and 4 touch from outside at 10 + 4 = 14 and from inside at 10 - 4 = 6. The sided
    // forms subtract their own value. The plain form takes the nearer one; at 10 both are 4 away
    // and the outside value is used, giving -4.
    for (const Case& c : {Case{14, 0, 0, 8}, Case{6, 0, -8, 0}, Case{10, -4, -4, 4}}) {
        b.cylinders[0].origin = {c.apart, 0, 5};
        expect_rows(rows(mates::Tangent{sa, sb}), {c.tangent});
        expect_rows(rows(mates::TangentSided{sa, sb, false}), {c.outside_sided});
        expect_rows(rows(mates::TangentSided{sa, sb, true}), {c.inside_sided});
    }
}

TEST_F(SolverModelTest, TangentCylinderAndPlane) {
    const auto plane = add_plane(a, {0, 0, 0}, {0, 0, 1});
    // The cylinder's axis lies 3 below the plane and its radius is 3, so it touches from the side
    // the normal points away from.
    const auto cyl = add_cylinder(b, {0, 0, -3}, {1, 0, 0}, 3);
    const MateSide sp{MateSideKind::Plane, plane}, sc{MateSideKind::Cylinder, cyl};
    // The plain form uses the size of the distance, |-3| - 3 = 0, and so accepts either side in
    // either order of the arguments.
    expect_rows(rows(mates::Tangent{sp, sc}), {0});
    expect_rows(rows(mates::Tangent{sc, sp}), {0});
    // The sided form keeps the sign: -3 - 3 = -6 for the side of the normal, and -3 + 3 = 0 for
    // the far side.
    expect_rows(rows(mates::TangentSided{sc, sp, false}), {-6});
    expect_rows(rows(mates::TangentSided{sc, sp, true}), {0});
}

TEST_F(SolverModelTest, LockRowsAndTheSignOfTheQuaternion) {
    const Quat rel = quat_about({0, 0, 1}, deg(30));
    set_pose(a, quat_about({1, 0, 0}, deg(20)), {1, 2, 3});
    const Vec3 rel_t{5, 0, 0};
    const Quat qa = component_quaternion(a);
    // B's pose is A's pose followed by the relative one, so the relative translation has to be
    // turned by A before it is added. This order makes all six rows 0.
    set_pose(b, quaternion_multiply(qa, rel), a.translation + rotate_vector(qa, rel_t));
    const mates::Lock lock{a.id, b.id, rel, rel_t};
    expect_rows(rows(lock), {0, 0, 0, 0, 0, 0});

    // A small world rotation of B about z by δ gives rows (0, 0, 0, 0, 0, ≈ δ).
    const Quat qb = quaternion_multiply(quat_about({0, 0, 1}, 0.01), component_quaternion(b));
    // A is tilted by 20°, yet a shift of 1 along world z must show in the third row alone. The
    // rows are thus measured in world axes and not in those of A.
    set_pose(b, qb, b.translation + Vec3{0, 0, 1});
    const std::vector<double> turned = rows(lock);
    // The rotation rows are twice the vector part of the deviation quaternion: 2 sin(0.01 / 2) ≈
    // 0.01, close to the angle itself while it is small.
    expect_rows(turned, {0, 0, 1, 0, 0, 2 * std::sin(0.005)});
    // The negated quaternion is the same rotation and gives the same rows.
    b.rotation = test::rodrigues_of({-qb[0], -qb[1], -qb[2], -qb[3]});
    // Without this check the comparison below could pass for the wrong reason: if the parameters
    // gave back the positive quaternion, the sign handling would not be reached.
    ASSERT_LT(component_quaternion(b)[3], 0);
    expect_rows(rows(lock), turned);
}

TEST_F(SolverModelTest, AxisRotationLockMeasuresTheTurnAboutTheAxis) {
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    const auto xb = add_axis(b, {0, 0, 0}, {0, 0, 1});
    const Quat rel = quat_about({0, 0, 1}, deg(40));
    set_pose(a, quat_about({0, 0, 1}, deg(15)));
    // The lock asks for B at 40° from A, and 55° - 15° meets that.
    set_pose(b, quat_about({0, 0, 1}, deg(55)));
    expect_rows(rows(mates::AxisRotationLock{xa, xb, rel}), {0});
    set_pose(b, quat_about({0, 0, 1}, deg(65)));
    // At 65° the turn is 10° too far, and the row is the sine of the excess.
    expect_rows(rows(mates::AxisRotationLock{xa, xb, rel}), {std::sin(deg(10))});
}

TEST_F(SolverModelTest, SlotRowsAndLimits) {
    const auto axis = add_axis(a, {0, 0, 0}, {0, 0, 1});
    const auto slot = add_slot(b, {0, 0, 0}, {1, 0, 0}, 20, {0, 0, 1});
    // Row 4 is the limit row along the slot, 0 inside it. Modes that set a position add row 5, so
    // a free slot has five rows and the others six.
    const auto at = [&](double x, SlotMode mode, LimitBranch branch = LimitBranch::Automatic) {
        a.translation = {x, 0, 0};
        return rows(mates::Slot{axis, slot, mode}, branch);
    };
    expect_rows(at(25, slot_mode::Free{}), {0, 0, 0, 0, 5});
    expect_rows(at(25, slot_mode::Free{}, LimitBranch::Inactive), {0, 0, 0, 0, 0});
    // The slot runs from 0 to 20, so a forced minimum at 25 gives 25 - 0 and a forced maximum 25 -
    // 20. The inactive branch above keeps its row at 0, and so the row count does not change.
    expect_rows(at(25, slot_mode::Free{}, LimitBranch::Minimum), {0, 0, 0, 0, 25});
    expect_rows(at(25, slot_mode::Free{}, LimitBranch::Maximum), {0, 0, 0, 0, 5});
    expect_rows(at(10, slot_mode::Center{}), {0, 0, 0, 0, 0, 0});
    expect_rows(at(4, slot_mode::AlongDistance{6}), {0, 0, 0, 0, 0, -2});
    // 25 percent of 20 is the target 5, and 4 - 5 = -1.
    expect_rows(at(4, slot_mode::Percent{25}), {0, 0, 0, 0, 0, -1});
    a.translation = {20, 0, 0};
    // The axis sits right at the far end, which is a contact with the maximum and no violation.
    EXPECT_EQ(mate_limit_contacts(map(), mates::Slot{axis, slot, slot_mode::Free{}}), (LimitContacts{false, true}));

    // A negative length bounds the position to [-20, 0]; the centre is at -10.
    b.slots[0].length = -20;
    expect_rows(at(-10, slot_mode::Center{}), {0, 0, 0, 0, 0, 0});
    // The bounds are sorted before use: -25 lies 5 below the lower end at -20, and 3 on the next
    // line lies 3 above the upper end at 0.
    expect_rows(at(-25, slot_mode::Free{}), {0, 0, 0, 0, -5});
    expect_rows(at(3, slot_mode::Free{}), {0, 0, 0, 0, 3});
    // Off the centre line and tilted.
    set_pose(a, quat_about({1, 0, 0}, deg(90)), {5, 1, 0});
    // The axis is 1 off the centre line in y and at right angles to the slot's normal. Both pairs
    // of rows are checked by length, since their split depends on the chosen perpendicular
    // directions.
    const std::vector<double> off = rows(mates::Slot{axis, slot, slot_mode::Free{}});
    EXPECT_NEAR(std::hypot(off[0], off[1]), 1, 1e-12);
    EXPECT_NEAR(std::hypot(off[2], off[3]), 1, 1e-12);
}

TEST_F(SolverModelTest, HingeCoaxialFacesAndLimitedAngle) {
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    const auto xb = add_axis(b, {0, 0, 0}, {0, 0, 1});
    const auto pa = add_plane(a, {0, 0, 0}, {0, 0, 1});
    const auto pb = add_plane(b, {0, 0, 0}, {0, 0, -1});
    set_pose(b, quat_about({0, 0, 1}, deg(50)), {0, 0, 0.5});
    // The last optionals are the limits min and max. While both are empty the hinge has five rows:
    // four coaxial ones and the distance between the faces, here the lift of 0.5.
    mates::Hinge hinge{xa, xb, pa, pb, std::nullopt, std::nullopt, {}};
    expect_rows(rows(hinge), {0, 0, 0, 0, 0.5});
    hinge.max = deg(30);
    // A single bound is enough to add the sixth row, which is in radians: 50° - 30° = 20°.
    expect_rows(rows(hinge), {0, 0, 0, 0, 0.5, deg(20)});
    EXPECT_EQ(mate_limit_branch(map(), hinge, false), LimitBranch::Maximum);
    hinge.min = deg(-10);
    hinge.max = std::nullopt;
    // 50° is above the minimum of -10°, so the row stays in place with the value 0.
    expect_rows(rows(hinge), {0, 0, 0, 0, 0.5, 0});
    EXPECT_EQ(mate_limit_contacts(map(), hinge), (LimitContacts{false, false}));
    hinge.min = std::nullopt;
    // With no limits there is no branch to report, not even an inactive one.
    EXPECT_FALSE(mate_limit_branch(map(), hinge, true));
}

TEST_F(SolverModelTest, HingeLimitsSpanningMoreThanHalfATurn) {
    // Limits 20° to 340° leave only the 40° around 0 forbidden. The hinge angle itself lies in
    // (-180°, 180°], so -60° must read as 300° (allowed) and 10° stays 10° (below the minimum).
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    // The axes coincide and the faces touch, so only the limit row can differ from 0 in this test.
    const auto xb = add_axis(b, {0, 0, 0}, {0, 0, 1});
    const auto pa = add_plane(a, {0, 0, 0}, {0, 0, 1});
    const auto pb = add_plane(b, {0, 0, 0}, {0, 0, -1});
    mates::Hinge hinge{xa, xb, pa, pb, deg(20), deg(340), {}};
    struct Case {
        double angle_deg;
        double limit_row_deg;
        std::optional<LimitBranch> branch;
    };
    // The angle is read within half a turn of the middle of the limits, (20° + 340°) / 2 = 180°.
    // So -170° reads as 190° and is allowed, while -5° reads as 355°, which is 15° over the
    // maximum.
    for (const Case& c : {Case{-60, 0, LimitBranch::Inactive}, Case{170, 0, LimitBranch::Inactive},
                          Case{-170, 0, LimitBranch::Inactive}, Case{10, -10, LimitBranch::Minimum},
                          Case{-5, 15, LimitBranch::Maximum}}) {
        SCOPED_TRACE(c.angle_deg);
        set_pose(b, quat_about({0, 0, 1}, deg(c.angle_deg)), {});
        const std::vector<double> r = rows(hinge);
        ASSERT_EQ(r.size(), 6u);
        EXPECT_NEAR(r[5], deg(c.limit_row_deg), 1e-9);
        EXPECT_EQ(mate_limit_branch(map(), hinge, false), c.branch);
        // Contacts stay false for the violated cases as well, because none of these angles lies on
        // a bound.
        EXPECT_EQ(mate_limit_contacts(map(), hinge), (LimitContacts{false, false}));
    }
    // With a single bound the turn is centred on it: a maximum of 200° allows 190° (read from -170°).
    hinge.min = std::nullopt;
    // Read around 200° the window is 20° to 380°, so -170° becomes 190° and lies under the
    // maximum.
    hinge.max = deg(200);
    set_pose(b, quat_about({0, 0, 1}, deg(-170)), {});
    EXPECT_NEAR(rows(hinge)[5], 0, 1e-9);
}

TEST_F(SolverModelTest, ResidualsAreSmoothInThePose) {
    // A central difference of the coincidence rows in B's x translation is (-1, 0, 0); of a
    // distance row along the plane normal in B's z translation it is +1. A wrong sign in a row
    // flips these.
    const auto pa = add_point(a, {1, 2, 3});
    const auto pb = add_point(b, {0, 1, 0});
    const auto plane = add_plane(a, {0, 0, 0}, {0, 0, 1});
    set_pose(b, quat_about({1, 1, 0}, 0.3), {0.2, 0.1, 0.4});
    const double h = 1e-6;
    // The lambda shifts the fixture's own b, because rows() reads it, and puts the saved copy back
    // before returning. Without that the shift would carry over into the next difference.
    const auto diff = [&](const SolverMate& mate, int coordinate) {
        SolverComponent saved = b;
        b.translation[coordinate] += h;
        const std::vector<double> up = rows(mate);
        b.translation[coordinate] -= 2 * h;
        const std::vector<double> down = rows(mate);
        b = saved;
        std::vector<double> d;
        for (std::size_t i = 0; i < up.size(); ++i) d.push_back((up[i] - down[i]) / (2 * h));
        return d;
    };
    // The tolerance is wider than the default because rounding errors in the rows are divided by
    // 2h = 2e-6.
    expect_rows(diff(mates::PointCoincident{pa, pb}, 0), {-1, 0, 0}, 1e-6);
    expect_rows(diff(mates::Distance{{MateSideKind::Plane, plane}, {MateSideKind::Point, pb}, 3}, 2), {1}, 1e-6);
}

TEST(SolverEntityOperations, AnchorsRefsAndTouches) {
    SolverComponent a = new_solver_component();
    SolverComponent b = new_solver_component();
    const auto point = add_point(a, {1, 2, 3});
    const auto plane = add_plane(a, {4, 5, 6}, {0, 0, 1});
    const auto axis = add_axis(b, {7, 8, 9}, {1, 0, 0});
    const ComponentMap m{{a.id, a}, {b.id, b}};
    // The anchor comes with the id of its component, so a caller can tell which part the point
    // belongs to.
    EXPECT_EQ(mate_side_anchor(m, {MateSideKind::Plane, plane}), std::make_pair(a.id, Vec3{4, 5, 6}));
    EXPECT_EQ(mate_side_anchor(m, {MateSideKind::Axis, axis}), std::make_pair(b.id, Vec3{7, 8, 9}));

    std::set<TypedEntityRef> refs;
    mate_entity_refs(mates::Distance{{MateSideKind::Point, point}, {MateSideKind::Plane, plane}, 1}, refs);
    // The first number is the entity kind: 0 for a point, 1 for an axis, 2 for a plane, 4 for a
    // slot. Without it, point 0 and plane 0 of one component would be the same key.
    EXPECT_EQ(refs, (std::set<TypedEntityRef>{{0, point}, {2, plane}}));
    mate_entity_refs(mates::Distance{{MateSideKind::Point, point}, {MateSideKind::Plane, plane}, 2}, refs);
    // The call adds to the set and does not clear it. The second relation differs only in its
    // target value, so nothing new is added.
    EXPECT_EQ(refs.size(), 2u);
    refs.clear();
    mate_entity_refs(mates::Lock{a.id, b.id, kIdentityRotation, {}}, refs);
    // A lock ties whole components and names no entities, so code that needs its parts has to ask
    // for them in another way.
    EXPECT_TRUE(refs.empty());
    mate_entity_refs(mates::RackPinion{{MateSideKind::Plane, plane}, axis, 5, false, {}}, refs);
    EXPECT_EQ(refs, (std::set<TypedEntityRef>{{1, axis}, {2, plane}}));
    refs.clear();
    // No slot 0 has been added to a, which shows that the references are collected without looking
    // up the entities. The same goes for two of the planes in the symmetric relation below.
    mate_entity_refs(mates::Slot{axis, {a.id, 0}, slot_mode::Free{}}, refs);
    EXPECT_EQ(refs, (std::set<TypedEntityRef>{{1, axis}, {4, {a.id, 0}}}));
    refs.clear();
    mate_entity_refs(mates::Symmetric{plane, {a.id, 1}, {b.id, 0}}, refs);
    EXPECT_EQ(refs, (std::set<TypedEntityRef>{{2, plane}, {2, {a.id, 1}}, {2, {b.id, 0}}}));

    const SolverMate lock = mates::Lock{a.id, b.id, kIdentityRotation, {}};
    const ids::ComponentId other = ids::new_component_id();
    EXPECT_TRUE(mate_touches_components(std::vector{a.id}, lock));
    EXPECT_TRUE(mate_touches_components(std::vector{b.id}, lock));
    EXPECT_FALSE(mate_touches_components(std::vector{other}, lock));
    // An empty list touches nothing, not even a lock.
    EXPECT_FALSE(mate_touches_components({}, lock));
    const SolverMate within_a = mates::Distance{{MateSideKind::Point, point}, {MateSideKind::Plane, plane}, 1};
    // One match in the list is enough, wherever it stands.
    EXPECT_TRUE(mate_touches_components(std::vector{other, a.id}, within_a));
    EXPECT_FALSE(mate_touches_components(std::vector{b.id}, within_a));
}

// ---- registering a component's mate entities ---------------------------------------------------

TEST(SolverRegistration, HandlesRunParallelToTheEntities) {
    std::vector<MateEntityGeometry> entities = component_origin_entities();  // 3 planes, then 3 axes
    entities.push_back(axis_entity({1, 0, 0}, {0, 0, 2}));
    entities.push_back({.point = Vec3{1, 2, 3}, .signature = "point:1,2,3", .kind = MateEntityKind::Point});
    entities.push_back({.cylinder = MateCylinder{{0, 0, 0}, {0, 0, 1}, 4},
                        .signature = "cylinder:0,0,0;0,0,1;4",
                        .kind = MateEntityKind::Cylinder});
    const BuiltSolverComponent built = build_solver_component(entities);
    // There is one handle per entity at the same position. The index counts within its kind, so
    // the added axis follows the three origin axes as axis 3, while the point and the cylinder
    // start at 0.
    const std::vector<EntityHandle> expected{
        {MateEntityKind::Plane, 0}, {MateEntityKind::Plane, 1}, {MateEntityKind::Plane, 2},
        {MateEntityKind::Axis, 0},  {MateEntityKind::Axis, 1},  {MateEntityKind::Axis, 2},
        {MateEntityKind::Axis, 3},  {MateEntityKind::Point, 0}, {MateEntityKind::Cylinder, 0},
    };
    EXPECT_EQ(built.handles, expected);
    EXPECT_EQ(built.component.planes[1].normal, (Vec3{0, 0, 1}));
    EXPECT_EQ(built.component.axes[3].origin, (Vec3{1, 0, 0}));
    EXPECT_EQ(built.component.points[0], (Vec3{1, 2, 3}));
    EXPECT_EQ(built.component.cylinders[0].radius, 4);
    // Building twice from the same entities gives a new component id each time, so handles and ids
    // must be kept from the same build.
    EXPECT_NE(build_solver_component(entities).component.id, built.component.id);
}

TEST(SolverRegistration, ResolveMateSide) {
    const ComponentId bracket = cad::test::fixed_id<ComponentId>(1), plate = cad::test::fixed_id<ComponentId>(2);
    std::vector<MateEntityGeometry> entities = component_origin_entities();
    entities.push_back(axis_entity({0, 0, 5}, {0, 0, 1}));
    const BuiltSolverComponent built = build_solver_component(entities);
    const ids::ComponentId plate_solver = ids::new_component_id();
    const std::vector<SolverPart> parts{{bracket, entities, {}, false}, {plate, entities, {}, false}};
    // plate has a solver id but no entry in the handle map below, so a lookup must cope with a
    // part that is only half registered.
    const std::map<ComponentId, ids::ComponentId> component_ids{{bracket, built.component.id}, {plate, plate_solver}};
    std::map<ids::ComponentId, std::vector<EntityHandle>> handles{{built.component.id, built.handles}};

    using Found = std::optional<SolverEntityRef>;
    struct Case {
        cad::MateSide side;
        MateEntityKind expected;
        Found found;
    };
    // The signature finds the entity's position in the part's list, and the handle at that
    // position gives the solver index. The added axis is thus axis 3, and the third plane is plane
    // 2. An unknown signature, an unexpected kind or absent handles give an empty result.
    const Case cases[] = {
        {{bracket, {MateEntityKind::Axis, "axis:0,0,5;0,0,1"}},
         MateEntityKind::Axis,
         SolverEntityRef{built.component.id, 3}},
        {{bracket, {MateEntityKind::Plane, "origin:right"}},
         MateEntityKind::Plane,
         SolverEntityRef{built.component.id, 2}},
        {{bracket, {MateEntityKind::Plane, "origin:top"}}, MateEntityKind::Axis, std::nullopt},  // kind not expected
        {{bracket, {MateEntityKind::Plane, "origin:nowhere"}}, MateEntityKind::Plane, std::nullopt},
        {{plate, {MateEntityKind::Plane, "origin:top"}}, MateEntityKind::Plane, std::nullopt},  // no handles
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_mate_side(parts, component_ids, handles, c.side, c.expected), c.found)
            << c.side.second.signature;

    // Handles that do not match the part's entities (a stale list) never resolve.
    handles[plate_solver] = {{MateEntityKind::Axis, 0}};
    // The list now holds one handle of kind Axis, while both lookups ask for a plane of a part
    // with many more entities. Neither a handle of the wrong kind nor a position past the end may
    // give an answer.
    EXPECT_FALSE(resolve_mate_side(parts, component_ids, handles, {plate, {MateEntityKind::Plane, "origin:front"}},
                                   MateEntityKind::Plane));
    EXPECT_FALSE(resolve_mate_side(parts, component_ids, handles, {plate, {MateEntityKind::Plane, "origin:top"}},
                                   MateEntityKind::Plane));
}

// The flat index hands back the map's own entries, for seeded ids (which differ in a few bits
// only) as for random ones; it answers for its own map alone, nests, and leaves the map's tree
// to answer once it is gone.
TEST(ComponentLookupTest, FindsTheMapsOwnEntries) {
    // Giving each entry its number as x makes the entries differ in value as well as in id.
    const auto make = [](std::size_t count) {
        ComponentMap map;
        for (std::size_t i = 0; i < count; ++i) {
            SolverComponent c = new_solver_component();
            c.translation = {static_cast<double>(i), 0, 0};
            map.emplace(c.id, c);
        }
        return map;
    };
    ComponentMap seeded_map, random_map = make(300);
    {
        // Seeding lasts only for this block. random_map is made before it and the outsider after
        // it, so their ids do not come from the seeded sequence.
        const cad::test::SeededIds seeded;
        seeded_map = make(300);
    }
    const SolverComponent outsider = new_solver_component();
    for (ComponentMap* map : {&seeded_map, &random_map}) {
        const ComponentLookup lookup(*map);
        for (auto& [id, component] : *map) {
            // Addresses are compared, not values, because a copy with equal contents would pass a
            // comparison of values.
            EXPECT_EQ(&solver_component(*map, id), &component);
            EXPECT_EQ(lookup.find(id), &component);
        }
        EXPECT_EQ(lookup.find(outsider.id), nullptr);
        // Values changed in place are seen through the index.
        map->begin()->second.translation = {-1, -2, -3};
        // Only values may change while a lookup exists: the index points at the map's entries and
        // was built from its keys.
        EXPECT_EQ(solver_component(*map, map->begin()->first).translation, (Vec3{-1, -2, -3}));
    }
    const ComponentLookup outer(seeded_map);
    {
        const ComponentLookup inner(random_map);
        // With two lookups alive, each map must find its own and not simply the newest one.
        EXPECT_EQ(ComponentLookup::of(seeded_map), &outer);
        EXPECT_EQ(ComponentLookup::of(random_map), &inner);
        // The other map's ids are not this map's entries.
        EXPECT_EQ(inner.find(seeded_map.begin()->first), nullptr);
    }
    // Leaving the block ends the inner lookup, so its map has none again.
    EXPECT_EQ(ComponentLookup::of(random_map), nullptr);
    const auto& [id, component] = *random_map.rbegin();
    // With no lookup left for this map, the search goes through the tree and still returns the
    // map's own entry.
    EXPECT_EQ(&solver_component(random_map, id), &component);
}

}  // namespace
}  // namespace cad::solver
