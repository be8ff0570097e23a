#pragma once
// The mate solver's linear algebra on sparse matrices, for assemblies whose Jacobians are too large
// for a dense singular value decomposition (a hundred components and three hundred mates give
// 1,200 rows over 600 columns, of which each row reads twelve). Every operation here computes what
// the dense path computes from the decomposition (same cut-offs, same damping), without forming it:
// the largest singular value by Krylov steps, the damped least-squares step from the normal
// equations, the pseudo-inverse and the projections from a complete orthogonal decomposition made
// of one or two sparse QR factorisations (with the few singular values of its triangle below the
// cut-off found by inverse iteration), and the rank analysis per independent block of columns
// (dense for small blocks, sparse QR for large ones).
//
// Matrices are natural-coordinate Jacobians (rows × parameter columns) or the scaled active-row
// matrix of the rank analysis; they must hold finite numbers, and a non-finite entry is answered
// as a failed decomposition is on the dense path. Pure functions and small value objects on the
// calling thread; an object keeps nothing of a matrix beyond its own factorisations.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

namespace cad::sketch {
class OrderedSparseQr;
}

namespace cad::solver {

using SparseMatrix = Eigen::SparseMatrix<double>;
using SixBySix = Eigen::Matrix<double, 6, 6>;

bool all_finite(const SparseMatrix& m);

// The largest singular value (0 for a matrix without entries); within about 1e-14 of it.
double sparse_largest_singular_value(const SparseMatrix& m);
// The largest of a dense decomposition's singular values, NaN ignored, never below 0.
double dense_largest_singular_value(const Eigen::VectorXd& values);
// A cheap bound on the largest singular value from above: √(‖M‖₁ ‖M‖∞).
double sparse_singular_value_bound(const SparseMatrix& m);

// ---- pseudo-inverse and projections -----------------------------------------------------------

// The symbolic analysis (fill-reducing order and elimination tree) of a normal matrix, for
// pseudo-inverses of successive Jacobians of one pattern, as the steps of one drag make: each
// reuses it while the pattern stays the same and makes a new one when it changes. Serves one
// pseudo-inverse at a time: computing another with the same analysis spoils the one before.
class NormalMatrixAnalysis {
public:
    NormalMatrixAnalysis();
    ~NormalMatrixAnalysis();
    NormalMatrixAnalysis(const NormalMatrixAnalysis&) = delete;
    NormalMatrixAnalysis& operator=(const NormalMatrixAnalysis&) = delete;

    // A factor analysed for the pattern of `normal` (compressed), made anew only for a new pattern.
    std::shared_ptr<Eigen::SimplicialLLT<SparseMatrix>> factor_for(const SparseMatrix& normal);
    // How often the analysis ran.
    std::uint64_t analyses() const { return analyses_; }

private:
    std::shared_ptr<Eigen::SimplicialLLT<SparseMatrix>> factor_;
    std::vector<SparseMatrix::StorageIndex> outer_, inner_;
    std::uint64_t analyses_ = 0;
};

// M = U T Vᵀ with U and V orthonormal over the singular directions above a threshold: the
// directions whose singular values lie at or below it are left out, as the dense path's cut-offs
// leave them out. A matrix of full rank whose smallest singular value lies far above the
// threshold is answered from a Cholesky factor of its smaller normal matrix instead (and keeps a
// copy of the matrix for that); the answers are the same. Moves; does not copy.
class SparsePseudoInverse {
public:
    SparsePseudoInverse();
    ~SparsePseudoInverse();
    SparsePseudoInverse(SparsePseudoInverse&&) noexcept;
    SparsePseudoInverse& operator=(SparsePseudoInverse&&) noexcept;

    // Factorises m (threshold > 0: the cut-offs 1e-12 σ_max and max(1e-8 σ_max, 1e-14) of the
    // steps); false (and every answer below empty or zero) when m has a non-finite entry or a
    // factorisation fails. With `analysis`, the normal-matrix path takes its symbolic analysis
    // from there.
    bool compute(const SparseMatrix& m, double threshold, NormalMatrixAnalysis* analysis = nullptr,
                 double settle_above = 0);
    // The same from a Cholesky factor of the normal matrix alone: false (and nothing computed)
    // when m is rank-deficient or too ill-conditioned for it, or when the floor it proves lies
    // below `settle_above`, where compute would have gone on to the orthogonal factorisations.
    bool compute_from_normal_matrix(const SparseMatrix& m, double threshold, NormalMatrixAnalysis* analysis,
                                    double settle_above);
    // Whether every direction kept or left out would be kept or left out alike by any threshold
    // up to `settle_above`: then a threshold from a lower bound on σ_max gives the answers of the
    // exact one, the very same numbers, whenever the one from an upper bound settles it.
    bool settled() const { return settled_; }
    Eigen::Index rank() const { return rank_; }
    Eigen::Index rows() const { return rows_; }
    Eigen::Index cols() const { return cols_; }

    // Σ over the kept directions of (u_i · w / σ_i) v_i: the least-squares solution of least norm.
    Eigen::VectorXd solve(const Eigen::VectorXd& w) const;
    // V_r V_rᵀ x and (I − V_r V_rᵀ) x, for x with cols() rows.
    Eigen::MatrixXd project_to_row_space(const Eigen::MatrixXd& x) const;
    Eigen::MatrixXd project_to_null_space(const Eigen::MatrixXd& x) const;

private:
    // Forgets every factorisation, for a new matrix of m's size.
    void clear(const SparseMatrix& m, double settle_above);
    // Both projections: the part of x in the row space, or the rest.
    Eigen::MatrixXd project(const Eigen::MatrixXd& x, bool keep_row_space) const;
    Eigen::MatrixXd solve_triangle(const Eigen::MatrixXd& g, bool transposed) const;
    void deflate_small_singular_values(double threshold);
    Eigen::MatrixXd to_triangle_columns(const Eigen::MatrixXd& x) const;
    Eigen::MatrixXd from_triangle_columns(const Eigen::MatrixXd& z) const;
    Eigen::VectorXd to_triangle_rows(const Eigen::VectorXd& w) const;
    // The normal-matrix path: taken when m has full rank and is well conditioned.
    bool factorise_normal_matrix(const SparseMatrix& m, double threshold, NormalMatrixAnalysis* analysis);
    Eigen::MatrixXd normal_solve(const Eigen::MatrixXd& g) const;

