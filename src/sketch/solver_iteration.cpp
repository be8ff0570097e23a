// The damped least-squares iteration: forward-difference Jacobians, the damping schedule and
// the orientation guard that keeps signed dimensions on their side of zero.

#include "sketch/solver.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "cad_core/fatal.h"
#include "sketch/solver_evaluator.h"
#include "sketch/solver_rows.h"
#include "sketch/solver_steps.h"

namespace cad::sketch {

using detail::Damping;
using detail::EqualityClasses;
using detail::Evaluator;
using detail::forward_jacobian;
using detail::is_guarded;
using detail::NormalEquations;
using detail::PatternNormalEquations;
using detail::signs_of;
using detail::sparse_damped_step;

namespace {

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
// damped matrix has a zero pivot.
std::optional<Eigen::VectorXd> damped_step(const Evaluator& ev, const SolverSystem& system, const SparseJacobian& J,
                                           const Eigen::VectorXd& r, double lambda, NormalEquations* normal) {
    const Damping damp{system.uniform_damping, lambda};
    if (system.algebra == SolverAlgebra::Dense) {
        const Eigen::Index n = J.cols();
        const Eigen::MatrixXd Jd(J);
        Eigen::MatrixXd A = ev.normal_matrix(Jd);
        for (Eigen::Index i = 0; i < n; ++i) damp(A(i, i));
        const Eigen::VectorXd g = Jd.transpose() * r;
        Eigen::PartialPivLU<Eigen::MatrixXd> lu(A);
        if ((lu.matrixLU().diagonal().array() == 0.0).any()) return std::nullopt;
        return Eigen::VectorXd(lu.solve(g));
    }
    const Eigen::VectorXd g = J.transpose() * r;
    return sparse_damped_step(J, g, damp, normal);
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

namespace {

// The signs of the guarded dimensions for this pass: those of the start, except for the
// zero-valued ones, which take their sign where the pass starts.
std::vector<double> pass_signs(Evaluator& ev, const Eigen::VectorXd& x, const std::vector<double>& s0,
                               const std::vector<bool>& z, bool any_zero) {
    std::vector<double> s = s0;
    if (any_zero) {
        const std::vector<double> now = signs_of(ev.measures(x));
        const std::size_t len = std::min({now.size(), s0.size(), z.size()});
        for (std::size_t i = 0; i < len; ++i) s[i] = z[i] ? now[i] : s0[i];
    }
    return s;
}

// Up to this many shared variables the step is taken on the dense normal matrix: the sparse
// product and factorisation cost more than the whole dense one at that size.
constexpr Eigen::Index kDenseClasses = 48;

std::optional<Eigen::VectorXd> dense_class_step(const SparseJacobian& J, const Eigen::VectorXd& g, double lambda,
                                                const Eigen::VectorXd& weight) {
    Eigen::MatrixXd A(SparseJacobian(J.transpose()) * J);
    for (Eigen::Index i = 0; i < A.rows(); ++i) A(i, i) += lambda * (A(i, i) + weight[i]);
    const Eigen::LLT<Eigen::MatrixXd> llt(A);
    if (llt.info() == Eigen::Success) return Eigen::VectorXd(llt.solve(g));
    Eigen::PartialPivLU<Eigen::MatrixXd> lu(A);
    if ((lu.matrixLU().diagonal().array() == 0.0).any()) return std::nullopt;
    return Eigen::VectorXd(lu.solve(g));
}

// The most passes the tied iteration takes before the iteration over every coordinate decides: a
// sketch it solves at all it solves in far fewer, and a sketch that cannot be solved then pays
// for a part of its passes twice only.
constexpr std::size_t kTiedPasses = 40;

// The same iteration over the classes of the exact equalities: the tied coordinates share one
// variable, and the rows of the equalities the classes solve stay exactly zero, out of the
// system. Taken only when it satisfies every row; otherwise the iteration over every coordinate
// decides, from the start, and reports as it always has.
std::optional<IterationResult> tied_iteration(const SolverSystem& system, Evaluator& ev, const Eigen::VectorXd& x0,
                                              const std::vector<double>& s0, const std::vector<bool>& z, bool any_zero,
                                              bool any_guarded) {
    const EqualityClasses eq = ev.equality_classes(x0);
    if (eq.tied == 0) return std::nullopt;
    Eigen::VectorXd y = eq.start;
    Eigen::VectorXd x = eq.expand(y);
    Eigen::VectorXd r = ev.residual(x, false, eq.eliminated);
    if (!r.allFinite()) return std::nullopt;
    auto done = [&](std::size_t k) -> std::optional<IterationResult> {
        if (!(r.norm() <= kSolveTolerance)) return std::nullopt;
        return IterationResult{std::move(x), std::move(r), k};
    };
    if (eq.count == 0) return done(1);
    double lambda = kInitialDamping;
    std::size_t k = 0;
    PatternNormalEquations normal;
    // A pass that meets the tolerance is followed by one more, which costs a small part of what
    // the passes over every coordinate did and takes the determined coordinates from about the
    // tolerance over the smallest singular value to near rounding.
    bool polished = false;
    while (true) {
        ++k;
        const double t = r.squaredNorm();
        if (t < 1e-20) {
            if (polished || k == 1) return done(k);
            polished = true;
        }
        const std::vector<double> s = pass_signs(ev, x, s0, z, any_zero);
        const Eigen::VectorXd r1 = any_guarded ? ev.residual(x, true, eq.eliminated) : r;
        if (!r1.allFinite()) return std::nullopt;
        SparseJacobian J = ev.class_jacobian(eq, x, r1);
        if (!Eigen::Map<const Eigen::VectorXd>(J.valuePtr(), J.nonZeros()).allFinite()) return std::nullopt;
        apply_orientation_signs(*system.constraints, J, s);
        const Eigen::VectorXd g = J.transpose() * r;
        const std::optional<Eigen::VectorXd> step = eq.count <= kDenseClasses
                                                        ? dense_class_step(J, g, lambda, eq.damping_weight)
                                                        : normal.step(J, g, lambda, eq.damping_weight);
        if (!step) {
            lambda *= 10.0;
        } else {
            const Eigen::VectorXd& d = *step;
            Eigen::VectorXd yc = y - d;
            Eigen::VectorXd xc = eq.expand(yc);
            const double beta = any_guarded ? orientation_step_scale(ev.measures(x), ev.measures(xc), z) : 1.0;
            if (beta < 1.0) {
                yc = y - beta * d;
                xc = eq.expand(yc);
            }
            Eigen::VectorXd rc = ev.residual(xc, false, eq.eliminated);
            const double v = rc.squaredNorm();
            if (v < t) {
                y = std::move(yc);
                x = std::move(xc);
                r = std::move(rc);
                lambda = damping_after_acceptance(lambda);
                if (d.norm() < 1e-12 && v < 1e-20) return done(k);
            } else {
                lambda = damping_after_rejection(lambda);
            }
        }
        if (k >= kTiedPasses || k >= system.max_passes) return done(k);
    }
}

}  // namespace

IterationResult levenberg_marquardt_solve(const SolverSystem& system, const std::optional<DragTarget>& drag) {
    Evaluator ev(system, drag);
    return detail::levenberg_marquardt_solve(ev, system, drag);
}

IterationResult detail::levenberg_marquardt_solve(Evaluator& ev, const SolverSystem& system,
                                                  const std::optional<DragTarget>& drag) {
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

    if (system.substitute_equalities && !drag && system.hold_rows.empty() && !system.uniform_damping &&
        system.algebra == SolverAlgebra::Sparse && n > 0)
        if (std::optional<IterationResult> tied = tied_iteration(system, ev, x, s0, z, any_zero, any_guarded))
            return std::move(*tied);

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

        const std::vector<double> s = pass_signs(ev, x, s0, z, any_zero);

        // Without guarded dimensions the signed form is the absolute one, and no step is cut.
        const Eigen::VectorXd r1 = any_guarded ? ev.residual(x, true) : r;
        SparseJacobian J = forward_jacobian(ev, x, r1);
        apply_orientation_signs(*system.constraints, J, s);

        if (!normal && system.algebra == SolverAlgebra::Sparse) normal = reuse_or_set_up(ev, n);
        const std::optional<Eigen::VectorXd> step = damped_step(ev, system, J, r, lambda, normal.get());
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
