// The ordered rank-revealing QR of the rank analysis (see sketch/sparse_factor.h); the largest
// singular value is in sketch/sparse_singular_value.cpp.

#include "sketch/sparse_factor.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>
#include <optional>
#include <span>
#include <utility>

#include "sketch/householder_sparse_qr.h"
#include "sketch/ordered_qr_steps.h"
#include "sketch/rank_analysis.h"

namespace cad::sketch {

using SparseJacobian = Eigen::SparseMatrix<double>;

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
// B_c Π = Q_o R (the sparse factorisation chooses its own pivot rows), so Q = G diag(Q_o, I).
struct OrderedSparseQr::Impl {
    struct RowGroup {
        std::vector<Eigen::Index> rows;                  // of the block, ascending
        Eigen::MatrixXd q;                               // rows × rows, orthogonal
        Eigen::Index kept = 0;                           // its first rows in the reduced matrix
        Eigen::Index first_kept = 0, first_dropped = 0;  // their slots
    };
    Eigen::Index rows = 0, cols = 0, reduced_rows = 0;
    std::vector<RowGroup> groups;
    std::vector<int> order;  // column k of the factorised matrix is column order[k] of the block
    std::optional<HouseholderSparseQr> qr;
    SparseJacobian empty_r;
    double smallest_kept = std::numeric_limits<double>::infinity();
    double largest_dropped = 0.0;
    double dropped_squares = 0.0;  // what the reduction of alike rows left out

    Impl(const SparseJacobian& b, double thr, ColumnOrderMemo* memo)
        : rows(b.rows()), cols(b.cols()), empty_r(0, b.cols()) {
        const SparseJacobian reduced = reduce_rows(b, thr);
        if (reduced_rows == 0) return;
        const std::span<const int> outer(reduced.outerIndexPtr(), static_cast<std::size_t>(reduced.outerSize()) + 1);
        const std::span<const int> inner(reduced.innerIndexPtr(), static_cast<std::size_t>(reduced.nonZeros()));
        if (memo && std::ranges::equal(memo->outer, outer) && std::ranges::equal(memo->inner, inner)) {
            order = memo->order;
        } else {
            order = detail::normal_minimum_degree_order(reduced);
            if (memo) {
                memo->outer.assign(outer.begin(), outer.end());
                memo->inner.assign(inner.begin(), inner.end());
                memo->order = order;
            }
        }
        qr.emplace(reduced, order, thr);
        smallest_kept = std::min(smallest_kept, qr->smallest_kept_pivot());
        largest_dropped = std::max(largest_dropped, qr->largest_dropped_pivot());
    }

