// The rank analysis over plain matrices (see sketch/rank_analysis.h). The dense forms decompose
// the whole matrix. The sparse forms split it into independent blocks (columns joined by the
// rows that read them): the singular values of the whole are those of the blocks, its left and
// right null spaces the sums of theirs. A small block gets the dense decomposition; a large one
// a sparse rank-revealing QR with a fill-reducing column order, its largest singular value by
// Lanczos steps (both in sketch/sparse_factor.h), and the dense decomposition only when its rows
// must be named.

#include "sketch/rank_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>

#include <Eigen/SparseCholesky>

#include "sketch/dense_svd.h"
#include "sketch/union_find.h"

namespace cad::sketch {

namespace {

using SparseJacobian = Eigen::SparseMatrix<double>;

// Blocks up to this many columns take the dense decomposition.
constexpr Eigen::Index kDenseBlockColumns = 64;
// Up to this many columns a sparse block that the threshold factorisation finds rank deficient
// has its rank and null space checked by the singular values (a decomposition of a few tenths of
// a second at most); a larger one keeps the factorisation's decision.
constexpr Eigen::Index kCheckedBlockColumns = 600;
// A sparse block whose null space has at most this many directions gets its orthonormal basis
// when only bounds on its weights are asked for: the basis costs little more than the bounds.
constexpr Eigen::Index kBoundedNullDirections = 32;
// How far a bound must clear the limit to decide: far more than the rounding of either.
constexpr double kBoundMargin = 4.0;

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

// Finding a large block's largest singular value takes many Krylov steps (over 250 on a chain of
// a hundred links, whose top values crowd together), yet the threshold it sets decides nothing
// unless a singular value or a pivot lies between the thresholds of a lower and an upper bound
// of it. So the decisions are first made with the lower bound's threshold and then checked
// against the upper's: when every kept pivot reaches the upper one and no dense singular value
// lies between the two, any threshold between them, the exact one included, makes the very same
// decisions in the very same arithmetic. Only when a check fails is the value found and the
// work redone with its threshold.
struct SparseRankAnalysis::Work {
    const SparseJacobian& m;
    double tolerance;
    double floor;
    std::vector<Block> blocks;
    // The parts with dense blocks as they are (the rank) and padded (the null space).
    std::optional<std::vector<BlockPart>> plain, padded;
    // The largest singular value of each sparse block, once found.
    std::vector<std::optional<double>> sparse_largest;
    // Set once a decision was found to depend on where the exact threshold lies.
    bool exact = false;
    // The factorisation of each sparse block, with the threshold it was made for.
    std::vector<std::unique_ptr<OrderedSparseQr>> qr;
    std::vector<double> qr_threshold;
    // The column order of each sparse block's last factorised pattern.
    std::vector<ColumnOrderMemo> order_memo;

    Work(const SparseJacobian& rows, double tol, double threshold_floor)
        : m(rows),
          tolerance(tol),
          floor(threshold_floor),
          blocks(independent_blocks(rows)),
          sparse_largest(blocks.size()),
          qr(blocks.size()),
          qr_threshold(blocks.size()),
          order_memo(blocks.size()) {}

    double largest(const std::vector<BlockPart>& of, std::size_t i) {
        const BlockPart& p = of[i];
        if (p.dense) return p.largest;
        if (!sparse_largest[i]) sparse_largest[i] = sketch::largest_singular_value(p.sparse);
        return *sparse_largest[i];
    }
    double largest_of(const std::vector<BlockPart>& of) {
        double best = 0.0;
        for (std::size_t i = 0; i < of.size(); ++i)
            if (const double l = largest(of, i); !std::isnan(l)) best = std::max(best, l);
        return best;
    }
    double exact_threshold(const std::vector<BlockPart>& of) { return std::max(largest_of(of) * tolerance, floor); }
    // The thresholds of the lower and the upper bounds.
    std::pair<double, double> band(const std::vector<BlockPart>& of) const {
        double lower = 0.0, upper = 0.0;
        for (const BlockPart& p : of) {
            if (!std::isnan(p.lower)) lower = std::max(lower, p.lower);
            if (!std::isnan(p.upper)) upper = std::max(upper, p.upper);
        }
        return {std::max(lower * tolerance, floor), std::max(upper * tolerance, floor)};
    }
    // The threshold the decisions on `of` are made with.
    double threshold(const std::vector<BlockPart>& of) { return exact ? exact_threshold(of) : band(of).first; }
    // Whether counting these singular values above the threshold gives the same for the exact one.
    bool settles(const std::vector<BlockPart>& of, const Eigen::VectorXd& sigma) const {
        if (exact) return true;
        const auto [low, high] = band(of);
        for (Eigen::Index k = 0; k < sigma.size(); ++k)
            if (sigma[k] > low && !(sigma[k] > high)) return false;
        return true;
    }
    // Whether the factorisation keeps the same pivots at the exact threshold: each one it
    // dropped lies below the lower threshold already.
    bool settles(const std::vector<BlockPart>& of, const OrderedSparseQr& f) const {
        return exact || !f.succeeded() || f.smallest_kept_pivot() >= band(of).second;
    }

