#pragma once
// The numerical sketch solver: the damped least-squares iteration and the plain solve with its
// report. The system and its equations are in sketch/solver_system.h, the Jacobian analysis
// (degrees of freedom, redundant relations, free entities) in sketch/solver_analysis.h; both
// come with this header.

#include <cstddef>
#include <optional>
#include <vector>

#include <Eigen/Dense>

#include "sketch/solver_analysis.h"
#include "sketch/solver_system.h"

namespace cad::sketch {

// ---- damped least squares ----------------------------------------------------------------

struct IterationResult {
    Eigen::VectorXd solution;
    Eigen::VectorXd residual;  // absolute form at `solution`, drag rows included
    std::size_t iterations = 0;
};

// The damping schedule: starts at 1e-4, shrinks by 0.3 on an accepted step down to 1e-12, grows
// tenfold on a rejected one and restarts at 0.01 once it would pass 1e12.
inline constexpr double kInitialDamping = 1e-4;
double damping_after_acceptance(double lambda);
double damping_after_rejection(double lambda);

IterationResult levenberg_marquardt_solve(const SolverSystem& system, const std::optional<DragTarget>& drag);
// The fraction of a step that keeps every guarded dimension (signed offsets and angles, not
// zero-valued) on the side of zero it is on: 1 when no measure changes sign, else 0.9 of the
// earliest crossing, at least 1e-6.
double orientation_step_scale(const std::vector<SignedMeasure>& at_x, const std::vector<SignedMeasure>& at_candidate,
                              const std::vector<bool>& zero_valued);
// Negates the Jacobian rows of guarded dimensions whose sign is negative.
void apply_orientation_signs(const ConstraintMap& constraints, SparseJacobian& jacobian,
                             const std::vector<double>& signs);

// ---- solve driver ------------------------------------------------------------------------

struct SolveReport {
    ConstraintState state;
    std::vector<ConstraintId> marked_relations;
    std::vector<ConstraintId> redundant_relations;
    std::vector<SketchEntityId> free_entities;
    std::size_t iterations = 0;
    double residual_norm = 0.0;
};

inline constexpr double kSolveTolerance = 1e-5;

struct SolveOutcome {
    EntityMap entities;
    SolveReport report;
};

SolveOutcome solve_system(const SolverSystem& system);
SolveReport sketch_residual_within_tolerance(const SolverSystem& system);
SolveOutcome report_for_solution(const SolverSystem& system, const Eigen::VectorXd& x, std::size_t iterations);
std::vector<ConstraintId> unsatisfied_relations(const SolverSystem& system, const Eigen::VectorXd& residual,
                                                bool has_drag_rows);

}  // namespace cad::sketch
