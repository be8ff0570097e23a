// The rank analysis over plain matrices (see sketch/rank_analysis.h). The dense forms decompose
// the whole matrix. The sparse forms split it into independent blocks (columns joined by the
// rows that read them): the singular values of the whole are those of the blocks, its left and
// right null spaces the sums of theirs. A small block gets the dense decomposition; a large one
// a sparse rank-revealing QR with a fill-reducing column order, its largest singular value by
// Lanczos steps, and the dense decomposition only when its rows must be named.

#include "sketch/rank_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>

#include <Eigen/OrderingMethods>
#include <Eigen/SparseQR>

namespace cad::sketch {

namespace {

using SparseJacobian = Eigen::SparseMatrix<double>;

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

struct Block {
    std::vector<Eigen::Index> rows;  // ascending
    std::vector<Eigen::Index> cols;  // ascending
};

Eigen::Index find_root(std::vector<Eigen::Index>& parent, Eigen::Index i) {
    while (parent[static_cast<std::size_t>(i)] != i) {
        parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
        i = parent[static_cast<std::size_t>(i)];
    }
    return i;
}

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

// The largest eigenvalue of the symmetric tridiagonal matrix with diagonal `a` and off-diagonal
// `b`, by bisection on Sturm counts between `below` (known not to exceed it) and the Gershgorin
// bound, down to adjacent doubles.
double largest_tridiagonal_eigenvalue(const std::vector<double>& a, const std::vector<double>& b, double below) {
    const std::size_t k = a.size();
    double above = -std::numeric_limits<double>::infinity(), largest_b = 0.0;
    for (std::size_t i = 0; i < k; ++i) {
        const double radius = (i > 0 ? std::abs(b[i - 1]) : 0.0) + (i + 1 < k ? std::abs(b[i]) : 0.0);
        above = std::max(above, a[i] + radius);
        if (i + 1 < k) largest_b = std::max(largest_b, b[i] * b[i]);
    }
    const double pivot_floor = std::max(largest_b, 1.0) * std::numeric_limits<double>::min();
    // How many eigenvalues lie below mu: the negative pivots of T - mu I.
    auto count_below = [&](double mu) {
        std::size_t negative = 0;
        double d = 1.0;
        for (std::size_t i = 0; i < k; ++i) {
            d = (a[i] - mu) - (i > 0 ? b[i - 1] * b[i - 1] / d : 0.0);
            if (std::abs(d) < pivot_floor) d = -pivot_floor;
            if (d < 0.0) ++negative;
        }
        return negative;
    };
    double lo = std::min(below, above);
    double hi = above * (1.0 + 4.0 * kMachineEpsilon) + std::numeric_limits<double>::min();
    while (true) {
        const double mid = lo + 0.5 * (hi - lo);
        if (!(mid > lo && mid < hi)) return lo;
        (count_below(mid) < k ? lo : hi) = mid;
    }
}

// The largest singular value of a block of finite numbers: the square root of the largest
// eigenvalue of B^T B, by Lanczos steps on it. The largest Ritz value of the tridiagonal matrix
// grows towards that eigenvalue from below; the steps stop once it has stopped growing (by 1e-14
// of itself over eight steps), when the Krylov space closes, or after as many steps as columns.
// A chain of many alike pieces has its top singular values close together, where plain power
// steps creep (a thousand of them still miss the eighth digit); about eighty Lanczos steps reach
// the last digits. Without reorthogonalisation the tridiagonal matrix may repeat converged
// values, which leaves its largest one unchanged.
double lanczos_largest_singular_value(const SparseJacobian& b) {
    if (b.cols() == 0 || b.rows() == 0) return 0.0;
    const Eigen::Index n = b.cols();
    Eigen::VectorXd v(n), previous = Eigen::VectorXd::Zero(n), w(n), bv(b.rows());
    for (Eigen::Index i = 0; i < n; ++i) v[i] = 1.0 + 0.01 * static_cast<double>(i % 7);
    v.normalize();
    std::vector<double> alpha, beta;
    double theta = 0.0;  // the largest Ritz value at the last check
    // The Ritz value is checked every few steps: its bisection costs more than a step.
    constexpr Eigen::Index kCheckEvery = 8;
    for (Eigen::Index k = 0; k < n; ++k) {
        bv.noalias() = b * v;
        w.noalias() = b.transpose() * bv;
        const double a = v.dot(w);
        alpha.push_back(a);
        w -= a * v;
        if (!beta.empty()) w -= beta.back() * previous;
        const double next_beta = w.norm();
        const bool closed = !(next_beta > kMachineEpsilon * std::max(theta, std::abs(a)));
        if (closed || (k + 1) % kCheckEvery == 0 || k + 1 == n) {
            const double now = largest_tridiagonal_eigenvalue(alpha, beta, k == 0 ? a : theta);
            const bool settled = now - theta <= 1e-14 * now;
            theta = now;
            if (!(theta > 0.0)) return 0.0;
            if (closed || settled) break;  // a closed Krylov space makes the value exact
        }
        beta.push_back(next_beta);
        previous = v;
        v = w / next_beta;
    }
    return std::sqrt(theta);
}

// What one block contributes: its singular values when dense, else its sparse form and the
// estimate of its largest singular value.
struct BlockPart {
    bool dense = true;
    Eigen::MatrixXd matrix;
    Eigen::VectorXd sigma;
    SparseJacobian sparse;
    double largest = 0.0;
};

// The parts of every block; `pad` pads dense blocks to at least a square. The sparse blocks'
// estimates do not depend on the padding, so they are taken from `other` when it is given.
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
        } else {
            p.largest = lanczos_largest_singular_value(p.sparse);
        }
    }
    return parts;
}

