// The damped least-squares iteration: forward-difference Jacobians, the damping schedule and
// the orientation guard that keeps signed dimensions on their side of zero.

#include "sketch/solver.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <Eigen/OrderingMethods>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseLU>

#include "cad_core/fatal.h"
#include "sketch/solver_evaluator.h"
#include "sketch/solver_rows.h"

namespace cad::sketch {

using detail::Evaluator;
using detail::forward_jacobian;
using detail::is_guarded;
using detail::signs_of;

namespace {

// The damped normal equations of the sparse iteration. The Jacobian keeps the evaluator's
// pattern from pass to pass, and so does A = J^T J: its pattern, where each Jacobian product
// lands in it, and the fill-reducing symbolic factorisation are set up once per solve; each pass
// refills the numbers and factorises them. A is summed block by block and row by row, in the
// order the dense reference sums it, and only one half of it is stored (all the factorisation
// reads).
class NormalEquations {
public:
    NormalEquations(Evaluator& ev, Eigen::Index n, std::vector<Eigen::Index> shape)
        : pattern_(ev.jacobian_pattern()), shape_(std::move(shape)) {
        const int* outer = pattern_.outerIndexPtr();
        const int* inner = pattern_.innerIndexPtr();
        // Per column of A, the rows at or below the diagonal that some block reaches.
        std::vector<std::vector<int>> lower_rows(static_cast<std::size_t>(n));
        for (Eigen::Index i = 0; i < n; ++i) lower_rows[static_cast<std::size_t>(i)].push_back(static_cast<int>(i));
        blocks_.resize(ev.block_count());
        std::vector<std::vector<Eigen::Index>> block_cols(blocks_.size());
        for (std::size_t bi = 0; bi < blocks_.size(); ++bi) {
            RowBlock& rb = blocks_[bi];
            // Only the columns the block's rows read: its other entries are exact zeros, whose
            // products would add nothing to A but entries and fill.
            std::vector<Eigen::Index>& cols = block_cols[bi];
            ev.append_block_columns(bi, cols, true);
            rb.rows = static_cast<int>(ev.block_rows(bi));
            rb.first_start = static_cast<int>(starts_.size());
            rb.cols = static_cast<int>(cols.size());
            widest_ = std::max(widest_, cols.size());
            // Where the block's first row sits in each of its Jacobian columns; its rows follow.
            const int first = static_cast<int>(ev.block_first_row(bi));
            for (Eigen::Index c : cols)
                starts_.push_back(
                    static_cast<int>(std::lower_bound(inner + outer[c], inner + outer[c + 1], first) - inner));
            for (Eigen::Index k : cols)
                for (Eigen::Index j : cols)
                    if (j > k) lower_rows[static_cast<std::size_t>(k)].push_back(static_cast<int>(j));
        }
        A_.resize(n, n);
        std::vector<int> a_outer(static_cast<std::size_t>(n) + 1, 0);
        for (Eigen::Index k = 0; k < n; ++k) {
            auto& rows = lower_rows[static_cast<std::size_t>(k)];
            std::sort(rows.begin(), rows.end());
            rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
            a_outer[static_cast<std::size_t>(k) + 1] =
                a_outer[static_cast<std::size_t>(k)] + static_cast<int>(rows.size());
        }
        A_.resizeNonZeros(a_outer.back());
        std::copy(a_outer.begin(), a_outer.end(), A_.outerIndexPtr());
        int* a_inner = A_.innerIndexPtr();
        for (Eigen::Index k = 0; k < n; ++k)
            std::copy(lower_rows[static_cast<std::size_t>(k)].begin(), lower_rows[static_cast<std::size_t>(k)].end(),
                      a_inner + a_outer[static_cast<std::size_t>(k)]);
        for (std::size_t bi = 0; bi < blocks_.size(); ++bi) {
            RowBlock& rb = blocks_[bi];
            const std::vector<Eigen::Index>& cols = block_cols[bi];
            rb.first_pair = static_cast<int>(pairs_.size());
            for (std::size_t kk = 0; kk < cols.size(); ++kk)
                for (std::size_t jj = 0; jj < cols.size(); ++jj) {
                    const Eigen::Index k = cols[kk], j = cols[jj];
                    if (j < k) continue;
                    const int* at =
                        std::lower_bound(a_inner + a_outer[static_cast<std::size_t>(k)],
                                         a_inner + a_outer[static_cast<std::size_t>(k) + 1], static_cast<int>(j));
                    pairs_.push_back({static_cast<int>(kk), static_cast<int>(jj), static_cast<int>(at - a_inner)});
                }
            rb.pairs = static_cast<int>(pairs_.size()) - rb.first_pair;
        }
        row_values_.resize(widest_);
        permute_once();
    }

