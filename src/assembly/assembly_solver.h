#pragma once
// The object through which the document side hands components and relations to the mate solver
// and starts a solve, plainly or while a component is dragged toward a point. A solver is built
// for one solve request and then dropped; nothing is ever removed from it.

#include <map>
#include <optional>

#include "assembly/solve_loop.h"
#include "assembly/solver_problem.h"

namespace cad::solver {

struct AssemblySolver {
    ComponentMap components;
    MateMap mates;
    // The document mate (or other relation group) each relation came from; see solve_loop.h.
    std::map<MateId, MateId> groups;
    // Dense or sparse linear algebra for the solve; `Automatic` chooses by the problem's size.
    SolverAlgebra algebra = SolverAlgebra::Automatic;
};

// Stores the component under its own id (replacing one stored there) and returns the id.
ids::ComponentId add_solver_component(AssemblySolver& solver, SolverComponent component);
// Stores the relation under a fresh id and returns it. With `group`, the relation is judged
// together with the other relations of that group when redundancy is looked for.
MateId add_solver_mate(AssemblySolver& solver, SolverMate mate, std::optional<MateId> group = std::nullopt);

AssemblySolveResult run_assembly_solver(const AssemblySolver& solver);
AssemblySolveResult run_assembly_solver_with_drag(const AssemblySolver& solver, const DragTarget& target);

}  // namespace cad::solver
