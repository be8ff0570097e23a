// The solver object: components stored under their own ids (a second one replacing the first),
// every relation under a fresh id with its group when one is given, runs that read the maps
// without changing them, and the drag entry handing its target to the solve.

#include <gtest/gtest.h>

#include "assembly/assembly_solver.h"
#include "solver_test_support.h"

namespace cad::solver {
namespace {

TEST(AssemblySolver, ComponentsAreStoredUnderTheirOwnIds) {
    AssemblySolver solver;
    SolverComponent first = new_solver_component();
    SolverComponent second = first;
    second.translation = {1, 2, 3};
    add_point(second, {4, 5, 6});

    EXPECT_EQ(add_solver_component(solver, first), first.id);
    EXPECT_EQ(add_solver_component(solver, second), first.id);

    ASSERT_EQ(solver.components.size(), 1u);
    EXPECT_EQ(solver.components.at(first.id), second);
}

TEST(AssemblySolver, EveryRelationGetsAFreshIdAndItsGroup) {
    AssemblySolver solver;
    SolverComponent a = new_solver_component();
    const SolverEntityRef p = add_point(a, {0, 0, 0});
    SolverComponent b = new_solver_component();
    const SolverEntityRef q = add_point(b, {0, 0, 0});
    const mates::PointCoincident relation{p, q};
    const MateId group = new_mate_id();

    const MateId first = add_solver_mate(solver, relation);
    const MateId second = add_solver_mate(solver, relation, group);

    EXPECT_NE(first, second);
    EXPECT_NE(second, group);
    ASSERT_EQ(solver.mates.size(), 2u);
    EXPECT_EQ(solver.mates.at(first), SolverMate{relation});
    EXPECT_EQ(solver.mates.at(second), SolverMate{relation});
    EXPECT_EQ(solver.groups, (std::map<MateId, MateId>{{second, group}}));
}

TEST(AssemblySolver, RunsLeaveTheSolverAsItWas) {
    AssemblySolver solver;
    SolverComponent base = new_solver_component();
    base.fixed = true;
    const SolverEntityRef p = add_point(base, {0, 0, 0});
    SolverComponent part = new_solver_component();
    const SolverEntityRef q = add_point(part, {0, 0, 0});
    part.translation = {3, 4, 5};
    add_solver_component(solver, base);
    const ids::ComponentId id = add_solver_component(solver, part);
    add_solver_mate(solver, mates::PointCoincident{p, q});
    const AssemblySolver before = solver;

    const AssemblySolveResult plain = run_assembly_solver(solver);
    const AssemblySolveResult dragged = run_assembly_solver_with_drag(solver, {id, {0, 0, 0}});

    EXPECT_EQ(solver.components, before.components);
    EXPECT_EQ(solver.mates, before.mates);
    EXPECT_EQ(solver.groups, before.groups);
    for (const AssemblySolveResult* result : {&plain, &dragged}) {
        EXPECT_EQ(result->status, AssemblySolveStatus{solve_status::UnderConstrained{3}});
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(result->components.at(id).translation[k], 0, 1e-9);
    }
    // The target lies where the relation puts the part, so the drag settles it by itself.
    EXPECT_GT(dragged.iterations, 0u);
    EXPECT_LE(dragged.iterations, 80u);
}

}  // namespace
}  // namespace cad::solver
