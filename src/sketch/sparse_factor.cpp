// The ordered rank-revealing QR of the rank analysis (see sketch/sparse_factor.h); the largest
// singular value is in sketch/sparse_singular_value.cpp.

#include "sketch/sparse_factor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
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

    Impl(const SparseJacobian& b, double thr) : rows(b.rows()), cols(b.cols()), empty_r(0, b.cols()) {
        const SparseJacobian reduced = reduce_rows(b, thr);
        if (reduced_rows == 0) return;
        order = detail::normal_minimum_degree_order(reduced);
        qr.emplace(reduced, order, thr);
        smallest_kept = std::min(smallest_kept, qr->smallest_kept_pivot());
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
                if (group.kept == 1) smallest_kept = std::min(smallest_kept, a.norm());
                t = a;
            } else {
                detail::RowGroupFactor f = detail::factor_row_group(a, thr);
                group.q = std::move(f.q);
                t = std::move(f.t);
                group.kept = f.kept;
                smallest_kept = std::min(smallest_kept, f.smallest_kept);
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

OrderedSparseQr::OrderedSparseQr(const SparseJacobian& m, double threshold)
    : impl_(std::make_unique<Impl>(m, threshold)) {}
OrderedSparseQr::~OrderedSparseQr() = default;
OrderedSparseQr::OrderedSparseQr(OrderedSparseQr&&) noexcept = default;
OrderedSparseQr& OrderedSparseQr::operator=(OrderedSparseQr&&) noexcept = default;

// The Householder factorisation of a finite matrix does not fail.
bool OrderedSparseQr::succeeded() const { return true; }
Eigen::Index OrderedSparseQr::rank() const { return impl_->rank(); }
double OrderedSparseQr::smallest_kept_pivot() const { return impl_->smallest_kept; }
const SparseJacobian& OrderedSparseQr::matrix_r() const { return impl_->matrix_r(); }
Eigen::Index OrderedSparseQr::column_of(Eigen::Index k) const { return impl_->column_of(k); }

Eigen::MatrixXd OrderedSparseQr::apply_q(const Eigen::MatrixXd& x) const { return impl_->apply_q(x); }

Eigen::MatrixXd OrderedSparseQr::apply_q_transpose(const Eigen::MatrixXd& x) const {
    return impl_->apply_q_transpose(x);
}

}  // namespace cad::sketch