    const std::vector<BlockPart>& parts(bool pad) {
        std::optional<std::vector<BlockPart>>& mine = pad ? padded : plain;
        const std::optional<std::vector<BlockPart>>& theirs = pad ? plain : padded;
        if (!mine) mine = block_parts(m, blocks, pad, theirs ? &*theirs : nullptr);
        return *mine;
    }

    std::optional<Eigen::MatrixXd> null_basis(std::size_t i, double thr, bool& settled);

    // Bounds on the null-space weight that the columns of block i put on each column group
    // (the caller's column blocks; `group[c]` names the group of column c, or `groups` for none).
    // Stage 0 bounds from below only, by the null spaces of small neighbourhoods; stage 1 from
    // below too, by a few random vectors of the whole null space; stage 2 by the whole basis the
    // factorisation gives, from both sides. A block whose basis is cheap gives the weights
    // themselves at any stage.
    struct WeightBounds {
        std::vector<std::size_t> groups;   // those with columns in the block
        std::vector<double> lower, upper;  // per entry of groups; upper is +inf when unknown
        bool exact = false;                // lower and upper are the weight
    };
    std::optional<WeightBounds> weight_bounds(std::size_t i, double thr, bool& settled, int stage,
                                              const std::vector<std::size_t>& group, std::size_t groups, double limit);

    // The squared weight of the null space on each column block: the sum over its columns of
    // the diagonal of the projector onto it, which does not depend on the basis chosen. None as
    // for null_bases.
    std::optional<std::vector<double>> weights_of(bool& settled, const std::vector<ColumnBlock>& of) {
        const std::optional<std::vector<Eigen::MatrixXd>> bases = null_bases(settled);
        if (!bases) return std::nullopt;
        Eigen::VectorXd weight = Eigen::VectorXd::Zero(m.cols());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const Block& b = blocks[i];
            for (std::size_t k = 0; k < b.cols.size(); ++k)
                weight[b.cols[k]] = (*bases)[i].row(static_cast<Eigen::Index>(k)).squaredNorm();
        }
        std::vector<double> out;
        out.reserve(of.size());
        for (const ColumnBlock& b : of)
            out.push_back(weight.segment(static_cast<Eigen::Index>(b.first), static_cast<Eigen::Index>(b.count)).sum());
        return out;
    }
    // The null basis of every block (an empty matrix for a block without columns); none when a
    // decomposition fails or a decision did not settle.
    std::optional<std::vector<Eigen::MatrixXd>> null_bases(bool& settled) {
        const double thr = threshold(parts(true));
        std::vector<Eigen::MatrixXd> out(blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (blocks[i].cols.empty()) continue;
            std::optional<Eigen::MatrixXd> z = null_basis(i, thr, settled);
            if (!settled || !z) return std::nullopt;
            out[i] = std::move(*z);
        }
        return out;
    }

    const OrderedSparseQr& factorisation(std::size_t i, const SparseJacobian& block, double thr) {
        // Thresholds a few units apart in the last place (from the padded and the plain parts)
        // mostly make the same decisions; the factorisation says when they do.
        if (!qr[i] || (qr_threshold[i] != thr && !qr[i]->decides_alike(thr))) {
            qr[i] = std::make_unique<OrderedSparseQr>(block, thr, &order_memo[i]);
            qr_threshold[i] = thr;
        }
        return *qr[i];
    }

