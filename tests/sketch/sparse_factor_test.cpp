// The ordered sparse QR on its own: M Π = Q R with Q orthogonal, R zero below its rank, the rank
// that of M, for matrices whose rows the factorisation first reduces (repeated rows, rows reading
// the same columns beyond the rank, rows without entries) and for wide and tall ones; and the
// largest singular value against the dense decomposition and a spectrum known in closed form.

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseQR>

#include <gtest/gtest.h>

#include "sketch/dense_svd.h"
#include "sketch/householder_sparse_qr.h"
#include "sketch/sparse_factor.h"
#include "support/sparse_jacobians.h"

namespace cad::sketch {
namespace {

using cad::test::seeded_matrix;
using Eigen::MatrixXd;

Eigen::SparseMatrix<double> sparse(const MatrixXd& m) { return m.sparseView(0.0, 0.0); }

struct Case {
    std::string name;
    MatrixXd m;
};

std::vector<Case> cases() {
    MatrixXd repeated(9, 5);
    repeated.topRows(5) = seeded_matrix(5, 5, 1);
    repeated.bottomRows(4) = repeated.topRows(4);  // same columns read, dependent
    MatrixXd same_columns = MatrixXd::Zero(8, 7);
    same_columns.block(0, 0, 6, 3) = seeded_matrix(6, 2, 2) * seeded_matrix(2, 3, 3);  // six rows of rank two
    same_columns.block(6, 2, 2, 5) = seeded_matrix(2, 5, 4);
    MatrixXd with_empty_rows = MatrixXd::Zero(7, 6);
    with_empty_rows.topRows(4) = seeded_matrix(4, 6, 5);
    return {
        {"repeated rows", repeated},
        {"rows on the same columns beyond their rank", same_columns},
        {"rows without entries", with_empty_rows},
        {"wide", seeded_matrix(4, 9, 6)},
        {"chain", MatrixXd(cad::test::chain_jacobian(6, 9, 7))},
    };
}

TEST(SparseFactor, OrderedQrFactorisesTheMatrix) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const OrderedSparseQr f(sparse(c.m), 1e-10);
        ASSERT_TRUE(f.succeeded());
        EXPECT_EQ(f.rank(), Eigen::FullPivLU<MatrixXd>(c.m).rank());
        const Eigen::Index rows = c.m.rows(), cols = c.m.cols();
        const MatrixXd q = f.apply_q(MatrixXd::Identity(rows, rows));
        EXPECT_LT((q.transpose() * q - MatrixXd::Identity(rows, rows)).norm(), 1e-12);
        EXPECT_LT((f.apply_q_transpose(q) - MatrixXd::Identity(rows, rows)).norm(), 1e-12);
        // R padded to the rows of M, its rows past the rank zero.
        MatrixXd r = MatrixXd::Zero(rows, cols);
        const MatrixXd dense_r(f.matrix_r());
        r.topRows(dense_r.rows()) = dense_r;
        EXPECT_EQ(r.bottomRows(rows - f.rank()).norm(), 0.0);
        MatrixXd permuted(rows, cols);
        for (Eigen::Index k = 0; k < cols; ++k) permuted.col(k) = c.m.col(f.column_of(k));
        EXPECT_LT((q * r - permuted).norm(), 1e-10 * c.m.norm());
    }
}

TEST(SparseFactor, NullColumnsAndSingularValueBoundsOfTheOrderedQr) {
    // The columns of Q past the rank as apply_q gives them; and the singular values on either side
    // of the rank inside the bounds, also where the threshold sets aside columns that are not
    // exactly dependent (a link shrunk to near it) and where it keeps a nearly dependent one.
    std::vector<Case> all = cases();
    MatrixXd shrunk = MatrixXd(cad::test::chain_jacobian(8, 4, 9));
    shrunk.middleCols(18, 6) *= 1e-9;
    all.push_back({"a link shrunk below the threshold", shrunk});
    MatrixXd near = seeded_matrix(10, 6, 10);
    near.col(5) = near.col(4) + 1e-8 * near.col(3);
    all.push_back({"a column nearly repeating another", near});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        const OrderedSparseQr f(sparse(c.m), 1e-7 * std::max(1.0, c.m.norm()));
        const Eigen::Index rows = c.m.rows(), r = f.rank();
        MatrixXd past = MatrixXd::Zero(rows, rows - r);
        past.bottomRows(rows - r).setIdentity();
        EXPECT_LT((MatrixXd(f.null_columns()) - f.apply_q(past)).norm(), 1e-14);
        const Eigen::VectorXd sigma = Eigen::JacobiSVD<MatrixXd>(c.m).singularValues();
        if (r < sigma.size()) {
            EXPECT_LE(sigma[r], f.dropped_norm() * (1 + 1e-12) + 1e-15);
        }
        if (r > 0) {
            EXPECT_GE(sigma[r - 1] * (1 + 1e-12), f.kept_singular_value_bound());
        }
    }
}

