// The bounds on the weights of a sparse block's null space on groups of its columns (the
// working state in sketch/rank_work.h): from below by a few random vectors near the null space
// (rank_null_vectors.cpp), from above by the rows of the factorisation's null basis, over a
// neighbourhood of each group first and the whole block only when a bound falls near the limit.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "sketch/dense_svd.h"
#include "sketch/rank_work.h"

namespace cad::sketch {

using namespace rank_detail;

namespace {

// The columns of a block's matrix that share a row with any of `seed`, and theirs, `rings`
// times over, each column taking the whole of its group along; ascending. A group read by more
// than `busiest` rows (one arc whose radius every other arc equals) joins only as the seed: held
// still, it leaves a smaller neighbourhood whose null space still lies in the whole one, where
// taking it along would bring in all of its rows and, two rings out, most of the sketch. Empty
// once the neighbourhood would pass `largest` columns.
std::vector<Eigen::Index> neighbourhood(const SparseJacobian& by_column,
                                        const Eigen::SparseMatrix<double, Eigen::RowMajor>& by_row,
                                        const std::vector<std::vector<Eigen::Index>>& group_columns,
                                        const std::vector<std::size_t>& local_group,
                                        const std::vector<Eigen::Index>& group_rows, std::size_t seed, int rings,
                                        Eigen::Index busiest, std::size_t largest, std::vector<char>& taken) {
    std::vector<Eigen::Index> out = group_columns[seed];
    for (Eigen::Index c : out) taken[static_cast<std::size_t>(c)] = 1;
    const auto clear = [&] {
        for (Eigen::Index c : out) taken[static_cast<std::size_t>(c)] = 0;
    };
    std::size_t from = 0;
    for (int ring = 0; ring < rings; ++ring) {
        const std::size_t to = out.size();
        for (std::size_t k = from; k < to; ++k)
            for (SparseJacobian::InnerIterator row(by_column, out[k]); row; ++row)
                for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator col(by_row, row.row()); col; ++col) {
                    if (taken[static_cast<std::size_t>(col.col())]) continue;
                    const std::size_t g = local_group[static_cast<std::size_t>(col.col())];
                    if (group_rows[g] > busiest) continue;
                    for (Eigen::Index c : group_columns[g]) {
                        taken[static_cast<std::size_t>(c)] = 1;
                        out.push_back(c);
                    }
                    if (out.size() > largest) {
                        clear();
                        return {};
                    }
                }
        from = to;
    }
    clear();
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
        // The rows reading each group, counted once per column.
        std::vector<Eigen::Index> group_rows(group_columns.size(), 0);
        for (std::size_t k = 0; k < cols.size(); ++k)
            group_rows[local_group[k]] += p.sparse.col(static_cast<Eigen::Index>(k)).nonZeros();
        std::vector<char> taken(cols.size(), 0), row_taken(static_cast<std::size_t>(p.sparse.rows()), 0);
        std::vector<Eigen::Index> local_column(cols.size(), -1);
        std::vector<double> sums(n_groups, 0.0);
        for (std::size_t g = 0; g < n_groups; ++g) {
            if (out.lower[g] > limit * kBoundMargin) continue;  // a neighbourhood before settled it
            const std::vector<Eigen::Index> hood =
                neighbourhood(p.sparse, by_row, group_columns, local_group, group_rows, g, kRings,
                              kLargestNeighbourhood, static_cast<std::size_t>(kLargestNeighbourhood), taken);
            if (hood.empty()) continue;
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
        const std::optional<NullVectors> V = projected_null_vectors(p.sparse, std::min(d, kSpreadVectors));
        if (!V) return out;
        // As for the neighbourhoods: ‖A V‖ = ρ thr leaves at most ρ of V outside the null space.
        const double rho = V->residual / thr;
        if (!std::isfinite(rho)) return out;
        const std::vector<double> sums = row_sums(V->vectors);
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

}  // namespace cad::sketch