    // Runs `attempt` (which reports whether its decisions settled) until they did; the second
    // run, with the exact threshold, always settles.
    template <typename Attempt>
    auto settled_run(Attempt&& attempt) {
        bool settled = true;
        auto out = attempt(settled);
        if (settled) return out;
        exact = true;
        return attempt(settled);
    }
};

SparseRankAnalysis::SparseRankAnalysis(const Eigen::SparseMatrix<double>& rows, double tolerance,
                                       double threshold_floor)
    : work_(std::make_unique<Work>(rows, tolerance, threshold_floor)) {}

SparseRankAnalysis::~SparseRankAnalysis() = default;

RowRank SparseRankAnalysis::row_rank(bool want_left_null_basis) {
    Work& w = *work_;
    return w.settled_run([&](bool& settled) {
        const SparseJacobian& R = w.m;
        const std::vector<Block>& blocks = w.blocks;
        const std::vector<BlockPart>& parts = w.parts(false);
        RowRank out;
        const double thr = w.threshold(parts);
        std::vector<std::size_t> ranks(blocks.size(), 0);
        // The singular values of the sparse blocks that the factorisation found short of full row
        // rank, which decide their rank and their dependences.
        std::vector<std::optional<Eigen::VectorXd>> short_sigma(blocks.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const BlockPart& p = parts[i];
            if (p.dense) {
                ranks[i] = count_above(p.sigma, thr);
                settled = settled && w.settles(parts, p.sigma);
            } else {
                const OrderedSparseQr& f = w.factorisation(i, p.sparse, thr);
                ranks[i] = f.succeeded() ? static_cast<std::size_t>(f.rank()) : 0;
                settled = settled && w.settles(parts, f);
                // A threshold factorisation sets a column aside when its remainder falls below
                // the threshold, which can happen to a set of columns whose smallest singular
                // value still lies above it (a chain whose links are scaled far apart): short of
                // full row rank, the singular values decide, as they do for a dense block.
                if (f.succeeded() && ranks[i] < blocks[i].rows.size() && p.sparse.cols() <= kCheckedBlockColumns) {
                    short_sigma[i] = singular_values(Eigen::MatrixXd(p.sparse));
                    ranks[i] = count_above(*short_sigma[i], thr);
                    settled = settled && w.settles(parts, *short_sigma[i]);
                }
            }
            out.rank += ranks[i];
        }
        if (!settled || out.rank >= static_cast<std::size_t>(R.rows()) || !want_left_null_basis) return out;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const Block& b = blocks[i];
            if (ranks[i] >= b.rows.size()) continue;
            if (b.cols.empty()) {
                // A row that reads no variable is a dependence by itself.
                out.left_null_basis.push_back(Eigen::VectorXd::Unit(R.rows(), b.rows.front()));
                continue;
            }
            const Eigen::MatrixXd dense = parts[i].dense ? parts[i].matrix : Eigen::MatrixXd(parts[i].sparse);
            const Eigen::VectorXd sigma =
                parts[i].dense ? parts[i].sigma : short_sigma[i].value_or(singular_values(dense));
            settled = settled && w.settles(parts, sigma);
            for (const Eigen::VectorXd& v : left_null_basis(dense, sigma, thr)) {
                Eigen::VectorXd full = Eigen::VectorXd::Zero(R.rows());
                for (std::size_t k = 0; k < b.rows.size(); ++k) full[b.rows[k]] = v[static_cast<Eigen::Index>(k)];
                out.left_null_basis.push_back(std::move(full));
            }
        }
        return out;
    });
}

