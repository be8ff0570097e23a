// The two steps of the ordered sparse QR that compile apart (see sketch/ordered_qr_steps.h): the
// fill-reducing column order and the dense factorisation of a group of alike rows.

#include "sketch/ordered_qr_steps.h"

#include <algorithm>
#include <cmath>

#include <Eigen/OrderingMethods>

#include "sketch/dense_svd.h"

namespace cad::sketch::detail {

std::vector<int> normal_minimum_degree_order(const Eigen::SparseMatrix<double>& m) {
    // The ordering reads only the pattern of mᵀ m, so the pattern is all that is formed: column k
    // holds every column that shares a row of m with k, ascending, as the product would store it.
    const Eigen::SparseMatrix<double, Eigen::RowMajor> by_row(m);
    const Eigen::Index n = m.cols();
    const int* row_start = by_row.outerIndexPtr();
    const int* col_of = by_row.innerIndexPtr();
    std::vector<int> seen(static_cast<std::size_t>(n), -1);
    std::vector<int> outer(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int> inner;
    inner.reserve(static_cast<std::size_t>(m.nonZeros()) * 4);
    for (Eigen::Index k = 0; k < n; ++k) {
        const auto first = inner.size();
        for (Eigen::SparseMatrix<double>::InnerIterator it(m, k); it; ++it)
            for (int at = row_start[it.row()]; at < row_start[it.row() + 1]; ++at)
                if (const int j = col_of[at]; seen[static_cast<std::size_t>(j)] != k) {
                    seen[static_cast<std::size_t>(j)] = static_cast<int>(k);
                    inner.push_back(j);
                }
        std::sort(inner.begin() + static_cast<std::ptrdiff_t>(first), inner.end());
        outer[static_cast<std::size_t>(k) + 1] = static_cast<int>(inner.size());
    }
    Eigen::SparseMatrix<double> normal(n, n);
    normal.resizeNonZeros(static_cast<Eigen::Index>(inner.size()));
    std::copy(outer.begin(), outer.end(), normal.outerIndexPtr());
    std::copy(inner.begin(), inner.end(), normal.innerIndexPtr());
    std::fill(normal.valuePtr(), normal.valuePtr() + normal.nonZeros(), 0.0);
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> perm;
    Eigen::internal::minimum_degree_ordering(normal, perm);
    // The ordering hands back the inverse permutation (as the Cholesky factorisations use it):
    // entry k already names the column that comes k-th. Read the other way round, the order
    // scatters a chain whose components are laid out at random (a pseudo-inverse of a 100-link
    // chain took 66 ms that way, against 3 in this order).
    return {perm.indices().data(), perm.indices().data() + perm.indices().size()};
}

RowGroupFactor factor_row_group(const Eigen::MatrixXd& a, double threshold) {
    RowGroupFactor out;
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> f(a);
    // Q formed one reflection at a time from the last, as the library forms it for up to 48
    // reflections; its blocked form for more took most of this unit's compile time, and a group
    // of alike rows has a few of them.
    const Eigen::Index n = a.rows(), length = std::min(n, a.cols());
    out.q.setIdentity(n, n);
    Eigen::VectorXd workspace(n);
    for (Eigen::Index k = length - 1; k >= 0; --k) {
        const Eigen::Block<const Eigen::MatrixXd, Eigen::Dynamic, 1> essential(f.matrixQR(), k + 1, k, n - k - 1, 1);
        out.q.bottomRightCorner(n - k, n - k)
            .applyHouseholderOnTheLeft(essential, f.hCoeffs().coeff(k), workspace.data());
    }
    out.t = out.q.transpose() * a;
    while (out.kept < length && std::abs(f.matrixQR()(out.kept, out.kept)) >= threshold) {
        out.smallest_kept = std::min(out.smallest_kept, std::abs(f.matrixQR()(out.kept, out.kept)));
        ++out.kept;
    }
    if (out.kept < length) out.first_dropped = std::abs(f.matrixQR()(out.kept, out.kept));
    return out;
}

}  // namespace cad::sketch::detail