    // What the set-up reads of the evaluator: the variable count, then each block's first row,
    // row count, its columns and the columns it reads (each list led by its length). Equal shapes give equal Jacobian
    // patterns and equal set-ups, number for number.
    static std::vector<Eigen::Index> shape_of(const Evaluator& ev, Eigen::Index n) {
        std::vector<Eigen::Index> out{n};
        out.reserve(8 * ev.block_count() + 1);
        for (std::size_t bi = 0; bi < ev.block_count(); ++bi) {
            out.push_back(static_cast<Eigen::Index>(ev.block_first_row(bi)));
            out.push_back(static_cast<Eigen::Index>(ev.block_rows(bi)));
            for (const bool read_only : {false, true}) {
                const std::size_t count_at = out.size();
                out.push_back(0);
                out[count_at] = static_cast<Eigen::Index>(ev.append_block_columns(bi, out, read_only));
            }
        }
        return out;
    }
    const std::vector<Eigen::Index>& shape() const { return shape_; }

    // Whether J has the pattern these equations were set up for, with finite numbers only (a
    // Jacobian with non-finite rows or entries takes the general product, which spreads them as
    // the dense reference does).
    bool fits(const SparseJacobian& J) const {
        return J.nonZeros() == pattern_.nonZeros() && J.outerSize() == pattern_.outerSize() &&
               std::equal(J.outerIndexPtr(), J.outerIndexPtr() + J.outerSize() + 1, pattern_.outerIndexPtr()) &&
               std::equal(J.innerIndexPtr(), J.innerIndexPtr() + J.nonZeros(), pattern_.innerIndexPtr()) &&
               Eigen::Map<const Eigen::VectorXd>(J.valuePtr(), J.nonZeros()).allFinite();
    }

