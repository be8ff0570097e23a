// The solver object: registration of components and relations, and the two runs that build a
// solve problem over its maps and hand it, with the relation groups, to the solve loop.

#include "assembly/assembly_solver.h"

#include <utility>

namespace cad::solver {

ids::ComponentId add_solver_component(AssemblySolver& solver, SolverComponent component) {
    const ids::ComponentId id = component.id;
    solver.components.insert_or_assign(id, std::move(component));
    return id;
}

MateId add_solver_mate(AssemblySolver& solver, SolverMate mate, std::optional<MateId> group) {
    const MateId id = new_mate_id();
    solver.mates.emplace(id, std::move(mate));
    if (group) solver.groups.emplace(id, *group);
    return id;
}

AssemblySolveResult run_assembly_solver(const AssemblySolver& solver) {
    AssemblyProblem problem = build_assembly_problem(solver.components, solver.mates);
    problem.algebra = solver.algebra;
    return solve_assembly(problem, solver.groups);
}

AssemblySolveResult run_assembly_solver_with_drag(const AssemblySolver& solver, const DragTarget& target) {
    AssemblyProblem problem = build_assembly_problem(solver.components, solver.mates);
    problem.drag = target;
    problem.algebra = solver.algebra;
    return solve_assembly(problem, solver.groups);
}

}  // namespace cad::solver
