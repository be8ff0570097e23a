// The mate solver's damped step (see assembly/solver_sparse.h): the shifted normal equations by
// sparse LDLᵀ, the directions below the cut-off left out through the pseudo-inverse.

#include <algorithm>

#include "assembly/solver_sparse.h"
#include "assembly/sparse_cholesky.h"
#include "cad_core/fatal.h"

namespace cad::solver {

namespace {

// The relative cut-off below which the damped and minimum-norm steps leave a direction out.
constexpr double kStepCutOff = 1e-12;
// The floor of the scaled damping, relative to the largest singular value.
constexpr double kScaledDampingFloor = 1e-7;

}  // namespace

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

}  // namespace cad::solver
