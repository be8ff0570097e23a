#pragma once
// The two inner steps of the mate solver. `solve_from_start` drives the relations' rows to zero
// from one start vector by damped least squares in natural coordinates, then slides the solution
// back towards the start inside the set of solutions, so the result moves the components as
// little as the relations allow. `drag_step` gives one step of a drag: it corrects the rows and
// pulls the dragged component's origin toward the target only along motions that keep the rows
// unchanged to first order, switching on each limit the step would cross.
// Pure functions on the calling thread; the problem is read, never changed.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>

#include "assembly/solver_problem.h"

namespace cad::solver {

struct SolveFromStartResult {
    ParameterVector parameters;
    ResidualVector residuals;  // at `parameters`, drag rows included when the problem has a target
    std::uint64_t iterations = 0;
};

SolveFromStartResult solve_from_start(const AssemblyProblem& problem, const ParameterVector& x0);
// Shortens the whole parameter step so that no frame's component turns by more than π/2 (the
// length of its rotation vector); a step within that is left as it is.
void limit_step_rotation(std::span<const ComponentFrame> frames, Eigen::VectorXd& step);

// What the steps of one drag share on the sparse algebra, from step to step and from frame to
// frame: their Jacobians keep one pattern (as long as no limit switches), and with it the
// symbolic analysis of the factorisation; the relations whose components stand still keep their
// differences (JacobianMemo); and a group of rows found as before keeps its directions. A step
// gives the same numbers with or without it, to within the differences' own rounding; one
// workspace serves one drag at a time.
struct DragWorkspace {
    NormalMatrixAnalysis normal_analysis;
    NormalMatrixAnalysis grouped_analysis;  // of the rows without their groups' dependence
    JacobianMemo jacobians;
    // Per group of rows (the blocks of columns its rows read): the group's matrix with its left
    // singular vectors and singular values.
    struct GroupDirections {
        Eigen::MatrixXd rows, left;
        Eigen::VectorXd singular_values;
    };
    std::map<std::pair<Eigen::Index, Eigen::Index>, GroupDirections> groups;
    // The size and entry count of the last Jacobian whose groups gave nothing to factorise
    // through (no dependence within them, or one beyond them): one like it skips the search.
    std::optional<std::array<Eigen::Index, 3>> groups_gave_nothing;
};

// `anchors` holds one anchor per layout entry; `target` is absent when the step only restores
// the relations.
Eigen::VectorXd drag_step(const AssemblyProblem& problem, const ParameterVector& x, std::uint64_t drag_column,
                          const std::optional<Vec3>& target, std::span<const ComponentAnchor> anchors,
                          DragWorkspace* workspace = nullptr);
// One step with the given branches, from the frames at x (factor 100).
Eigen::VectorXd solve_drag(const AssemblyProblem& problem, const ParameterVector& x, const ComponentMap& components,
                           std::span<const LimitBranch> branches, std::span<const ComponentFrame> frames,
                           std::uint64_t drag_column, const std::optional<Vec3>& target,
                           DragWorkspace* workspace = nullptr);

}  // namespace cad::solver
