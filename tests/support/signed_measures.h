#pragma once
// The signed measure of each relation of a solver system, for the tests that check the sides the
// solver keeps: one per relation in map order, the signed angle or offset of Angle,
// HorizontalDistance and VerticalDistance; it does not apply to the others. The solver reads the
// same measures from the evaluator it already holds.

#include <optional>
#include <vector>

#include <Eigen/Dense>

#include "sketch/solver_evaluator.h"
#include "sketch/solver_system.h"

namespace cad::sketch::test {

inline std::vector<SignedMeasure> signed_dimension_measures(const SolverSystem& system, const Eigen::VectorXd& x) {
    detail::Evaluator ev(system, std::nullopt);
    return ev.measures(x);
}

}  // namespace cad::sketch::test
