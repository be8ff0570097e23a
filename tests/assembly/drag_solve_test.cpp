// The drag step: with no mates the pull covers the way to the target but for a shortfall of
// about 1e-6; a component locked to a fixed one gets only the correction of its rows; a
// satisfied assembly dragged to where it already is does not move; without a target the step is
// the pseudo-inverse correction alone; a slider pulled past a maximum stops at it; and a second
// limit that only the first one's enforcement crosses is switched on too. A stack of seated
// blocks, whose seats' rows depend on one another, steps alike on both algebras.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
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

std::uint64_t column_of(const AssemblyProblem& problem, const ids::ComponentId& id) {
    for (const LayoutEntry& e : problem.layout)
        if (e.component == id) return e.column;
    ADD_FAILURE() << "not a free component";
    return 0;
}

Vec3 translation_of(const Eigen::VectorXd& v, std::uint64_t c) {
    const auto i = static_cast<Eigen::Index>(c);
    return {v[i], v[i + 1], v[i + 2]};
}

double residual_norm(const AssemblyProblem& problem, const ParameterVector& x) {
    return assembly_residual_vector(problem, apply_parameters(problem, x), false).norm();
}

TEST(DragStepTest, WithoutMatesThePullCoversTheWayToTheTarget) {
    // An anchor away from the origin makes the turn columns of the pull matter: the origin may
    // reach the target partly by swinging about the anchor.
    Bench bench;
    SolverComponent& other = bench.add(new_solver_component());
    other.translation = {9, 9, 9};
    SolverComponent& part = bench.add(new_solver_component());
    set_pose(part, quat_about({1, -1, 2}, deg(35)), {1, 2, 3});
    const AssemblyProblem problem = bench.problem();
    const ParameterVector x = initial_parameters(problem);
    const std::uint64_t c = column_of(problem, part.id);
    const std::vector<ComponentAnchor> anchors{{{4, 0, -2}, 3}, {{4, 0, -2}, 3}};

    const Vec3 target{-20, 35, 7};
    const Eigen::VectorXd step = drag_step(problem, x, c, target, anchors);
    const Vec3 way = target - translation_of(x, c);
    const Vec3 moved = translation_of(step, c);
    EXPECT_LE(norm(moved - way), 1.01e-6 * norm(way));
    EXPECT_GT(step.segment<3>(static_cast<Eigen::Index>(c) + 3).norm(), 0);
    // The other free component is not pulled.
    const std::uint64_t oc = column_of(problem, other.id);
    EXPECT_LT(step.segment<6>(static_cast<Eigen::Index>(oc)).norm(), 1e-15);
}

TEST(DragStepTest, ALockedComponentGetsOnlyTheCorrectionOfItsRows) {
    Bench bench;
    SolverComponent& base = bench.add(fixed_component());
    SolverComponent& part = bench.add(new_solver_component());
    add_point(part, {5, 0, 0});
    // The lock wants the part at (10, 0, 0) unturned; it starts slightly off in all six.
    bench.mate(mates::Lock{base.id, part.id, kIdentityRotation, {10, 0, 0}});
    set_pose(part, quat_about({1, 2, -1}, 0.01), {10.02, -0.01, 0.03});
    const AssemblyProblem problem = bench.problem();
    const ParameterVector x = initial_parameters(problem);
    const std::vector<ComponentAnchor> anchors{{{5, 0, 0}, 1}};

    const Eigen::VectorXd pulled = drag_step(problem, x, 0, Vec3{50, 50, 50}, anchors);
    const Eigen::VectorXd restored = drag_step(problem, x, 0, std::nullopt, anchors);
    EXPECT_LT((pulled - restored).norm(), 1e-12 * restored.norm());
    const double before = residual_norm(problem, x);
    ASSERT_GT(before, 1e-3);
    ParameterVector next = x + pulled;
    normalize_mrp_shadow(problem.layout, next);
    EXPECT_LT(residual_norm(problem, next), 1e-3 * before);
}

// A fixed base with a point at its origin; the free part's point sits at its own origin and is
// held to the base point by `PointCoincident` only when `pinned`.
struct PointPair {
    Bench bench;
    SolverEntityRef base_point, part_point;
    ids::ComponentId part;

    PointPair(const Vec3& part_at, bool pinned) {
        SolverComponent& base = bench.add(fixed_component());
        base_point = add_point(base, {0, 0, 0});
        SolverComponent& p = bench.add(new_solver_component());
        part = p.id;
        part_point = add_point(p, {0, 0, 0});
        set_pose(p, quat_about({0, 1, 0}, deg(20)), part_at);
        if (pinned) bench.mate(mates::PointCoincident{base_point, part_point});
    }
};