// An orthonormal basis of the null space of block i (of the padded parts), one column per
// direction; none when its decomposition fails. Clears `settled` when a decision made with thr
// could differ at the exact threshold.
std::optional<Eigen::MatrixXd> SparseRankAnalysis::Work::null_basis(std::size_t i, double thr, bool& settled) {
    const Block& b = blocks[i];
    const std::vector<BlockPart>& of = parts(true);
    const BlockPart& p = of[i];
    const auto nc = static_cast<Eigen::Index>(b.cols.size());
    // The null basis from the singular vectors of a (padded) dense block.
    const auto from_decomposition = [&](const Eigen::MatrixXd& matrix,
                                        const Eigen::VectorXd& sigma) -> std::optional<Eigen::MatrixXd> {
        settled = settled && settles(of, sigma);
        Eigen::BDCSVD<Eigen::MatrixXd> svd(matrix, Eigen::ComputeThinV);
        if (svd.matrixV().cols() == 0) return std::nullopt;
        std::vector<Eigen::Index> dirs;
        for (Eigen::Index k = 0; k < sigma.size(); ++k)
            if (sigma[k] <= thr) dirs.push_back(k);
        Eigen::MatrixXd Z(nc, static_cast<Eigen::Index>(dirs.size()));
        for (std::size_t k = 0; k < dirs.size(); ++k) Z.col(static_cast<Eigen::Index>(k)) = svd.matrixV().col(dirs[k]);
        return Z;
    };
    if (p.dense) return from_decomposition(p.matrix, p.sigma);
    const OrderedSparseQr& f = factorisation(i, p.sparse, thr);
    settled = settled && settles(of, f);
    if (!f.succeeded()) return std::nullopt;
    // A factorisation that set a column aside may have done so for columns whose smallest
    // singular value lies above the threshold (see row_rank): the singular values decide.
    if (f.rank() < std::min(p.sparse.rows(), p.sparse.cols()) && p.sparse.cols() <= kCheckedBlockColumns) {
        const Eigen::MatrixXd matrix = ::cad::sketch::padded(Eigen::MatrixXd(p.sparse));
        const Eigen::VectorXd sigma = singular_values(matrix);
        if (count_above(sigma, thr) > static_cast<std::size_t>(f.rank())) return from_decomposition(matrix, sigma);
    }
    const Eigen::Index r = f.rank(), d = nc - r;
    // R = [R11 R12; 0 0] in the column order of the factorisation: the null space is
    // spanned by P [-R11^-1 R12; I].
    const SparseJacobian R = f.matrix_r();
    const SparseJacobian R11 = R.topLeftCorner(r, r);
    const Eigen::MatrixXd R12 = Eigen::MatrixXd(R.topRightCorner(r, d));
    const Eigen::MatrixXd X = -R11.triangularView<Eigen::Upper>().solve(R12);
    if (std::optional<Eigen::MatrixXd> fast = cholesky_null_basis(X, f)) return fast;
    Eigen::MatrixXd N(nc, d);
    N.topRows(r) = X;
    N.bottomRows(d).setIdentity();
    Eigen::MatrixXd unpermuted(nc, d);
    for (Eigen::Index k = 0; k < nc; ++k) unpermuted.row(f.column_of(k)) = N.row(k);
    return dense_svd::householder_thin_q(unpermuted);
}

namespace {

// The columns of a block's matrix that share a row with any of `seed`, and theirs, `rings`
// times over, each column taking the whole of its group along; ascending.
std::vector<Eigen::Index> neighbourhood(const SparseJacobian& by_column,
                                        const Eigen::SparseMatrix<double, Eigen::RowMajor>& by_row,
                                        const std::vector<std::vector<Eigen::Index>>& group_columns,
                                        const std::vector<std::size_t>& local_group, std::size_t seed, int rings,
                                        std::vector<char>& taken) {
    std::vector<Eigen::Index> out = group_columns[seed];
    for (Eigen::Index c : out) taken[static_cast<std::size_t>(c)] = 1;
    std::size_t from = 0;
    for (int ring = 0; ring < rings; ++ring) {
        const std::size_t to = out.size();
        for (std::size_t k = from; k < to; ++k)
            for (SparseJacobian::InnerIterator row(by_column, out[k]); row; ++row)
                for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator col(by_row, row.row()); col; ++col) {
                    if (taken[static_cast<std::size_t>(col.col())]) continue;
                    for (Eigen::Index c : group_columns[local_group[static_cast<std::size_t>(col.col())]]) {
                        taken[static_cast<std::size_t>(c)] = 1;
                        out.push_back(c);
                    }
                }
        from = to;
    }
    for (Eigen::Index c : out) taken[static_cast<std::size_t>(c)] = 0;
    std::sort(out.begin(), out.end());
    return out;
}

// The rank of a column-pivoted QR: its pivots above thr.
Eigen::Index local_rank(const Eigen::ColPivHouseholderQR<Eigen::MatrixXd>& qr, double thr) {
    const Eigen::Index n = std::min(qr.matrixR().rows(), qr.matrixR().cols());
    Eigen::Index r = 0;
    while (r < n && std::abs(qr.matrixR()(r, r)) > thr) ++r;
    return r;
}

// Uniform numbers in [-1, 1] from a fixed seed, the same on every platform and run.
class SpreadNumbers {
public:
    double next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0;
    }

private:
    std::uint64_t state_ = 0x5eed;
};

