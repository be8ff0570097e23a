// The mate solver's sparse linear algebra (see assembly/solver_sparse.h). The factorisations and
// the block analysis are the sketch solver's (sketch/rank_analysis.h); this file puts them
// together into the operations the solver's steps and rank analysis need.

#include "assembly/solver_sparse.h"

#include <cmath>
#include <limits>

#include <Eigen/Eigenvalues>

#include "cad_core/fatal.h"
#include "sketch/rank_analysis.h"
#include "sketch/sparse_factor.h"

namespace cad::solver {

namespace {

// The relative cut-off below which the damped and minimum-norm steps leave a direction out.
constexpr double kStepCutOff = 1e-12;
// The floor of the scaled damping, relative to the largest singular value.
constexpr double kScaledDampingFloor = 1e-7;
// The rank analysis counts singular values above this times max(1, the largest).
constexpr double kRankTolerance = 1e-7;
constexpr double kFreeDirectionEigenvalue = 1e-10;
constexpr double kRedundantGroupEigenvalue = 1e-8;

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

// The top-left rank × rank corner of R, upper triangular.
SparseMatrix leading_triangle(const SparseMatrix& r, Eigen::Index rank) {
    SparseMatrix t = r.topLeftCorner(rank, rank);
    t.makeCompressed();
    return t;
}

}  // namespace

SparseMatrix to_sparse(const Eigen::MatrixXd& m) {
    std::vector<Eigen::Triplet<double>> entries;
    for (Eigen::Index j = 0; j < m.cols(); ++j)
        for (Eigen::Index i = 0; i < m.rows(); ++i)
            if (m(i, j) != 0.0) entries.emplace_back(i, j, m(i, j));  // NaN is kept: it is not 0
    SparseMatrix out(m.rows(), m.cols());
    out.setFromTriplets(entries.begin(), entries.end());
    out.makeCompressed();
    return out;
}

bool all_finite(const SparseMatrix& m) {
    for (Eigen::Index j = 0; j < m.outerSize(); ++j)
        for (SparseMatrix::InnerIterator it(m, j); it; ++it)
            if (!std::isfinite(it.value())) return false;
    return true;
}

double sparse_largest_singular_value(const SparseMatrix& m) { return sketch::largest_singular_value(m); }

// ---- pseudo-inverse ---------------------------------------------------------------------------

SparsePseudoInverse::SparsePseudoInverse() = default;
SparsePseudoInverse::~SparsePseudoInverse() = default;
SparsePseudoInverse::SparsePseudoInverse(SparsePseudoInverse&&) noexcept = default;
SparsePseudoInverse& SparsePseudoInverse::operator=(SparsePseudoInverse&&) noexcept = default;

// Both orientations factorise the taller of M and Mᵀ, so that the common full-rank cases need one
// factorisation. Rows ≥ columns: M Π₁ = Q₁ [R₁; 0]; when R₁ has fewer rows than M has columns,
// R₁ᵀ Π₂ = Q₂ R₂ gives the row space (Π₁ Q₂'s leading columns) and the solutions of least norm.
// Fewer rows: Mᵀ Π₁ = Q₁ [R₁; 0], whose leading columns of Q₁ span the row space; M x = w is then
// R₁ᵀ z = Π₁ᵀ w with x = Q₁ [z; 0], a least-squares problem whose matrix has full column rank,
// solved by a second factorisation only when R₁ᵀ is not square.
bool SparsePseudoInverse::compute(const SparseMatrix& m, double threshold) {
    rows_ = m.rows();
    cols_ = m.cols();
    rank_ = 0;
    transposed_ = rows_ < cols_;
    first_.reset();
    second_.reset();
    if (!all_finite(m)) return false;
    if (m.nonZeros() == 0) return true;
    first_ = transposed_ ? std::make_unique<sketch::OrderedSparseQr>(SparseMatrix(m.transpose()), threshold)
                         : std::make_unique<sketch::OrderedSparseQr>(m, threshold);
    if (!first_->succeeded()) {
        first_.reset();
        return false;
    }
    const Eigen::Index r = first_->rank();
    rank_ = r;
    const Eigen::Index factorised_cols = transposed_ ? rows_ : cols_;
    if (r == 0 || r == factorised_cols) return true;  // R₁ is square and triangular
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
        rank_ = 0;
        return false;
    }
    return true;
}

