// What the solver keeps from one pass or one analysis to the next gives what a fresh start gives,
// number for number:
// - the tied iteration's normal equations, summed into a factorisation set up once per Jacobian
//   pattern, against the general sparse product factorised afresh: over passes with other
//   numbers and damping, a pattern that changes and changes back, a column no row reads, columns
//   whose rows are stored out of order, and damping too weak for the factorisation;
// - the random null vectors, whose buffers stay with the thread, after a larger and a smaller
//   matrix against those of a fresh thread, with and without a column read by many rows.

#include <optional>
#include <thread>
#include <vector>

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>

#include <gtest/gtest.h>

#include "sketch/rank_blocks.h"
#include "sketch/solver_steps.h"
#include "support/sparse_jacobians.h"

namespace cad::sketch {
namespace {

using SparseMatrix = Eigen::SparseMatrix<double>;
using Eigen::VectorXd;

// The step as it is taken without any set-up kept: A = JᵀJ by the general product with its
// whole diagonal stored, damped, factorised by LDLᵀ in its fill-reducing order, by LU if that fails.
std::optional<VectorXd> fresh_step(const SparseMatrix& J, const VectorXd& g, double lambda, const VectorXd& weight) {
    SparseMatrix A = SparseMatrix(J.transpose()) * J;
    SparseMatrix diagonal(J.cols(), J.cols());
    diagonal.setIdentity();
    A += 0.0 * diagonal;
    A.makeCompressed();
    for (Eigen::Index i = 0; i < A.rows(); ++i) {
        double& d = A.coeffRef(i, i);
        d += lambda * (d + weight[i]);
    }
    const Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>> ldlt(A);
    if (ldlt.info() == Eigen::Success) return VectorXd(ldlt.solve(g));
    return detail::sparse_lu_step(A, g);
}

// A Jacobian of `rows` × `cols` reading a seeded scatter of entries, every row at least two.
SparseMatrix scattered(Eigen::Index rows, Eigen::Index cols, std::uint32_t seed, double density) {
    const Eigen::MatrixXd values = cad::test::seeded_matrix(rows, cols, seed);
    const Eigen::MatrixXd keep = cad::test::seeded_matrix(rows, cols, seed + 1);
    std::vector<Eigen::Triplet<double>> entries;
    for (Eigen::Index r = 0; r < rows; ++r)
        for (Eigen::Index c = 0; c < cols; ++c)
            if (std::abs(keep(r, c)) < density || c == r % cols || c == (3 * r + 1) % cols)
                entries.emplace_back(r, c, values(r, c));
    SparseMatrix J(rows, cols);
    J.setFromTriplets(entries.begin(), entries.end());
    return J;
}

// The same numbers with each column's rows stored in reverse, as the Jacobian over shared
// variables stores them when its classes' blocks come out of row order.
SparseMatrix rows_reversed(SparseMatrix J) {
    for (Eigen::Index c = 0; c < J.cols(); ++c) {
        const int from = J.outerIndexPtr()[c], to = J.outerIndexPtr()[c + 1];
        std::reverse(J.innerIndexPtr() + from, J.innerIndexPtr() + to);
        std::reverse(J.valuePtr() + from, J.valuePtr() + to);
    }
    return J;
}

void expect_same_step(const std::optional<VectorXd>& kept, const std::optional<VectorXd>& fresh) {
    ASSERT_EQ(kept.has_value(), fresh.has_value());
    if (!kept) return;
    ASSERT_EQ(kept->size(), fresh->size());
    for (Eigen::Index i = 0; i < kept->size(); ++i) EXPECT_EQ((*kept)[i], (*fresh)[i]) << "entry " << i;
}

TEST(SolverWorkspaces, KeptNormalEquationsStepAsFreshOnes) {
    const SparseMatrix base = scattered(90, 70, 11, 0.06);
    // The same pattern with other numbers, then one entry more, then the first pattern again.
    SparseMatrix renumbered = base;
    for (Eigen::Index k = 0; k < renumbered.nonZeros(); ++k) renumbered.valuePtr()[k] *= 1.0 + 0.01 * (k % 7);
    SparseMatrix grown = base;
    grown.coeffRef(5, 60) += 0.75;
    grown.makeCompressed();
    // A column that no row reads: only the damping holds it.
    SparseMatrix empty_column = base;
    empty_column.prune([](Eigen::Index, Eigen::Index c, double) { return c != 42; });
    empty_column.makeCompressed();
    const struct {
        const char* name;
        SparseMatrix J;
        double lambda;
    } passes[] = {
        {"first pass", base, 1e-4},
        {"other numbers, same pattern", renumbered, 3e-5},
        {"more damping", base, 1e-3},
        {"an entry more", grown, 1e-4},
        {"the first pattern again", base, 1e-12},
        {"rows stored out of order", rows_reversed(base), 1e-4},
        {"a column no row reads", empty_column, 1e-4},
        {"no damping on an unread column", empty_column, 0.0},
    };
    const VectorXd g = cad::test::seeded_matrix(70, 1, 5).col(0);
    VectorXd weight = cad::test::seeded_matrix(70, 1, 6).col(0).cwiseAbs();
    weight[42] = 0.0;
    detail::PatternNormalEquations kept;
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.name);
        expect_same_step(kept.step(pass.J, g, pass.lambda, weight), fresh_step(pass.J, g, pass.lambda, weight));
    }
}