// `count` orthonormal vectors near the null space of `a` (whose rows are independent): random
// vectors with their row-space part taken off through the normal equations, twice over to make
// up for what the first pass leaves. Spread over the whole null space, they weigh every column
// about as the null space does, scaled by count over its dimension; how far they still lie from
// it the caller measures. None when the normal equations do not factorise.
std::optional<Eigen::MatrixXd> projected_null_vectors(const SparseJacobian& a, Eigen::Index count) {
    const SparseJacobian gram = a * a.transpose();
    const Eigen::SimplicialLDLT<SparseJacobian> ldlt(gram);
    if (ldlt.info() != Eigen::Success) return std::nullopt;
    Eigen::MatrixXd v(a.cols(), count);
    SpreadNumbers numbers;
    for (Eigen::Index k = 0; k < count; ++k)
        for (Eigen::Index c = 0; c < a.cols(); ++c) v(c, k) = numbers.next();
    for (int pass = 0; pass < 2; ++pass) {
        const Eigen::MatrixXd y = ldlt.solve(Eigen::MatrixXd(a * v));
        if (ldlt.info() != Eigen::Success || !y.allFinite()) return std::nullopt;
        v -= a.transpose() * y;
    }
    return Eigen::MatrixXd(Eigen::HouseholderQR<Eigen::MatrixXd>(v).householderQ() *
                           Eigen::MatrixXd::Identity(a.cols(), count));
}

}  // namespace

