// The mate solver's sparse linear algebra (see assembly/solver_sparse.h). The factorisations and
// the block analysis are the sketch solver's (sketch/rank_analysis.h); this file puts them
// together into the pseudo-inverse. The damped step (solver_sparse_step.cpp) and the rank analysis
// with the pseudo-inverse's deflation (solver_sparse_rank.cpp) have units of their own, each with
// its own factorisations to compile.

#include "assembly/solver_sparse.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "assembly/sparse_cholesky.h"
#include "cad_core/fatal.h"
#include "sketch/rank_analysis.h"
#include "sketch/sparse_factor.h"

namespace cad::solver {

namespace {

// The normal matrix squares the condition number κ: it is trusted only while the smallest
// singular value stays above this times a bound on the largest from above. Each refinement step
// of the semi-normal equations shrinks their error by about κ² ε (a few hundredths at worst
// here, 5e-4 for a chain of a hundred links), so that the steps, stopped once they change
// nothing, reach the accuracy of the orthogonal factorisation.
constexpr double kNormalConditionFloor = 1e-7;
constexpr int kMaxRefinementSteps = 12;
// A refinement step this small relative to the solution changes nothing more.
constexpr double kRefinedEnough = 1e-15;
// And at least this far above the threshold, so that the rounding of the shifted factorisation
// below cannot decide a direction that lies near it.
constexpr double kNormalThresholdMargin = 100;

// The rows of x permuted so that row k is row column_of(k) of x, and back.
Eigen::MatrixXd to_factorised_order(const sketch::OrderedSparseQr& f, const Eigen::MatrixXd& x) {
    Eigen::MatrixXd y(x.rows(), x.cols());
    for (Eigen::Index k = 0; k < x.rows(); ++k) y.row(k) = x.row(f.column_of(k));
    return y;
}

Eigen::MatrixXd from_factorised_order(const sketch::OrderedSparseQr& f, const Eigen::MatrixXd& y) {
    Eigen::MatrixXd x(y.rows(), y.cols());
    for (Eigen::Index k = 0; k < y.rows(); ++k) x.row(f.column_of(k)) = y.row(k);
    return x;
}

// The lower triangle (diagonal included) of A Aᵀ, given A and its transpose, both compressed.
// The Cholesky factorisations read only that triangle, so the half above it is not formed. Each
// entry is summed over k ascending, each product taken as A(i, k) · A(j, k), the first one assigned
// and the rest added: the very arithmetic of the full sparse product, so its numbers are the same.
SparseMatrix lower_gram(const SparseMatrix& a, const SparseMatrix& at) {
    const Eigen::Index n = a.rows();
    SparseMatrix out(n, n);
    out.reserve(a.nonZeros() * 4);
    std::vector<double> values(static_cast<std::size_t>(n));
    std::vector<char> touched(static_cast<std::size_t>(n), 0);
    std::vector<SparseMatrix::StorageIndex> rows;
    const auto* a_outer = a.outerIndexPtr();
    const auto* a_inner = a.innerIndexPtr();
    const double* a_value = a.valuePtr();
    for (Eigen::Index j = 0; j < n; ++j) {
        out.startVec(j);
        rows.clear();
        for (SparseMatrix::InnerIterator kt(at, j); kt; ++kt) {
            const double y = kt.value();
            const Eigen::Index k = kt.index();
            // The column's rows ascend: those above the diagonal are skipped at once.
            const auto* first = a_inner + a_outer[k];
            const auto* last = a_inner + a_outer[k + 1];
            for (const auto* it = std::lower_bound(first, last, static_cast<SparseMatrix::StorageIndex>(j)); it != last;
                 ++it) {
                const auto i = static_cast<std::size_t>(*it);
                const double x = a_value[it - a_inner];
                if (!touched[i]) {
                    touched[i] = 1;
                    values[i] = x * y;
                    rows.push_back(*it);
                } else {
                    values[i] += x * y;
                }
            }
        }
        std::ranges::sort(rows);
        for (const SparseMatrix::StorageIndex i : rows) {
            out.insertBack(i, j) = values[static_cast<std::size_t>(i)];
            touched[static_cast<std::size_t>(i)] = 0;
        }
    }
    out.finalize();
    out.makeCompressed();
    return out;
}

// The top-left rank × rank corner of R, upper triangular.
SparseMatrix leading_triangle(const SparseMatrix& r, Eigen::Index rank) {
    SparseMatrix t = r.topLeftCorner(rank, rank);
    t.makeCompressed();
    return t;
}

}  // namespace

bool all_finite(const SparseMatrix& m) {
    for (Eigen::Index j = 0; j < m.outerSize(); ++j)
        for (SparseMatrix::InnerIterator it(m, j); it; ++it)
            if (!std::isfinite(it.value())) return false;
    return true;
}

double sparse_largest_singular_value(const SparseMatrix& m) { return sketch::largest_singular_value(m); }

double dense_largest_singular_value(const Eigen::VectorXd& values) {
    double largest = 0;
    for (double v : values)
        if (v > largest) largest = v;
    return largest;
}

// ‖M‖₂² ≤ ‖M‖₁ ‖M‖∞; for a Jacobian of alike rows this lies within a few percent of σ_max.
double sparse_singular_value_bound(const SparseMatrix& m) { return sketch::singular_value_bounds(m).upper; }

// ---- pseudo-inverse ---------------------------------------------------------------------------

SparsePseudoInverse::SparsePseudoInverse() = default;
SparsePseudoInverse::~SparsePseudoInverse() = default;
SparsePseudoInverse::SparsePseudoInverse(SparsePseudoInverse&&) noexcept = default;
SparsePseudoInverse& SparsePseudoInverse::operator=(SparsePseudoInverse&&) noexcept = default;

// Both orientations factorise the taller of M and Mᵀ, so that the common full-rank cases need one
// factorisation, and end in M = L T Rᵀ with L (rows × rank) and R (cols × rank) orthonormal and T
// a rank × rank triangle:
// - rows ≥ columns: M Π₁ = Q₁ [R₁; 0]. Full column rank: T = R₁, L = Q₁'s leading columns,
//   R = Π₁. Otherwise R₁ᵀ Π₂ = Q₂ R₂: T = R₂ᵀ, L = Q₁ Π₂, R = Π₁ Q₂ (leading columns).
// - fewer rows: Mᵀ Π₁ = Q₁ [R₁; 0]. Full row rank: T = R₁ᵀ, L = Π₁, R = Q₁. Otherwise
//   R₁ᵀ Π₂ = Q₂ R₂: T = R₂, L = Π₁ Q₂, R = Q₁ Π₂ (leading columns).
// The factorisations set aside columns whose remainder is below the threshold, which bounds a
// singular value from above only; the singular values of T below the threshold, found by inverse
// iteration, are then left out as well, so that the kept directions are those of the singular
// value decomposition.
void SparsePseudoInverse::clear(const SparseMatrix& m, double settle_above) {
    settle_above_ = settle_above;
    settled_ = true;
    rows_ = m.rows();
    cols_ = m.cols();
    rank_ = 0;
    transposed_ = rows_ < cols_;
    first_.reset();
    second_.reset();
    triangle_ = SparseMatrix();
    small_left_.resize(0, 0);
    small_right_.resize(0, 0);
    matrix_ = SparseMatrix();
    matrix_transpose_ = SparseMatrix();
    normal_factor_.reset();
}

bool SparsePseudoInverse::compute_from_normal_matrix(const SparseMatrix& m, double threshold,
                                                     NormalMatrixAnalysis* analysis, double settle_above) {
    clear(m, settle_above);
    if (m.nonZeros() == 0 || !all_finite(m)) return false;
    if (factorise_normal_matrix(m, threshold, analysis) && normal_floor_ >= settle_above) return true;
    clear(m, settle_above);
    return false;
}

bool SparsePseudoInverse::compute(const SparseMatrix& m, double threshold, NormalMatrixAnalysis* analysis,
                                  double settle_above) {
    clear(m, settle_above);
    if (!all_finite(m)) return false;
    if (m.nonZeros() == 0) return true;
    if (factorise_normal_matrix(m, threshold, analysis)) {
        // Every singular value lies above the shifted floor.
        settled_ = normal_floor_ >= settle_above;
        return true;
    }
    first_ = transposed_ ? std::make_unique<sketch::OrderedSparseQr>(SparseMatrix(m.transpose()), threshold)
                         : std::make_unique<sketch::OrderedSparseQr>(m, threshold);
    if (!first_->succeeded()) {
        first_.reset();
        return false;
    }
    const Eigen::Index r = first_->rank();
    settled_ = first_->smallest_kept_pivot() >= settle_above;
    if (r == 0) return true;
    const Eigen::Index factorised_cols = transposed_ ? rows_ : cols_;
    if (r < factorised_cols) {
        const SparseMatrix& R = first_->matrix_r();
        std::vector<Eigen::Triplet<double>> entries;
        for (Eigen::Index k = 0; k < R.outerSize(); ++k)
            for (SparseMatrix::InnerIterator it(R, k); it; ++it)
                if (it.row() < r) entries.emplace_back(k, it.row(), it.value());
        SparseMatrix r1t(factorised_cols, r);
        r1t.setFromTriplets(entries.begin(), entries.end());
        r1t.makeCompressed();
        // The rows of R₁ are independent by construction; only an exact zero may be set aside.
        second_ = std::make_unique<sketch::OrderedSparseQr>(r1t, std::numeric_limits<double>::min());
        if (!second_->succeeded() || second_->rank() != r) {
            first_.reset();
            second_.reset();
            return false;
        }
    }
    const SparseMatrix upper = leading_triangle((second_ ? second_ : first_)->matrix_r(), r);
    // T is R₁ or R₂ itself when the factorised matrix is the taller one, its transpose otherwise.
    triangle_lower_ = transposed_ == !second_;
    triangle_ = triangle_lower_ ? SparseMatrix(upper.transpose()) : upper;
    triangle_transpose_ = SparseMatrix(triangle_.transpose());
    rank_ = r;
    deflate_small_singular_values(threshold);
    return true;
}

NormalMatrixAnalysis::NormalMatrixAnalysis() = default;
NormalMatrixAnalysis::~NormalMatrixAnalysis() = default;

std::shared_ptr<Eigen::SimplicialLLT<SparseMatrix>> NormalMatrixAnalysis::factor_for(const SparseMatrix& normal) {
    const Eigen::Index n = normal.cols();
    const auto* outer = normal.outerIndexPtr();
    const auto* inner = normal.innerIndexPtr();
    const bool same = factor_ && normal.isCompressed() && outer_.size() == static_cast<std::size_t>(n + 1) &&
                      std::equal(outer, outer + n + 1, outer_.begin()) &&
                      inner_.size() == static_cast<std::size_t>(normal.nonZeros()) &&
                      std::equal(inner, inner + normal.nonZeros(), inner_.begin());
    if (!same) {
        factor_ = std::make_shared<Eigen::SimplicialLLT<SparseMatrix>>();
        factor_->analyzePattern(normal);
        outer_.assign(outer, outer + n + 1);
        inner_.assign(inner, inner + normal.nonZeros());
        ++analyses_;
    }
    return factor_;
}

// A sparse QR costs far more than a Cholesky factorisation of the normal matrix of the same
// pattern, and the common case (a Jacobian of independent rows, or a tall one of independent
// columns) needs neither rank decisions nor deflation. The Cholesky factor is taken when the
// normal matrix shifted down by the square of a floor far above the threshold still factorises:
// then every singular value lies above that floor (to within the rounding of the factorisation,
// about ε σ_max², far below the shift), so none is at or below the threshold. Otherwise the QR
// decides.
bool SparsePseudoInverse::factorise_normal_matrix(const SparseMatrix& m, double threshold,
                                                  NormalMatrixAnalysis* analysis) {
    SparseMatrix mt(m.transpose());
    mt.makeCompressed();
    SparseMatrix copy;
    const SparseMatrix* mc = &m;
    if (!m.isCompressed()) {
        copy = m;
        copy.makeCompressed();
        mc = &copy;
    }
    // M Mᵀ sums over the columns of M, Mᵀ M over those of Mᵀ.
    const SparseMatrix normal = transposed_ ? lower_gram(*mc, mt) : lower_gram(mt, *mc);
    const double floor =
        std::max(kNormalThresholdMargin * threshold, kNormalConditionFloor * sparse_singular_value_bound(m));
    std::shared_ptr<Eigen::SimplicialLLT<SparseMatrix>> factor;
    if (analysis) {
        factor = analysis->factor_for(normal);
    } else {
        factor = std::make_shared<Eigen::SimplicialLLT<SparseMatrix>>();
        factor->analyzePattern(normal);
    }
    normal_floor_ = floor;
    factor->setShift(-floor * floor);
    factor->factorize(normal);
    if (factor->info() != Eigen::Success) return false;
    factor->setShift(0);
    factor->factorize(normal);
    if (factor->info() != Eigen::Success) return false;
    matrix_ = m;
    matrix_transpose_ = std::move(mt);
    normal_factor_ = std::move(factor);
    rank_ = normal.rows();
    return true;
}

Eigen::MatrixXd SparsePseudoInverse::normal_solve(const Eigen::MatrixXd& g) const { return normal_factor_->solve(g); }

Eigen::MatrixXd SparsePseudoInverse::solve_triangle(const Eigen::MatrixXd& g, bool transposed) const {
    const bool lower = triangle_lower_ != transposed;
    const SparseMatrix& t = transposed ? triangle_transpose_ : triangle_;
    if (lower) return t.triangularView<Eigen::Lower>().solve(g);
    return t.triangularView<Eigen::Upper>().solve(g);
}

// The coordinates of T's columns: R ᵀ x. And back: R z.
Eigen::MatrixXd SparsePseudoInverse::to_triangle_columns(const Eigen::MatrixXd& x) const {
    const Eigen::Index r = triangle_.rows();
    if (!transposed_) {
        const Eigen::MatrixXd y = to_factorised_order(*first_, x);
        if (!second_) return y;
        return second_->apply_q_transpose(y).topRows(r);
    }
    const Eigen::MatrixXd z = first_->apply_q_transpose(x).topRows(r);
    if (!second_) return z;
    Eigen::MatrixXd u(r, x.cols());
    for (Eigen::Index k = 0; k < r; ++k) u.row(k) = z.row(second_->column_of(k));
    return u;
}

Eigen::MatrixXd SparsePseudoInverse::from_triangle_columns(const Eigen::MatrixXd& z) const {
    const Eigen::Index r = triangle_.rows();
    if (!transposed_) {
        if (!second_) return from_factorised_order(*first_, z);
        Eigen::MatrixXd padded = Eigen::MatrixXd::Zero(cols_, z.cols());
        padded.topRows(r) = z;
        return from_factorised_order(*first_, second_->apply_q(padded));
    }
    Eigen::MatrixXd padded = Eigen::MatrixXd::Zero(cols_, z.cols());
    if (!second_) padded.topRows(r) = z;
    else
        for (Eigen::Index k = 0; k < r; ++k) padded.row(second_->column_of(k)) = z.row(k);
    return first_->apply_q(padded);
}

// The coordinates of T's rows: Lᵀ w.
Eigen::VectorXd SparsePseudoInverse::to_triangle_rows(const Eigen::VectorXd& w) const {
    const Eigen::Index r = triangle_.rows();
    if (!transposed_) {
        const Eigen::VectorXd c = first_->apply_q_transpose(w).col(0).head(r);
        if (!second_) return c;
        Eigen::VectorXd g(r);
        for (Eigen::Index k = 0; k < r; ++k) g[k] = c[second_->column_of(k)];
        return g;
    }
    Eigen::VectorXd g(rows_);
    for (Eigen::Index k = 0; k < rows_; ++k) g[k] = w[first_->column_of(k)];
    if (!second_) return g;
    return second_->apply_q_transpose(g).col(0).head(r);
}

Eigen::VectorXd SparsePseudoInverse::solve(const Eigen::VectorXd& w) const {
    if (w.size() != rows_) fatal("pseudo-inverse right-hand side has one entry per row");
    if (rank_ == 0) return Eigen::VectorXd::Zero(cols_);
    if (normal_factor_) {
        // Corrected semi-normal equations: the refinement steps take the rounding of the normal
        // matrix back out. Fewer rows: the least-norm solution Mᵀ (M Mᵀ)⁻¹ w; otherwise the
        // least-squares one (Mᵀ M)⁻¹ Mᵀ w.
        const auto correction = [&](const Eigen::VectorXd& e) -> Eigen::VectorXd {
            if (transposed_) return matrix_transpose_ * normal_solve(e).col(0);
            return normal_solve(matrix_transpose_ * e).col(0);
        };
        Eigen::VectorXd delta = correction(w);
        for (int step = 0; step < kMaxRefinementSteps; ++step) {
            const Eigen::VectorXd c = correction(w - matrix_ * delta);
            delta += c;
            if (!(c.norm() > kRefinedEnough * delta.norm())) break;
        }
        return delta;
    }
    // The parts along the left-out directions are removed before the solve, which would magnify
    // them by the inverse of their tiny singular values, and what rounding leaves of them after.
    Eigen::VectorXd g = to_triangle_rows(w);
    if (small_left_.cols() > 0) g -= small_left_ * (small_left_.transpose() * g);
    Eigen::VectorXd z = solve_triangle(g, false).col(0);
    if (small_right_.cols() > 0) z -= small_right_ * (small_right_.transpose() * z);
    return from_triangle_columns(z).col(0);
}

Eigen::MatrixXd SparsePseudoInverse::project(const Eigen::MatrixXd& x, bool keep_row_space) const {
    if (x.rows() != cols_) fatal("projected vectors have one entry per column");
    if (rank_ == 0) return keep_row_space ? Eigen::MatrixXd::Zero(x.rows(), x.cols()) : x;
    if (rank_ == cols_) return keep_row_space ? x : Eigen::MatrixXd::Zero(x.rows(), x.cols());
    if (normal_factor_) {
        // Full row rank: the row-space part is Mᵀ y for y the least-squares fit of x by Mᵀ,
        // refined as the solve is.
        Eigen::MatrixXd y = normal_solve(matrix_ * x);
        for (int step = 0; step < kMaxRefinementSteps; ++step) {
            const Eigen::MatrixXd c = normal_solve(matrix_ * (x - matrix_transpose_ * y));
            y += c;
            if (!(c.norm() > kRefinedEnough * y.norm())) break;
        }
        const Eigen::MatrixXd row_part = matrix_transpose_ * y;
        return keep_row_space ? row_part : Eigen::MatrixXd(x - row_part);
    }
    Eigen::MatrixXd z = to_triangle_columns(x);
    if (small_right_.cols() > 0) z -= small_right_ * (small_right_.transpose() * z);
    const Eigen::MatrixXd row_part = from_triangle_columns(z);
    return keep_row_space ? row_part : Eigen::MatrixXd(x - row_part);
}

Eigen::MatrixXd SparsePseudoInverse::project_to_row_space(const Eigen::MatrixXd& x) const { return project(x, true); }

Eigen::MatrixXd SparsePseudoInverse::project_to_null_space(const Eigen::MatrixXd& x) const { return project(x, false); }

}  // namespace cad::solver
