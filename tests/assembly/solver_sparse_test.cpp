// The mate solver's sparse linear algebra against the dense singular value decomposition that it
// stands in for (the solver's own facility), on small seeded matrices of every shape that matters
// (solver_sparse_reference.h): the largest singular value; the damped least-squares step in both
// damping forms (the rank-deficient cases are where rounding would otherwise leave a component in
// the directions the cut-off excludes) and the reuse of its symbolic analysis; non-finite and empty
// matrices. The pseudo-inverse, the rank analysis and a real relation Jacobian have files of their
// own.

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <Eigen/Dense>

#include "assembly/solver_sparse.h"
#include "solver_sparse_reference.h"
#include "support/sparse_jacobians.h"

namespace cad::solver {
namespace {

using cad::test::chain_jacobian;
using cad::test::seeded_matrix;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// ---- largest singular value -------------------------------------------------------------------

TEST(SolverSparse, LargestSingularValueMatchesTheDecomposition) {
    std::vector<Named> cases = small_matrices();
    cases.push_back({"long chain", MatrixXd(chain_jacobian(40, 12, 11))});
    for (const Named& c : cases) {
        SCOPED_TRACE(c.name);
        const double want = sigma_max(dense_svd(c.m));
        EXPECT_NEAR(sparse_largest_singular_value(to_sparse(c.m)), want, 1e-9 * want);
    }
    EXPECT_EQ(sparse_largest_singular_value(SparseMatrix(4, 3)), 0.0);
}

// ---- damped step ------------------------------------------------------------------------------

TEST(SolverSparse, DampedStepMatchesTheSingularValueFormula) {
    for (const Named& c : small_matrices())
        for (const DampingForm form : {DampingForm::Additive, DampingForm::Scaled})
            for (const double lambda : {1e-4, 0.3, 50.0}) {
                SCOPED_TRACE(c.name + (form == DampingForm::Additive ? " additive " : " scaled ") +
                             std::to_string(lambda));
                const VectorXd r = seeded_matrix(c.m.rows(), 1, 77).col(0);
                SparseDampedStep step;
                ASSERT_TRUE(step.compute(to_sparse(c.m)));
                const std::optional<VectorXd> got = step.step(r, form, lambda);
                ASSERT_TRUE(got);
                EXPECT_LT(relative_difference(*got, reference_damped_step(c.m, r, form, lambda)), 1e-9);
            }
}

TEST(SolverSparse, DampedStepKeepsItsAnalysisWhileThePatternHolds) {
    const MatrixXd a = MatrixXd(chain_jacobian(5, 7, 21));
    const MatrixXd b = MatrixXd(chain_jacobian(5, 7, 22));  // same pattern, other numbers
    const VectorXd r = seeded_matrix(a.rows(), 1, 3).col(0);
    SparseDampedStep step;
    ASSERT_TRUE(step.compute(to_sparse(a)));
    ASSERT_TRUE(step.step(r, DampingForm::Additive, 1e-3));
    ASSERT_TRUE(step.step(r, DampingForm::Additive, 1e-2));  // a rejected pass: the same Jacobian
    ASSERT_TRUE(step.compute(to_sparse(b)));
    const std::optional<VectorXd> second = step.step(r, DampingForm::Scaled, 2.0);
    ASSERT_TRUE(second);
    EXPECT_EQ(step.analyses(), 1u);
    EXPECT_LT(relative_difference(*second, reference_damped_step(b, r, DampingForm::Scaled, 2.0)), 1e-9);

    // A column of the new Jacobian loses its entries: the pattern changes.
    MatrixXd c = b;
    c.col(4).setZero();
    ASSERT_TRUE(step.compute(to_sparse(c)));
    const std::optional<VectorXd> third = step.step(r, DampingForm::Scaled, 2.0);
    ASSERT_TRUE(third);
    EXPECT_EQ(step.analyses(), 2u);
    EXPECT_LT(relative_difference(*third, reference_damped_step(c, r, DampingForm::Scaled, 2.0)), 1e-9);
    EXPECT_EQ((*third)[4], 0.0);
}

TEST(SolverSparse, EmptyAndNonFiniteMatrices) {
    // No rows: every step is zero and the whole space is null.
    const SparseMatrix no_rows(0, 6);
    SparseDampedStep step;
    ASSERT_TRUE(step.compute(no_rows));
    EXPECT_EQ(*step.step(VectorXd(0), DampingForm::Scaled, 1.0), VectorXd::Zero(6));
    SparsePseudoInverse pinv;
    ASSERT_TRUE(pinv.compute(no_rows, 0.0));
    EXPECT_EQ(pinv.solve(VectorXd(0)), VectorXd::Zero(6));
    const MatrixXd x = seeded_matrix(6, 3, 1);
    EXPECT_EQ(pinv.project_to_null_space(x), x);
    const std::vector<std::uint64_t> one{0};
    const std::optional<ActiveRowRank> rank = sparse_active_row_rank(no_rows, one, true);
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->rank, 0u);
    EXPECT_EQ(free_direction_count(rank->null_projector_blocks.at(0)), 6u);

    // A non-finite entry answers as a failed decomposition does.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        MatrixXd m = seeded_matrix(8, 6, 2);
        m(3, 2) = bad;
        EXPECT_FALSE(step.compute(to_sparse(m)));
        EXPECT_FALSE(step.step(VectorXd::Zero(8), DampingForm::Additive, 1.0));
        EXPECT_FALSE(pinv.compute(to_sparse(m), 1e-12));
        EXPECT_FALSE(sparse_active_row_rank(to_sparse(m), one, true));
    }
}

}  // namespace
}  // namespace cad::solver