double largest_of(const std::vector<BlockPart>& parts) {
    double best = 0.0;
    for (const BlockPart& p : parts)
        if (!std::isnan(p.largest)) best = std::max(best, p.largest);
    return best;
}

// A rank-revealing QR of a block in a fill-reducing column order: the minimum degree order of
// the pattern of B^T B. (COLAMD, the factorisation's own choice for rectangular matrices, orders
// these Jacobians badly: a chain of 100 rectangles takes 166 ms against 1 ms in this order.)
//
// Rows that read the same columns are first reduced together by a dense pivoted QR, and the rows
// of its triangle below the threshold are dropped. The sparse factorisation keeps every row it is
// given in its structure, so a dependent row, numerically zero once the rows before it are
// eliminated, still spreads fill into every later column it meets: a chain of 100 components with
// twelve rows (of rank six) to each link took 85 ms that way, against a few with the dependent
// rows dropped first. B = G [B_c; 0] with G orthogonal (the groups' dense factors), then
// P B_c Π = Q_o R with the rows in the order P, so Q = G diag(Pᵀ Q_o, I).
struct OrderedQr {
    struct RowGroup {
        std::vector<Eigen::Index> rows;                  // of the block, ascending
        Eigen::MatrixXd q;                               // rows × rows, orthogonal
        Eigen::Index kept = 0;                           // its first rows in the reduced matrix
        Eigen::Index first_kept = 0, first_dropped = 0;  // their slots
    };
    Eigen::Index rows = 0, cols = 0, reduced_rows = 0;
    std::vector<RowGroup> groups;
    std::vector<int> order;               // column k of the factorised matrix is column order[k] of the block
    std::vector<Eigen::Index> row_order;  // row i of the factorised matrix is reduced row row_order[i]
    Eigen::SparseQR<SparseJacobian, Eigen::NaturalOrdering<int>> qr;
    SparseJacobian empty_r;

