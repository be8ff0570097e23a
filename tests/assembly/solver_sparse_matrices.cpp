// The small seeded matrices of the sparse linear algebra's tests (solver_sparse_reference.h).

#include <vector>

#include "solver_sparse_reference.h"
#include "support/sparse_jacobians.h"

namespace cad::solver {

using cad::test::chain_jacobian;
using cad::test::seeded_matrix;
using Eigen::MatrixXd;

// Copies go below the originals, so existing row indices stay valid and the rank cannot change. An
// index may occur more than once, but each must be below m.rows().
MatrixXd with_rows_repeated(const MatrixXd& m, const std::vector<Eigen::Index>& rows) {
    MatrixXd out(m.rows() + static_cast<Eigen::Index>(rows.size()), m.cols());
    out.topRows(m.rows()) = m;
    for (std::size_t k = 0; k < rows.size(); ++k) out.row(m.rows() + static_cast<Eigen::Index>(k)) = m.row(rows[k]);
    return out;
}

MatrixXd block_diagonal_with_untouched_component() {
    // Columns 12 to 17 are never written, so the third component stays entirely free.
    MatrixXd m = MatrixXd::Zero(13, 18);
    m.block(0, 0, 8, 6) = seeded_matrix(8, 6, 31);
    m.block(8, 6, 5, 6) = 40.0 * seeded_matrix(5, 6, 32);  // its own scale, fewer rows than columns
    return m;
}

// Products bound the rank by their inner dimension: 12x4 times 4x9 has rank at most four.
// Repeating rows 0, 2, 2 makes an 8x8 matrix of rank at most five.
std::vector<Named> small_matrices() {
    const MatrixXd wide = seeded_matrix(5, 12, 5);
    return {
        {"tall full rank", seeded_matrix(14, 8, 1)},
        {"wide full rank", wide},
        {"rank four of nine", seeded_matrix(12, 4, 2) * seeded_matrix(4, 9, 3)},
        {"duplicated rows", with_rows_repeated(seeded_matrix(5, 8, 4), {0, 2, 2})},
        {"scaled rank-deficient", 250.0 * seeded_matrix(10, 3, 6) * seeded_matrix(3, 12, 7)},
        {"block diagonal, untouched component", block_diagonal_with_untouched_component()},
        {"chain", MatrixXd(chain_jacobian(4, 5, 9))},
    };
}

std::vector<std::uint64_t> component_columns(Eigen::Index cols) {
    std::vector<std::uint64_t> out;
    // Only complete blocks of six count: 8 columns give {0}, fewer than six give an empty list.
    for (Eigen::Index c = 0; c + 6 <= cols; c += 6) out.push_back(static_cast<std::uint64_t>(c));
    return out;
}

}  // namespace cad::solver
