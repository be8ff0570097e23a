// Random vectors near the null space of a sparse block (sketch/rank_blocks.h), which bound its
// weights from below in the sparse rank analysis. On its own: the sparse Cholesky factorisation
// of the normal equations is the costliest instantiation of the analysis to compile.

#include <cstdint>
#include <optional>

#include <Eigen/SparseCholesky>

#include "sketch/rank_blocks.h"

namespace cad::sketch::rank_detail {

namespace {

// Uniform numbers in [-1, 1] from a fixed seed, the same on every platform and run.
class SpreadNumbers {
public:
    double next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0;
    }

private:
    std::uint64_t state_ = 0x5eed;
};

}  // namespace

// `count` orthonormal vectors near the null space of `a` (whose rows are independent): random
// vectors with their row-space part taken off through the normal equations, twice over to make
// up for what the first pass leaves. Spread over the whole null space, they weigh every column
// about as the null space does, scaled by count over its dimension; how far they still lie from
// it the caller measures. None when the normal equations do not factorise.
std::optional<Eigen::MatrixXd> projected_null_vectors(const SparseJacobian& a, Eigen::Index count) {
    const SparseJacobian gram = a * a.transpose();
    const Eigen::SimplicialLDLT<SparseJacobian> ldlt(gram);
    if (ldlt.info() != Eigen::Success) return std::nullopt;
    Eigen::MatrixXd v(a.cols(), count);
    SpreadNumbers numbers;
    for (Eigen::Index k = 0; k < count; ++k)
        for (Eigen::Index c = 0; c < a.cols(); ++c) v(c, k) = numbers.next();
    for (int pass = 0; pass < 2; ++pass) {
        const Eigen::MatrixXd y = ldlt.solve(Eigen::MatrixXd(a * v));
        if (ldlt.info() != Eigen::Success || !y.allFinite()) return std::nullopt;
        v -= a.transpose() * y;
    }
    return Eigen::MatrixXd(Eigen::HouseholderQR<Eigen::MatrixXd>(v).householderQ() *
                           Eigen::MatrixXd::Identity(a.cols(), count));
}

}  // namespace cad::sketch::rank_detail