    // The step of A d = g for the damped A of J; none when the factorisation fails.
    template <class Damp>
    std::optional<Eigen::VectorXd> step(const SparseJacobian& J, const Eigen::VectorXd& g, Damp damp) {
        double* a = Ap_.valuePtr();
        std::fill(a, a + Ap_.nonZeros(), 0.0);
        const double* jv = J.valuePtr();
        double* vals = row_values_.data();
        for (const RowBlock& rb : blocks_) {
            const int* starts = starts_.data() + rb.first_start;
            const Pair* pairs = pairs_.data() + rb.first_pair;
            for (int i = 0; i < rb.rows; ++i) {
                for (int c = 0; c < rb.cols; ++c) vals[c] = jv[starts[c] + i];
                for (int p = 0; p < rb.pairs; ++p) a[pairs[p].at] += vals[pairs[p].j] * vals[pairs[p].k];
            }
        }
        for (int at : diagonal_) damp(a[at]);
        ldlt_.factorize(Ap_);
        if (ldlt_.info() == Eigen::Success) {
            const Eigen::VectorXd permuted = ldlt_.solve(Eigen::VectorXd(P_ * g));
            return Eigen::VectorXd(Pinv_ * permuted);
        }
        SparseJacobian full(Ap_.rows(), Ap_.cols());
        full = Ap_.selfadjointView<Eigen::Upper>().twistedBy(Pinv_);
        Eigen::SparseLU<SparseJacobian> lu;
        lu.analyzePattern(full);
        lu.factorize(full);
        if (lu.info() != Eigen::Success) return std::nullopt;
        return Eigen::VectorXd(lu.solve(g));
    }

private:
    // The factorisation wants the upper half in its fill-reducing order. Taking that order and
    // that permuted matrix once, as the factorisation would take them every pass, leaves each pass
    // only the numbers to write: every place of the lower half gets its place in the permuted
    // upper one.
    void permute_once() {
        const SparseJacobian full = A_.selfadjointView<Eigen::Lower>();
        Eigen::AMDOrdering<int>()(full, Pinv_);
        P_ = Pinv_.inverse();
        for (Eigen::Index i = 0; i < A_.nonZeros(); ++i) A_.valuePtr()[i] = static_cast<double>(i);
        Ap_.resize(A_.rows(), A_.cols());
        Ap_.selfadjointView<Eigen::Upper>() = A_.selfadjointView<Eigen::Lower>().twistedBy(P_);
        std::vector<int> place(static_cast<std::size_t>(A_.nonZeros()), -1);
        for (Eigen::Index i = 0; i < Ap_.nonZeros(); ++i)
            place[static_cast<std::size_t>(Ap_.valuePtr()[i])] = static_cast<int>(i);
        for (Pair& p : pairs_) p.at = place[static_cast<std::size_t>(p.at)];
        for (Eigen::Index k = 0; k < A_.cols(); ++k)
            diagonal_.push_back(place[static_cast<std::size_t>(A_.outerIndexPtr()[k])]);  // it leads its column
        ldlt_.analyzePattern(Ap_);
    }

