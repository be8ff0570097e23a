#pragma once
// The pieces of the rank analysis (sketch/rank_analysis.h) that its dense forms and its sparse
// analysis share: the dense decomposition of small matrices, the independent blocks of a sparse
// matrix with the part each block contributes, and the orthonormal null basis made from a
// threshold factorisation. Only the rank analysis' own units (and their tests) include it; they
// are two so that neither compiles for long.

#include <cstddef>
#include <optional>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/SparseCore>

#include "sketch/rank_analysis.h"
#include "sketch/sparse_factor.h"

namespace cad::sketch::rank_detail {

using SparseJacobian = Eigen::SparseMatrix<double>;

// Up to this many columns a sparse block that the threshold factorisation finds rank deficient
// has its rank and null space checked by the singular values (a decomposition of a few tenths of
// a second at most); a larger one keeps the factorisation's decision.
constexpr Eigen::Index kCheckedBlockColumns = 600;
// A sparse block whose null space has at most this many directions gets its orthonormal basis
// when only bounds on its weights are asked for: the basis costs little more than the bounds.
constexpr Eigen::Index kBoundedNullDirections = 32;
// How far a bound must clear the limit to decide: far more than the rounding of either.
constexpr double kBoundMargin = 4.0;

// The largest magnitude of v, its NaN entries left out.
double nan_ignoring_max_abs(const Eigen::VectorXd& v);
// The singular values of m (none for an empty matrix).
Eigen::VectorXd singular_values(const Eigen::MatrixXd& m);
// How many of sigma exceed thr.
std::size_t count_above(const Eigen::VectorXd& sigma, double thr);
// The left null basis of R, whose singular values are sigma: the left vectors of the values at
// most thr, then the completion from unit vectors when U has fewer columns than R has rows.
std::vector<Eigen::VectorXd> left_null_basis(const Eigen::MatrixXd& R, const Eigen::VectorXd& sigma, double thr);
// M padded with zero rows to at least a square, so that the decomposition yields one singular
// value per column and every null direction.
Eigen::MatrixXd padded(const Eigen::MatrixXd& rows);

struct Block {
    std::vector<Eigen::Index> rows;  // ascending
    std::vector<Eigen::Index> cols;  // ascending
};

// The blocks of m in the order of their first column; rows without entries come last, one block
// each, with no columns.
std::vector<Block> independent_blocks(const SparseJacobian& m);

// What one block contributes: its singular values when dense, else its sparse form and bounds
// on its largest singular value (the value itself is found only when a decision needs it).
struct BlockPart {
    bool dense = true;
    Eigen::MatrixXd matrix;
    Eigen::VectorXd sigma;
    SparseJacobian sparse;
    double largest = 0.0;  // dense blocks
    double lower = 0.0, upper = 0.0;
};

// The parts of every block; `pad` pads dense blocks to at least a square. The sparse blocks'
// parts do not depend on the padding, so they are taken from `other` when it is given.
std::vector<BlockPart> block_parts(const SparseJacobian& m, const std::vector<Block>& blocks, bool pad,
                                   const std::vector<BlockPart>* other);

// An orthonormal basis of the null space [X; I] of a threshold factorisation, in the matrix's own
// column order; none when X is too large for the Cholesky passes to keep it orthonormal.
std::optional<Eigen::MatrixXd> cholesky_null_basis(const Eigen::MatrixXd& X, const OrderedSparseQr& f);

// `count` orthonormal vectors near the null space of `a` (whose rows are independent): random
// vectors from a fixed seed with their row-space part taken off through the normal equations,
// each column that many rows read split into copies first so that those stay sparse; none when
// they do not factorise. The vectors live in this thread's workspace, valid until its next call.
struct NullVectors {
    const Eigen::MatrixXd& vectors;
    double residual;  // ‖a V‖, how far they lie from the null space
};
std::optional<NullVectors> projected_null_vectors(const SparseJacobian& a, Eigen::Index count);

}  // namespace cad::sketch::rank_detail
