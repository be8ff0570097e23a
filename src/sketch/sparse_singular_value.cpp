// The largest singular value of a sparse block by Lanczos steps, and its cheap bounds (see
// sketch/sparse_factor.h). Apart from the ordered QR: neither reads the other, and each is a
// long compile of its own.

#include "sketch/sparse_factor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

}  // namespace cad::sketch