// The Householder factorisation takes its pivot rows from the pattern, so the order of the rows
// changes neither the columns it sets aside nor R beyond the sign of its rows: the same as
// Eigen's factorisation in the same column order, and the same again with the rows reversed or
// shuffled. Q R gives back the matrix.
TEST(SparseFactor, HouseholderQrDoesNotDependOnTheRowOrder) {
    MatrixXd repeated_columns = seeded_matrix(12, 9, 21);
    repeated_columns.col(2) = repeated_columns.col(0);
    repeated_columns.col(5) = 2.0 * repeated_columns.col(1) - repeated_columns.col(3);
    repeated_columns.col(8).setZero();
    MatrixXd wide = seeded_matrix(5, 9, 22);
    wide.col(0) = wide.col(7) + wide.col(8);
    const std::vector<std::pair<std::string, Eigen::SparseMatrix<double>>> matrices = {
        {"chain leaving a turn at every link", cad::test::chain_jacobian(40, 5, 3)},
        {"chain of full links", cad::test::chain_jacobian(12, 6, 4)},
        {"repeated and empty columns", sparse(repeated_columns)},
        {"wide", sparse(wide)},
    };
    for (const auto& [name, m] : matrices) {
        SCOPED_TRACE(name);
        Eigen::SparseMatrix<double> a = m;
        a.makeCompressed();
        const Eigen::Index rows = a.rows(), cols = a.cols();
        std::vector<int> order(static_cast<std::size_t>(cols));
        for (int k = 0; k < static_cast<int>(cols); ++k) order[static_cast<std::size_t>(k)] = k;
        Eigen::SparseQR<Eigen::SparseMatrix<double>, Eigen::NaturalOrdering<int>> eigen;
        eigen.setPivotThreshold(1e-9);
        eigen.compute(a);
        ASSERT_EQ(eigen.info(), Eigen::Success);
        const MatrixXd eigen_r(eigen.matrixR());
        // Reversed, and a fixed shuffle (each row i goes to 7 i mod rows, a permutation when
        // rows is not a multiple of 7).
        std::vector<std::vector<int>> row_orders(3, std::vector<int>(static_cast<std::size_t>(rows)));
        for (int i = 0; i < static_cast<int>(rows); ++i) {
            row_orders[0][static_cast<std::size_t>(i)] = i;
            row_orders[1][static_cast<std::size_t>(i)] = static_cast<int>(rows) - 1 - i;
            row_orders[2][static_cast<std::size_t>(i)] = static_cast<int>((7 * i) % rows);
        }
        ASSERT_NE(rows % 7, 0);
        for (const std::vector<int>& to : row_orders) {
            Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> p(rows);
            for (Eigen::Index i = 0; i < rows; ++i) p.indices()[i] = to[static_cast<std::size_t>(i)];
            Eigen::SparseMatrix<double> b = p * a;
            b.makeCompressed();
            const HouseholderSparseQr f(b, order, 1e-9);
            EXPECT_EQ(f.rank(), eigen.rank());
            for (Eigen::Index k = 0; k < cols; ++k) EXPECT_EQ(f.column_of(k), eigen.colsPermutation().indices()[k]);
            const MatrixXd r(f.matrix_r());
            for (Eigen::Index i = 0; i < f.rank(); ++i) {
                const double sign = (r(i, i) < 0) == (eigen_r(i, i) < 0) ? 1.0 : -1.0;
                EXPECT_LT((r.row(i).head(cols) - sign * eigen_r.row(i).head(cols)).norm(), 1e-12 * a.norm());
            }
            EXPECT_EQ(r.bottomRows(rows - f.rank()).norm(), 0.0);
            const MatrixXd q = f.apply_q(MatrixXd::Identity(rows, rows));
            EXPECT_LT((q.transpose() * q - MatrixXd::Identity(rows, rows)).norm(), 1e-12);
            EXPECT_LT((f.apply_q_transpose(q) - MatrixXd::Identity(rows, rows)).norm(), 1e-12);
            MatrixXd permuted(rows, cols);
            for (Eigen::Index k = 0; k < cols; ++k) permuted.col(k) = MatrixXd(b).col(f.column_of(k));
            EXPECT_LT((q * r - permuted).norm(), 1e-10 * a.norm());
        }
    }
}

TEST(SparseFactor, LargestSingularValueMatchesTheDecomposition) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const double want = Eigen::JacobiSVD<MatrixXd>(c.m).singularValues()[0];
        EXPECT_NEAR(largest_singular_value(sparse(c.m)), want, 1e-12 * want);
    }
}

// Differences of neighbours along a line of n values: singular values 2 sin(kπ / 2n), bunched
// towards the largest, 2 cos(π / 2n), where Krylov steps converge slowest. The estimate still
// reaches the last digits.
TEST(SparseFactor, LargestSingularValueOfBunchedSpectra) {
    for (const Eigen::Index n : {70, 400}) {
        SCOPED_TRACE(n);
        std::vector<Eigen::Triplet<double>> entries;
        for (Eigen::Index i = 0; i + 1 < n; ++i) {
            entries.emplace_back(i, i, -1.0);
            entries.emplace_back(i, i + 1, 1.0);
        }
        Eigen::SparseMatrix<double> d(n - 1, n);
        d.setFromTriplets(entries.begin(), entries.end());
        const double want = 2 * std::cos(std::numbers::pi / (2 * static_cast<double>(n)));
        EXPECT_NEAR(largest_singular_value(d), want, 1e-13 * want);
    }
}

}  // namespace
}  // namespace cad::sketch
