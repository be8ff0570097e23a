#pragma once
// The full solve: instead of letting the iteration move whatever it likes, it first asks a
// weighted minimum-norm linear step which entities, points and sizes an edit really needs to
// change, freezes and holds the rest, and solves again under those holds. Typing a dimension
// thus changes only what that dimension drives.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <Eigen/Dense>

#include "sketch/solve_entry.h"
#include "sketch/solver.h"

namespace cad::sketch {

// ---- dense least-squares step ------------------------------------------------------------

// The system linearised once at its starting variables; shared by every step of one full solve.
struct SolveLinearisation {
    Eigen::MatrixXd jacobian;  // relation and per-entity rows; no drag rows, no hold rows
    Eigen::VectorXd residual;
    double rank_tolerance = 1e-9;
};

// One hold that keeps part of an entity's shape, with its gradient over the entity's own
// parameters.
struct ShapeHold {
    HoldRow row;
    Eigen::VectorXd gradient;
};

std::vector<ShapeHold> entity_shape_holds(const SketchEntityId& id, const EntityGeo& geo);

// (layout index, weight): the entities allowed to move, each block in this order.
using EntityWeights = std::vector<std::pair<std::size_t, double>>;
// True for an entity whose size changes should be resisted.
using ShapeStiffness = std::function<bool(const SketchEntityId&)>;

// The entity a solve's layout names, in `map`: one missing from it is a fault of the caller, not
// of the sketch.
const Entity& layout_entity(const EntityMap& map, const SketchEntityId& id);

SolveLinearisation linearise_for_full_solve(const SolverSystem& system, const Eigen::VectorXd& x0);

// L⁻ᵀ for the Cholesky factor L of a symmetric weight (W = L Lᵀ); none when W is not positive
// definite or L has a zero or non-finite diagonal entry. Part of dense_least_squares_step.
std::optional<Eigen::MatrixXd> inverse_cholesky_transpose(const Eigen::MatrixXd& weight);

// The least-norm y with d y = rhs over the rows of d that a column-pivoted Householder QR of dᵀ
// keeps: those whose pivots exceed rank_tolerance times the first. None when it keeps none or a
// kept pivot is zero. The last stage of dense_least_squares_step.
std::optional<Eigen::VectorXd> pivoted_minimum_norm_solve(const Eigen::MatrixXd& d, Eigen::VectorXd rhs,
                                                          double rank_tolerance);

// The step that meets the linearised rows (and the extra hold rows, whose target change is 0)
// while moving the weighted entities as little as possible; none when no such step exists.
std::optional<Eigen::VectorXd> dense_least_squares_step(const SolverSystem& system, const SolveLinearisation& lin,
                                                        const EntityWeights& weights,
                                                        const std::vector<Eigen::VectorXd>& hold_gradients,
                                                        const ShapeStiffness& stiff);

// ---- second pass -------------------------------------------------------------------------

// Entities to freeze and holds to add for one try of the second pass.
struct HoldCandidate {
    std::vector<HoldRow> holds;
    std::vector<Eigen::VectorXd> hold_gradients;  // over all variables of the given system
    std::set<SketchEntityId> fixed;
};

struct SecondPassResult {
    std::optional<Eigen::VectorXd> solution;  // variables of the given system, layout order
    std::size_t iterations = 0;
};

bool hold_candidate_feasible(const SolverSystem& system, const SolveLinearisation& lin, const HoldCandidate& candidate);
SecondPassResult solve_sketch_second_pass(const SolverSystem& system, const HoldCandidate& candidate);

// ---- full solve --------------------------------------------------------------------------

Eigen::VectorXd unit_vector(std::size_t length, std::size_t index);
bool hold_rows_equal(const std::vector<HoldRow>& a, const std::vector<HoldRow>& b, std::size_t count);
std::set<SketchEntityId> collect_companion_set(const std::vector<SketchEntityId>& companions,
                                               const std::set<SketchEntityId>& primary);
std::set<SketchEntityId> collect_neighbour_set(const ConstraintMap& constraints,
                                               const std::set<SketchEntityId>& primary,
                                               const std::set<SketchEntityId>& companions);

// Solves a freshly built system as locally as the scope allows; same result form as the plain
// solve, and the plain solve's result when no local solution is found.
SolveOutcome solve_sketch(const SolverSystem& system, const SolveScope& scope);

}  // namespace cad::sketch
