// The shared pieces of the rank analysis (sketch/rank_blocks.h) and its dense forms, which
// decompose the whole matrix: its row rank with the left null basis that names dependent rows,
// and the weights of its null space on blocks of columns.

#include "sketch/rank_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>

#include "sketch/dense_svd.h"
#include "sketch/union_find.h"

namespace cad::sketch {

namespace rank_detail {

// Blocks up to this many columns take the dense decomposition.
constexpr Eigen::Index kDenseBlockColumns = 64;

double nan_ignoring_max_abs(const Eigen::VectorXd& v) {
    double best = 0.0;
    for (Eigen::Index i = 0; i < v.size(); ++i)
        if (!std::isnan(v[i])) best = std::max(best, std::abs(v[i]));
    return best;
}

Eigen::VectorXd singular_values(const Eigen::MatrixXd& m) {
    if (m.size() == 0) return Eigen::VectorXd();  // the decomposition wants at least one entry
    return Eigen::BDCSVD<Eigen::MatrixXd>(m).singularValues();
}

std::size_t count_above(const Eigen::VectorXd& sigma, double thr) {
    std::size_t n = 0;
    for (Eigen::Index k = 0; k < sigma.size(); ++k)
        if (sigma[k] > thr) ++n;
    return n;
}

// The left null basis of R, whose singular values are sigma: the left vectors of the values at
// most thr, then the completion from unit vectors when U has fewer columns than R has rows.
std::vector<Eigen::VectorXd> left_null_basis(const Eigen::MatrixXd& R, const Eigen::VectorXd& sigma, double thr) {
    const auto total = static_cast<std::size_t>(R.rows());
    std::vector<Eigen::VectorXd> basis;
    Eigen::BDCSVD<Eigen::MatrixXd> svd(R, Eigen::ComputeThinU);
    const Eigen::MatrixXd& U = svd.matrixU();
    if (U.cols() == 0) return basis;
    for (Eigen::Index k = 0; k < sigma.size() && k < U.cols(); ++k)
        if (sigma[k] <= thr) basis.push_back(U.col(k));
    if (static_cast<std::size_t>(U.cols()) < total) {
        std::vector<Eigen::VectorXd> X;
        for (Eigen::Index k = 0; k < U.cols(); ++k) X.push_back(U.col(k));
        for (std::size_t idx = 0; idx < total && X.size() < total; ++idx) {
            Eigen::VectorXd v = Eigen::VectorXd::Unit(static_cast<Eigen::Index>(total), static_cast<Eigen::Index>(idx));
            for (const Eigen::VectorXd& p : X) v -= p.dot(v) * p;
            if (v.norm() > 1e-8) {
                v.normalize();
                X.push_back(v);
                basis.push_back(v);
            }
        }
    }
    return basis;
}

// M padded with zero rows to at least a square, so that the decomposition yields one singular
// value per column and every null direction.
Eigen::MatrixXd padded(const Eigen::MatrixXd& rows) {
    const Eigen::Index c = rows.rows(), n = rows.cols();
    Eigen::MatrixXd M = Eigen::MatrixXd::Zero(std::max(c, n), n);
    M.topRows(c) = rows;
    return M;
}

// Squared weight of the columns of an orthonormal null basis (as columns of V) on each block.
std::vector<double> block_weights(const Eigen::MatrixXd& V, const std::vector<Eigen::Index>& null_dirs,
                                  const std::vector<ColumnBlock>& blocks) {
    std::vector<double> out;
    out.reserve(blocks.size());
    for (const ColumnBlock& b : blocks) {
        double s = 0.0;
        for (Eigen::Index k : null_dirs)
            for (std::size_t q = 0; q < b.count; ++q) {
                const double v = V(static_cast<Eigen::Index>(b.first + q), k);
                s += v * v;
            }
        out.push_back(s);
    }
    return out;
}

// ---- independent blocks -------------------------------------------------------------------

// The blocks of m in the order of their first column; rows without entries come last, one block
// each, with no columns.
std::vector<Block> independent_blocks(const SparseJacobian& m) {
    const Eigen::Index rows = m.rows(), cols = m.cols();
    std::vector<Eigen::Index> parent(static_cast<std::size_t>(cols));
    std::iota(parent.begin(), parent.end(), Eigen::Index{0});
    std::vector<Eigen::Index> row_col(static_cast<std::size_t>(rows), -1);  // a column each row reads
    for (Eigen::Index c = 0; c < cols; ++c)
        for (SparseJacobian::InnerIterator it(m, c); it; ++it) {
            Eigen::Index& first = row_col[static_cast<std::size_t>(it.row())];
            if (first < 0) first = c;
            else {
                const Eigen::Index a = find_root(parent, first), b = find_root(parent, c);
                if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
            }
        }
    std::vector<Block> blocks;
    std::vector<Eigen::Index> block_of(static_cast<std::size_t>(cols), -1);
    for (Eigen::Index c = 0; c < cols; ++c) {
        const Eigen::Index r = find_root(parent, c);
        Eigen::Index& b = block_of[static_cast<std::size_t>(r)];
        if (b < 0) {
            b = static_cast<Eigen::Index>(blocks.size());
            blocks.emplace_back();
        }
        blocks[static_cast<std::size_t>(b)].cols.push_back(c);
    }
    std::vector<Block> empty_rows;
    for (Eigen::Index r = 0; r < rows; ++r) {
        const Eigen::Index c = row_col[static_cast<std::size_t>(r)];
        if (c < 0) empty_rows.push_back({{r}, {}});
        else
            blocks[static_cast<std::size_t>(block_of[static_cast<std::size_t>(find_root(parent, c))])].rows.push_back(
                r);
    }
    blocks.insert(blocks.end(), empty_rows.begin(), empty_rows.end());
    return blocks;
}

SparseJacobian sparse_block(const SparseJacobian& m, const Block& b) {
    std::vector<Eigen::Index> local_row(static_cast<std::size_t>(m.rows()), -1);
    for (std::size_t i = 0; i < b.rows.size(); ++i)
        local_row[static_cast<std::size_t>(b.rows[i])] = static_cast<Eigen::Index>(i);
    std::vector<Eigen::Triplet<double>> entries;
    for (std::size_t j = 0; j < b.cols.size(); ++j)
        for (SparseJacobian::InnerIterator it(m, b.cols[j]); it; ++it)
            entries.emplace_back(local_row[static_cast<std::size_t>(it.row())], static_cast<Eigen::Index>(j),
                                 it.value());
    SparseJacobian out(static_cast<Eigen::Index>(b.rows.size()), static_cast<Eigen::Index>(b.cols.size()));
    out.setFromTriplets(entries.begin(), entries.end());
    return out;
}

// What one block contributes: its singular values when dense, else its sparse form and bounds
// on its largest singular value (the value itself is found only when a decision needs it).

// The parts of every block; `pad` pads dense blocks to at least a square. The sparse blocks'
// parts do not depend on the padding, so they are taken from `other` when it is given.
std::vector<BlockPart> block_parts(const SparseJacobian& m, const std::vector<Block>& blocks, bool pad,
                                   const std::vector<BlockPart>* other) {
    std::vector<BlockPart> parts(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        BlockPart& p = parts[i];
        if (other && !(*other)[i].dense) {
            p = (*other)[i];
            continue;
        }
        p.sparse = sparse_block(m, blocks[i]);
        p.sparse.makeCompressed();
        // Non-finite numbers take the dense decomposition, which says how far they spoil it.
        const bool finite = Eigen::Map<const Eigen::VectorXd>(p.sparse.valuePtr(), p.sparse.nonZeros()).allFinite();
        p.dense = p.sparse.cols() <= kDenseBlockColumns || !finite;
        if (p.dense) {
            p.matrix = pad ? padded(Eigen::MatrixXd(p.sparse)) : Eigen::MatrixXd(p.sparse);
            p.sigma = singular_values(p.matrix);
            p.largest = nan_ignoring_max_abs(p.sigma);
            p.lower = p.upper = p.largest;
        } else {
            // Widened by far more than their rounding.
            const SingularValueBounds bounds = singular_value_bounds(p.sparse);
            p.lower = bounds.lower * (1.0 - 1e-12);
            p.upper = bounds.upper * (1.0 + 1e-12);
        }
    }
    return parts;
}

// N = [X; I] (rows in the factorised column order) has NᵀN = I + XᵀX, whose eigenvalues are at
// least 1, so with L Lᵀ = I + XᵀX the columns of N L⁻ᵀ span the same space and are orthonormal to
// within about ε κ(N)² = ε (1 + ‖X‖²). One more such pass on that nearly orthonormal basis brings
// it to rounding, as long as the first left it well conditioned. Which columns a threshold
// factorisation sets aside varies with the order of the components, and with it ‖X‖ (from below
// one to ten thousand on one linkage), so the second pass is taken whenever the first may have
// lost more than rounding. Both cost less than a Householder orthonormalisation of N; an X too
// large for them is left to it.
constexpr double kOnePassLimit = 1e2;   // on ‖X‖_F²: one pass loses at most about 1e-14
constexpr double kTwoPassLimit = 1e10;  // the first pass leaves ZᵀZ within about 1e-5 of I

// Zᵀ ← L⁻¹ Zᵀ with L Lᵀ = Zᵀ Z (given as `gram`); false when the Gram matrix does not factorise.
bool orthonormalise_rows(const Eigen::MatrixXd& gram, Eigen::MatrixXd& zt) {
    const Eigen::LLT<Eigen::MatrixXd> llt(gram);
    if (llt.info() != Eigen::Success) return false;
    llt.matrixL().solveInPlace(zt);
    return true;
}

std::optional<Eigen::MatrixXd> cholesky_null_basis(const Eigen::MatrixXd& X, const OrderedSparseQr& f) {
    const Eigen::Index r = X.rows(), d = X.cols(), nc = r + d;
    if (d == 0) return Eigen::MatrixXd(nc, 0);
    const double size = X.squaredNorm();
    if (!(size <= kTwoPassLimit)) return std::nullopt;  // NaN goes the careful way too
    Eigen::MatrixXd gram = Eigen::MatrixXd::Identity(d, d);
    gram.selfadjointView<Eigen::Lower>().rankUpdate(X.transpose());
    // Zᵀ = L⁻¹ Nᵀ = [L⁻¹ Xᵀ, L⁻¹].
    Eigen::MatrixXd zt(d, nc);
    zt.leftCols(r) = X.transpose();
    zt.rightCols(d).setIdentity();
    if (!orthonormalise_rows(gram, zt)) return std::nullopt;
    if (size > kOnePassLimit) {
        gram.setZero();
        gram.selfadjointView<Eigen::Lower>().rankUpdate(zt);
        if (!orthonormalise_rows(gram, zt)) return std::nullopt;
    }
    Eigen::MatrixXd Z(nc, d);
    for (Eigen::Index k = 0; k < nc; ++k) Z.row(f.column_of(k)) = zt.col(k).transpose();
    return Z;
}

}  // namespace rank_detail

using namespace rank_detail;

double rank_tolerance(double scale, double length_floor) {
    return std::max(10.0 * std::pow(kMachineEpsilon * scale / length_floor, 2.0 / 3.0), 1e-9);
}

RowRank row_rank(const Eigen::MatrixXd& R, double tolerance, bool want_left_null_basis) {
    RowRank out;
    // The singular values decide the rank; the left vectors are needed only to name dependent
    // rows, so they are computed only then.
    const Eigen::VectorXd sigma = singular_values(R);
    const double thr = nan_ignoring_max_abs(sigma) * tolerance;
    out.rank = count_above(sigma, thr);
    if (out.rank >= static_cast<std::size_t>(R.rows()) || !want_left_null_basis) return out;
    out.left_null_basis = left_null_basis(R, sigma, thr);
    return out;
}

std::vector<std::size_t> dependent_rows(const std::vector<Eigen::VectorXd>& basis, std::size_t limit) {
    std::vector<std::size_t> out;
    for (const Eigen::VectorXd& w : basis) {
        const double S = nan_ignoring_max_abs(w);
        if (!(S > 0.0)) continue;
        const std::size_t len = std::min(limit, static_cast<std::size_t>(w.size()));
        for (std::size_t i = 0; i < len; ++i)
            if (std::abs(w[static_cast<Eigen::Index>(i)]) >= 0.5 * S &&
                std::find(out.begin(), out.end(), i) == out.end())
                out.push_back(i);
    }
    return out;
}

std::vector<double> null_space_weights(const Eigen::MatrixXd& rows, double tolerance,
                                       const std::vector<ColumnBlock>& blocks) {
    const Eigen::MatrixXd M = padded(rows);
    Eigen::BDCSVD<Eigen::MatrixXd> svd(M, Eigen::ComputeThinV);
    const Eigen::VectorXd sigma = svd.singularValues();
    const Eigen::MatrixXd& V = svd.matrixV();
    if (V.cols() == 0) return {};
    const double thr = nan_ignoring_max_abs(sigma) * tolerance;
    std::vector<Eigen::Index> null_dirs;
    for (Eigen::Index k = 0; k < sigma.size(); ++k)
        if (sigma[k] <= thr) null_dirs.push_back(k);
    return block_weights(V, null_dirs, blocks);
}
}  // namespace cad::sketch
