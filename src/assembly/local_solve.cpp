// The local solve: damped least squares from one start vector, then the minimal-motion phase that
// slides a solution back toward the start. Called by the solve loop for the plain start and for
// every perturbed start; pure, on the calling thread.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "assembly/solver_steps.h"
#include "cad_core/fatal.h"

namespace cad::solver {
namespace {

constexpr double kSolvedSquaredNorm = 1e-24;
constexpr std::uint64_t kPassLimit = 120;
constexpr std::uint64_t kMinimalMotionSteps = 8;
constexpr int kLineSearchTries = 16;
constexpr double kHalfPi = 1.5707963267948966;

ResidualVector residual_at(const AssemblyProblem& problem, const ParameterVector& x) {
    return assembly_residual_vector(problem, apply_parameters(problem, x), true);
}

// What one pass needs of the local geometry at x, on the problem's algebra: the dense path keeps
// the singular value decomposition of the natural Jacobian, the sparse path the factorisations of
// the damped step or of the pseudo-inverse. After a rejected step x is unchanged, so the next pass
// reuses all of it (the sparse damped step refactorises only for the new damping).
struct Linearisation {
    bool sparse = false;
    Matrix jacobian;
    SparseMatrix sparse_jacobian;
    std::vector<ComponentFrame> frames;
    Matrix natural;
    SparseMatrix sparse_natural;
    SingularValueDecomposition svd;
    std::unique_ptr<SparseDampedStep> damped;
    SparsePseudoInverse pseudo_inverse;
    bool decomposed = false;  // a usable decomposition or factorisation
};

enum class Phase : std::uint8_t { Descent, MinimalMotion };

Linearisation linearise(const AssemblyProblem& problem, const ParameterVector& x,
                        std::span<const ComponentAnchor> anchors, double factor, std::int64_t residual_rows,
                        Phase phase) {
    Linearisation lin;
    lin.sparse = uses_sparse_algebra(problem);
    const Eigen::Index rows = lin.sparse ? (lin.sparse_jacobian = sparse_assembly_jacobian(problem, x)).rows()
                                         : (lin.jacobian = assembly_jacobian(problem, x)).rows();
    const Eigen::Index cols = lin.sparse ? lin.sparse_jacobian.cols() : lin.jacobian.cols();
    if (rows != residual_rows || cols != static_cast<Eigen::Index>(x.size()))
        fatal("the mate Jacobian has one row per residual and one column per parameter");
    lin.frames = component_frames(problem.layout, anchors, x, factor);
    if (lin.frames.size() != problem.layout.size()) fatal("the local solve has one frame per free component");
    if (!lin.sparse) {
        lin.natural = jacobian_to_natural(lin.frames, lin.jacobian);
        lin.svd = singular_value_decomposition(lin.natural, true, true);
        lin.decomposed = lin.svd.u.has_value() && lin.svd.v_t.has_value();
        return lin;
    }
    lin.sparse_natural = jacobian_to_natural(lin.frames, lin.sparse_jacobian);
    if (phase == Phase::Descent) {
        lin.damped = std::make_unique<SparseDampedStep>();
        lin.decomposed = lin.damped->compute(lin.sparse_natural);
    } else if (all_finite(lin.sparse_natural)) {
        // Without a singular value above zero nothing is kept, as no value lies above a zero cut-off.
        const double sigma_max = sparse_largest_singular_value(lin.sparse_natural);
        lin.decomposed = !(sigma_max > 0) || lin.pseudo_inverse.compute(lin.sparse_natural, 1e-12 * sigma_max);
    }
    return lin;
}

// The damped step in natural coordinates that lowers r: the Levenberg-Marquardt step on the
// singular directions above the cut-off. With the coarse rotation scale (1000) the damping is
// relative to each direction's own stiffness, with a floor that keeps near-null directions from
// taking huge steps.
Eigen::VectorXd damped_natural_step(const SingularValueDecomposition& svd, const ResidualVector& r, double lambda,
                                    bool relative_damping) {
    const Matrix& u = *svd.u;
    const Matrix& v_t = *svd.v_t;
    const double sigma_max = dense_largest_singular_value(svd.singular_values);
    const double floor = 1e-7 * sigma_max;
    Eigen::VectorXd delta = Eigen::VectorXd::Zero(v_t.cols());
    for (Eigen::Index i = 0; i < svd.singular_values.size(); ++i) {
        const double sigma = svd.singular_values[i];
        if (!(sigma > 1e-12 * sigma_max)) continue;
        const double beta = u.col(i).dot(r);
        const double denominator =
            relative_damping ? (sigma * sigma + floor * floor) * (1 + lambda) : lambda + sigma * sigma;
        delta += (sigma * beta / denominator) * v_t.row(i).transpose();
    }
    return delta;
}

std::optional<Eigen::VectorXd> damped_step(Linearisation& lin, const ResidualVector& r, double lambda,
                                           bool relative_damping) {
    if (!lin.sparse) return damped_natural_step(lin.svd, r, lambda, relative_damping);
    return lin.damped->step(r, relative_damping ? DampingForm::Scaled : DampingForm::Additive, lambda);
}

// The least-change correction: removes the linearised residual w and, within the null space of
// the natural Jacobian, all of the displacement d from the start.
Eigen::VectorXd least_change_step(const Linearisation& lin, const Eigen::VectorXd& d, const Eigen::VectorXd& w) {
    Eigen::VectorXd delta = d;
    if (lin.sparse) {
        if (lin.pseudo_inverse.rows() == w.size()) delta += lin.pseudo_inverse.solve(w);
        return delta;
    }
    const Matrix& u = *lin.svd.u;
    const Matrix& v_t = *lin.svd.v_t;
    const double sigma_max = dense_largest_singular_value(lin.svd.singular_values);
    for (Eigen::Index i = 0; i < lin.svd.singular_values.size(); ++i) {
        const double sigma = lin.svd.singular_values[i];
        if (!(sigma > 1e-12 * sigma_max)) continue;
        delta += (u.col(i).dot(w) / sigma) * v_t.row(i).transpose();
    }
    return delta;
}

Eigen::VectorXd natural_product(const Linearisation& lin, const Eigen::VectorXd& v) {
    return lin.sparse ? Eigen::VectorXd(lin.sparse_natural * v) : Eigen::VectorXd(lin.natural * v);
}

void zero_untouched(const AssemblyProblem& problem, const Linearisation& lin, Eigen::VectorXd& step) {
    if (lin.sparse) zero_untouched_components(problem.layout, lin.sparse_jacobian, step);
    else zero_untouched_components(problem.layout, lin.jacobian, step);
}

}  // namespace

void limit_step_rotation(std::span<const ComponentFrame> frames, Eigen::VectorXd& step) {
    double largest = 0;
    for (const ComponentFrame& frame : frames) {
        const auto c = static_cast<Eigen::Index>(frame.column);
        const double theta = (frame.rotation_jacobian * step.segment<3>(c + 3)).norm();
        if (theta > largest) largest = theta;
    }
    if (largest > kHalfPi) step *= kHalfPi / largest;
}

SolveFromStartResult solve_from_start(const AssemblyProblem& problem, const ParameterVector& x0) {
    const MateMap& mates = *problem.mates;

    // The exact direction rows (three per direction) need the rotation weighed like the
    // translation; otherwise rotations are made stiff so that slides are preferred.
    const bool exact_directions =
        std::ranges::any_of(mates, [](const auto& entry) { return uses_three_direction_rows(entry.second); });
    const double factor = exact_directions ? 1 : 1000;
    std::set<TypedEntityRef> entities;
    for (const auto& [id, mate] : mates) mate_entity_refs(mate, entities);
    const std::vector<ComponentAnchor> anchors = component_mate_anchors(problem.layout, *problem.components, entities);

    ParameterVector x = x0;
    ResidualVector r = residual_at(problem, x);
    if (r.size() == 0 || r.squaredNorm() < kSolvedSquaredNorm) return {x0, r, 0};
    if (problem.parameter_count == 0) return {x0, r, 0};
    const auto rows = static_cast<std::int64_t>(r.size());

    double lambda = 1e-4;
    std::uint64_t k = 0;
    std::optional<Linearisation> lin;  // of the current x; dropped when x moves
    while (k < kPassLimit) {
        ++k;
        if (r.squaredNorm() < kSolvedSquaredNorm) break;
        if (!lin) lin = linearise(problem, x, anchors, factor, rows, Phase::Descent);
        std::optional<Eigen::VectorXd> natural_step;
        if (lin->decomposed) natural_step = damped_step(*lin, r, lambda, !exact_directions);
        if (!natural_step) {
            lambda *= 10;
            continue;
        }
        Eigen::VectorXd step = natural_to_parameter_step(lin->frames, *natural_step);
        zero_untouched(problem, *lin, step);
        limit_step_rotation(lin->frames, step);

        ParameterVector trial = x - step;
        normalize_mrp_shadow(problem.layout, trial);
        ResidualVector trial_r = residual_at(problem, trial);
        if (trial_r.squaredNorm() < r.squaredNorm()) {
            x = std::move(trial);
            r = std::move(trial_r);
            lin.reset();
            lambda = std::max(0.3 * lambda, 1e-12);
            if (step.norm() < 1e-12) break;
        } else {
            lambda *= 10;
            if (lambda > 1e12) break;
        }
    }

    if (!(r.squaredNorm() < kSolvedSquaredNorm)) return {x, r, k};

    // Minimal motion: among the solutions, move back toward the start as far as the mates allow.
    const std::uint64_t end_count = k + kMinimalMotionSteps;
    while ((x - x0).norm() >= 1e-12 && k < kPassLimit) {
        const Linearisation here = linearise(problem, x, anchors, factor, rows, Phase::MinimalMotion);
        if (!here.decomposed) break;
        const Eigen::VectorXd d = pose_difference(here.frames, x, x0);
        const Eigen::VectorXd w = r - natural_product(here, d);
        Eigen::VectorXd step = natural_to_parameter_step(here.frames, least_change_step(here, d, w));
        zero_untouched(problem, here, step);

        const double d_squared = d.squaredNorm();
        bool accepted = false;
        double s = 1;
        for (int attempt = 0; attempt < kLineSearchTries; ++attempt, s *= 0.5) {
            ParameterVector trial = x - s * step;
            normalize_mrp_shadow(problem.layout, trial);
            ResidualVector trial_r = residual_at(problem, trial);
            const double trial_d = pose_difference(here.frames, trial, x0).squaredNorm();
            if (trial_d < d_squared && trial_r.squaredNorm() < kSolvedSquaredNorm) {
                x = std::move(trial);
                r = std::move(trial_r);
                accepted = true;
                break;
            }
        }
        if (!accepted) break;
        ++k;
        if (k == end_count) break;
    }
    return {x, r, k};
}

}  // namespace cad::solver