    OrderedQr(const SparseJacobian& b, double thr) : rows(b.rows()), cols(b.cols()), empty_r(0, b.cols()) {
        const SparseJacobian reduced = reduce_rows(b, thr);
        if (reduced_rows == 0) return;
        const SparseJacobian normal = SparseJacobian(reduced.transpose()) * reduced;
        Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> perm;
        Eigen::AMDOrdering<int>()(normal, perm);
        const Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> inverse = perm.inverse();
        order.assign(inverse.indices().data(), inverse.indices().data() + inverse.indices().size());
        // The factorisation takes row k as the pivot of column k, so the rows follow the columns:
        // ordered by the first column they read, each pivot row reads its column.
        std::vector<Eigen::Index> leftmost(static_cast<std::size_t>(reduced_rows), cols);
        for (std::size_t k = 0; k < order.size(); ++k)
            for (SparseJacobian::InnerIterator it(reduced, order[k]); it; ++it) {
                Eigen::Index& l = leftmost[static_cast<std::size_t>(it.row())];
                l = std::min(l, static_cast<Eigen::Index>(k));
            }
        row_order.resize(static_cast<std::size_t>(reduced_rows));
        std::iota(row_order.begin(), row_order.end(), Eigen::Index{0});
        std::stable_sort(row_order.begin(), row_order.end(), [&](Eigen::Index a, Eigen::Index b) {
            return leftmost[static_cast<std::size_t>(a)] < leftmost[static_cast<std::size_t>(b)];
        });
        std::vector<Eigen::Index> position(static_cast<std::size_t>(reduced_rows));
        for (std::size_t i = 0; i < row_order.size(); ++i)
            position[static_cast<std::size_t>(row_order[i])] = static_cast<Eigen::Index>(i);
        std::vector<Eigen::Triplet<double>> entries;
        entries.reserve(static_cast<std::size_t>(reduced.nonZeros()));
        for (std::size_t k = 0; k < order.size(); ++k)
            for (SparseJacobian::InnerIterator it(reduced, order[k]); it; ++it)
                entries.emplace_back(position[static_cast<std::size_t>(it.row())], static_cast<Eigen::Index>(k),
                                     it.value());
        SparseJacobian ordered(reduced.rows(), reduced.cols());
        ordered.setFromTriplets(entries.begin(), entries.end());
        ordered.makeCompressed();
        qr.setPivotThreshold(thr);
        qr.compute(ordered);
    }

