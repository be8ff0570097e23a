#pragma once
// Two steps of the ordered sparse QR (sketch/sparse_factor.cpp) in a unit of their own
// (sketch/ordered_qr_steps.cpp): the fill-reducing order and the dense factorisation of a group
// of alike rows. They instantiate a large part of the library, and with the factorisation in one
// unit they took it far past the time any other unit takes to compile. Internal to the
// factorisation.

#include <limits>
#include <vector>

#include <Eigen/Core>
#include <Eigen/SparseCore>

namespace cad::sketch::detail {

// The columns of m in the minimum degree order of the pattern of mᵀ m: entry k names the column
// of m that comes k-th.
std::vector<int> normal_minimum_degree_order(const Eigen::SparseMatrix<double>& m);

// The column-pivoted Householder QR of the rows of a group: q (rows × rows, orthogonal), t = qᵀ a,
// and how many of the leading pivots are at least `threshold`, the smallest of them (+∞ for none)
// and the first one below it, which decided where they end (0 for none).
struct RowGroupFactor {
    Eigen::MatrixXd q, t;
    Eigen::Index kept = 0;
    double smallest_kept = std::numeric_limits<double>::infinity();
    double first_dropped = 0.0;
};
RowGroupFactor factor_row_group(const Eigen::MatrixXd& a, double threshold);

}  // namespace cad::sketch::detail