    struct Pair {
        int k, j;  // positions in the block's columns, j's column at or below k's
        int at;    // the entry of A they add to
    };
    struct RowBlock {
        int rows = 0, cols = 0;
        int first_start = 0;  // into starts_: per column, where the block's first row is in J's values
        int first_pair = 0, pairs = 0;
    };
    SparseJacobian pattern_;
    std::vector<Eigen::Index> shape_;
    std::vector<RowBlock> blocks_;
    std::vector<int> starts_;
    std::vector<Pair> pairs_;
    std::size_t widest_ = 0;
    std::vector<double> row_values_;
    SparseJacobian A_;   // the lower half in the variables' order: only its pattern is kept
    SparseJacobian Ap_;  // the upper half in the fill-reducing order, refilled every pass
    Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> P_, Pinv_;
    std::vector<int> diagonal_;  // the places of the diagonal in Ap_, by variable
    Eigen::SimplicialLDLT<SparseJacobian, Eigen::Upper, Eigen::NaturalOrdering<int>> ldlt_;
};

// The set-up of the last sparse solve on this thread, for the next one of the same shape: the
// frames of a drag and the solves after a value was typed repeat one system with other numbers,
// and the set-up (the pattern of A, the fill-reducing order, the symbolic factorisation) is most
// of what a frame costs apart from the passes themselves.
std::unique_ptr<NormalEquations>& last_normal_equations() {
    thread_local std::unique_ptr<NormalEquations> last;
    return last;
}

// The set-up for this evaluator: the last one when it has the same shape, else a fresh one.
std::unique_ptr<NormalEquations> reuse_or_set_up(Evaluator& ev, Eigen::Index n) {
    std::unique_ptr<NormalEquations>& last = last_normal_equations();
    std::vector<Eigen::Index> shape = NormalEquations::shape_of(ev, n);
    if (last && last->shape() == shape) return std::move(last);
    return std::make_unique<NormalEquations>(ev, n, std::move(shape));
}

// Hands the set-up of a solve on to the next one, however the solve ends.
struct KeepForNext {
    std::unique_ptr<NormalEquations>& normal;
    ~KeepForNext() {
        if (normal) last_normal_equations() = std::move(normal);
    }
};

// The step d of A d = g with A = J^T J damped on its diagonal and g = J^T r; none when the
// damped matrix has a zero pivot. The damped matrix is positive definite for any positive
// damping, so the sparse form factors it by LDL^T, and by LU only should that report a
// numerical failure.
std::optional<Eigen::VectorXd> damped_step(const Evaluator& ev, const SolverSystem& system, const SparseJacobian& J,
                                           const Eigen::VectorXd& r, double lambda,
                                           std::unique_ptr<NormalEquations>& normal) {
    const Eigen::Index n = J.cols();
    auto damp = [&](double& a) { a += system.uniform_damping ? lambda : lambda * (a + 1.0); };
    if (system.algebra == SolverAlgebra::Dense) {
        const Eigen::MatrixXd Jd(J);
        Eigen::MatrixXd A = ev.normal_matrix(Jd);
        for (Eigen::Index i = 0; i < n; ++i) damp(A(i, i));
        const Eigen::VectorXd g = Jd.transpose() * r;
        Eigen::PartialPivLU<Eigen::MatrixXd> lu(A);
        if ((lu.matrixLU().diagonal().array() == 0.0).any()) return std::nullopt;
        return Eigen::VectorXd(lu.solve(g));
    }
    const Eigen::VectorXd g = J.transpose() * r;
    if (normal && normal->fits(J)) return normal->step(J, g, damp);
    SparseJacobian A = SparseJacobian(J.transpose()) * J;
    SparseJacobian diagonal(n, n);
    diagonal.setIdentity();
    A += 0.0 * diagonal;  // every diagonal entry stored, even for a column no row reads
    for (Eigen::Index i = 0; i < n; ++i) damp(A.coeffRef(i, i));
    Eigen::SimplicialLDLT<SparseJacobian> ldlt(A);
    if (ldlt.info() == Eigen::Success) return Eigen::VectorXd(ldlt.solve(g));
    Eigen::SparseLU<SparseJacobian> lu;
    lu.analyzePattern(A);
    lu.factorize(A);
    if (lu.info() != Eigen::Success) return std::nullopt;
    return Eigen::VectorXd(lu.solve(g));
}

}  // namespace

namespace {

// The rows of guarded dimensions whose sign is negative.
std::vector<Eigen::Index> negated_rows(const ConstraintMap& constraints, Eigen::Index rows,
                                       const std::vector<double>& signs) {
    std::vector<Eigen::Index> out;
    std::size_t offset = 0;
    std::size_t i = 0;
    for (auto it = constraints.begin(); it != constraints.end() && i < signs.size(); ++it, ++i) {
        if (signs[i] < 0.0 && is_guarded(it->second)) {
            if (offset >= static_cast<std::size_t>(rows)) fatal("orientation row outside the Jacobian");
            out.push_back(static_cast<Eigen::Index>(offset));
        }
        offset += constraint_row_count(it->second);
    }
    return out;
}

}  // namespace

void apply_orientation_signs(const ConstraintMap& constraints, Eigen::MatrixXd& jacobian,
                             const std::vector<double>& signs) {
    for (Eigen::Index row : negated_rows(constraints, jacobian.rows(), signs)) jacobian.row(row) *= -1.0;
}

void apply_orientation_signs(const ConstraintMap& constraints, SparseJacobian& jacobian,
                             const std::vector<double>& signs) {
    const std::vector<Eigen::Index> rows = negated_rows(constraints, jacobian.rows(), signs);
    if (rows.empty()) return;
    std::vector<char> negate(static_cast<std::size_t>(jacobian.rows()), 0);
    for (Eigen::Index row : rows) negate[static_cast<std::size_t>(row)] = 1;
    for (Eigen::Index k = 0; k < jacobian.outerSize(); ++k)
        for (SparseJacobian::InnerIterator it(jacobian, k); it; ++it)
            if (negate[static_cast<std::size_t>(it.row())]) it.valueRef() = -it.value();
}

double damping_after_acceptance(double lambda) { return std::max(0.3 * lambda, 1e-12); }

double damping_after_rejection(double lambda) {
    lambda *= 10.0;
    return lambda > 1e12 ? 0.01 : lambda;
}

double orientation_step_scale(const std::vector<SignedMeasure>& at_x, const std::vector<SignedMeasure>& at_c,
                              const std::vector<bool>& z) {
    double alpha = 1.0;
    const std::size_t len = std::min({at_x.size(), at_c.size(), z.size()});
    for (std::size_t i = 0; i < len; ++i) {
        if (z[i] || !at_x[i].applies || !at_c[i].applies) continue;
        const double a = at_x[i].value, b = at_c[i].value;
        if (a == 0.0) continue;
        const bool differ = std::isnan(a) || std::isnan(b) || std::copysign(1.0, a) != std::copysign(1.0, b);
        if (!differ) continue;
        const double q = a / (a - b);
        if (q > 0.0 && std::isfinite(q)) alpha = std::min(alpha, q);
    }
    return alpha < 1.0 ? std::max(0.9 * alpha, 1e-6) : 1.0;
}

IterationResult levenberg_marquardt_solve(const SolverSystem& system, const std::optional<DragTarget>& drag) {
    Evaluator ev(system, drag);
    const auto n = static_cast<Eigen::Index>(system.variable_count);
    Eigen::VectorXd x = initial_variables(system);
    const std::vector<double> s0 = signs_of(ev.measures(x));

    std::vector<bool> z;
    bool any_zero = false, any_guarded = false;
    for (const auto& [id, c] : *system.constraints) {
        bool flag = false;
        if (is_guarded(c)) flag = std::abs(*dimension_value(c)) <= 1e-12;
        z.push_back(flag);
        any_zero = any_zero || flag;
        any_guarded = any_guarded || is_guarded(c);
    }

    Eigen::VectorXd r = ev.residual(x, false);
    if (n == 0) return {x, r, 0};

    double lambda = kInitialDamping;
    std::size_t k = 0;
    std::unique_ptr<NormalEquations> normal;
    const KeepForNext keep{normal};
    while (true) {
        ++k;
        const double t = r.squaredNorm();
        if (r.size() == 0 || t < 1e-20) return {x, r, k};

        std::vector<double> s = s0;
        if (any_zero) {
            const std::vector<double> now = signs_of(ev.measures(x));
            const std::size_t len = std::min({now.size(), s0.size(), z.size()});
            for (std::size_t i = 0; i < len; ++i) s[i] = z[i] ? now[i] : s0[i];
        }

        // Without guarded dimensions the signed form is the absolute one, and no step is cut.
        const Eigen::VectorXd r1 = any_guarded ? ev.residual(x, true) : r;
        SparseJacobian J = forward_jacobian(ev, x, r1);
        apply_orientation_signs(*system.constraints, J, s);

        if (!normal && system.algebra == SolverAlgebra::Sparse) normal = reuse_or_set_up(ev, n);
        const std::optional<Eigen::VectorXd> step = damped_step(ev, system, J, r, lambda, normal);
        if (!step) {
            lambda *= 10.0;  // a singular step: more damping, without the upper restart
        } else {
            const Eigen::VectorXd& d = *step;
            if (d.size() != n) fatal("step length differs from the variable count");
            Eigen::VectorXd xc = x - d;

            // Keep each signed dimension on the side it started on.
            const double beta = any_guarded ? orientation_step_scale(ev.measures(x), ev.measures(xc), z) : 1.0;
            if (beta < 1.0) xc = x - beta * d;

            Eigen::VectorXd rc = ev.residual(xc, false);
            const double v = rc.squaredNorm();
            if (v < t) {
                x = std::move(xc);
                r = std::move(rc);
                lambda = damping_after_acceptance(lambda);
                if (d.norm() < 1e-12 && v < 1e-20) return {x, r, k};
            } else {
                lambda = damping_after_rejection(lambda);
            }
        }
        if (k >= system.max_passes) return {x, r, k};
    }
}

}  // namespace cad::sketch