    SparseJacobian reduce_rows(const SparseJacobian& b, double thr) {
        std::vector<std::vector<Eigen::Index>> pattern(static_cast<std::size_t>(rows));
        for (Eigen::Index c = 0; c < cols; ++c)
            for (SparseJacobian::InnerIterator it(b, c); it; ++it)
                pattern[static_cast<std::size_t>(it.row())].push_back(c);
        std::map<std::vector<Eigen::Index>, std::size_t> group_of;
        for (Eigen::Index r = 0; r < rows; ++r) {
            const auto [at, fresh] = group_of.try_emplace(pattern[static_cast<std::size_t>(r)], groups.size());
            if (fresh) groups.emplace_back();
            groups[at->second].rows.push_back(r);
        }
        std::vector<Eigen::Triplet<double>> entries;
        Eigen::Index dropped = 0;
        std::vector<Eigen::Index> dropped_count(groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            RowGroup& group = groups[g];
            const std::vector<Eigen::Index>& cols_read = pattern[static_cast<std::size_t>(group.rows.front())];
            const auto n = static_cast<Eigen::Index>(group.rows.size());
            const auto c = static_cast<Eigen::Index>(cols_read.size());
            Eigen::MatrixXd a(n, c);
            for (Eigen::Index i = 0; i < n; ++i)
                for (Eigen::Index j = 0; j < c; ++j)
                    a(i, j) = b.coeff(group.rows[static_cast<std::size_t>(i)], cols_read[static_cast<std::size_t>(j)]);
            Eigen::MatrixXd t;
            if (c == 0) {
                group.q = Eigen::MatrixXd::Identity(n, n);
                group.kept = 0;
            } else if (n == 1) {
                group.q = Eigen::MatrixXd::Identity(1, 1);
                group.kept = a.norm() >= thr ? 1 : 0;
                t = a;
            } else {
                const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> f(a);
                group.q = f.householderQ();
                t = group.q.transpose() * a;
                const Eigen::Index diagonal = std::min(n, c);
                while (group.kept < diagonal && std::abs(f.matrixQR()(group.kept, group.kept)) >= thr) ++group.kept;
            }
            group.first_kept = reduced_rows;
            for (Eigen::Index i = 0; i < group.kept; ++i)
                for (Eigen::Index j = 0; j < c; ++j)
                    if (t(i, j) != 0.0)
                        entries.emplace_back(reduced_rows + i, cols_read[static_cast<std::size_t>(j)], t(i, j));
            reduced_rows += group.kept;
            dropped_count[g] = n - group.kept;
            dropped += n - group.kept;
        }
        Eigen::Index next_dropped = reduced_rows;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            groups[g].first_dropped = next_dropped;
            next_dropped += dropped_count[g];
        }
        SparseJacobian reduced(reduced_rows, cols);
        reduced.setFromTriplets(entries.begin(), entries.end());
        reduced.makeCompressed();
        return reduced;
    }

    bool ok() const { return reduced_rows == 0 || qr.info() == Eigen::Success; }
    Eigen::Index rank() const { return reduced_rows == 0 ? 0 : qr.rank(); }
    const SparseJacobian& matrix_r() const { return reduced_rows == 0 ? empty_r : qr.matrixR(); }

    // The block column of column k of R.
    Eigen::Index column_of(Eigen::Index k) const {
        if (reduced_rows == 0) return k;
        return order[static_cast<std::size_t>(qr.colsPermutation().indices()[k])];
    }

    Eigen::MatrixXd apply_q_transpose(const Eigen::MatrixXd& x) const {
        Eigen::MatrixXd z(rows, x.cols());
        for (const RowGroup& g : groups) {
            Eigen::MatrixXd part(static_cast<Eigen::Index>(g.rows.size()), x.cols());
            for (std::size_t i = 0; i < g.rows.size(); ++i) part.row(static_cast<Eigen::Index>(i)) = x.row(g.rows[i]);
            const Eigen::MatrixXd w = g.q.transpose() * part;
            z.middleRows(g.first_kept, g.kept) = w.topRows(g.kept);
            z.middleRows(g.first_dropped, w.rows() - g.kept) = w.bottomRows(w.rows() - g.kept);
        }
        if (reduced_rows > 0) {
            Eigen::MatrixXd top(reduced_rows, x.cols());
            for (Eigen::Index i = 0; i < reduced_rows; ++i) top.row(i) = z.row(row_order[static_cast<std::size_t>(i)]);
            const Eigen::MatrixXd turned = qr.matrixQ().transpose() * top;
            z.topRows(reduced_rows) = turned;
        }
        return z;
    }

    Eigen::MatrixXd apply_q(const Eigen::MatrixXd& z) const {
        Eigen::MatrixXd y = z;
        if (reduced_rows > 0) {
            const Eigen::MatrixXd top = z.topRows(reduced_rows);
            const Eigen::MatrixXd turned = qr.matrixQ() * top;
            for (Eigen::Index i = 0; i < reduced_rows; ++i)
                y.row(row_order[static_cast<std::size_t>(i)]) = turned.row(i);
        }
        Eigen::MatrixXd x(rows, z.cols());
        for (const RowGroup& g : groups) {
            const auto n = static_cast<Eigen::Index>(g.rows.size());
            Eigen::MatrixXd w(n, z.cols());
            w.topRows(g.kept) = y.middleRows(g.first_kept, g.kept);
            w.bottomRows(n - g.kept) = y.middleRows(g.first_dropped, n - g.kept);
            const Eigen::MatrixXd part = g.q * w;
            for (Eigen::Index i = 0; i < n; ++i) x.row(g.rows[static_cast<std::size_t>(i)]) = part.row(i);
        }
        return x;
    }
};

}  // namespace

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

// ---- the sparse analysis --------------------------------------------------------------------

struct SparseRankAnalysis::Work {
    const SparseJacobian& m;
    double tolerance;
    double floor;
    std::vector<Block> blocks;
    // The parts with dense blocks as they are (the rank) and padded (the null space).
    std::optional<std::vector<BlockPart>> plain, padded;
    // The factorisation of each sparse block, with the threshold it was made for.
    std::vector<std::unique_ptr<OrderedQr>> qr;
    std::vector<double> qr_threshold;

    Work(const SparseJacobian& rows, double tol, double threshold_floor)
        : m(rows),
          tolerance(tol),
          floor(threshold_floor),
          blocks(independent_blocks(rows)),
          qr(blocks.size()),
          qr_threshold(blocks.size()) {}