Eigen::VectorXd SparsePseudoInverse::solve(const Eigen::VectorXd& w) const {
    if (w.size() != rows_) fatal("pseudo-inverse right-hand side has one entry per row");
    if (rank_ == 0) return Eigen::VectorXd::Zero(cols_);
    if (transposed_) {
        Eigen::VectorXd g(rows_);  // Π₁ᵀ w
        for (Eigen::Index k = 0; k < rows_; ++k) g[k] = w[first_->column_of(k)];
        Eigen::VectorXd z = Eigen::VectorXd::Zero(cols_);
        if (!second_) {
            const SparseMatrix lower = SparseMatrix(leading_triangle(first_->matrix_r(), rank_).transpose());
            z.head(rank_) = lower.triangularView<Eigen::Lower>().solve(g);
        } else {
            const Eigen::VectorXd h = second_->apply_q_transpose(g).col(0).head(rank_);
            const Eigen::VectorXd u =
                leading_triangle(second_->matrix_r(), rank_).triangularView<Eigen::Upper>().solve(h);
            for (Eigen::Index k = 0; k < rank_; ++k) z[second_->column_of(k)] = u[k];
        }
        return first_->apply_q(z).col(0);
    }
    const Eigen::VectorXd c = first_->apply_q_transpose(w).col(0).head(rank_);
    Eigen::VectorXd y = Eigen::VectorXd::Zero(cols_);  // in the first factorisation's column order
    if (!second_) {
        y.head(rank_) = leading_triangle(first_->matrix_r(), rank_).triangularView<Eigen::Upper>().solve(c);
    } else {
        // R₁ = Π₂ R₂ᵀ Q₂ᵀ: solve R₂ᵀ z = Π₂ᵀ c, then y = Q₂ [z; 0] is the solution of least norm.
        Eigen::VectorXd g(rank_);
        for (Eigen::Index k = 0; k < rank_; ++k) g[k] = c[second_->column_of(k)];
        const SparseMatrix lower = SparseMatrix(leading_triangle(second_->matrix_r(), rank_).transpose());
        Eigen::VectorXd z = Eigen::VectorXd::Zero(cols_);
        z.head(rank_) = lower.triangularView<Eigen::Lower>().solve(g);
        y = second_->apply_q(z).col(0);
    }
    return from_factorised_order(*first_, y).col(0);
}

Eigen::MatrixXd SparsePseudoInverse::project(const Eigen::MatrixXd& x, bool keep_row_space) const {
    if (x.rows() != cols_) fatal("projected vectors have one entry per column");
    if (rank_ == 0) return keep_row_space ? Eigen::MatrixXd::Zero(x.rows(), x.cols()) : x;
    const sketch::OrderedSparseQr* basis = transposed_ ? first_.get() : second_.get();
    if (!basis) return keep_row_space ? x : Eigen::MatrixXd::Zero(x.rows(), x.cols());  // full column rank
    Eigen::MatrixXd z = basis->apply_q_transpose(transposed_ ? x : to_factorised_order(*first_, x));
    if (keep_row_space) z.bottomRows(cols_ - rank_).setZero();
    else z.topRows(rank_).setZero();
    const Eigen::MatrixXd back = basis->apply_q(z);
    return transposed_ ? back : from_factorised_order(*first_, back);
}

Eigen::MatrixXd SparsePseudoInverse::project_to_row_space(const Eigen::MatrixXd& x) const { return project(x, true); }

Eigen::MatrixXd SparsePseudoInverse::project_to_null_space(const Eigen::MatrixXd& x) const { return project(x, false); }

// ---- damped step ------------------------------------------------------------------------------

SparseDampedStep::SparseDampedStep() = default;
SparseDampedStep::~SparseDampedStep() = default;

bool SparseDampedStep::compute(const SparseMatrix& jn) {
    computed_ = false;
    factorised_ = false;
    cut_.reset();
    if (!all_finite(jn)) return false;
    jn_ = jn;
    jn_.makeCompressed();
    sigma_max_ = sparse_largest_singular_value(jn_);
    normal_ = SparseMatrix(jn_.transpose()) * jn_;
    computed_ = true;
    return true;
}