TEST(DragStepTest, ASatisfiedAssemblyDraggedToWhereItIsDoesNotMove) {
    PointPair pair({0, 0, 0}, true);
    const AssemblyProblem problem = pair.bench.problem();
    const ParameterVector x = initial_parameters(problem);
    const std::vector<ComponentAnchor> anchors{{{0, 0, 0}, 1}};
    EXPECT_EQ(drag_step(problem, x, 0, Vec3{0, 0, 0}, anchors), Eigen::VectorXd::Zero(6));
}

TEST(DragStepTest, WithoutATargetTheStepIsThePseudoInverseCorrection) {
    // The rows are linear in the translation, so the correction lands on the point; the part is
    // not turned, since turning about its anchor (the point) changes no row.
    PointPair pair({0.5, -2, 3}, true);
    const AssemblyProblem problem = pair.bench.problem();
    const ParameterVector x = initial_parameters(problem);
    const std::vector<ComponentAnchor> anchors{{{0, 0, 0}, 1}};
    const Eigen::VectorXd step = drag_step(problem, x, 0, std::nullopt, anchors);
    EXPECT_LT(norm(translation_of(step, 0) - Vec3{-0.5, 2, -3}), 1e-6);
    EXPECT_LT(step.tail<3>().norm(), 1e-9);
}

TEST(DragStepTest, ASliderPulledPastItsMaximumStopsThere) {
    // The slider runs along the base's x axis; a limit keeps its point within 10 of the base's
    // end plane. Pulled to x = 20 from x = 5, the first step crosses the limit, which is then
    // enforced: the step ends exactly at the maximum.
    Bench bench;
    SolverComponent& base = bench.add(fixed_component());
    const SolverEntityRef rail = add_axis(base, {0, 0, 0}, {1, 0, 0});
    const SolverEntityRef end = add_plane(base, {0, 0, 0}, {1, 0, 0});
    SolverComponent& slider = bench.add(new_solver_component());
    const SolverEntityRef bore = add_axis(slider, {0, 0, 0}, {1, 0, 0});
    const SolverEntityRef tip = add_point(slider, {0, 0, 0});
    slider.translation = {5, 0, 0};
    bench.mate(mates::Coaxial{rail, bore});
    bench.mate(mates::DistanceLimits{{MateSideKind::Plane, end}, {MateSideKind::Point, tip}, 0, 10});
    const AssemblyProblem problem = bench.problem();
    const ParameterVector x = initial_parameters(problem);
    const std::vector<ComponentAnchor> anchors{{{0, 0, 0}, 1}};

    const Eigen::VectorXd step = drag_step(problem, x, 0, Vec3{20, 0, 0}, anchors);
    EXPECT_LT(norm(translation_of(x + step, 0) - Vec3{10, 0, 0}), 1e-6);

    // Within the limit the pull is not held back.
    const Eigen::VectorXd short_step = drag_step(problem, x, 0, Vec3{8, 0, 0}, anchors);
    EXPECT_LT(norm(translation_of(x + short_step, 0) - Vec3{8, 0, 0}), 1e-5);
}

TEST(DragStepTest, ALimitCrossedOnlyOnceAnotherHoldsIsSwitchedOnToo) {
    // A point held in the plane z = 0 between two limits: x ≤ 10, and its distance along
    // (1, 1, 0)/√2 at least 10. Pulled from (5, 10) to (20, -2), the target breaks only the
    // first; holding x at 10 leaves (10, -2), which breaks the second, so the step ends where
    // both bounds meet: x = 10, x + y = 10√2.
    Bench bench;
    SolverComponent& base = bench.add(fixed_component());
    const SolverEntityRef floor = add_plane(base, {0, 0, 0}, {0, 0, 1});
    const SolverEntityRef wall = add_plane(base, {0, 0, 0}, {1, 0, 0});
    const SolverEntityRef slope = add_plane(base, {0, 0, 0}, {1, 1, 0});
    SolverComponent& puck = bench.add(new_solver_component());
    const SolverEntityRef centre = add_point(puck, {0, 0, 0});
    puck.translation = {5, 10, 0};
    bench.mate(mates::Distance{{MateSideKind::Plane, floor}, {MateSideKind::Point, centre}, 0});
    bench.mate(mates::DistanceLimits{{MateSideKind::Plane, wall}, {MateSideKind::Point, centre}, std::nullopt, 10});
    bench.mate(mates::DistanceLimits{{MateSideKind::Plane, slope}, {MateSideKind::Point, centre}, 10, std::nullopt});
    const AssemblyProblem problem = bench.problem();
    const ParameterVector x = initial_parameters(problem);
    const std::vector<ComponentAnchor> anchors{{{0, 0, 0}, 1}};

    const Eigen::VectorXd step = drag_step(problem, x, 0, Vec3{20, -2, 0}, anchors);
    const double root2 = std::sqrt(2.0);
    EXPECT_LT(norm(translation_of(x + step, 0) - Vec3{10, 10 * root2 - 10, 0}), 1e-6);
}

