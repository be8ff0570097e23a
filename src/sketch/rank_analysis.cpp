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

#include "sketch/dense_svd.h"
#include "sketch/rank_work.h"

namespace cad::sketch {

using namespace rank_detail;

// ---- the sparse analysis --------------------------------------------------------------------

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
                // full row rank, the singular values decide, as they do for a dense block, unless
                // the factorisation's own bounds settle them.
                if (f.succeeded() && ranks[i] < blocks[i].rows.size() && p.sparse.cols() <= kCheckedBlockColumns &&
                    !w.rank_is_certain(parts, f, thr)) {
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
    // singular value lies above the threshold (see row_rank): the singular values decide, unless
    // the factorisation's own bounds settle them.
    if (f.rank() < std::min(p.sparse.rows(), p.sparse.cols()) && p.sparse.cols() <= kCheckedBlockColumns &&
        !rank_is_certain(of, f, thr)) {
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

Eigen::SparseMatrix<double> SparseRankAnalysis::left_null_space() {
    Work& w = *work_;
    return w.settled_run([&](bool& settled) -> SparseJacobian {
        const SparseJacobian& R = w.m;
        const std::vector<BlockPart>& parts = w.parts(false);
        const double thr = w.threshold(parts);
        std::vector<Eigen::Triplet<double>> entries;
        Eigen::Index columns = 0;
        // Column k of `local`, over the block's rows, as the next column of the basis.
        const auto put = [&](const Block& b, const auto& local) {
            for (Eigen::Index k = 0; k < local.cols(); ++k, ++columns)
                for (Eigen::Index i = 0; i < local.rows(); ++i)
                    if (const double v = local.coeff(i, k); v != 0.0) entries.emplace_back(b.rows[i], columns, v);
        };
        for (std::size_t i = 0; i < w.blocks.size(); ++i) {
            const Block& b = w.blocks[i];
            if (b.rows.empty()) continue;
            if (b.cols.empty()) {
                put(b, Eigen::MatrixXd::Ones(1, 1));  // a row that reads no variable
            } else if (parts[i].dense) {
                settled = settled && w.settles(parts, parts[i].sigma);
                if (count_above(parts[i].sigma, thr) >= b.rows.size()) continue;
                const std::vector<Eigen::VectorXd> basis = left_null_basis(parts[i].matrix, parts[i].sigma, thr);
                Eigen::MatrixXd local(static_cast<Eigen::Index>(b.rows.size()),
                                      static_cast<Eigen::Index>(basis.size()));
                for (std::size_t k = 0; k < basis.size(); ++k) local.col(static_cast<Eigen::Index>(k)) = basis[k];
                put(b, local);
            } else {
                // The columns of Q past the rank span the rows' dependences.
                const OrderedSparseQr& f = w.factorisation(i, parts[i].sparse, thr);
                settled = settled && w.settles(parts, f);
                if (!f.succeeded()) return {};
                if (f.rank() >= static_cast<Eigen::Index>(b.rows.size())) continue;
                const SparseJacobian local = f.null_columns();
                for (Eigen::Index k = 0; k < local.outerSize(); ++k, ++columns)
                    for (SparseJacobian::InnerIterator it(local, k); it; ++it)
                        entries.emplace_back(b.rows[static_cast<std::size_t>(it.row())], columns, it.value());
            }
            if (!settled) return {};
        }
        SparseJacobian out(R.rows(), columns);
        out.setFromTriplets(entries.begin(), entries.end());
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