    double threshold(const std::vector<BlockPart>& of) const { return std::max(largest_of(of) * tolerance, floor); }

    const std::vector<BlockPart>& parts(bool pad) {
        std::optional<std::vector<BlockPart>>& mine = pad ? padded : plain;
        const std::optional<std::vector<BlockPart>>& theirs = pad ? plain : padded;
        if (!mine) mine = block_parts(m, blocks, pad, theirs ? &*theirs : nullptr);
        return *mine;
    }

    std::optional<Eigen::MatrixXd> null_basis(std::size_t i, double thr);

    const OrderedQr& factorisation(std::size_t i, const SparseJacobian& block, double thr) {
        if (!qr[i] || qr_threshold[i] != thr) {
            qr[i] = std::make_unique<OrderedQr>(block, thr);
            qr_threshold[i] = thr;
        }
        return *qr[i];
    }
};

SparseRankAnalysis::SparseRankAnalysis(const Eigen::SparseMatrix<double>& rows, double tolerance,
                                       double threshold_floor)
    : work_(std::make_unique<Work>(rows, tolerance, threshold_floor)) {}

SparseRankAnalysis::~SparseRankAnalysis() = default;

RowRank SparseRankAnalysis::row_rank(bool want_left_null_basis) {
    Work& w = *work_;
    const SparseJacobian& R = w.m;
    const std::vector<Block>& blocks = w.blocks;
    const std::vector<BlockPart>& parts = w.parts(false);
    RowRank out;
    const double thr = w.threshold(parts);
    std::vector<std::size_t> ranks(blocks.size(), 0);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const BlockPart& p = parts[i];
        if (p.dense) {
            ranks[i] = count_above(p.sigma, thr);
        } else {
            const OrderedQr& f = w.factorisation(i, p.sparse, thr);
            ranks[i] = f.ok() ? static_cast<std::size_t>(f.rank()) : 0;
        }
        out.rank += ranks[i];
    }
    if (out.rank >= static_cast<std::size_t>(R.rows()) || !want_left_null_basis) return out;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        if (ranks[i] >= b.rows.size()) continue;
        if (b.cols.empty()) {
            // A row that reads no variable is a dependence by itself.
            out.left_null_basis.push_back(Eigen::VectorXd::Unit(R.rows(), b.rows.front()));
            continue;
        }
        const Eigen::MatrixXd dense = parts[i].dense ? parts[i].matrix : Eigen::MatrixXd(parts[i].sparse);
        const Eigen::VectorXd sigma = parts[i].dense ? parts[i].sigma : singular_values(dense);
        for (const Eigen::VectorXd& v : left_null_basis(dense, sigma, thr)) {
            Eigen::VectorXd full = Eigen::VectorXd::Zero(R.rows());
            for (std::size_t k = 0; k < b.rows.size(); ++k) full[b.rows[k]] = v[static_cast<Eigen::Index>(k)];
            out.left_null_basis.push_back(std::move(full));
        }
    }
    return out;
}

// An orthonormal basis of the null space of block i (of the padded parts), one column per
// direction; none when its decomposition fails.
std::optional<Eigen::MatrixXd> SparseRankAnalysis::Work::null_basis(std::size_t i, double thr) {
    const Block& b = blocks[i];
    const BlockPart& p = parts(true)[i];
    const auto nc = static_cast<Eigen::Index>(b.cols.size());
    Eigen::MatrixXd Z;
    if (p.dense) {
        Eigen::BDCSVD<Eigen::MatrixXd> svd(p.matrix, Eigen::ComputeThinV);
        if (svd.matrixV().cols() == 0) return std::nullopt;
        std::vector<Eigen::Index> dirs;
        for (Eigen::Index k = 0; k < p.sigma.size(); ++k)
            if (p.sigma[k] <= thr) dirs.push_back(k);
        Z.resize(nc, static_cast<Eigen::Index>(dirs.size()));
        for (std::size_t k = 0; k < dirs.size(); ++k) Z.col(static_cast<Eigen::Index>(k)) = svd.matrixV().col(dirs[k]);
        return Z;
    }
    const OrderedQr& f = factorisation(i, p.sparse, thr);
    if (!f.ok()) return std::nullopt;
    const Eigen::Index r = f.rank(), d = nc - r;
    // R = [R11 R12; 0 0] in the column order of the factorisation: the null space is
    // spanned by P [-R11^-1 R12; I].
    const SparseJacobian R = f.matrix_r();
    const SparseJacobian R11 = R.topLeftCorner(r, r);
    const Eigen::MatrixXd R12 = Eigen::MatrixXd(R.topRightCorner(r, d));
    Eigen::MatrixXd N(nc, d);
    N.topRows(r) = -R11.triangularView<Eigen::Upper>().solve(R12);
    N.bottomRows(d).setIdentity();
    Eigen::MatrixXd unpermuted(nc, d);
    for (Eigen::Index k = 0; k < nc; ++k) unpermuted.row(f.column_of(k)) = N.row(k);
    Eigen::HouseholderQR<Eigen::MatrixXd> orth(unpermuted);
    Z = orth.householderQ() * Eigen::MatrixXd::Identity(nc, d);
    return Z;
}