// Blocks seated each on the one below as a user seats them: a coincident bottom and top and
// flush right faces, each a parallel condition (three rows of rank two) and a zero distance, so
// that each seat's eight rows hold three dependent ones. Everything is turned alike, so the
// faces stay parallel while the blocks start a little off their seats. `repeated` seats one
// block twice; `loop` also holds the fourth block's bottom at its height above the ground, a
// dependence no one seat's rows show.
struct SeatedStack {
    Bench bench;
    ids::ComponentId top;

    SeatedStack(bool repeated, bool loop) {
        const Quat turn = quat_about({0.3, 0.2, 1}, deg(7));
        const auto turned = [&](const Vec3& v) { return rotate_vector(turn, v); };
        SolverComponent& ground = bench.add(fixed_component());
        const SolverEntityRef ground_top = add_plane(ground, {0, 0, 0}, turned({0, 0, 1}));
        SolverEntityRef below_top = ground_top;
        SolverEntityRef below_right = add_plane(ground, turned({10, 0, 0}), turned({1, 0, 0}));
        const auto coincident = [&](const SolverEntityRef& a, const SolverEntityRef& b) {
            bench.mate(mates::Parallel{{MateSideKind::Plane, a}, {MateSideKind::Plane, b}});
            bench.mate(mates::Distance{{MateSideKind::Plane, a}, {MateSideKind::Plane, b}, 0.0});
        };
        for (int i = 0; i < 6; ++i) {
            SolverComponent& block = bench.add(new_solver_component());
            const SolverEntityRef bottom = add_plane(block, {0, 0, 0}, {0, 0, 1});
            const SolverEntityRef top_face = add_plane(block, {0, 0, 5}, {0, 0, 1});
            const SolverEntityRef right = add_plane(block, {10, 0, 0}, {1, 0, 0});
            const double k = i;
            set_pose(block, turn, turned({0.03 * std::cos(k), 2 * std::sin(k), 5 * k + 0.02 * std::sin(2 * k)}));
            coincident(below_top, bottom);
            coincident(below_right, right);
            if (repeated && i == 2) coincident(below_top, bottom);
            if (loop && i == 3)
                bench.mate(mates::Distance{{MateSideKind::Plane, ground_top}, {MateSideKind::Plane, bottom}, 15.0});
            below_top = top_face;
            below_right = right;
            top = block.id;
        }
    }
};

TEST(DragStepTest, ASeatedStackStepsAlikeOnBothAlgebras) {
    struct Case {
        const char* name;
        bool repeated, loop;
    };
    for (const Case& c : {Case{"seated", false, false}, Case{"one seat twice", true, false},
                          Case{"a loop through the ground", false, true}}) {
        SCOPED_TRACE(c.name);
        const SeatedStack stack(c.repeated, c.loop);
        AssemblyProblem problem = stack.bench.problem();
        const ParameterVector x = initial_parameters(problem);
        const std::uint64_t column = column_of(problem, stack.top);
        const std::vector<ComponentAnchor> anchors(problem.layout.size(), ComponentAnchor{{5, 5, 2.5}, 7});
        // Along the slide and off it, and no target at all.
        for (const std::optional<Vec3>& target :
             {std::optional<Vec3>(translation_of(x, column) + Vec3{1, 6, 0.5}), std::optional<Vec3>()}) {
            problem.algebra = SolverAlgebra::Dense;
            const Eigen::VectorXd dense = drag_step(problem, x, column, target, anchors);
            problem.algebra = SolverAlgebra::Sparse;
            DragWorkspace workspace;
            const Eigen::VectorXd sparse = drag_step(problem, x, column, target, anchors, &workspace);
            ASSERT_EQ(sparse.size(), dense.size());
            EXPECT_GT(dense.norm(), 0.01);
            EXPECT_LT((sparse - dense).norm(), 1e-9 * std::max(dense.norm(), 1.0));
            // Without the seats' own dependence the rows are independent; the loop's is not
            // seen that way, and the whole matrix is factorised.
            EXPECT_EQ(workspace.normal_analysis.analyses() > 0, c.loop);
        }
    }
}

}  // namespace
}  // namespace cad::solver
