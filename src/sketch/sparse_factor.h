#pragma once
// The sparse factorisations under the rank analysis (sketch/rank_analysis.h), usable by any
// constraint solver on its own Jacobians: the largest singular value and a rank-revealing QR in a
// fill-reducing order. Plain matrices, no state beyond a factorisation object; the calling thread.

#include <memory>
#include <vector>

#include <Eigen/Dense>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>

namespace cad::sketch {

// The largest singular value of a sparse matrix of finite numbers (0 for one without entries),
// by Lanczos steps on its normal matrix from a fixed start, to about 1e-14 of itself.
double largest_singular_value(const Eigen::SparseMatrix<double>& m);
// Cheap bounds on it, as computed: the largest row or column norm from below and √(‖M‖₁ ‖M‖∞)
// from above.
struct SingularValueBounds {
    double lower = 0.0, upper = 0.0;
};
SingularValueBounds singular_value_bounds(const Eigen::SparseMatrix<double>& m);

// A sparse QR in a fill-reducing column order that sets aside, as dependent, every column whose
// part outside the span of the columns before it is shorter than `threshold`: M Π = Q R, with the
// first rank() columns of Q spanning the columns kept and R zero below its first rank() rows.
//
// A memo, when given, keeps the column order of the last pattern factorised with it: the next
// factorisation of the very same pattern (the same block at another threshold, which most often
// drops the same rows) takes that order instead of working it out again.
struct ColumnOrderMemo {
    std::vector<int> outer, inner;  // the pattern the order is of
    std::vector<int> order;
};

class OrderedSparseQr {
public:
    OrderedSparseQr(const Eigen::SparseMatrix<double>& m, double threshold, ColumnOrderMemo* memo = nullptr);
    ~OrderedSparseQr();
    OrderedSparseQr(OrderedSparseQr&&) noexcept;
    OrderedSparseQr& operator=(OrderedSparseQr&&) noexcept;

    bool succeeded() const;
    Eigen::Index rank() const;
    // The smallest magnitude of a pivot it kept, in the reduction of alike rows or in the sparse
    // factorisation (+∞ when it kept none): every pivot it set aside lay below the threshold.
    double smallest_kept_pivot() const;
    // Whether a factorisation with this threshold would make every decision this one made, on
    // the very same numbers, and so come out the same to the bit: every pivot it kept reaches
    // the threshold and every one it set aside against its own threshold lies below this one.
    bool decides_alike(double threshold) const;
    // Bounds on the singular values of M on either side of its rank r, so that a caller can tell
    // whether its count above a threshold is r without decomposing M: σ_{r+1} lies at or below
    // `dropped_norm` (the Frobenius norm of all it set aside, rows reduced away and columns), and
    // σ_r at or above `kept_singular_value_bound` (that of the kept triangle R11, from below by
    // 1 / ‖R11⁻¹‖, through its 1- and ∞-norms; +∞ for rank 0). The second solves with R11 once per
    // kept column.
    double dropped_norm() const;
    double kept_singular_value_bound() const;
    // R, its columns in the factorised order.
    const Eigen::SparseMatrix<double>& matrix_r() const;
    // The column of M that is column k of R.
    Eigen::Index column_of(Eigen::Index k) const;
    // Q x and Qᵀ x for x with as many rows as M.
    Eigen::MatrixXd apply_q(const Eigen::MatrixXd& x) const;
    Eigen::MatrixXd apply_q_transpose(const Eigen::MatrixXd& x) const;
    // The columns of Q past the rank, an orthonormal basis of the dependences among M's rows: what
    // apply_q gives for the unit vectors of those slots, made without passing the rows each one
    // does not reach.
    Eigen::SparseMatrix<double> null_columns() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cad::sketch
