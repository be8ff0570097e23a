// The sparse factorisations of the rank analysis (see sketch/sparse_factor.h): the largest
// singular value by Lanczos steps and the ordered rank-revealing QR.

#include "sketch/sparse_factor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <optional>

#include "sketch/householder_sparse_qr.h"
#include "sketch/rank_analysis.h"

namespace cad::sketch {

using SparseJacobian = Eigen::SparseMatrix<double>;

namespace {

// The largest eigenvalue of the symmetric tridiagonal matrix with diagonal `a` and off-diagonal
// `b`, by bisection on Sturm counts between `below` (known not to exceed it) and the Gershgorin
// bound, down to adjacent doubles. `growth` guesses how far above `below` it lies: the bracket
// is first narrowed by probes above `below` at growing distances from that guess, which leaves
// the same adjacent doubles to find in far fewer halvings once the value has nearly settled.
double largest_tridiagonal_eigenvalue(const std::vector<double>& a, const std::vector<double>& b, double below,
                                      double growth) {
    const std::size_t k = a.size();
    double above = -std::numeric_limits<double>::infinity(), largest_b = 0.0;
    std::vector<double> b_squared(k > 0 ? k - 1 : 0);
    for (std::size_t i = 0; i < k; ++i) {
        const double radius = (i > 0 ? std::abs(b[i - 1]) : 0.0) + (i + 1 < k ? std::abs(b[i]) : 0.0);
        above = std::max(above, a[i] + radius);
        if (i + 1 < k) {
            b_squared[i] = b[i] * b[i];
            largest_b = std::max(largest_b, b_squared[i]);
        }
    }
    const double pivot_floor = std::max(largest_b, 1.0) * std::numeric_limits<double>::min();
    // How many eigenvalues lie below mu: the negative pivots of T - mu I.
    auto count_below = [&](double mu) {
        std::size_t negative = 0;
        double d = a[0] - mu;
        if (std::abs(d) < pivot_floor) d = -pivot_floor;
        if (d < 0.0) ++negative;
        for (std::size_t i = 1; i < k; ++i) {
            d = (a[i] - mu) - b_squared[i - 1] / d;
            if (std::abs(d) < pivot_floor) d = -pivot_floor;
            if (d < 0.0) ++negative;
        }
        return negative;
    };
    double lo = std::min(below, above);
    double hi = above * (1.0 + 4.0 * kMachineEpsilon) + std::numeric_limits<double>::min();
    for (double step = std::max(2.0 * growth, 64.0 * kMachineEpsilon * std::abs(lo)); step > 0.0; step *= 8.0) {
        const double probe = lo + step;
        if (!(probe > lo && probe < hi)) break;
        if (count_below(probe) < k) {
            lo = probe;
        } else {
            hi = probe;
            break;
        }
    }
    // Whether each of three values lies above every eigenvalue. The three pivot recurrences are
    // independent, so they run side by side in about the time one takes (each waits on its own
    // division): a pass quarters the bracket where a halving only halves it.
    // The pivots and counts are named one by one so that they stay in registers.
    const auto above_all = [&](const double(&mu)[3], bool(&above)[3]) {
        const auto pivot = [&](double d) { return std::abs(d) < pivot_floor ? -pivot_floor : d; };
        double d0 = pivot(a[0] - mu[0]), d1 = pivot(a[0] - mu[1]), d2 = pivot(a[0] - mu[2]);
        std::size_t n0 = d0 < 0.0, n1 = d1 < 0.0, n2 = d2 < 0.0;
        for (std::size_t i = 1; i < k; ++i) {
            const double bs = b_squared[i - 1], ai = a[i];
            d0 = pivot((ai - mu[0]) - bs / d0);
            d1 = pivot((ai - mu[1]) - bs / d1);
            d2 = pivot((ai - mu[2]) - bs / d2);
            n0 += d0 < 0.0;
            n1 += d1 < 0.0;
            n2 += d2 < 0.0;
        }
        above[0] = n0 == k;
        above[1] = n1 == k;
        above[2] = n2 == k;
    };
    // The counts grow with mu, so the bracket closes on the same adjacent doubles as halvings do.
    while (true) {
        const double mid = lo + 0.5 * (hi - lo);
        if (!(mid > lo && mid < hi)) return lo;
        const double low_quarter = lo + 0.5 * (mid - lo), high_quarter = mid + 0.5 * (hi - mid);
        if (!(low_quarter > lo && low_quarter < mid && high_quarter > mid && high_quarter < hi)) {
            (count_below(mid) < k ? lo : hi) = mid;
            continue;
        }
        const double mu[3] = {low_quarter, mid, high_quarter};
        bool above[3];
        above_all(mu, above);
        if (above[0]) {
            hi = low_quarter;
        } else if (above[1]) {
            lo = low_quarter;
            hi = mid;
        } else if (above[2]) {
            lo = mid;
            hi = high_quarter;
        } else {
            lo = high_quarter;
        }
    }
}

}  // namespace

// The largest singular value of a block of finite numbers: the square root of the largest
// eigenvalue of B^T B, by Lanczos steps on it. The largest Ritz value of the tridiagonal matrix
// grows towards that eigenvalue from below; the steps stop once it has stopped growing (by 1e-14
// of itself over eight steps), when the Krylov space closes, or after as many steps as columns.
// A chain of many alike pieces has its top singular values close together, where plain power
// steps creep (a thousand of them still miss the eighth digit); about eighty Lanczos steps reach
// the last digits. Without reorthogonalisation the tridiagonal matrix may repeat converged
// values, which leaves its largest one unchanged.
double largest_singular_value(const SparseJacobian& b) {
    if (b.cols() == 0 || b.rows() == 0) return 0.0;
    const Eigen::Index n = b.cols();
    // B v by the rows of a row-major copy: each entry of B v is then one dot product, summed in
    // the same order as the product by the columns of B would add into it, where that product
    // adds into scattered entries and waits on each addition. Bᵀ (B v) reads the columns of B
    // the same way.
    Eigen::SparseMatrix<double, Eigen::RowMajor> by_rows = b;
    by_rows.makeCompressed();
    Eigen::VectorXd v(n), previous = Eigen::VectorXd::Zero(n), w(n), bv(b.rows());
    for (Eigen::Index i = 0; i < n; ++i) v[i] = 1.0 + 0.01 * static_cast<double>(i % 7);
    v.normalize();
    std::vector<double> alpha, beta;
    double theta = 0.0;   // the largest Ritz value at the last check
    double growth = 0.0;  // and how much it grew at that check
    // The Ritz value is checked every few steps: its bisection costs more than a step.
    constexpr Eigen::Index kCheckEvery = 8;
    for (Eigen::Index k = 0; k < n; ++k) {
        bv.noalias() = by_rows * v;
        w.noalias() = b.transpose() * bv;
        const double a = v.dot(w);
        alpha.push_back(a);
        w -= a * v;
        if (!beta.empty()) w -= beta.back() * previous;
        const double next_beta = w.norm();
        const bool closed = !(next_beta > kMachineEpsilon * std::max(theta, std::abs(a)));
        if (closed || (k + 1) % kCheckEvery == 0 || k + 1 == n) {
            const double now = largest_tridiagonal_eigenvalue(alpha, beta, k == 0 ? a : theta, growth);
            growth = now - theta;
            const bool settled = now - theta <= 1e-14 * now;
            theta = now;
            if (!(theta > 0.0)) return 0.0;
            if (closed || settled) break;  // a closed Krylov space makes the value exact
        }
        beta.push_back(next_beta);
        previous.swap(v);
        v = w / next_beta;
    }
    return std::sqrt(theta);
}

SingularValueBounds singular_value_bounds(const SparseJacobian& b) {
    Eigen::VectorXd row_squares = Eigen::VectorXd::Zero(b.rows()), row_sums = Eigen::VectorXd::Zero(b.rows());
    double column_square = 0.0, column_sum = 0.0;
    for (Eigen::Index c = 0; c < b.outerSize(); ++c) {
        double square = 0.0, sum = 0.0;
        for (SparseJacobian::InnerIterator it(b, c); it; ++it) {
            const double v = it.value();
            square += v * v;
            sum += std::abs(v);
            row_squares[it.row()] += v * v;
            row_sums[it.row()] += std::abs(v);
        }
        column_square = std::max(column_square, square);
        column_sum = std::max(column_sum, sum);
    }
    const double row_square = b.rows() > 0 ? row_squares.maxCoeff() : 0.0;
    const double row_sum = b.rows() > 0 ? row_sums.maxCoeff() : 0.0;
    return {std::sqrt(std::max(column_square, row_square)), std::sqrt(column_sum * row_sum)};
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
        const SparseJacobian normal = SparseJacobian(reduced.transpose()) * reduced;
        Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> perm;
        Eigen::AMDOrdering<int>()(normal, perm);
        // The ordering hands back the inverse permutation (as the Cholesky factorisations use it):
        // entry k already names the column that comes k-th. Read the other way round, the order
        // scatters a chain whose components are laid out at random (a pseudo-inverse of a
        // 100-link chain took 66 ms that way, against 3 in this order).
        order.assign(perm.indices().data(), perm.indices().data() + perm.indices().size());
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
                const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> f(a);
                group.q = f.householderQ();
                t = group.q.transpose() * a;
                const Eigen::Index diagonal = std::min(n, c);
                while (group.kept < diagonal && std::abs(f.matrixQR()(group.kept, group.kept)) >= thr) {
                    smallest_kept = std::min(smallest_kept, std::abs(f.matrixQR()(group.kept, group.kept)));
                    ++group.kept;
                }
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
