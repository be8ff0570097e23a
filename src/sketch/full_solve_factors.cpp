// The factorisations of the dense least-squares step (see sketch/full_solve.h): the Cholesky
// whitening of each entity's weight and the rank-revealing solve that ends the step. A unit of
// their own: with the step's products in one unit they compiled for longer than any other of
// the solver's.

#include <algorithm>
#include <cmath>
#include <utility>

#include "sketch/full_solve.h"

namespace cad::sketch {

namespace {

// Householder QR of m (rows x cols) in place, Q kept as its reflectors; at every step the pivot
// column is the one holding the largest absolute entry of the remaining block, so the rank
// decision sees the strongest row first.
struct PivotedQr {
    std::vector<std::pair<Eigen::Index, Eigen::Index>> swaps;  // (j, pivot) where they differ
    std::vector<Eigen::VectorXd> reflectors;                   // v_j over rows j onward; empty: identity
    std::vector<double> factors;                               // 2 / (v_j . v_j)

    // Q times the vector whose first z.size() entries are z and whose others are 0.
    Eigen::VectorXd q_times(const Eigen::VectorXd& z, Eigen::Index rows) const {
        Eigen::VectorXd y = Eigen::VectorXd::Zero(rows);
        y.head(z.size()) = z;
        // Reflectors beyond z's length only touch rows that are 0 here.
        for (Eigen::Index j = std::min<Eigen::Index>(z.size(), static_cast<Eigen::Index>(reflectors.size())) - 1;
             j >= 0; --j) {
            const Eigen::VectorXd& v = reflectors[static_cast<std::size_t>(j)];
            if (v.size() == 0) continue;
            auto tail = y.tail(rows - j);
            tail -= (factors[static_cast<std::size_t>(j)] * v.dot(tail)) * v;
        }
        return y;
    }
};

PivotedQr pivoted_qr(Eigen::MatrixXd& m) {
    const Eigen::Index rows = m.rows(), cols = m.cols();
    PivotedQr qr;
    const Eigen::Index steps = std::min(rows, cols);
    for (Eigen::Index j = 0; j < steps; ++j) {
        Eigen::Index pivot = j;
        double best = -1.0;
        for (Eigen::Index c = j; c < cols; ++c)
            for (Eigen::Index r = j; r < rows; ++r)
                if (std::abs(m(r, c)) > best) best = std::abs(m(r, c)), pivot = c;
        if (pivot != j) {
            m.col(j).swap(m.col(pivot));
            qr.swaps.emplace_back(j, pivot);
        }
        Eigen::VectorXd v = m.col(j).tail(rows - j);
        const double alpha = v.norm();
        const double head = v[0] >= 0.0 ? -alpha : alpha;
        v[0] -= head;
        const double vv = v.squaredNorm();
        if (alpha == 0.0 || vv == 0.0) {
            qr.reflectors.emplace_back();
            qr.factors.push_back(0.0);
            continue;
        }
        // H = I - 2 v v^T / (v^T v) applied to the remaining block.
        auto block = m.bottomRightCorner(rows - j, cols - j);
        block -= (2.0 / vv) * v * (v.transpose() * block);
        m.col(j).tail(rows - j - 1).setZero();
        m(j, j) = head;
        qr.reflectors.push_back(std::move(v));
        qr.factors.push_back(2.0 / vv);
    }
    return qr;
}

// Solves lower^T z = d for the upper triangular k x k block; fails on a zero diagonal.
std::optional<Eigen::VectorXd> solve_transposed_upper(const Eigen::MatrixXd& r, Eigen::Index k,
                                                      const Eigen::VectorXd& d) {
    Eigen::VectorXd z(k);
    for (Eigen::Index i = 0; i < k; ++i) {
        if (r(i, i) == 0.0 || !std::isfinite(r(i, i))) return std::nullopt;
        double s = d[i];
        for (Eigen::Index j = 0; j < i; ++j) s -= r(j, i) * z[j];
        z[i] = s / r(i, i);
    }
    return z;
}

}  // namespace

std::optional<Eigen::MatrixXd> inverse_cholesky_transpose(const Eigen::MatrixXd& weight) {
    const Eigen::Index k = weight.rows();
    Eigen::LLT<Eigen::MatrixXd> llt(weight);
    if (llt.info() != Eigen::Success) return std::nullopt;
    Eigen::MatrixXd l = llt.matrixL();
    for (Eigen::Index i = 0; i < k; ++i)
        if (l(i, i) == 0.0 || !std::isfinite(l(i, i))) return std::nullopt;
    const Eigen::MatrixXd linv = l.triangularView<Eigen::Lower>().solve(Eigen::MatrixXd::Identity(k, k));
    return linv.transpose();
}

std::optional<Eigen::VectorXd> pivoted_minimum_norm_solve(const Eigen::MatrixXd& d, Eigen::VectorXd rhs,
                                                          double rank_tolerance) {
    const Eigen::Index p = d.rows(), q = d.cols();
    Eigen::MatrixXd rmat = d.transpose();
    const PivotedQr qr = pivoted_qr(rmat);
    const double r00 = std::abs(rmat(0, 0));
    Eigen::Index rank = 0;
    while (rank < std::min(p, q) && std::abs(rmat(rank, rank)) > rank_tolerance * r00) ++rank;
    if (rank == 0) return std::nullopt;
    for (const auto& [i, j] : qr.swaps) std::swap(rhs[i], rhs[j]);
    const auto z = solve_transposed_upper(rmat, rank, rhs.head(rank));
    if (!z) return std::nullopt;
    return qr.q_times(*z, q);
}

}  // namespace cad::sketch
