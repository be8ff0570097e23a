// The last step of the sparse pseudo-inverse (assembly/solver_sparse.h): the singular values of
// its triangle that lie at or below the threshold, found by block inverse iteration and left out.
// A unit of its own, without the document's precompiled header, because the orthonormalisation and
// the small decomposition of each block compile for about as long as the rest of the
// pseudo-inverse.

#include <algorithm>

#include "assembly/solver_sparse.h"
#include "sketch/dense_svd.h"

namespace cad::solver {

void SparsePseudoInverse::deflate_small_singular_values(double threshold) {
    const Eigen::Index r = triangle_.rows();
    // Block inverse iteration on (TᵀT)⁻¹ from a fixed start: the smallest singular values of a
    // triangle left by a threshold factorisation lie far below the rest, so a few steps separate
    // them. The block grows while every value it finds is below the threshold.
    for (Eigen::Index block = std::min<Eigen::Index>(r, 4);; block = std::min(r, 2 * block)) {
        Eigen::MatrixXd y(r, block);
        for (Eigen::Index j = 0; j < block; ++j)
            for (Eigen::Index i = 0; i < r; ++i) y(i, j) = 1.0 + 0.01 * static_cast<double>((i * (j + 3) + j) % 11);
        for (int step = 0; step < 8; ++step) {
            const Eigen::MatrixXd x = solve_triangle(solve_triangle(y, true), false);
            Eigen::HouseholderQR<Eigen::MatrixXd> orth(x);
            y = orth.householderQ() * Eigen::MatrixXd::Identity(r, block);
        }
        const Eigen::MatrixXd image = triangle_ * y;
        const Eigen::JacobiSVD<Eigen::MatrixXd> svd(image, Eigen::ComputeThinU | Eigen::ComputeThinV);
        const Eigen::VectorXd& sigma = svd.singularValues();
        Eigen::Index small = 0;
        while (small < sigma.size() && sigma[sigma.size() - 1 - small] <= threshold) ++small;
        for (Eigen::Index k = 0; k < sigma.size(); ++k)
            if (sigma[k] > threshold && sigma[k] <= settle_above_) settled_ = false;
        if (small == block && block < r) continue;
        small_left_ = svd.matrixU().rightCols(small);
        small_right_ = y * svd.matrixV().rightCols(small);
        rank_ -= small;
        return;
    }
}

}  // namespace cad::solver
