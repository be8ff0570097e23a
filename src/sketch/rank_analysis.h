#pragma once
// The numerical rank analysis of a linearised constraint system, over plain matrices whose rows
// are equations and whose columns are variables: how many rows are independent, which rows take
// part in a dependence, and how much of the null space falls on each block of columns. The sketch
// solver runs it after every converged solve (sketch/solver_analysis.h maps its rows and columns
// onto relations and entities); it knows nothing of sketches, so any constraint solver can use it.
// Pure functions; no state.

#include <cstddef>
#include <memory>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/SparseCore>

#include "sketch/sparse_factor.h"

namespace cad::sketch {

inline constexpr double kMachineEpsilon = 2.220446049250313e-16;

// The relative singular-value tolerance for variables of magnitude `scale` and lengths down to
// `length_floor`: max(10 (eps scale / length_floor)^(2/3), 1e-9). A singular value counts when it
// is strictly above the largest one times this.
double rank_tolerance(double scale, double length_floor);

struct RowRank {
    std::size_t rank = 0;
    // When asked for and the rows are dependent: an orthonormal basis of the left null space,
    // completed from unit vectors when there are more rows than columns. Empty when the
    // decomposition gives no left vectors.
    std::vector<Eigen::VectorXd> left_null_basis;
};

// The numerical rank of `rows`, and on request the basis that names the dependent rows. The
// sparse form gives the same rank and a basis of the same space, each vector within one block of
// rows that share no column with the others.
RowRank row_rank(const Eigen::MatrixXd& rows, double tolerance, bool want_left_null_basis);
RowRank row_rank(const Eigen::SparseMatrix<double>& rows, double tolerance, bool want_left_null_basis);

// The rows each basis vector names: entries of at least half its largest magnitude (NaN
// ignored), among the first `limit` rows, in first-seen order, each once.
std::vector<std::size_t> dependent_rows(const std::vector<Eigen::VectorXd>& basis, std::size_t limit);

struct ColumnBlock {
    std::size_t first = 0;
    std::size_t count = 0;
};

// For each block: the squared weight of the null space of `rows` on the block's columns (0 when
// there is no null space). Empty when the decomposition gives no right vectors.
std::vector<double> null_space_weights(const Eigen::MatrixXd& rows, double tolerance,
                                       const std::vector<ColumnBlock>& blocks);
std::vector<double> null_space_weights(const Eigen::SparseMatrix<double>& rows, double tolerance,
                                       const std::vector<ColumnBlock>& blocks);

// The sparse forms above on one matrix, asked both questions: the independent blocks and the
// factorisations of the large ones are made once and serve both. The matrix must outlive the
// analysis. A singular value counts when it is strictly above max(largest × tolerance,
// threshold_floor); the largest singular value of a large block is found only when a decision
// depends on it beyond what cheap bounds on it settle (see the .cpp).
class SparseRankAnalysis {
public:
    SparseRankAnalysis(const Eigen::SparseMatrix<double>& rows, double tolerance, double threshold_floor = 0.0);
    ~SparseRankAnalysis();
    SparseRankAnalysis(const SparseRankAnalysis&) = delete;
    SparseRankAnalysis& operator=(const SparseRankAnalysis&) = delete;

    RowRank row_rank(bool want_left_null_basis);
    std::vector<double> null_space_weights(const std::vector<ColumnBlock>& blocks);
    // For each block: whether null_space_weights would put its weight above `limit`, decided
    // from bounds on the weight wherever they leave a wide margin, so that a large null space
    // needs no orthonormal basis: any null vector v gives ‖v on the block‖² / ‖v‖² from below,
    // and the rows of the basis [-R11⁻¹ R12; I] of the factorisation their squared norms from
    // above. Only when a bound falls near the limit is the basis made. Empty when a
    // decomposition fails.
    std::vector<bool> null_weight_exceeds(const std::vector<ColumnBlock>& blocks, double limit);

    // The threshold the counts above use: the largest singular value of the whole matrix (an
    // estimate to about 1e-14 for the large blocks) times the tolerance, at least the floor.
    double threshold();
    // An orthonormal basis of the whole left null space, one column of rows() entries each, each
    // column within one independent block. Unlike the basis of row_rank, large blocks take it from
    // their sparse factorisation, so it names no rows in any preferred way; what it fixes is the
    // projector onto that space. Sparse: a dependence among a few rows holds a few entries.
    Eigen::SparseMatrix<double> left_null_space();
    // For each block: its count × count part of the orthogonal projector onto the null space
    // (the identity on columns no row reads). Empty when a decomposition fails.
    std::vector<Eigen::MatrixXd> null_space_projectors(const std::vector<ColumnBlock>& blocks);

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

}  // namespace cad::sketch
