#pragma once
// The sparse Householder QR under the ordered factorisation of sketch/sparse_factor.h: left
// looking, in the column order it is given, revealing the rank by a threshold. Each column is
// reflected by the reflections of the columns kept before it that reach its rows, and set aside
// as dependent when what is left of it outside their span is shorter than the threshold. A kept
// column's reflection takes one of the rows it reaches as its pivot row, so no reflection ever
// reaches a row that the matrix's own pattern does not bring to it: the fill, and the time, are
// those of the column order alone, whatever the order of the rows and wherever columns are set
// aside. Plain matrices, no state beyond the factors; the calling thread.

#include <span>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/SparseCore>

namespace cad::sketch {

class HouseholderSparseQr {
public:
    // Factorises m (compressed, finite) taking its columns in `order`: column k of the
    // factorisation is column order[k] of m.
    HouseholderSparseQr(const Eigen::SparseMatrix<double>& m, std::span<const int> order, double threshold);

    Eigen::Index rank() const { return rank_; }
    // The smallest magnitude of a pivot it kept (+∞ when it kept none).
    double smallest_kept_pivot() const { return smallest_kept_; }
    // The largest magnitude of a pivot it set aside against the threshold (0 when none): any
    // threshold above it and up to the smallest kept pivot makes the very same decisions.
    double largest_dropped_pivot() const { return largest_dropped_; }
    // The sum of the squares of every pivot it set aside: no column set aside has more than its
    // pivot left outside the span of the columns kept, so this bounds the square of what R
    // leaves out (the block below its first rank() rows), in the Frobenius norm.
    double dropped_square_sum() const { return dropped_squares_; }
    // R, rows × columns of m, zero below its first rank() rows: the kept columns first, in the
    // order they came, then those set aside, in theirs.
    const Eigen::SparseMatrix<double>& matrix_r() const { return r_; }
    // The column of m that is column k of R.
    Eigen::Index column_of(Eigen::Index k) const { return columns_[static_cast<std::size_t>(k)]; }
    // Q z and Qᵀ x for z and x with as many rows as m; the first rank() columns of Q belong to
    // the rows of R, in order.
    Eigen::MatrixXd apply_q(const Eigen::MatrixXd& z) const;
    Eigen::MatrixXd apply_q_transpose(const Eigen::MatrixXd& x) const;
    // The columns of Q past rank(), as apply_q gives them for the unit vectors of those slots, in
    // slot order, each computed through only the reflections that reach what it holds so far: a
    // dependence among a few rows stays a vector of a few entries.
    Eigen::SparseMatrix<double> null_columns() const;

private:
    // Reflection s is I - tau_s v_s v_sᵀ, v_s stored at [start_[s], start_[s + 1]) of rows_of_v_
    // and values_of_v_; its pivot row (where v is 1) carries row s of R.
    void reflect(std::size_t s, double* y) const;

    Eigen::Index rows_ = 0;
    Eigen::Index rank_ = 0;
    double smallest_kept_;
    double largest_dropped_ = 0.0;
    double dropped_squares_ = 0.0;
    std::vector<int> start_{0};
    std::vector<int> rows_of_v_;
    std::vector<double> values_of_v_;
    std::vector<double> tau_;
    std::vector<int> slot_rows_;  // the row of m that is row k of Qᵀ m: pivot rows, then the others
    std::vector<Eigen::Index> columns_;
    Eigen::SparseMatrix<double> r_;
};

}  // namespace cad::sketch
