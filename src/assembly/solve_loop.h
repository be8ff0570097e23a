#pragma once
// The mate solver's outer loop: drag mode, extra starts that escape the singular poses of angle
// relations, the plain start and two perturbed ones, the choice of the result, the test for
// components thrown far outside the assembly, and the classification of the solution by the rank
// of the active rows: under-, fully or over-constrained, or inconsistent, with the relations to
// blame and the freedoms left to each component.
//
// A relation group is the set of relations one document mate became; redundancy is judged per
// group: a group is redundant when its active rows add nothing to the rank of the other groups'
// active rows. Relations registered without a group are each a group of their own.
//
// Deterministic: the same problem always gives the same result. Never fails; every outcome is a
// status. Runs on the calling thread.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "assembly/solver_problem.h"
#include "assembly/solver_steps.h"

namespace cad::solver {

namespace solve_status {
struct UnderConstrained {
    std::uint64_t remaining_dof = 0;
    friend bool operator==(const UnderConstrained&, const UnderConstrained&) = default;
};
struct FullyConstrained {
    friend bool operator==(const FullyConstrained&, const FullyConstrained&) = default;
};
struct OverConstrained {
    friend bool operator==(const OverConstrained&, const OverConstrained&) = default;
};
struct Inconsistent {
    friend bool operator==(const Inconsistent&, const Inconsistent&) = default;
};
}  // namespace solve_status

using AssemblySolveStatus = std::variant<solve_status::UnderConstrained, solve_status::FullyConstrained,
                                         solve_status::OverConstrained, solve_status::Inconsistent>;

struct AssemblySolveResult {
    ComponentMap components;  // the solver's map with the solved poses of the free components
    AssemblySolveStatus status = solve_status::FullyConstrained{};
    std::vector<MateId> flagged_mates;
    std::vector<MateId> at_limit_mates;
    std::vector<ids::ComponentId> thrown_components;
    std::uint64_t iterations = 0;
    double residual_norm = 0;
    std::uint64_t remaining_dof = 0;
    std::map<MateId, LimitContacts> limit_states;
    std::map<ids::ComponentId, std::uint64_t> component_dof;
};

// The last classification of a drag's frames and what it rested on: the relations with their
// row counts, the free components' columns, the active rows, the equations among them and the
// limit branches. A frame that finds all of these as the classified one did takes its findings
// over instead of counting the rank again: along a drag the poses change while the rows that
// bind them stay. The solve that ends the drag classifies afresh. The memo also carries what the
// drag's steps keep from frame to frame (DragWorkspace). One memo serves one drag.
struct ClassificationMemo {
    struct Basis {
        std::vector<MateId> relations;
        std::vector<std::uint64_t> first_rows;
        std::vector<LayoutEntry> layout;
        std::vector<std::uint64_t> active, equations;
        std::vector<LimitBranch> branches;
        std::map<MateId, MateId> groups;
        friend bool operator==(const Basis&, const Basis&) = default;
    };
    std::optional<Basis> basis;
    AssemblySolveStatus status = solve_status::FullyConstrained{};
    std::vector<MateId> flagged_mates;
    std::uint64_t remaining_dof = 0;
    std::map<ids::ComponentId, std::uint64_t> component_dof;
    std::uint64_t classified = 0, taken_over = 0;  // how often each happened
    DragWorkspace steps;
};

// `groups` maps relations to the group they belong to; a relation missing from it is its own.
// With `memo`, a converged solution is classified as its last one was when nothing it rested on
// changed (see ClassificationMemo).
AssemblySolveResult solve_assembly(const AssemblyProblem& problem, const std::map<MateId, MateId>& groups = {},
                                   ClassificationMemo* memo = nullptr);

// ---- the classification, on its own for the loop and its tests --------------------------------------

// Fills `status`, `flagged_mates`, `remaining_dof` and `component_dof` of `result` for a solution
// `x` whose rows hold and that throws no component; `result.components` holds its poses.
void classify_converged_solution(const AssemblyProblem& problem, const ParameterVector& x,
                                 const std::map<MateId, MateId>& groups, AssemblySolveResult& result,
                                 ClassificationMemo* memo = nullptr);

// Whether the given rows of a matrix add nothing to the rank of its other rows, judged from
// `range`, orthonormal columns spanning the matrix's column space: the rows are redundant exactly
// when the left null space restricted to them has full row rank. An empty row set is never
// redundant.
bool rows_add_no_rank(const Matrix& range, std::span<const std::uint64_t> rows);

}  // namespace cad::solver
