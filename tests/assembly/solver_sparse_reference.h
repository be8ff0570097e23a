#pragma once
// The dense reference of the tests of the mate solver's sparse linear algebra: what the sparse
// steps, pseudo-inverse and rank analysis stand in for, from the solver's own singular value
// decomposition, and the small seeded matrices of every shape that matters.

#include <cstdint>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "assembly/solver_sparse.h"

namespace cad::solver {

// The dense matrix without its exact zeros.
SparseMatrix to_sparse(const Eigen::MatrixXd& m);

struct DenseSvd {
    Eigen::VectorXd sigma;
    Eigen::MatrixXd u, v;  // thin
};
DenseSvd dense_svd(const Eigen::MatrixXd& m);
double sigma_max(const DenseSvd& s);

Eigen::VectorXd reference_damped_step(const Eigen::MatrixXd& jn, const Eigen::VectorXd& r, DampingForm form,
                                      double lambda);
Eigen::VectorXd reference_pseudo_inverse(const Eigen::MatrixXd& jn, const Eigen::VectorXd& w, double cut);
Eigen::MatrixXd reference_null_projection(const Eigen::MatrixXd& jn, const Eigen::MatrixXd& x, double tau);

// Rank, left-null projector N Nᵀ (from U and the completion by unit vectors) and the null
// projector's block per component (I − Σ_{i < rank} w_i w_iᵀ), as the dense rank analysis forms them.
struct ReferenceRank {
    std::uint64_t rank = 0;
    // How closely another decomposition can give the same subspaces: rounding over the gap
    // between the kept singular values and the dropped ones (about ε σ_max / σ_rank).
    double subspace_accuracy = 1e-9;
    std::vector<Eigen::VectorXd> left_null;
    std::vector<SixBySix> blocks;
};
ReferenceRank reference_rank(const Eigen::MatrixXd& a, const std::vector<std::uint64_t>& columns);

Eigen::MatrixXd projector(const std::vector<Eigen::VectorXd>& basis, Eigen::Index rows);
double relative_difference(const Eigen::MatrixXd& got, const Eigen::MatrixXd& want);

Eigen::MatrixXd with_rows_repeated(const Eigen::MatrixXd& m, const std::vector<Eigen::Index>& rows);
// Three components: the first two each held by their own rows, the third touched by nothing.
Eigen::MatrixXd block_diagonal_with_untouched_component();

struct Named {
    std::string name;
    Eigen::MatrixXd m;
};
std::vector<Named> small_matrices();

// The first column of each component of a matrix of `cols` columns.
std::vector<std::uint64_t> component_columns(Eigen::Index cols);

// The sparse rank analysis of `a` against the dense one: rank, left-null space, null projector
// blocks and their free-direction counts.
void expect_rank_analysis_matches(const Eigen::MatrixXd& a, const std::vector<std::uint64_t>& columns);

}  // namespace cad::solver