std::vector<double> SparseRankAnalysis::null_space_weights(const std::vector<ColumnBlock>& blocks) {
    Work& w = *work_;
    const SparseJacobian& rows = w.m;
    const std::vector<Block>& parts_of = w.blocks;
    const double thr = w.threshold(w.parts(true));
    // Each column's squared weight in the null space: the diagonal of the projector onto it,
    // which does not depend on the basis chosen.
    Eigen::VectorXd weight = Eigen::VectorXd::Zero(rows.cols());
    for (std::size_t i = 0; i < parts_of.size(); ++i) {
        const Block& b = parts_of[i];
        if (b.cols.empty()) continue;
        const std::optional<Eigen::MatrixXd> Z = w.null_basis(i, thr);
        if (!Z) return {};
        for (Eigen::Index k = 0; k < Z->rows(); ++k)
            weight[b.cols[static_cast<std::size_t>(k)]] = Z->row(k).squaredNorm();
    }
    std::vector<double> out;
    out.reserve(blocks.size());
    for (const ColumnBlock& b : blocks)
        out.push_back(weight.segment(static_cast<Eigen::Index>(b.first), static_cast<Eigen::Index>(b.count)).sum());
    return out;
}

std::vector<Eigen::MatrixXd> SparseRankAnalysis::null_space_projectors(const std::vector<ColumnBlock>& blocks) {
    Work& w = *work_;
    const std::vector<Block>& parts_of = w.blocks;
    const double thr = w.threshold(w.parts(true));
    // The projector is block-diagonal over the independent blocks: two columns of different
    // blocks share no entry. Each column keeps its row of its block's null basis.
    std::vector<std::size_t> block_of(static_cast<std::size_t>(w.m.cols()));
    std::vector<Eigen::Index> local_of(static_cast<std::size_t>(w.m.cols()));
    std::vector<Eigen::MatrixXd> bases(parts_of.size());
    for (std::size_t i = 0; i < parts_of.size(); ++i) {
        const Block& b = parts_of[i];
        if (b.cols.empty()) continue;
        std::optional<Eigen::MatrixXd> Z = w.null_basis(i, thr);
        if (!Z) return {};
        bases[i] = std::move(*Z);
        for (std::size_t k = 0; k < b.cols.size(); ++k) {
            block_of[static_cast<std::size_t>(b.cols[k])] = i;
            local_of[static_cast<std::size_t>(b.cols[k])] = static_cast<Eigen::Index>(k);
        }
    }
    std::vector<Eigen::MatrixXd> out;
    out.reserve(blocks.size());
    for (const ColumnBlock& cb : blocks) {
        const auto count = static_cast<Eigen::Index>(cb.count);
        Eigen::MatrixXd P = Eigen::MatrixXd::Zero(count, count);
        for (Eigen::Index a = 0; a < count; ++a)
            for (Eigen::Index c = 0; c < count; ++c) {
                const auto ga = cb.first + static_cast<std::size_t>(a), gc = cb.first + static_cast<std::size_t>(c);
                if (block_of[ga] != block_of[gc]) continue;
                const Eigen::MatrixXd& Z = bases[block_of[ga]];
                P(a, c) = Z.row(local_of[ga]).dot(Z.row(local_of[gc]));
            }
        out.push_back(std::move(P));
    }
    return out;
}

