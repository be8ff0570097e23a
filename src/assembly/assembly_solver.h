#pragma once
// The object through which the document side hands components and relations to the mate solver
// and starts a solve, plainly or while a component is dragged toward a point. A solver is built
// for one solve request and then dropped; nothing is ever removed from it.

#include <cstdint>
#include <map>
#include <optional>

#include "assembly/solve_loop.h"
#include "assembly/solver_problem.h"

namespace cad::solver {

struct AssemblySolver {
    // Both maps are ordered by id, and that order is the problem's (its columns, its rows and
    // which start is tried first), so the ids are handed out in the order of registration: the
    // same components and relations solve to the same poses every time.
    ComponentMap components;
    MateMap mates;
    std::uint64_t ids_handed_out = 0;
    // The document mate (or other relation group) each relation came from; see solve_loop.h.
    std::map<MateId, MateId> groups;
    // Dense or sparse linear algebra for the solve; `Automatic` chooses by the problem's size.
    SolverAlgebra algebra = SolverAlgebra::Automatic;
};

// An id of this solver's, ordered after every one it handed out before.
UuidBytes next_solver_id(AssemblySolver& solver);

// Stores the component under its own id (replacing one stored there) and returns the id.
ids::ComponentId add_solver_component(AssemblySolver& solver, SolverComponent component);
// Stores the relation under the solver's next id and returns it. With `group`, the relation is judged
// together with the other relations of that group when redundancy is looked for.
MateId add_solver_mate(AssemblySolver& solver, SolverMate mate, std::optional<MateId> group = std::nullopt);

AssemblySolveResult run_assembly_solver(const AssemblySolver& solver);
// With `memo`, the frames of one drag share their classification while its basis holds.
AssemblySolveResult run_assembly_solver_with_drag(const AssemblySolver& solver, const DragTarget& target,
                                                  ClassificationMemo* memo = nullptr);

}  // namespace cad::solver
