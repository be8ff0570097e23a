// The solver object: registration of components and relations, and the two runs that build a
// solve problem over its maps and hand it, with the relation groups, to the solve loop.

#include "assembly/assembly_solver.h"

#include <utility>

namespace cad::solver {

UuidBytes next_solver_id(AssemblySolver& solver) {
    // The count, big-endian, after a fixed lead: ordered as counted, and never the nil id.
    UuidBytes id{'s', 'o', 'l', 'v', 'e', 'r', 0, 0};
    std::uint64_t n = ++solver.ids_handed_out;
    for (std::size_t i = id.size(); i-- > 8; n >>= 8) id[i] = static_cast<std::uint8_t>(n & 0xFF);
    return id;
}

ids::ComponentId add_solver_component(AssemblySolver& solver, SolverComponent component) {
    const ids::ComponentId id = component.id;
    solver.components.insert_or_assign(id, std::move(component));
    return id;
}

MateId add_solver_mate(AssemblySolver& solver, SolverMate mate, std::optional<MateId> group) {
    const MateId id(next_solver_id(solver));
    solver.mates.emplace(id, std::move(mate));
    if (group) solver.groups.emplace(id, *group);
    return id;
}

AssemblySolveResult run_assembly_solver(const AssemblySolver& solver) {
    AssemblyProblem problem = build_assembly_problem(solver.components, solver.mates);
    problem.algebra = solver.algebra;
    return solve_assembly(problem, solver.groups);
}

AssemblySolveResult run_assembly_solver_with_drag(const AssemblySolver& solver, const DragTarget& target,
                                                  ClassificationMemo* memo) {
    AssemblyProblem problem = build_assembly_problem(solver.components, solver.mates);
    problem.drag = target;
    problem.algebra = solver.algebra;
    return solve_assembly(problem, solver.groups, memo);
}

}  // namespace cad::solver
