// The sparse step of one pass of the damped least-squares iteration.

#include <Eigen/SparseCholesky>

#include "sketch/solver_steps.h"

namespace cad::sketch::detail {

using SparseJacobian = Eigen::SparseMatrix<double>;

// The damped matrix is positive definite for any positive damping, so it is factored by LDL^T,
// and by LU only should that report a numerical failure.
std::optional<Eigen::VectorXd> sparse_damped_step(const SparseJacobian& J, const Eigen::VectorXd& g, Damping damp,
                                                  NormalEquations* normal) {
    if (normal && normal->fits(J)) return normal->step(J, g, damp);
    const Eigen::Index n = J.cols();
    SparseJacobian A = SparseJacobian(J.transpose()) * J;
    SparseJacobian diagonal(n, n);
    diagonal.setIdentity();
    A += 0.0 * diagonal;  // every diagonal entry stored, even for a column no row reads
    for (Eigen::Index i = 0; i < n; ++i) damp(A.coeffRef(i, i));
    Eigen::SimplicialLDLT<SparseJacobian> ldlt(A);
    if (ldlt.info() == Eigen::Success) return Eigen::VectorXd(ldlt.solve(g));
    return sparse_lu_step(A, g);
}

}  // namespace cad::sketch::detail