    SparseJacobian reduce_rows(const SparseJacobian& b, double thr) {
        // The block by rows: each row's columns ascending, with its numbers beside them. Alike
        // rows are found by sorting the rows on their columns (ties by row, so that a group's
        // rows stay ascending) and numbered in the order of their first rows, as a walk down the
        // rows would meet them.
        const Eigen::SparseMatrix<double, Eigen::RowMajor> by_row(b);
        const int* row_start = by_row.outerIndexPtr();
        const int* col_of = by_row.innerIndexPtr();
        const double* value_of = by_row.valuePtr();
        const auto row_cols = [&](Eigen::Index r) {
            return std::span<const int>(col_of + row_start[r], col_of + row_start[r + 1]);
        };
        std::vector<int> sorted(static_cast<std::size_t>(rows));
        for (Eigen::Index r = 0; r < rows; ++r) sorted[static_cast<std::size_t>(r)] = static_cast<int>(r);
        std::sort(sorted.begin(), sorted.end(), [&](int x, int y) {
            const std::span<const int> a = row_cols(x), c = row_cols(y);
            const auto by_cols = std::lexicographical_compare_three_way(a.begin(), a.end(), c.begin(), c.end());
            return by_cols != 0 ? by_cols < 0 : x < y;
        });
        // Each run of alike rows, by its first row.
        std::vector<std::pair<int, std::size_t>> runs;
        for (std::size_t k = 0; k < sorted.size(); ++k)
            if (k == 0 || !std::ranges::equal(row_cols(sorted[k - 1]), row_cols(sorted[k])))
                runs.emplace_back(sorted[k], k);
        std::vector<std::size_t> run_end(runs.size());
        for (std::size_t g = 0; g < runs.size(); ++g)
            run_end[g] = g + 1 < runs.size() ? runs[g + 1].second : sorted.size();
        std::vector<std::size_t> run_order(runs.size());
        for (std::size_t g = 0; g < runs.size(); ++g) run_order[g] = g;
        std::sort(run_order.begin(), run_order.end(),
                  [&](std::size_t x, std::size_t y) { return runs[x].first < runs[y].first; });
        groups.resize(runs.size());
        for (std::size_t g = 0; g < runs.size(); ++g) {
            const std::size_t run = run_order[g];
            groups[g].rows.assign(sorted.begin() + static_cast<std::ptrdiff_t>(runs[run].second),
                                  sorted.begin() + static_cast<std::ptrdiff_t>(run_end[run]));
        }
        std::vector<Eigen::Triplet<double>> entries;
        entries.reserve(static_cast<std::size_t>(b.nonZeros()));
        Eigen::Index dropped = 0;
        std::vector<Eigen::Index> dropped_count(groups.size());
        Eigen::MatrixXd a;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            RowGroup& group = groups[g];
            const std::span<const int> cols_read = row_cols(group.rows.front());
            const auto n = static_cast<Eigen::Index>(group.rows.size());
            const auto c = static_cast<Eigen::Index>(cols_read.size());
            a.resize(n, c);
            for (Eigen::Index i = 0; i < n; ++i) {
                const double* v = value_of + row_start[group.rows[static_cast<std::size_t>(i)]];
                for (Eigen::Index j = 0; j < c; ++j) a(i, j) = v[j];
            }
            // The reduced rows: the group's own triangle, or its one row as it is.
            Eigen::MatrixXd t;
            const Eigen::MatrixXd* reduced_of = &t;
            if (c == 0) {
                group.q = Eigen::MatrixXd::Identity(n, n);
                group.kept = 0;
            } else if (n == 1) {
                group.q = Eigen::MatrixXd::Identity(1, 1);
                group.kept = a.norm() >= thr ? 1 : 0;
                if (group.kept == 1) smallest_kept = std::min(smallest_kept, a.norm());
                else {
                    largest_dropped = std::max(largest_dropped, a.norm());
                    dropped_squares += a.squaredNorm();
                }
                reduced_of = &a;
            } else {
                detail::RowGroupFactor f = detail::factor_row_group(a, thr);
                group.q = std::move(f.q);
                t = std::move(f.t);
                group.kept = f.kept;
                smallest_kept = std::min(smallest_kept, f.smallest_kept);
                largest_dropped = std::max(largest_dropped, f.first_dropped);
                dropped_squares += t.bottomRows(n - group.kept).squaredNorm();
            }
            group.first_kept = reduced_rows;
            for (Eigen::Index i = 0; i < group.kept; ++i)
                for (Eigen::Index j = 0; j < c; ++j)
                    if ((*reduced_of)(i, j) != 0.0)
                        entries.emplace_back(reduced_rows + i, cols_read[static_cast<std::size_t>(j)],
                                             (*reduced_of)(i, j));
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

    Eigen::Index rank() const { return reduced_rows == 0 ? 0 : qr->rank(); }
    const SparseJacobian& matrix_r() const { return reduced_rows == 0 ? empty_r : qr->matrix_r(); }

    // The block column of column k of R.
    Eigen::Index column_of(Eigen::Index k) const { return reduced_rows == 0 ? k : qr->column_of(k); }

    Eigen::MatrixXd apply_q_transpose(const Eigen::MatrixXd& x) const {
        Eigen::MatrixXd z(rows, x.cols());
        for (const RowGroup& g : groups) {
            Eigen::MatrixXd part(static_cast<Eigen::Index>(g.rows.size()), x.cols());
            for (std::size_t i = 0; i < g.rows.size(); ++i) part.row(static_cast<Eigen::Index>(i)) = x.row(g.rows[i]);
            const Eigen::MatrixXd w = g.q.transpose() * part;
            z.middleRows(g.first_kept, g.kept) = w.topRows(g.kept);
            z.middleRows(g.first_dropped, w.rows() - g.kept) = w.bottomRows(w.rows() - g.kept);
        }
        if (reduced_rows > 0) z.topRows(reduced_rows) = qr->apply_q_transpose(z.topRows(reduced_rows));
        return z;
    }

    Eigen::SparseMatrix<double> null_columns() const {
        // The slots past the rank: first the reduced rows the sparse factorisation took no pivot
        // from, through the factor of each row's group, then the rows each group dropped.
        std::vector<Eigen::Triplet<double>> entries;
        Eigen::Index column = 0;
        if (reduced_rows > 0) {
            std::vector<std::size_t> group_of(static_cast<std::size_t>(reduced_rows));
            for (std::size_t g = 0; g < groups.size(); ++g)
                for (Eigen::Index i = 0; i < groups[g].kept; ++i)
                    group_of[static_cast<std::size_t>(groups[g].first_kept + i)] = g;
            const SparseJacobian inner = qr->null_columns();
            for (Eigen::Index k = 0; k < inner.outerSize(); ++k, ++column)
                for (SparseJacobian::InnerIterator it(inner, k); it; ++it) {
                    const RowGroup& g = groups[group_of[static_cast<std::size_t>(it.row())]];
                    const Eigen::Index local = it.row() - g.first_kept;
                    for (std::size_t i = 0; i < g.rows.size(); ++i)
                        if (const double v = g.q(static_cast<Eigen::Index>(i), local) * it.value(); v != 0.0)
                            entries.emplace_back(g.rows[i], column, v);
                }
        }
        for (const RowGroup& g : groups)
            for (Eigen::Index j = g.kept; j < static_cast<Eigen::Index>(g.rows.size()); ++j, ++column)
                for (std::size_t i = 0; i < g.rows.size(); ++i)
                    if (const double v = g.q(static_cast<Eigen::Index>(i), j); v != 0.0)
                        entries.emplace_back(g.rows[i], column, v);
        // Entries of one row and column from several reduced rows of its group add up.
        SparseJacobian out(rows, column);
        out.setFromTriplets(entries.begin(), entries.end());
        return out;
    }

    Eigen::MatrixXd apply_q(const Eigen::MatrixXd& z) const {
        Eigen::MatrixXd y = z;
        if (reduced_rows > 0) y.topRows(reduced_rows) = qr->apply_q(z.topRows(reduced_rows));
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

OrderedSparseQr::OrderedSparseQr(const SparseJacobian& m, double threshold, ColumnOrderMemo* memo)
    : impl_(std::make_unique<Impl>(m, threshold, memo)) {}
OrderedSparseQr::~OrderedSparseQr() = default;
OrderedSparseQr::OrderedSparseQr(OrderedSparseQr&&) noexcept = default;
OrderedSparseQr& OrderedSparseQr::operator=(OrderedSparseQr&&) noexcept = default;

// The Householder factorisation of a finite matrix does not fail.
bool OrderedSparseQr::succeeded() const { return true; }
Eigen::Index OrderedSparseQr::rank() const { return impl_->rank(); }
double OrderedSparseQr::smallest_kept_pivot() const { return impl_->smallest_kept; }

bool OrderedSparseQr::decides_alike(double threshold) const {
    return impl_->largest_dropped < threshold && threshold <= impl_->smallest_kept;
}
double OrderedSparseQr::dropped_norm() const {
    const double columns = impl_->reduced_rows == 0 ? 0.0 : impl_->qr->dropped_square_sum();
    return std::sqrt(impl_->dropped_squares + columns);
}

double OrderedSparseQr::kept_singular_value_bound() const {
    const Eigen::Index r = rank();
    if (r == 0) return std::numeric_limits<double>::infinity();
    const SparseJacobian r11 = matrix_r().topLeftCorner(r, r);
    // ‖R11⁻¹‖₂ ≤ √(‖R11⁻¹‖₁ ‖R11⁻¹‖∞), its columns one at a time.
    Eigen::VectorXd row_sums = Eigen::VectorXd::Zero(r), column(r);
    double largest_column = 0.0;
    for (Eigen::Index k = 0; k < r; ++k) {
        column.setZero();
        column[k] = 1.0;
        r11.triangularView<Eigen::Upper>().solveInPlace(column);
        const Eigen::VectorXd magnitudes = column.cwiseAbs();
        if (!magnitudes.allFinite()) return 0.0;
        largest_column = std::max(largest_column, magnitudes.sum());
        row_sums += magnitudes;
    }
    const double inverse_norm = std::sqrt(largest_column * row_sums.maxCoeff());
    return inverse_norm > 0.0 ? 1.0 / inverse_norm : std::numeric_limits<double>::infinity();
}

const SparseJacobian& OrderedSparseQr::matrix_r() const { return impl_->matrix_r(); }
Eigen::Index OrderedSparseQr::column_of(Eigen::Index k) const { return impl_->column_of(k); }

Eigen::MatrixXd OrderedSparseQr::apply_q(const Eigen::MatrixXd& x) const { return impl_->apply_q(x); }
Eigen::SparseMatrix<double> OrderedSparseQr::null_columns() const { return impl_->null_columns(); }

Eigen::MatrixXd OrderedSparseQr::apply_q_transpose(const Eigen::MatrixXd& x) const {
    return impl_->apply_q_transpose(x);
}

}  // namespace cad::sketch
