// The sparse LU of the iteration's fallback step, alone in its unit: it is the heaviest of the
// solver's factorisations to compile.

#include <Eigen/OrderingMethods>
#include <Eigen/SparseLU>

#include "sketch/solver_steps.h"

namespace cad::sketch::detail {

std::optional<Eigen::VectorXd> sparse_lu_step(const Eigen::SparseMatrix<double>& A, const Eigen::VectorXd& g) {
    Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
    lu.analyzePattern(A);
    lu.factorize(A);
    if (lu.info() != Eigen::Success) return std::nullopt;
    return Eigen::VectorXd(lu.solve(g));
}

}  // namespace cad::sketch::detail
