// The local solve from a start vector: starts that need no work come back unchanged with no
// passes; the pass count includes the pass that finds the rows solved; a point pulled onto a
// point, a coaxial pair with a distance and a half-turn reach the exact solution; the
// minimal-motion phase leaves the directions the mates do not fix at their start values and
// weighs turns by the rotation scale that the form of the direction rows selects; a
// step that cannot lower the rows is rejected until the damping passes its ceiling (17 passes),
// a start with non-finite rows spends every pass; a drag target alone pulls the origin onto it;
// and the rotation limit shortens a whole step to a turn of exactly π/2.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "assembly/solver_steps.h"
#include "solver_test_support.h"

namespace cad::solver {
namespace {

using test::Bench;
using test::deg;
using test::fixed_component;
using test::quat_about;
using test::set_pose;

Vec3 to_vec3(const Eigen::Vector3d& v) { return {v[0], v[1], v[2]}; }

// The assembly-frame rotation vector leading from rotation q0 to q1.
Vec3 rotation_between(const Quat& q0, const Quat& q1) {
    Quat rel = quaternion_multiply(q1, quaternion_conjugate(q0));
    if (rel[3] < 0) rel = {-rel[0], -rel[1], -rel[2], -rel[3]};
    const Vec3 v{rel[0], rel[1], rel[2]};
    const double y = norm(v);
    if (y < 1e-300) return {0, 0, 0};
    return v * (2 * std::atan2(y, rel[3]) / y);
}

TEST(LocalSolveTest, StartsThatNeedNoWorkComeBackUnchangedWithoutPasses) {
    // Already solved: a free point sitting on the fixed one.
    Bench solved;
    SolverComponent& base = solved.add(fixed_component());
    const SolverEntityRef target = add_point(base, {1, 2, 3});
    SolverComponent& part = solved.add(new_solver_component());
    set_pose(part, quat_about({0, 0, 1}, deg(30)), {1, 2, 3});
    const SolverEntityRef on = add_point(part, {0, 0, 0});
    solved.mate(mates::PointCoincident{target, on});

    // No mates at all: the residual vector is empty.
    Bench empty;
    set_pose(empty.add(new_solver_component()), quat_about({1, 0, 0}, deg(10)), {4, 5, 6});

    // Only fixed components, with a mate that does not hold: nothing can move.
    Bench frozen;
    SolverComponent& f1 = frozen.add(fixed_component());
    SolverComponent& f2 = frozen.add(fixed_component());
    f2.translation = {0, 0, 5};
    const SolverEntityRef p1 = add_point(f1, {0, 0, 0});
    const SolverEntityRef p2 = add_point(f2, {0, 0, 0});
    frozen.mate(mates::PointCoincident{p1, p2});

    struct Case {
        const char* name;
        const Bench& bench;
        Eigen::Index residual_rows;
    };
    for (const Case& c : {Case{"solved", solved, 3}, Case{"no mates", empty, 0}, Case{"all fixed", frozen, 3}}) {
        SCOPED_TRACE(c.name);
        const AssemblyProblem problem = c.bench.problem();
        const ParameterVector x0 = initial_parameters(problem);
        const SolveFromStartResult result = solve_from_start(problem, x0);
        EXPECT_EQ(result.iterations, 0u);
        EXPECT_EQ(result.parameters, x0);
        EXPECT_EQ(result.residuals.size(), c.residual_rows);
    }
}

// A free component whose point at (2, 0, 0) in its own frame should meet a fixed point; the
// start is displaced from the solution by `offset` only.
struct PointPull {
    Bench bench;
    SolverEntityRef fixed_point, free_point;
    ids::ComponentId free_id;