double SparseRankAnalysis::largest_singular_value() { return largest_of(work_->parts(false)); }

double SparseRankAnalysis::threshold() { return work_->threshold(work_->parts(false)); }

std::vector<Eigen::VectorXd> SparseRankAnalysis::left_null_space() {
    Work& w = *work_;
    const SparseJacobian& R = w.m;
    const std::vector<BlockPart>& parts = w.parts(false);
    const double thr = w.threshold(parts);
    std::vector<Eigen::VectorXd> out;
    for (std::size_t i = 0; i < w.blocks.size(); ++i) {
        const Block& b = w.blocks[i];
        if (b.rows.empty()) continue;
        std::vector<Eigen::VectorXd> local;
        if (b.cols.empty()) {
            local.push_back(Eigen::VectorXd::Ones(1));  // a row that reads no variable
        } else if (parts[i].dense) {
            if (count_above(parts[i].sigma, thr) >= b.rows.size()) continue;
            local = left_null_basis(parts[i].matrix, parts[i].sigma, thr);
        } else {
            // The columns of Q past the rank span the rows' dependences.
            const OrderedQr& f = w.factorisation(i, parts[i].sparse, thr);
            if (!f.ok()) return {};
            const auto m = static_cast<Eigen::Index>(b.rows.size());
            const Eigen::Index r = f.rank();
            if (r >= m) continue;
            Eigen::MatrixXd E = Eigen::MatrixXd::Zero(m, m - r);
            E.bottomRows(m - r).setIdentity();
            const Eigen::MatrixXd N = f.apply_q(E);
            for (Eigen::Index k = 0; k < N.cols(); ++k) local.push_back(N.col(k));
        }
        for (const Eigen::VectorXd& v : local) {
            Eigen::VectorXd full = Eigen::VectorXd::Zero(R.rows());
            for (std::size_t k = 0; k < b.rows.size(); ++k) full[b.rows[k]] = v[static_cast<Eigen::Index>(k)];
            out.push_back(std::move(full));
        }
    }
    return out;
}

RowRank row_rank(const SparseJacobian& R, double tolerance, bool want_left_null_basis) {
    return SparseRankAnalysis(R, tolerance).row_rank(want_left_null_basis);
}

double largest_singular_value(const SparseJacobian& m) { return lanczos_largest_singular_value(m); }

// ---- the ordered factorisation on its own -----------------------------------------------------

struct OrderedSparseQr::Impl {
    OrderedQr f;
    Impl(const SparseJacobian& m, double thr) : f(m, thr) {}
};

OrderedSparseQr::OrderedSparseQr(const SparseJacobian& m, double threshold)
    : impl_(std::make_unique<Impl>(m, threshold)) {}
OrderedSparseQr::~OrderedSparseQr() = default;
OrderedSparseQr::OrderedSparseQr(OrderedSparseQr&&) noexcept = default;
OrderedSparseQr& OrderedSparseQr::operator=(OrderedSparseQr&&) noexcept = default;

bool OrderedSparseQr::succeeded() const { return impl_->f.ok(); }
Eigen::Index OrderedSparseQr::rank() const { return impl_->f.rank(); }
const SparseJacobian& OrderedSparseQr::matrix_r() const { return impl_->f.matrix_r(); }
Eigen::Index OrderedSparseQr::column_of(Eigen::Index k) const { return impl_->f.column_of(k); }

Eigen::MatrixXd OrderedSparseQr::apply_q(const Eigen::MatrixXd& x) const { return impl_->f.apply_q(x); }

Eigen::MatrixXd OrderedSparseQr::apply_q_transpose(const Eigen::MatrixXd& x) const {
    return impl_->f.apply_q_transpose(x);
}

std::vector<double> null_space_weights(const SparseJacobian& rows, double tolerance,
                                       const std::vector<ColumnBlock>& blocks) {
    return SparseRankAnalysis(rows, tolerance).null_space_weights(blocks);
}

}  // namespace cad::sketch
