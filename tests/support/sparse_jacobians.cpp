/*
 * Builds reproducible test matrices: chain_jacobian draws two seeded dense blocks per link from
 * seeded_matrix and scatters them as triplets into a sparse matrix.
 */
#include "support/sparse_jacobians.h"

#include <random>
#include <vector>

namespace cad::test {

Eigen::MatrixXd seeded_matrix(Eigen::Index rows, Eigen::Index cols, std::uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> entry(-1.0, 1.0);
    Eigen::MatrixXd m(rows, cols);
    // The fill order is part of the result: swapping the loops would place the same draws
    // elsewhere.
    for (Eigen::Index j = 0; j < cols; ++j)
        for (Eigen::Index i = 0; i < rows; ++i) m(i, j) = entry(gen);
    return m;
}

Eigen::SparseMatrix<double> chain_jacobian(Eigen::Index components, Eigen::Index rows_per_link, std::uint32_t seed) {
    std::vector<Eigen::Triplet<double>> entries;
    for (Eigen::Index i = 0; i < components; ++i) {
        const auto link = static_cast<std::uint32_t>(i);
        // Each link takes two neighbouring seeds, so its two blocks differ: seed 1, link 2 uses
        // 7923 here and 7924 below.
        const Eigen::MatrixXd b = seeded_matrix(rows_per_link, 6, seed * 7919u + 2u * link);
        const Eigen::MatrixXd t =
            Eigen::MatrixXd::Identity(6, 6) + 0.5 * seeded_matrix(6, 6, seed * 7919u + 2u * link + 1u);
        const Eigen::MatrixXd previous = -b * t;
        for (Eigen::Index r = 0; r < rows_per_link; ++r) {
            // With 6 rows per link, link 2 fills rows 12 to 17, in columns 12 to 17 and 6 to 11.
            const Eigen::Index row = i * rows_per_link + r;
            for (Eigen::Index k = 0; k < 6; ++k) {
                entries.emplace_back(row, 6 * i + k, b(r, k));
                // Link 0 has no component before it; unchecked, its columns would start at -6.
                if (i > 0) entries.emplace_back(row, 6 * (i - 1) + k, previous(r, k));
            }
        }
    }
    Eigen::SparseMatrix<double> m(components * rows_per_link, 6 * components);
    m.setFromTriplets(entries.begin(), entries.end());
    m.makeCompressed();
    return m;
}

}  // namespace cad::test
