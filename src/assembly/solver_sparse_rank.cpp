// The dense decompositions of small matrices in the mate solver's sparse linear algebra (see
// assembly/solver_sparse.h): the pseudo-inverse's deflation of its triangle's smallest singular
// values, by inverse iteration on a few columns; and the rank analysis, the sketch solver's sparse
// one with the symmetric eigenvalues of the components' null-space blocks and the groups' Gram
// matrices.

#include <algorithm>

#include "assembly/solver_sparse.h"
#include "assembly/symmetric_eigen.h"
#include "cad_core/fatal.h"
#include "sketch/dense_svd.h"
#include "sketch/rank_analysis.h"

namespace cad::solver {

namespace {

// The rank analysis counts singular values above this times max(1, the largest).
constexpr double kRankTolerance = 1e-7;
constexpr double kFreeDirectionEigenvalue = 1e-10;
constexpr double kRedundantGroupEigenvalue = 1e-8;

}  // namespace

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
            y = dense_svd::householder_thin_q(x);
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

// ---- rank analysis ----------------------------------------------------------------------------

std::optional<ActiveRowRank> sparse_active_row_rank(const SparseMatrix& a,
                                                    std::span<const std::uint64_t> component_columns,
                                                    bool want_left_null_basis, double threshold_floor,
                                                    bool want_tolerance) {
    if (!all_finite(a)) return std::nullopt;
    SparseMatrix m = a;
    m.makeCompressed();
    sketch::SparseRankAnalysis analysis(m, kRankTolerance, std::max(kRankTolerance, threshold_floor));
    ActiveRowRank out;
    out.rank = analysis.row_rank(false).rank;
    if (want_tolerance) out.tolerance = analysis.threshold();
    if (want_left_null_basis && out.rank < static_cast<std::uint64_t>(m.rows()))
        out.left_null_basis = analysis.left_null_space();
    else out.left_null_basis.resize(m.rows(), 0);
    std::vector<sketch::ColumnBlock> blocks;
    blocks.reserve(component_columns.size());
    for (const std::uint64_t c : component_columns) {
        if (c + 6 > static_cast<std::uint64_t>(m.cols())) fatal("component columns lie inside the matrix");
        blocks.push_back({static_cast<std::size_t>(c), 6});
    }
    for (const Eigen::MatrixXd& p : analysis.null_space_projectors(blocks)) out.null_projector_blocks.push_back(p);
    return out;
}

std::uint64_t free_direction_count(const SixBySix& null_projector_block) {
    const Eigen::SelfAdjointEigenSolver<SixBySix> eig(null_projector_block, Eigen::EigenvaluesOnly);
    std::uint64_t free = 0;
    for (Eigen::Index k = 0; k < 6; ++k)
        if (eig.eigenvalues()[k] > kFreeDirectionEigenvalue) ++free;
    return free;
}

bool group_is_redundant(const Eigen::MatrixXd& gram) {
    if (gram.rows() == 0) return false;
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eig(gram, Eigen::EigenvaluesOnly);
    return eig.eigenvalues().minCoeff() > kRedundantGroupEigenvalue;
}

std::vector<bool> redundant_groups(const SparseMatrix& left_null_basis,
                                   std::span<const std::vector<std::uint64_t>> group_rows) {
    if (left_null_basis.cols() == 0) return std::vector<bool>(group_rows.size(), false);
    const Eigen::SparseMatrix<double, Eigen::RowMajor> by_row(left_null_basis);
    std::vector<bool> out;
    out.reserve(group_rows.size());
    std::vector<Eigen::Index> slot(static_cast<std::size_t>(left_null_basis.cols()), -1);
    std::vector<Eigen::Index> reached;
    for (const std::vector<std::uint64_t>& rows : group_rows) {
        const auto g = static_cast<Eigen::Index>(rows.size());
        // The basis vectors with an entry on the group's rows, each given a column of `part`.
        reached.clear();
        for (const std::uint64_t row : rows) {
            if (row >= static_cast<std::uint64_t>(by_row.rows())) fatal("group rows lie inside the basis vectors");
            for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator it(by_row, static_cast<Eigen::Index>(row));
                 it; ++it)
                if (slot[static_cast<std::size_t>(it.col())] < 0) {
                    slot[static_cast<std::size_t>(it.col())] = static_cast<Eigen::Index>(reached.size());
                    reached.push_back(it.col());
                }
        }
        Eigen::MatrixXd part = Eigen::MatrixXd::Zero(g, static_cast<Eigen::Index>(reached.size()));
        for (Eigen::Index i = 0; i < g; ++i)
            for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator it(
                     by_row, static_cast<Eigen::Index>(rows[static_cast<std::size_t>(i)]));
                 it; ++it)
                part(i, slot[static_cast<std::size_t>(it.col())]) = it.value();
        for (const Eigen::Index c : reached) slot[static_cast<std::size_t>(c)] = -1;
        out.push_back(group_is_redundant(part * part.transpose()));
    }
    return out;
}

}  // namespace cad::solver
