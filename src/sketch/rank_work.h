#pragma once
// The working state of the sparse rank analysis (sketch/rank_analysis.h), shared by the units
// that implement it: rank_analysis.cpp (the rank, null bases, projectors and weights) and
// rank_weight_bounds.cpp (the bounds on null-space weights). Only they include it.

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "sketch/rank_analysis.h"
#include "sketch/rank_blocks.h"
#include "sketch/sparse_factor.h"

namespace cad::sketch {

// Its two units read the shared pieces unqualified, as the state does.
using namespace rank_detail;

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

    // Whether the factorisation's rank is the count of singular values above every threshold
    // the decisions on `of` could take, beginning with `thr`: all it set aside lies well below
    // the lowest and its kept triangle's smallest singular value well above the highest. Then
    // the singular values would count the same, and need not be found.
    bool rank_is_certain(const std::vector<BlockPart>& of, const OrderedSparseQr& f, double thr) const {
        if (!f.succeeded()) return false;
        const double high = exact ? thr : std::max(thr, band(of).second);
        return kBoundMargin * f.dropped_norm() <= thr && f.kept_singular_value_bound() >= kBoundMargin * high;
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

}  // namespace cad::sketch
