// The dense reference of the sparse linear algebra's tests (solver_sparse_reference.h); their
// matrices are in solver_sparse_matrices.cpp.

#include "solver_sparse_reference.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "assembly/solver_problem.h"
#include "cad_core/ids.h"

namespace cad::solver {

// Works out by dense singular value decomposition the answers the sparse routines are measured
// against. dense_svd feeds the damped step, the pseudo-inverse, the null projection and the rank
// analysis, which sum or subtract singular directions and differ mainly in their cut-off.
// expect_rank_analysis_matches then runs the sparse rank analysis on to_sparse of the same matrix
// and compares the two. Bases of a null space are not unique, so subspaces are compared as
// projectors.
SparseMatrix to_sparse(const Eigen::MatrixXd& m) {
    std::vector<Eigen::Triplet<double>> entries;
    for (Eigen::Index j = 0; j < m.cols(); ++j)
        for (Eigen::Index i = 0; i < m.rows(); ++i)
            if (m(i, j) != 0.0) entries.emplace_back(i, j, m(i, j));  // NaN is kept: it is not 0
    SparseMatrix out(m.rows(), m.cols());
    out.setFromTriplets(entries.begin(), entries.end());
    out.makeCompressed();
    return out;
}

using Eigen::MatrixXd;
using Eigen::VectorXd;

// A failed decomposition is recorded as a non-fatal test failure and empty matrices stand in for
// the missing factors. The solver returns V transposed, so it is turned back here and column i of
// v pairs with sigma[i].
DenseSvd dense_svd(const MatrixXd& m) {
    const SingularValueDecomposition svd = singular_value_decomposition(m, true, true);
    if (!svd.u || !svd.v_t) ADD_FAILURE() << "the dense decomposition failed";
    return {svd.singular_values, svd.u.value_or(MatrixXd()), svd.v_t.value_or(MatrixXd()).transpose()};
}

double sigma_max(const DenseSvd& s) { return s.sigma.size() ? s.sigma[0] : 0.0; }

VectorXd reference_damped_step(const MatrixXd& jn, const VectorXd& r, DampingForm form, double lambda) {
    const DenseSvd s = dense_svd(jn);
    const double top = sigma_max(s);
    VectorXd delta = VectorXd::Zero(jn.cols());
    for (Eigen::Index i = 0; i < s.sigma.size(); ++i) {
        const double si = s.sigma[i];
        // The cut is relative to the largest singular value. For a zero matrix the test is 0 > 0,
        // so every direction is skipped and the step stays zero.
        if (!(si > 1e-12 * top)) continue;
        const double beta = s.u.col(i).dot(r);
        const double floor = 1e-7 * top;
        // With si = top = 2 and lambda = 0.5, Additive divides by 4.5 and Scaled by about 6. The
        // floor matters only for si near or below 1e-7 of the top.
        const double d = form == DampingForm::Additive ? lambda + si * si : (si * si + floor * floor) * (1 + lambda);
        delta += si * beta / d * s.v.col(i);
    }
    return delta;
}

// Here the cut is absolute, unlike in the damped step. The comparison is strict, so a cut of 0
// still drops zero singular values before the division.
VectorXd reference_pseudo_inverse(const MatrixXd& jn, const VectorXd& w, double cut) {
    const DenseSvd s = dense_svd(jn);
    VectorXd delta = VectorXd::Zero(jn.cols());
    for (Eigen::Index i = 0; i < s.sigma.size(); ++i)
        if (s.sigma[i] > cut) delta += s.u.col(i).dot(w) / s.sigma[i] * s.v.col(i);
    return delta;
}

// Removes from x its part along the kept right singular vectors. The products use x, not the
// partly reduced out, which is equivalent because those vectors are orthonormal.
MatrixXd reference_null_projection(const MatrixXd& jn, const MatrixXd& x, double tau) {
    const DenseSvd s = dense_svd(jn);
    MatrixXd out = x;
    for (Eigen::Index i = 0; i < s.sigma.size(); ++i)
        if (s.sigma[i] > tau) out -= s.v.col(i) * (s.v.col(i).transpose() * x);
    return out;
}

ReferenceRank reference_rank(const MatrixXd& a, const std::vector<std::uint64_t>& columns) {
    const DenseSvd s = dense_svd(a);
    // Relative for large matrices, absolute below a norm of 1: a largest value of 1000 gives 1e-4,
    // one of 0.01 gives 1e-7.
    const double tol = 1e-7 * std::max(1.0, sigma_max(s));
    ReferenceRank out;
    for (Eigen::Index i = 0; i < s.sigma.size(); ++i)
        if (s.sigma[i] > tol) ++out.rank;
    // Relies on descending singular values, so index rank - 1 is the smallest kept one; rank 0
    // would wrap around. A ratio of 1e7 gives about 2.2e-8, while small ratios stay at 1e-9.
    if (out.rank > 0)
        out.subspace_accuracy = std::max(1e-9, 10 * std::numeric_limits<double>::epsilon() * sigma_max(s) /
                                                   s.sigma[static_cast<Eigen::Index>(out.rank) - 1]);
    for (Eigen::Index i = 0; i < s.sigma.size(); ++i)
        if (s.sigma[i] <= tol) out.left_null.push_back(s.u.col(i));
    std::vector<VectorXd> basis;
    for (Eigen::Index i = 0; i < s.u.cols(); ++i) basis.push_back(s.u.col(i));
    // Thin U has too few columns when there are more rows than columns. For 8 x 6 of rank 4, U
    // supplies two null vectors and unit vectors supply two more, making 8 - 4.
    for (Eigen::Index e = 0; e < a.rows() && static_cast<Eigen::Index>(basis.size()) < a.rows(); ++e) {
        VectorXd y = VectorXd::Unit(a.rows(), e);
        for (const VectorXd& b : basis) y -= b.dot(y) * b;
        // A unit vector already in the span leaves only rounding, which normalising would blow up
        // into a false direction.
        if (y.norm() > 1e-8) {
            y.normalize();
            basis.push_back(y);
            out.left_null.push_back(y);
        }
    }
    for (const std::uint64_t c : columns) {
        SixBySix p = SixBySix::Identity();
        // Needs c + 6 to stay within the columns. Subtracting the outer products leaves the
        // component's diagonal block of the null projector.
        for (std::uint64_t i = 0; i < out.rank; ++i) {
            const VectorXd w = s.v.col(static_cast<Eigen::Index>(i)).segment(static_cast<Eigen::Index>(c), 6);
            p -= w * w.transpose();
        }
        out.blocks.push_back(p);
    }
    return out;
}

// The sum is a projector only if the basis is orthonormal. The row count is passed in because an
// empty basis has no size of its own.
MatrixXd projector(const std::vector<VectorXd>& basis, Eigen::Index rows) {
    MatrixXd p = MatrixXd::Zero(rows, rows);
    for (const VectorXd& y : basis) p += y * y.transpose();
    return p;
}

// The tiny floor avoids 0/0: two zero matrices differ by 0, while a non-zero result against a zero
// reference gives a huge number.
double relative_difference(const MatrixXd& got, const MatrixXd& want) {
    return (got - want).norm() / std::max(want.norm(), 1e-300);
}

// ---- the matrices -----------------------------------------------------------------------------

void expect_rank_analysis_matches(const MatrixXd& a, const std::vector<std::uint64_t>& columns) {
    const ReferenceRank want = reference_rank(a, columns);
    const std::optional<ActiveRowRank> got = sparse_active_row_rank(to_sparse(a), columns, true);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->rank, want.rank);
    const MatrixXd basis(got->left_null_basis);
    ASSERT_EQ(static_cast<std::size_t>(basis.cols()), want.left_null.size());
    ASSERT_EQ(basis.rows(), a.rows());
    // Any orthonormal basis of the same space: compare the projectors, and check the basis.
    EXPECT_LT((basis * basis.transpose() - projector(want.left_null, a.rows())).norm(), want.subspace_accuracy);
    // Eigen's maxCoeff must not be called on an empty matrix, and a matrix of full row rank has no
    // left-null vectors.
    if (basis.cols() > 0) {
        EXPECT_LT((a.transpose() * basis).colwise().norm().maxCoeff(), 1e-9 * std::max(1.0, a.norm()));
        const MatrixXd gram = basis.transpose() * basis;
        EXPECT_LT((gram - MatrixXd::Identity(gram.rows(), gram.cols())).cwiseAbs().maxCoeff(), 1e-12);
    }
    ASSERT_EQ(got->null_projector_blocks.size(), columns.size());
    // The dense path's own count of free directions, from the decomposition and the rank.
    std::vector<LayoutEntry> layout;
    // The fresh ids serve only to tie entry k of the layout to columns[k], so the counts can be
    // looked up by id below.
    for (const std::uint64_t c : columns) layout.push_back({ids::new_component_id(), c});
    const std::map<ids::ComponentId, std::uint64_t> dense_free =
        remaining_dof_per_component(layout, singular_value_decomposition(a, true, true), want.rank);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        SCOPED_TRACE("component at column " + std::to_string(columns[k]));
        EXPECT_LT((got->null_projector_blocks[k] - want.blocks[k]).norm(), want.subspace_accuracy);
        EXPECT_EQ(free_direction_count(got->null_projector_blocks[k]), dense_free.at(layout[k].component));
    }
}

}  // namespace cad::solver