std::optional<Eigen::VectorXd> SparseDampedStep::step(const Eigen::VectorXd& r, DampingForm form, double lambda) {
    if (!computed_) return std::nullopt;
    if (r.size() != jn_.rows()) fatal("damped step residual has one entry per Jacobian row");
    const Eigen::Index n = jn_.cols();
    // No singular value lies above a cut-off of 0.
    if (!(sigma_max_ > 0.0)) return Eigen::VectorXd::Zero(n);
    const double floor = kScaledDampingFloor * sigma_max_;
    const double shift = form == DampingForm::Additive ? lambda : floor * floor;
    const double scale = form == DampingForm::Additive ? 1.0 : 1.0 / (1.0 + lambda);
    if (!factorised_ || shift != shift_) {
        SparseMatrix identity(n, n);
        identity.setIdentity();
        shifted_ = normal_ + shift * identity;
        shifted_.makeCompressed();
        const auto* outer = shifted_.outerIndexPtr();
        const auto* inner = shifted_.innerIndexPtr();
        const bool same_pattern = analysed_ && pattern_outer_.size() == static_cast<std::size_t>(n + 1) &&
                                  std::equal(outer, outer + n + 1, pattern_outer_.begin()) &&
                                  pattern_inner_.size() == static_cast<std::size_t>(shifted_.nonZeros()) &&
                                  std::equal(inner, inner + shifted_.nonZeros(), pattern_inner_.begin());
        if (!same_pattern) {
            ldlt_.analyzePattern(shifted_);
            pattern_outer_.assign(outer, outer + n + 1);
            pattern_inner_.assign(inner, inner + shifted_.nonZeros());
            analysed_ = true;
            ++analyses_;
        }
        ldlt_.factorize(shifted_);
        factorised_ = ldlt_.info() == Eigen::Success;
        shift_ = shift;
        if (!factorised_) return std::nullopt;
    }
    const Eigen::VectorXd rhs = jn_.transpose() * r;
    Eigen::VectorXd delta = scale * ldlt_.solve(rhs);
    if (ldlt_.info() != Eigen::Success) return std::nullopt;
    if (!cut_) {
        cut_.emplace();
        if (!cut_->compute(jn_, kStepCutOff * sigma_max_)) return std::nullopt;
    }
    if (cut_->rank() < n) delta = cut_->project_to_row_space(delta).col(0);
    return delta;
}

// ---- rank analysis ----------------------------------------------------------------------------

std::optional<ActiveRowRank> sparse_active_row_rank(const SparseMatrix& a,
                                                    std::span<const std::uint64_t> component_columns,
                                                    bool want_left_null_basis) {
    if (!all_finite(a)) return std::nullopt;
    SparseMatrix m = a;
    m.makeCompressed();
    sketch::SparseRankAnalysis analysis(m, kRankTolerance, kRankTolerance);
    ActiveRowRank out;
    out.rank = analysis.row_rank(false).rank;
    out.largest_singular_value = analysis.largest_singular_value();
    out.tolerance = analysis.threshold();
    if (want_left_null_basis && out.rank < static_cast<std::uint64_t>(m.rows()))
        out.left_null_basis = analysis.left_null_space();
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

std::vector<bool> redundant_groups(std::span<const Eigen::VectorXd> left_null_basis,
                                   std::span<const std::vector<std::uint64_t>> group_rows) {
    std::vector<bool> out;
    out.reserve(group_rows.size());
    for (const std::vector<std::uint64_t>& rows : group_rows) {
        const auto g = static_cast<Eigen::Index>(rows.size());
        Eigen::MatrixXd gram = Eigen::MatrixXd::Zero(g, g);
        Eigen::VectorXd part(g);
        for (const Eigen::VectorXd& y : left_null_basis) {
            for (Eigen::Index i = 0; i < g; ++i) {
                const std::uint64_t row = rows[static_cast<std::size_t>(i)];
                if (row >= static_cast<std::uint64_t>(y.size())) fatal("group rows lie inside the basis vectors");
                part[i] = y[static_cast<Eigen::Index>(row)];
            }
            gram.noalias() += part * part.transpose();
        }
        out.push_back(group_is_redundant(gram));
    }
    return out;
}

}  // namespace cad::solver
