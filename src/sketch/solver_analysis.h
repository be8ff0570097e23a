#pragma once
// The analysis of a solved sketch: its Jacobian by three-point differences, the linearisation
// that fully define and motion analysis read, the constraint state (degrees of freedom and
// redundant relations) and the entities that can still move. The numerical rank work itself is
// in sketch/rank_analysis.h; this layer maps sketch rows and columns onto it.

#include <cstddef>
#include <optional>
#include <vector>

#include <Eigen/Dense>

#include "sketch/solver_system.h"

namespace cad::sketch {

// ---- analysis ----------------------------------------------------------------------------

struct ConstraintDiagnosis {
    ConstraintState state;
    std::vector<ConstraintId> marked_relations;
    std::vector<ConstraintId> redundant_relations;
};

struct SketchLinearisation {
    SparseJacobian jacobian;
    double residual_norm = 0.0;
    const std::vector<LayoutEntry>* layout = nullptr;
};

struct RowRecord {
    bool is_relation = false;
    ConstraintId relation;
};

SparseJacobian three_point_jacobian(const SolverSystem& system, const Eigen::VectorXd& x,
                                    const std::optional<DragTarget>& drag);
SketchLinearisation linearise_system(const SolverSystem& system);
ConstraintDiagnosis classify_constraint_state(const SolverSystem& system, const Eigen::VectorXd& x,
                                              const SparseJacobian& jacobian);
std::vector<SketchEntityId> find_free_entities(const SolverSystem& system, const Eigen::VectorXd& x,
                                               const SparseJacobian& jacobian);
std::vector<RowRecord> relation_row_map(const SolverSystem& system);

struct SolutionAnalysis {
    ConstraintDiagnosis diagnosis;
    std::vector<SketchEntityId> free_entities;  // when under-constrained
};
// classify_constraint_state, then find_free_entities when under-constrained, with the rank work
// done once where both read the same rows.
SolutionAnalysis analyse_solution(const SolverSystem& system, const Eigen::VectorXd& x, const SparseJacobian& jacobian);

}  // namespace cad::sketch

namespace cad::sketch {

// The number of independent equations among the rows that decide the constraint state (the
// relation rows and those of the free arcs) at `x`.
std::size_t state_row_rank(const SolverSystem& system, const Eigen::VectorXd& x, const SparseJacobian& jacobian);

}  // namespace cad::sketch