std::optional<SparseRankAnalysis::Work::WeightBounds> SparseRankAnalysis::Work::weight_bounds(
    std::size_t i, double thr, bool& settled, int stage, const std::vector<std::size_t>& group, std::size_t groups,
    double limit) {
    const std::vector<Eigen::Index>& cols = blocks[i].cols;
    const auto nc = static_cast<Eigen::Index>(cols.size());
    WeightBounds out;
    // Each column's group as an index into out.groups, or past them for none.
    std::vector<std::size_t> slot(cols.size());
    {
        std::vector<std::size_t> order;
        for (Eigen::Index c : cols) order.push_back(group[static_cast<std::size_t>(c)]);
        std::vector<std::size_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        if (!sorted.empty() && sorted.back() == groups) sorted.pop_back();
        out.groups = sorted;
        for (std::size_t k = 0; k < cols.size(); ++k)
            slot[k] =
                static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), order[k]) - sorted.begin());
    }
    const std::size_t n_groups = out.groups.size();
    out.lower.assign(n_groups, 0.0);
    out.upper.assign(n_groups, std::numeric_limits<double>::infinity());
    // The squared norm of each basis row, summed per group.
    const auto row_sums = [&](const Eigen::MatrixXd& basis) {
        std::vector<double> sums(n_groups, 0.0);
        for (std::size_t k = 0; k < cols.size(); ++k)
            if (slot[k] < n_groups) sums[slot[k]] += basis.row(static_cast<Eigen::Index>(k)).squaredNorm();
        return sums;
    };
    const auto exact = [&]() -> std::optional<WeightBounds> {
        std::optional<Eigen::MatrixXd> z = null_basis(i, thr, settled);
        if (!z) return std::nullopt;
        out.lower = out.upper = row_sums(*z);
        out.exact = true;
        return out;
    };
    const std::vector<BlockPart>& of = parts(true);
    const BlockPart& p = of[i];
    if (p.dense) return exact();
    const OrderedSparseQr& f = factorisation(i, p.sparse, thr);
    settled = settled && settles(of, f);
    if (!f.succeeded()) return std::nullopt;
    const Eigen::Index r = f.rank(), d = nc - r;
    // A small null space, or one whose rank the singular values decide, takes its basis.
    if (d <= kBoundedNullDirections ||
        (r < std::min(p.sparse.rows(), p.sparse.cols()) && p.sparse.cols() <= kCheckedBlockColumns))
        return exact();

    if (stage == 0) {
        // A vector that moves only the columns of a neighbourhood and keeps every row reading
        // them is a null vector of the whole: the null space of those rows on those columns
        // lies in the whole one, so its weights bound the whole one's from below. Two rings of
        // neighbours hold the local motions of most sketches (a line moved with the arcs at its
        // ends and the ends of the lines beyond them).
        constexpr int kRings = 2;
        constexpr Eigen::Index kLargestNeighbourhood = 96;
        const Eigen::SparseMatrix<double, Eigen::RowMajor> by_row = p.sparse;
        std::vector<std::vector<Eigen::Index>> group_columns(n_groups + cols.size());
        std::vector<std::size_t> local_group(cols.size());
        for (std::size_t k = 0; k < cols.size(); ++k) {
            // A column of no group is a group of its own.
            local_group[k] = slot[k] < n_groups ? slot[k] : n_groups + k;
            group_columns[local_group[k]].push_back(static_cast<Eigen::Index>(k));
        }
        std::vector<char> taken(cols.size(), 0), row_taken(static_cast<std::size_t>(p.sparse.rows()), 0);
        std::vector<Eigen::Index> local_column(cols.size(), -1);
        std::vector<double> sums(n_groups, 0.0);
        for (std::size_t g = 0; g < n_groups; ++g) {
            if (out.lower[g] > limit * kBoundMargin) continue;  // a neighbourhood before settled it
            const std::vector<Eigen::Index> hood =
                neighbourhood(p.sparse, by_row, group_columns, local_group, g, kRings, taken);
            if (static_cast<Eigen::Index>(hood.size()) > kLargestNeighbourhood) continue;
            std::vector<Eigen::Index> rows;
            for (Eigen::Index c : hood)
                for (SparseJacobian::InnerIterator it(p.sparse, c); it; ++it)
                    if (!row_taken[static_cast<std::size_t>(it.row())]) {
                        row_taken[static_cast<std::size_t>(it.row())] = 1;
                        rows.push_back(it.row());
                    }
            for (Eigen::Index row : rows) row_taken[static_cast<std::size_t>(row)] = 0;
            const auto h = static_cast<Eigen::Index>(hood.size());
            for (Eigen::Index k = 0; k < h; ++k) local_column[static_cast<std::size_t>(hood[k])] = k;
            Eigen::MatrixXd local = Eigen::MatrixXd::Zero(std::max(static_cast<Eigen::Index>(rows.size()), h), h);
            for (std::size_t q = 0; q < rows.size(); ++q)
                for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator it(by_row, rows[q]); it; ++it)
                    if (const Eigen::Index k = local_column[static_cast<std::size_t>(it.col())]; k >= 0)
                        local(static_cast<Eigen::Index>(q), k) = it.value();
            for (Eigen::Index c : hood) local_column[static_cast<std::size_t>(c)] = -1;
            // The local null space from a rank-revealing QR at the analysis's threshold; its
            // vectors are then checked against the rows themselves.
            Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(local);
            const Eigen::Index lr = local_rank(qr, thr), ld = h - lr;
            if (ld == 0) continue;
            Eigen::MatrixXd basis(h, ld);
            basis.topRows(lr) = -qr.matrixR().topLeftCorner(lr, lr).template triangularView<Eigen::Upper>().solve(
                qr.matrixR().block(0, lr, lr, ld));
            basis.bottomRows(ld).setIdentity();
            basis = qr.colsPermutation() * basis;
            const Eigen::MatrixXd V =
                Eigen::HouseholderQR<Eigen::MatrixXd>(basis).householderQ() * Eigen::MatrixXd::Identity(h, ld);
            // A unit vector v of these columns with ‖A v‖ = ρ thr has at most ρ of its length
            // outside the whole null space (every other direction is stretched by more than
            // thr), so the local weights bound the whole ones once that much is taken off.
            const double rho = (local * V).norm() / thr;
            if (!std::isfinite(rho)) continue;
            for (Eigen::Index k = 0; k < h; ++k)
                if (const std::size_t s = slot[static_cast<std::size_t>(hood[k])]; s < n_groups)
                    sums[s] += V.row(k).squaredNorm();
            for (Eigen::Index c : hood)
                if (const std::size_t s = slot[static_cast<std::size_t>(c)]; s < n_groups && sums[s] >= 0.0) {
                    out.lower[s] = std::max(out.lower[s], std::pow(std::max(std::sqrt(sums[s]) - rho, 0.0), 2));
                    sums[s] = -1.0;  // taken
                }
            for (Eigen::Index c : hood)
                if (const std::size_t s = slot[static_cast<std::size_t>(c)]; s < n_groups) sums[s] = 0.0;
        }
        return out;
    }

    if (stage == 1) {
        // Any orthonormal vectors V of the null space bound each group's weight from below by
        // their squared norm on it (the projector onto the whole space is at least V Vᵀ), and a
        // few random ones spread over it weigh every group that moves with the rest. The
        // neighbourhoods miss those (a closed chain whose every length is given moves only as a
        // whole), and the factorisation's basis costs a triangular solve per direction.
        constexpr Eigen::Index kSpreadVectors = 24;
        if (r < p.sparse.rows()) return out;  // dependent rows: the normal equations are singular
        const std::optional<Eigen::MatrixXd> V = projected_null_vectors(p.sparse, std::min(d, kSpreadVectors));
        if (!V) return out;
        // As for the neighbourhoods: ‖A V‖ = ρ thr leaves at most ρ of V outside the null space.
        const double rho = (p.sparse * *V).norm() / thr;
        if (!std::isfinite(rho)) return out;
        const std::vector<double> sums = row_sums(*V);
        for (std::size_t g = 0; g < n_groups; ++g) out.lower[g] = std::pow(std::max(std::sqrt(sums[g]) - rho, 0.0), 2);
        return out;
    }

    // The basis N = [-R11⁻¹ R12; I] in the factorised order: each column bounds every group's
    // weight from below by its share of the column's squared length, and since NᵀN = I + XᵀX is
    // at least the identity, each row's squared norm bounds its column's weight from above.
    const SparseJacobian& R = f.matrix_r();
    const SparseJacobian R11 = R.topLeftCorner(r, r);
    const Eigen::MatrixXd X = -R11.triangularView<Eigen::Upper>().solve(Eigen::MatrixXd(R.topRightCorner(r, d)));
    Eigen::MatrixXd N(nc, d);
    for (Eigen::Index k = 0; k < nc; ++k) {
        if (k < r) N.row(f.column_of(k)) = X.row(k);
        else N.row(f.column_of(k)) = Eigen::RowVectorXd::Unit(d, k - r);
    }
    out.upper = row_sums(N);
    const Eigen::RowVectorXd lengths = N.colwise().squaredNorm();
    std::vector<double> shares(n_groups);
    for (Eigen::Index t = 0; t < d; ++t) {
        if (!(lengths[t] > 0.0) || !std::isfinite(lengths[t])) continue;
        std::fill(shares.begin(), shares.end(), 0.0);
        for (std::size_t k = 0; k < cols.size(); ++k)
            if (slot[k] < n_groups)
                shares[slot[k]] += N(static_cast<Eigen::Index>(k), t) * N(static_cast<Eigen::Index>(k), t);
        for (std::size_t g = 0; g < n_groups; ++g) out.lower[g] = std::max(out.lower[g], shares[g] / lengths[t]);
    }
    return out;
}

