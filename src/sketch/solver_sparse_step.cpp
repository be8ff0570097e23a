// The sparse step of one pass of the damped least-squares iteration.

#include <algorithm>

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>

#include "sketch/solver_steps.h"

namespace cad::sketch::detail {

using SparseJacobian = Eigen::SparseMatrix<double>;

namespace {

// A = J^T J with every diagonal entry stored, even for a column no row reads, so that the damping
// has an entry to add to; compressed, so that its pattern can be compared.
SparseJacobian normal_with_diagonal(const SparseJacobian& J) {
    const Eigen::Index n = J.cols();
    SparseJacobian A = SparseJacobian(J.transpose()) * J;
    SparseJacobian diagonal(n, n);
    diagonal.setIdentity();
    A += 0.0 * diagonal;
    A.makeCompressed();
    return A;
}

}  // namespace

// The damped matrix is positive definite for any positive damping, so it is factored by LDL^T,
// and by LU only should that report a numerical failure.
std::optional<Eigen::VectorXd> sparse_damped_step(const SparseJacobian& J, const Eigen::VectorXd& g, Damping damp,
                                                  NormalEquations* normal) {
    if (normal && normal->fits(J)) return normal->step(J, g, damp);
    SparseJacobian A = normal_with_diagonal(J);
    for (Eigen::Index i = 0; i < A.rows(); ++i) damp(A.coeffRef(i, i));
    Eigen::SimplicialLDLT<SparseJacobian> ldlt(A);
    if (ldlt.info() == Eigen::Success) return Eigen::VectorXd(ldlt.solve(g));
    return sparse_lu_step(A, g);
}

struct PatternNormalEquations::Impl {
    Eigen::SimplicialLDLT<SparseJacobian, Eigen::Lower, Eigen::AMDOrdering<int>> ldlt;
    std::vector<int> outer, inner;  // the pattern analysed
};

PatternNormalEquations::PatternNormalEquations() : impl_(std::make_unique<Impl>()) {}
PatternNormalEquations::~PatternNormalEquations() = default;

std::optional<Eigen::VectorXd> PatternNormalEquations::step(const SparseJacobian& J, const Eigen::VectorXd& g,
                                                            double lambda, const Eigen::VectorXd& weight) {
    const Eigen::Index n = J.cols();
    SparseJacobian A = normal_with_diagonal(J);
    for (Eigen::Index i = 0; i < n; ++i) {
        double& a = A.coeffRef(i, i);
        a += lambda * (a + weight[i]);
    }
    Impl& m = *impl_;
    const bool same = static_cast<Eigen::Index>(m.outer.size()) == n + 1 &&
                      std::equal(m.outer.begin(), m.outer.end(), A.outerIndexPtr()) &&
                      static_cast<Eigen::Index>(m.inner.size()) == A.nonZeros() &&
                      std::equal(m.inner.begin(), m.inner.end(), A.innerIndexPtr());
    if (!same) {
        m.ldlt.analyzePattern(A);
        m.outer.assign(A.outerIndexPtr(), A.outerIndexPtr() + n + 1);
        m.inner.assign(A.innerIndexPtr(), A.innerIndexPtr() + A.nonZeros());
    }
    m.ldlt.factorize(A);
    if (m.ldlt.info() == Eigen::Success) return Eigen::VectorXd(m.ldlt.solve(g));
    return sparse_lu_step(A, g);
}

}  // namespace cad::sketch::detail
