// The rank analysis over plain matrices (see sketch/rank_analysis.h), on dense singular value
// decompositions.

#include "sketch/rank_analysis.h"

#include <algorithm>
#include <cmath>

namespace cad::sketch {

namespace {

double nan_ignoring_max_abs(const Eigen::VectorXd& v) {
    double best = 0.0;
    for (Eigen::Index i = 0; i < v.size(); ++i)
        if (!std::isnan(v[i])) best = std::max(best, std::abs(v[i]));
    return best;
}

double threshold(const Eigen::VectorXd& sigma, double tolerance) { return nan_ignoring_max_abs(sigma) * tolerance; }

}  // namespace

double rank_tolerance(double scale, double length_floor) {
    return std::max(10.0 * std::pow(kMachineEpsilon * scale / length_floor, 2.0 / 3.0), 1e-9);
}

RowRank row_rank(const Eigen::MatrixXd& R, double tolerance, bool want_left_null_basis) {
    RowRank out;
    const auto total = static_cast<std::size_t>(R.rows());
    // The singular values decide the rank; the left vectors are needed only to name dependent
    // rows, so they are computed only then.
    const Eigen::VectorXd sigma = Eigen::BDCSVD<Eigen::MatrixXd>(R).singularValues();
    const double thr = threshold(sigma, tolerance);
    for (Eigen::Index k = 0; k < sigma.size(); ++k)
        if (sigma[k] > thr) ++out.rank;
    if (out.rank >= total || !want_left_null_basis) return out;

    Eigen::BDCSVD<Eigen::MatrixXd> svd(R, Eigen::ComputeThinU);
    const Eigen::MatrixXd& U = svd.matrixU();
    if (U.cols() == 0) return out;
    std::vector<Eigen::VectorXd>& basis = out.left_null_basis;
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
    const Eigen::Index c = rows.rows(), n = rows.cols();
    // Zero rows below make the matrix at least square, so that the decomposition yields n
    // singular values and every null direction.
    Eigen::MatrixXd M = Eigen::MatrixXd::Zero(std::max(c, n), n);
    M.topRows(c) = rows;
    Eigen::BDCSVD<Eigen::MatrixXd> svd(M, Eigen::ComputeThinV);
    const Eigen::VectorXd sigma = svd.singularValues();
    const Eigen::MatrixXd& V = svd.matrixV();
    if (V.cols() == 0) return {};
    const double thr = threshold(sigma, tolerance);
    std::vector<Eigen::Index> null_dirs;
    for (Eigen::Index k = 0; k < sigma.size(); ++k)
        if (sigma[k] <= thr) null_dirs.push_back(k);
    std::vector<double> out;
    out.reserve(blocks.size());
    for (const ColumnBlock& b : blocks) {
        double s = 0.0;
        for (Eigen::Index k : null_dirs)
            for (std::size_t q = 0; q < b.count; ++q) {
                const double v = V(static_cast<Eigen::Index>(b.first + q), k);  // V^T[k][col]
                s += v * v;
            }
        out.push_back(s);
    }
    return out;
}

}  // namespace cad::sketch
