#pragma once
// Shorthands of the assembly solver for the tests that read rows and columns one relation or one
// range at a time: a relation's rows at the current poses or against given reference poses (the
// limit branch chosen automatically), and the columns of a matrix as separate vectors.

#include <cstdint>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "assembly/solver_model.h"
#include "assembly/solver_problem.h"
#include "cad_core/fatal.h"

namespace cad::solver::test {

inline void evaluate_mate_residual_with_reference(const ComponentMap& components, const SolverMate& mate,
                                                  std::vector<double>& rows, const ComponentMap& reference) {
    evaluate_mate_residual(components, mate, rows, reference, LimitBranch::Automatic);
}

inline void evaluate_mate_residual_current(const ComponentMap& components, const SolverMate& mate,
                                           std::vector<double>& rows) {
    evaluate_mate_residual(components, mate, rows, components, LimitBranch::Automatic);
}

// The columns first to last - 1; a range past the matrix's columns is a caller fault.
inline std::vector<Eigen::VectorXd> matrix_columns(const Matrix& m, std::uint64_t first, std::uint64_t last) {
    if (last > static_cast<std::uint64_t>(m.cols()) && first < last)
        fatal("columns up to " + std::to_string(last) + " of a matrix with " + std::to_string(m.cols()));
    std::vector<Eigen::VectorXd> out;
    for (std::uint64_t j = first; j < last; ++j) out.push_back(m.col(static_cast<Eigen::Index>(j)));
    return out;
}

}  // namespace cad::solver::test