    Eigen::Index rows_ = 0, cols_ = 0, rank_ = 0;
    double settle_above_ = 0, normal_floor_ = 0;
    bool settled_ = true;
    bool transposed_ = false;  // the first factorisation is of Mᵀ (M has fewer rows than columns)
    std::unique_ptr<sketch::OrderedSparseQr> first_, second_;
    // M = L T Rᵀ (see the .cpp) and the singular directions of T at or below the threshold.
    SparseMatrix triangle_, triangle_transpose_;
    bool triangle_lower_ = false;
    Eigen::MatrixXd small_left_, small_right_;
    // The normal-matrix path: M and the factor of M Mᵀ (fewer rows) or Mᵀ M.
    SparseMatrix matrix_, matrix_transpose_;
    std::shared_ptr<Eigen::SimplicialLLT<SparseMatrix>> normal_factor_;
};

// ---- damped least-squares step ----------------------------------------------------------------

// How the damping λ enters: D_i = λ + σ_i² (`Additive`), or (σ_i² + (1e-7 σ_max)²)(1 + λ)
// (`Scaled`). The local solve takes the additive form when its rotation-scale factor is 1.
enum class DampingForm : std::uint8_t { Additive, Scaled };

// δ = Σ over σ_i > 1e-12 σ_max of σ_i (u_i · r) / D_i v_i, from (JᵀJ + c I) δ = k Jᵀ r: c = λ, k = 1 in
// the additive form, c = (1e-7 σ_max)², k = 1 / (1 + λ) in the scaled one. The object keeps the
// symbolic analysis of the normal matrix while the Jacobians it is given keep their pattern, and
// the numeric factorisation while c stays the same; a rank-deficient Jacobian's step is projected
// onto its row space, so that rounding does not leave a component in the directions the cut-off
// excludes.
class SparseDampedStep {
public:
    SparseDampedStep();
    ~SparseDampedStep();
    SparseDampedStep(const SparseDampedStep&) = delete;
    SparseDampedStep& operator=(const SparseDampedStep&) = delete;

    // Takes the Jacobian for the steps that follow; false when it has a non-finite entry.
    bool compute(const SparseMatrix& jn);
    double largest_singular_value() const { return sigma_max_; }
    // The step for residual r (as many rows as the Jacobian); nothing when the factorisation
    // fails or no Jacobian was computed.
    std::optional<Eigen::VectorXd> step(const Eigen::VectorXd& r, DampingForm form, double lambda);
    // How often the symbolic analysis ran (it runs again only for a new pattern).
    std::uint64_t analyses() const { return analyses_; }

private:
    SparseMatrix jn_, normal_, shifted_;
    Eigen::SimplicialLDLT<SparseMatrix> ldlt_;
    std::vector<SparseMatrix::StorageIndex> pattern_outer_, pattern_inner_;
    bool computed_ = false, analysed_ = false, factorised_ = false;
    double sigma_max_ = 0, shift_ = 0;
    std::uint64_t analyses_ = 0;
    std::optional<SparsePseudoInverse> cut_;  // made on the first step after compute
};

// ---- rank analysis ----------------------------------------------------------------------------

struct ActiveRowRank {
    std::uint64_t rank = 0;
    // The threshold the rank was counted with, when asked: finding it needs the largest singular
    // value, which the counts themselves seldom do.
    std::optional<double> tolerance;
    // An orthonormal basis of the left null space (each column one entry per row), when asked.
    SparseMatrix left_null_basis;
    // Per asked component: the 6 × 6 part, on its columns, of the projector onto the null space,
    // which is I − Σ_{i < rank} w_i w_iᵀ. Empty when a decomposition fails.
    std::vector<SixBySix> null_projector_blocks;
};

// Rank and null spaces of the scaled active-row matrix, per independent block of columns, with
// the threshold 1e-7 × max(1, σ_max), or `threshold_floor` when that is larger (so that a subset of
// the rows can be counted with the whole matrix's threshold). `component_columns`: the first of
// each free component's six columns. Nothing when the matrix has a non-finite entry.
std::optional<ActiveRowRank> sparse_active_row_rank(const SparseMatrix& a,
                                                    std::span<const std::uint64_t> component_columns,
                                                    bool want_left_null_basis, double threshold_floor = 1e-7,
                                                    bool want_tolerance = false);

// The free directions a component keeps: the eigenvalues of its null-projector block strictly
// above 1e-10 (a NaN eigenvalue does not count).
std::uint64_t free_direction_count(const SixBySix& null_projector_block);

// Whether one relation group is redundant, from its rows of an orthonormal left-null basis N:
// N_g N_gᵀ has full rank (its smallest eigenvalue exceeds 1e-8), i.e. the group's rows add nothing
// to the rank of the other rows. A group without rows is not redundant.
bool group_is_redundant(const Eigen::MatrixXd& gram);
// The same for every group at once (each a list of row indices), from the basis vectors (one a
// column); each group's Gram matrix gathers only the vectors that reach its rows.
std::vector<bool> redundant_groups(const SparseMatrix& left_null_basis,
                                   std::span<const std::vector<std::uint64_t>> group_rows);

}  // namespace cad::solver
