// The mate solver's pseudo-inverse against the dense singular value decomposition that it stands
// in for, on small seeded matrices of every shape that matters (solver_sparse_reference.h): the
// minimum-norm correction, the null-space projection, where it settles, a shared analysis of the
// normal matrix, and its accuracy across conditioning.

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <Eigen/Dense>

#include "assembly/solver_sparse.h"
#include "sketch/dense_svd.h"
#include "solver_sparse_reference.h"
#include "support/sparse_jacobians.h"

namespace cad::solver {
namespace {

using cad::test::chain_jacobian;
using cad::test::seeded_matrix;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// ---- pseudo-inverse and projection ------------------------------------------------------------

TEST(SolverSparse, MinimumNormCorrectionMatchesThePseudoInverse) {
    for (const Named& c : small_matrices()) {
        SCOPED_TRACE(c.name);
        const double cut = 1e-12 * sigma_max(dense_svd(c.m));
        // A right-hand side with a part outside the column space, as w = r − Jn d has.
        const VectorXd w = seeded_matrix(c.m.rows(), 1, 78).col(0);
        SparsePseudoInverse pinv;
        ASSERT_TRUE(pinv.compute(to_sparse(c.m), cut));
        const VectorXd want = reference_pseudo_inverse(c.m, w, cut);
        EXPECT_LT(relative_difference(pinv.solve(w), want), 1e-9);
        EXPECT_EQ(pinv.rank(), Eigen::FullPivLU<MatrixXd>(c.m).rank());
    }
}

TEST(SolverSparse, NullSpaceProjectionMatchesTheRowSpaceBasis) {
    for (const Named& c : small_matrices()) {
        SCOPED_TRACE(c.name);
        const double tau = std::max(1e-8 * sigma_max(dense_svd(c.m)), 1e-14);
        const MatrixXd x = seeded_matrix(c.m.cols(), 3, 79);
        SparsePseudoInverse pinv;
        ASSERT_TRUE(pinv.compute(to_sparse(c.m), tau));
        const MatrixXd want = reference_null_projection(c.m, x, tau);
        const MatrixXd null_part = pinv.project_to_null_space(x);
        EXPECT_LT((null_part - want).norm(), 1e-9 * x.norm());
        EXPECT_LT(relative_difference(null_part + pinv.project_to_row_space(x), x), 1e-12);
    }
}

// The drag's cut-off 1e-8 σ_max from bounds on σ_max (8.2): a column repeating another but
// for `gap` on its own row gives a direction of about that size. Far from the band of cut-offs
// between the bounds' (1.4e-8 to 8.2e-8), a pseudo-inverse made with the lower bound's cut-off
// settles and answers as the exact cut-off's; inside it, it must not settle.
TEST(SolverSparse, PseudoInverseSettlesOnlyAwayFromTheBandOfCutOffs) {
    struct Case {
        double gap;
        bool settles;
    };
    for (const Case c : {Case{1e-3, true}, Case{4e-8, false}, Case{1e-12, true}}) {
        SCOPED_TRACE(c.gap);
        MatrixXd a = MatrixXd::Identity(72, 72) + 0.1 * MatrixXd::Ones(72, 72);
        a.col(40) = a.col(39);
        a(40, 40) += c.gap;
        const SparseMatrix m = to_sparse(a);
        const double exact_cut = 1e-8 * sigma_max(dense_svd(a));
        const double low_cut = 1e-8 * 1.4, high_cut = 1e-8 * 8.3;
        SparsePseudoInverse bounded, exact;
        ASSERT_TRUE(bounded.compute(m, low_cut, nullptr, high_cut));
        ASSERT_TRUE(exact.compute(m, exact_cut));
        EXPECT_EQ(bounded.settled(), c.settles);
        if (!c.settles) {
            EXPECT_NE(bounded.rank(), exact.rank());  // the lower cut-off keeps the direction
            continue;
        }
        EXPECT_EQ(bounded.rank(), exact.rank());
        const VectorXd w = seeded_matrix(72, 1, 80).col(0);
        EXPECT_EQ(bounded.solve(w), exact.solve(w));
        const MatrixXd x = seeded_matrix(72, 3, 81);
        EXPECT_EQ(bounded.project_to_null_space(x), exact.project_to_null_space(x));
    }
}

// The steps of a drag: Jacobians of one pattern with new values, then one with another
// pattern. A shared analysis must answer as a pseudo-inverse of its own does.
TEST(SolverSparse, SharedNormalAnalysisAnswersAsAFreshOne) {
    const SparseMatrix wide = chain_jacobian(12, 5, 51);  // fewer rows than columns
    const SparseMatrix tall = chain_jacobian(12, 8, 52);
    SparseMatrix wider = wide;
    wider.coeffRef(3, 40) = 0.25;  // a new entry: a new pattern
    std::vector<SparseMatrix> sequence{wide, 1.5 * wide, 0.5 * wide, wider, tall};
    NormalMatrixAnalysis analysis;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        SCOPED_TRACE("Jacobian " + std::to_string(i));
        SparseMatrix m = sequence[i];
        m.makeCompressed();
        SparsePseudoInverse shared, fresh;
        ASSERT_TRUE(shared.compute(m, 1e-12, &analysis));
        ASSERT_TRUE(fresh.compute(m, 1e-12));
        const VectorXd w = seeded_matrix(m.rows(), 1, 53).col(0);
        const MatrixXd x = seeded_matrix(m.cols(), 3, 54);
        EXPECT_EQ(shared.rank(), fresh.rank());
        EXPECT_LT(relative_difference(shared.solve(w), fresh.solve(w)), 1e-12);
        EXPECT_LT((shared.project_to_null_space(x) - fresh.project_to_null_space(x)).norm(), 1e-12 * x.norm());
    }
    // The three scalings share one analysis; the new entry and the tall matrix make their own.
    EXPECT_EQ(analysis.analyses(), 3u);
}

// Full-rank matrices from well conditioned to just above the drag's cut-off. The well
// conditioned ones are answered from the normal matrix, the others by the orthogonal
// factorisation; either way the answers keep the accuracy of a backward-stable method (about
// κ ε), far from the κ² ε that unrefined normal equations would leave.
TEST(SolverSparse, PseudoInverseKeepsItsAccuracyAcrossConditioning) {
    for (const double condition : {1e2, 1e5, 3e6, 1e7}) {
        for (const auto& [rows, cols] : {std::pair{6, 15}, std::pair{15, 6}}) {
            SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols) + " condition " + std::to_string(condition));
            const Eigen::Index k = std::min(rows, cols);
            const MatrixXd u = cad::dense_svd::householder_thin_q(seeded_matrix(rows, k, 81));
            const MatrixXd v = cad::dense_svd::householder_thin_q(seeded_matrix(cols, k, 82));
            VectorXd sigma(k);
            for (Eigen::Index i = 0; i < k; ++i)
                sigma[i] = 3.0 * std::pow(condition, -static_cast<double>(i) / static_cast<double>(k - 1));
            const MatrixXd m = u * sigma.asDiagonal() * v.transpose();
            const double tau = 1e-8 * sigma[0];
            SparsePseudoInverse pinv;
            ASSERT_TRUE(pinv.compute(to_sparse(m), tau));
            EXPECT_EQ(pinv.rank(), k);
            const double accuracy = 1e3 * condition * std::numeric_limits<double>::epsilon();
            const VectorXd w = seeded_matrix(rows, 1, 83).col(0);
            EXPECT_LT(relative_difference(pinv.solve(w), reference_pseudo_inverse(m, w, tau)), accuracy);
            const MatrixXd x = seeded_matrix(cols, 3, 84);
            EXPECT_LT((pinv.project_to_null_space(x) - reference_null_projection(m, x, tau)).norm(),
                      accuracy * x.norm());
        }
    }
}

}  // namespace
}  // namespace cad::solver