std::vector<bool> SparseRankAnalysis::null_weight_exceeds(const std::vector<ColumnBlock>& blocks, double limit) {
    Work& w = *work_;
    const auto columns = static_cast<std::size_t>(w.m.cols());
    std::vector<std::size_t> owner(columns, blocks.size());
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (std::size_t q = 0; q < blocks[b].count && blocks[b].first + q < columns; ++q)
            owner[blocks[b].first + q] = b;
    return w.settled_run([&](bool& settled) -> std::vector<bool> {
        const double thr = w.threshold(w.parts(true));
        // The best lower bound of each block over the stages, each stage's a sum over the
        // independent blocks.
        std::vector<double> best_lower(blocks.size(), 0.0);
        for (const int stage : {0, 1, 2}) {
            std::vector<double> lower(blocks.size(), 0.0), upper(blocks.size(), 0.0);
            std::vector<char> exact_only(blocks.size(), 1);
            for (std::size_t i = 0; i < w.blocks.size(); ++i) {
                if (w.blocks[i].cols.empty()) continue;
                const std::optional<Work::WeightBounds> e =
                    w.weight_bounds(i, thr, settled, stage, owner, blocks.size(), limit);
                if (!settled || !e) return {};
                for (std::size_t g = 0; g < e->groups.size(); ++g) {
                    const std::size_t b = e->groups[g];
                    lower[b] += e->lower[g];
                    upper[b] += e->upper[g];
                    if (!e->exact) exact_only[b] = 0;
                }
            }
            for (std::size_t b = 0; b < blocks.size(); ++b) best_lower[b] = std::max(best_lower[b], lower[b]);
            std::vector<bool> out(blocks.size(), false);
            bool decided = true;
            for (std::size_t b = 0; b < blocks.size() && decided; ++b) {
                if (exact_only[b]) out[b] = lower[b] > limit;
                else if (best_lower[b] > limit * kBoundMargin) out[b] = true;
                else decided = upper[b] < limit / kBoundMargin;
            }
            if (decided) return out;
        }
        // A bound near the limit: the weights themselves decide.
        const std::optional<std::vector<double>> weights = w.weights_of(settled, blocks);
        if (!weights) return {};
        std::vector<bool> out;
        out.reserve(blocks.size());
        for (const double v : *weights) out.push_back(v > limit);
        return out;
    });
}