    explicit PointPull(const Vec3& offset) {
        SolverComponent& base = bench.add(fixed_component());
        fixed_point = add_point(base, {10, -4, 3});
        SolverComponent& part = bench.add(new_solver_component());
        free_id = part.id;
        const Quat q = quat_about({1, 2, 3}, deg(40));
        free_point = add_point(part, {2, 0, 0});
        set_pose(part, q, Vec3{10, -4, 3} - rotate_vector(q, {2, 0, 0}) + offset);
        bench.mate(mates::PointCoincident{fixed_point, free_point});
    }
};

TEST(LocalSolveTest, PassCountIncludesThePassThatFindsTheRowsSolved) {
    // The first step lowers the rows by the damping factor (about 1e-4), so a start 1e-9 off is
    // solved by one step and found solved in pass 2. A point pulled straight onto its target
    // has no motion to take back, so the minimal-motion phase adds no pass.
    PointPull pull({1e-9, -1e-9, 1e-9});
    const AssemblyProblem problem = pull.bench.problem();
    const SolveFromStartResult result = solve_from_start(problem, initial_parameters(problem));
    EXPECT_EQ(result.iterations, 2u);
    EXPECT_LT(result.residuals.squaredNorm(), 1e-24);
}

TEST(LocalSolveTest, PullsAPointOntoAPointWithoutTurningThePart) {
    PointPull pull({3, -7, 11});
    const AssemblyProblem problem = pull.bench.problem();
    const ParameterVector x0 = initial_parameters(problem);
    const SolveFromStartResult result = solve_from_start(problem, x0);

    ASSERT_LT(result.residuals.squaredNorm(), 1e-24);
    const ComponentMap solved = apply_parameters(problem, result.parameters);
    const Vec3 a = world_point(solved, pull.fixed_point), b = world_point(solved, pull.free_point);
    EXPECT_LT(norm(a - b), 1e-12);
    // The rows do not care how the part is turned about its point: the start rotation stays.
    const Pose start = pose_at_column(x0, 0), end = pose_at_column(result.parameters, 0);
    EXPECT_LT(norm(rotation_between(start.rotation, end.rotation)), 1e-9);
    EXPECT_EQ(result.residuals, assembly_residual_vector(problem, solved, true));
}

// A fixed base with an axis along z through the origin and the plane z = 0; the free part has
// an axis along its own z and a plane through its origin with normal z.
struct Shaft {
    Bench bench;
    SolverEntityRef base_axis, base_plane, part_axis, part_plane;