// `a` with one more column, read by every row: more rows than the null vectors' normal
// equations let one column couple, so it is split into copies first.
SparseMatrix with_busy_column(const SparseMatrix& a) {
    SparseMatrix out(a.rows(), a.cols() + 1);
    std::vector<Eigen::Triplet<double>> entries;
    for (Eigen::Index c = 0; c < a.cols(); ++c)
        for (SparseMatrix::InnerIterator it(a, c); it; ++it) entries.emplace_back(it.row(), c, it.value());
    for (Eigen::Index r = 0; r < a.rows(); ++r) entries.emplace_back(r, a.cols(), 0.5 + 0.01 * static_cast<double>(r));
    out.setFromTriplets(entries.begin(), entries.end());
    return out;
}

struct Copied {
    Eigen::MatrixXd vectors;
    double residual = 0.0;
};

Copied copied(const SparseMatrix& a, Eigen::Index count) {
    const std::optional<rank_detail::NullVectors> v = rank_detail::projected_null_vectors(a, count);
    if (!v) return {};
    return {v->vectors, v->residual};
}

TEST(SolverWorkspaces, NullVectorsAfterOtherMatricesAreAFreshThreadsOnes) {
    const SparseMatrix chain = cad::test::chain_jacobian(30, 4, 3);
    const SparseMatrix larger = cad::test::chain_jacobian(70, 5, 4), smaller = cad::test::chain_jacobian(6, 3, 5);
    for (const SparseMatrix& a : {chain, with_busy_column(chain)}) {
        Copied fresh;
        std::thread([&] { fresh = copied(a, 12); }).join();
        ASSERT_EQ(fresh.vectors.cols(), 12);
        ASSERT_EQ(fresh.vectors.rows(), a.cols());
        // Orthonormal, near the null space, and the distance is the one reported.
        EXPECT_LT((fresh.vectors.transpose() * fresh.vectors - Eigen::MatrixXd::Identity(12, 12)).norm(), 1e-12);
        EXPECT_EQ(fresh.residual, Eigen::MatrixXd(a * fresh.vectors).norm());
        EXPECT_LT(fresh.residual, 1e-9);
        copied(larger, 24);
        copied(smaller, 4);
        const Copied again = copied(a, 12);
        EXPECT_TRUE(again.vectors == fresh.vectors);
        EXPECT_EQ(again.residual, fresh.residual);
    }
}

}  // namespace
}  // namespace cad::sketch