std::vector<double> SparseRankAnalysis::null_space_weights(const std::vector<ColumnBlock>& blocks) {
    Work& w = *work_;
    return w.settled_run([&](bool& settled) -> std::vector<double> {
        return w.weights_of(settled, blocks).value_or(std::vector<double>{});
    });
}

std::vector<Eigen::MatrixXd> SparseRankAnalysis::null_space_projectors(const std::vector<ColumnBlock>& blocks) {
    Work& w = *work_;
    return w.settled_run([&](bool& settled) -> std::vector<Eigen::MatrixXd> {
        const std::optional<std::vector<Eigen::MatrixXd>> z = w.null_bases(settled);
        if (!z) return {};
        const std::vector<Block>& parts_of = w.blocks;
        // The projector is block-diagonal over the independent blocks: two columns of different
        // blocks share no entry. Each column keeps its row of its block's null basis, held as a
        // column of the transposed basis so that the products below read contiguous numbers.
        std::vector<std::size_t> block_of(static_cast<std::size_t>(w.m.cols()));
        std::vector<Eigen::Index> local_of(static_cast<std::size_t>(w.m.cols()));
        std::vector<Eigen::MatrixXd> bases(parts_of.size());
        for (std::size_t i = 0; i < parts_of.size(); ++i) {
            const Block& b = parts_of[i];
            if (b.cols.empty()) continue;
            bases[i] = (*z)[i].transpose();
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
                for (Eigen::Index c = a; c < count; ++c) {
                    const auto ga = cb.first + static_cast<std::size_t>(a), gc = cb.first + static_cast<std::size_t>(c);
                    if (block_of[ga] != block_of[gc]) continue;
                    const Eigen::MatrixXd& Zt = bases[block_of[ga]];
                    P(a, c) = P(c, a) = Zt.col(local_of[ga]).dot(Zt.col(local_of[gc]));
                }
            out.push_back(std::move(P));
        }
        return out;
    });
}

double SparseRankAnalysis::threshold() { return work_->exact_threshold(work_->parts(false)); }

std::vector<Eigen::VectorXd> SparseRankAnalysis::left_null_space() {
    Work& w = *work_;
    return w.settled_run([&](bool& settled) -> std::vector<Eigen::VectorXd> {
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
                settled = settled && w.settles(parts, parts[i].sigma);
                if (count_above(parts[i].sigma, thr) >= b.rows.size()) continue;
                local = left_null_basis(parts[i].matrix, parts[i].sigma, thr);
            } else {
                // The columns of Q past the rank span the rows' dependences.
                const OrderedSparseQr& f = w.factorisation(i, parts[i].sparse, thr);
                settled = settled && w.settles(parts, f);
                if (!f.succeeded()) return {};
                const auto m = static_cast<Eigen::Index>(b.rows.size());
                const Eigen::Index r = f.rank();
                if (r >= m) continue;
                Eigen::MatrixXd E = Eigen::MatrixXd::Zero(m, m - r);
                E.bottomRows(m - r).setIdentity();
                const Eigen::MatrixXd N = f.apply_q(E);
                for (Eigen::Index k = 0; k < N.cols(); ++k) local.push_back(N.col(k));
            }
            if (!settled) return {};
            for (const Eigen::VectorXd& v : local) {
                Eigen::VectorXd full = Eigen::VectorXd::Zero(R.rows());
                for (std::size_t k = 0; k < b.rows.size(); ++k) full[b.rows[k]] = v[static_cast<Eigen::Index>(k)];
                out.push_back(std::move(full));
            }
        }
        return out;
    });
}

RowRank row_rank(const SparseJacobian& R, double tolerance, bool want_left_null_basis) {
    return SparseRankAnalysis(R, tolerance).row_rank(want_left_null_basis);
}

std::vector<double> null_space_weights(const SparseJacobian& rows, double tolerance,
                                       const std::vector<ColumnBlock>& blocks) {
    return SparseRankAnalysis(rows, tolerance).null_space_weights(blocks);
}

}  // namespace cad::sketch