    Shaft(const Quat& q, const Vec3& t, bool coaxial = true) {
        SolverComponent& base = bench.add(fixed_component());
        base_axis = add_axis(base, {0, 0, 0}, {0, 0, 1});
        base_plane = add_plane(base, {0, 0, 0}, {0, 0, 1});
        SolverComponent& part = bench.add(new_solver_component());
        part_axis = add_axis(part, {0, 0, 0}, {0, 0, 1});
        part_plane = add_plane(part, {0, 0, 0}, {0, 0, 1});
        set_pose(part, q, t);
        if (coaxial) bench.mate(mates::Coaxial{base_axis, part_axis});
    }
};

TEST(LocalSolveTest, CoaxialWithDistanceReachesTheExactSolution) {
    Shaft shaft(quaternion_multiply(quat_about({1, 1, 0}, deg(25)), quat_about({0, 0, 1}, deg(15))), {3, -2, 9});
    shaft.bench.mate(
        mates::Distance{{MateSideKind::Plane, shaft.base_plane}, {MateSideKind::Plane, shaft.part_plane}, 5});
    const AssemblyProblem problem = shaft.bench.problem();
    const SolveFromStartResult result = solve_from_start(problem, initial_parameters(problem));

    ASSERT_LT(result.residuals.squaredNorm(), 1e-24);
    EXPECT_LE(result.iterations, 120u);
    const ComponentMap solved = apply_parameters(problem, result.parameters);
    const WorldFrame axis = world_axis(solved, shaft.part_axis);
    EXPECT_NEAR(std::abs(axis.direction[2]), 1, 1e-12);
    EXPECT_NEAR(axis.origin[0], 0, 1e-9);
    EXPECT_NEAR(axis.origin[1], 0, 1e-9);
    EXPECT_NEAR(axis.origin[2], 5, 1e-9);
}

TEST(LocalSolveTest, MinimalMotionKeepsTheFreeDirectionsAtTheirStart) {
    // Coaxial alone leaves the slide along the axis and the turn about it free. The least motion
    // from the start keeps the part's axis origin at its start height and turns the axis over
    // by the shortest way, which has no part about the base axis.
    const Quat q0 = quaternion_multiply(quat_about({1, 0, 0}, deg(20)), quat_about({0, 0, 1}, deg(30)));
    Shaft shaft(q0, {2, -1, 7});
    const AssemblyProblem problem = shaft.bench.problem();
    const SolveFromStartResult result = solve_from_start(problem, initial_parameters(problem));

    ASSERT_LT(result.residuals.squaredNorm(), 1e-24);
    const ComponentMap solved = apply_parameters(problem, result.parameters);
    const WorldFrame axis = world_axis(solved, shaft.part_axis);
    EXPECT_NEAR(axis.origin[0], 0, 1e-9);
    EXPECT_NEAR(axis.origin[1], 0, 1e-9);
    EXPECT_NEAR(axis.origin[2], 7, 1e-9);
    const Vec3 turn = rotation_between(q0, pose_at_column(result.parameters, 0).rotation);
    EXPECT_NEAR(turn[2], 0, 1e-9);
    EXPECT_NEAR(norm(turn), deg(20), 1e-9);
}

TEST(LocalSolveTest, TheRotationScaleFollowsTheFormOfTheDirectionRows) {
    // A part whose plane is kept facing the base's (free to turn about z) has a point at
    // (10, 0, 0) that must rise to y = 1. It can slide or turn about its anchor, the origin
    // (radius 10). With the exact three-row direction condition (Angle 0) a turn weighs
    // 1 × radius, as much as a slide, and the least motion shares the rise between them; with
    // the one-row forms (Parallel) a turn weighs 1000 × radius and the part barely turns. The
    // expected values minimise slide² + (scale × turn)² subject to slide + 10 sin(turn) = 1.
    // Every minimal-motion step must keep the rows below 1e-12, so on this curved condition the
    // shared case creeps toward the minimum in short steps and ends within about 3e-5 of it.
    struct Case {
        const char* name;
        bool exact_rows;
        double turn, slide, tolerance;
    };
    for (const Case& c : {Case{"Angle 0", true, 0.049979158890572195, 0.5004164580364238, 1e-3},
                          Case{"Parallel", false, 9.999990000009949e-08, 0.999999000001, 1e-9}}) {
        SCOPED_TRACE(c.name);
        Bench bench;
        SolverComponent& base = bench.add(fixed_component());
        const SolverEntityRef floor = add_plane(base, {0, 0, 0}, {0, 0, 1});
        const SolverEntityRef side = add_plane(base, {0, 0, 0}, {0, 1, 0});
        SolverComponent& part = bench.add(new_solver_component());
        const SolverEntityRef face = add_plane(part, {-10, 0, 0}, {0, 0, 1});
        const SolverEntityRef tip = add_point(part, {10, 0, 0});
        const MateSide floor_side{MateSideKind::Plane, floor}, face_side{MateSideKind::Plane, face};
        if (c.exact_rows) bench.mate(mates::Angle{floor_side, face_side, 0});
        else bench.mate(mates::Parallel{floor_side, face_side});
        bench.mate(mates::Distance{{MateSideKind::Plane, side}, {MateSideKind::Point, tip}, 1});
        const AssemblyProblem problem = bench.problem();
        const SolveFromStartResult result = solve_from_start(problem, initial_parameters(problem));

        ASSERT_LT(result.residuals.squaredNorm(), 1e-24);
        const Pose pose = pose_at_column(result.parameters, 0);
        const Vec3 turn = rotation_between(kIdentityRotation, pose.rotation);
        EXPECT_NEAR(turn[2], c.turn, c.tolerance);
        EXPECT_NEAR(pose.translation[1], c.slide, c.tolerance);
        EXPECT_NEAR(pose.translation[0], 0, 1e-9);
    }
}

TEST(LocalSolveTest, AHalfTurnIsReachedInLimitedSteps) {
    // Angle 0 between the planes takes the three-row form; the part's plane starts facing 150
    // degrees away, so an unlimited first step would overshoot.
    Shaft shaft(quat_about({1, 0, 0}, deg(150)), {0, 0, 4}, false);
    shaft.bench.mate(mates::Angle{{MateSideKind::Plane, shaft.base_plane}, {MateSideKind::Plane, shaft.part_plane}, 0});
    const AssemblyProblem problem = shaft.bench.problem();
    const SolveFromStartResult result = solve_from_start(problem, initial_parameters(problem));

    ASSERT_LT(result.residuals.squaredNorm(), 1e-24);
    const ComponentMap solved = apply_parameters(problem, result.parameters);
    EXPECT_NEAR(world_plane(solved, shaft.part_plane).direction[2], 1, 1e-12);
}

TEST(LocalSolveTest, RowsThatNoStepCanLowerEndPhaseOneAfterSeventeenRejections) {
    // The violated mate joins two fixed components; the free one is named by no mate, so every
    // step is zero and never lowers the rows. From 1e-4 the damping passes 1e12 at the 17th
    // rejection, and with the rows unsolved there is no minimal-motion phase.
    Bench bench;
    SolverComponent& f1 = bench.add(fixed_component());
    SolverComponent& f2 = bench.add(fixed_component());
    f2.translation = {0, 3, 0};
    const SolverEntityRef p1 = add_point(f1, {0, 0, 0});
    const SolverEntityRef p2 = add_point(f2, {0, 0, 0});
    bench.mate(mates::PointCoincident{p1, p2});
    set_pose(bench.add(new_solver_component()), quat_about({0, 1, 0}, deg(50)), {1, 1, 1});

    const AssemblyProblem problem = bench.problem();
    const ParameterVector x0 = initial_parameters(problem);
    const SolveFromStartResult result = solve_from_start(problem, x0);
    EXPECT_EQ(result.iterations, 17u);
    EXPECT_EQ(result.parameters, x0);
    EXPECT_DOUBLE_EQ(result.residuals.squaredNorm(), 9);
}

TEST(LocalSolveTest, NonFiniteRowsSpendEveryPassAndReturnTheStart) {
    // The Jacobian is NaN, so no decomposition succeeds; each failure costs one pass.
    PointPull pull({1, 0, 0});
    pull.bench.components.at(pull.free_id).translation[0] = std::numeric_limits<double>::quiet_NaN();
    const AssemblyProblem problem = pull.bench.problem();
    const ParameterVector x0 = initial_parameters(problem);
    const SolveFromStartResult result = solve_from_start(problem, x0);
    EXPECT_EQ(result.iterations, 120u);
    ASSERT_EQ(result.parameters.size(), x0.size());
    EXPECT_TRUE(std::isnan(result.parameters[0]));
    EXPECT_EQ(result.parameters.tail(5), x0.tail(5));
}

TEST(LocalSolveTest, ADragTargetAlonePullsTheOriginOntoIt) {
    Bench bench;
    SolverComponent& part = bench.add(new_solver_component());
    set_pose(part, quat_about({0, 0, 1}, deg(45)), {1, 2, 3});
    AssemblyProblem problem = bench.problem();
    problem.drag = DragTarget{part.id, {-4, 6, 0.5}};
    const SolveFromStartResult result = solve_from_start(problem, initial_parameters(problem));

    ASSERT_EQ(result.residuals.size(), 3);
    EXPECT_LT(result.residuals.squaredNorm(), 1e-24);
    EXPECT_LT(norm(to_vec3(result.parameters.head<3>()) - Vec3{-4, 6, 0.5}), 1e-6);
}

TEST(LocalSolveTest, RotationLimitShortensTheWholeStepToAQuarterTurn) {
    // Two frames: the first at the identity (a turn of about 4 × the parameter increment), the
    // second turned so that its rotation derivative is no multiple of the identity. The largest
    // turn decides the factor for every entry.
    ParameterVector x = ParameterVector::Zero(12);
    x.segment<3>(9) = Eigen::Vector3d(0.3, -0.2, 0.1);
    const std::vector<ComponentFrame> frames{component_frame(x, 0, {}, 1), component_frame(x, 6, {}, 1)};

    struct Case {
        Eigen::Vector3d first, second;  // parameter increments of the two rotations
        bool shortened;
    };
    for (const Case& c : {Case{{1, 0, 0}, {0, 0.2, 0}, true}, Case{{0.1, 0, 0}, {0, 0.6, 0.3}, true},
                          Case{{0.1, 0, 0}, {0, 0.1, 0.05}, false}}) {
        Eigen::VectorXd step(12);
        step << 1, 2, 3, c.first[0], c.first[1], c.first[2], -4, 5, -6, c.second[0], c.second[1], c.second[2];
        const Eigen::VectorXd before = step;
        limit_step_rotation(frames, step);

        const double theta0 = (frames[0].rotation_jacobian * before.segment<3>(3)).norm();
        const double theta1 = (frames[1].rotation_jacobian * before.segment<3>(9)).norm();
        const double largest = std::max(theta0, theta1);
        if (!c.shortened) {
            EXPECT_EQ(step, before);
            continue;
        }
        ASSERT_GT(largest, kPi / 2);
        const double turned = std::max((frames[0].rotation_jacobian * step.segment<3>(3)).norm(),
                                       (frames[1].rotation_jacobian * step.segment<3>(9)).norm());
        EXPECT_NEAR(turned, kPi / 2, 1e-15);
        EXPECT_LT((step - before * (kPi / 2 / largest)).norm(), 1e-15);
    }
}

}  // namespace
}  // namespace cad::solver
