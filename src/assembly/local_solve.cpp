// The local solve: damped least squares from one start vector, then the minimal-motion phase that
// slides a solution back toward the start. Called by the solve loop for the plain start and for
// every perturbed start; pure, on the calling thread.

#include <algorithm>
#include <cmath>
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

// The largest singular value, NaN ignored, never below 0.
double largest_singular_value(const Eigen::VectorXd& values) {
    double largest = 0;
    for (double v : values)
        if (v > largest) largest = v;
    return largest;
}

ResidualVector residual_at(const AssemblyProblem& problem, const ParameterVector& x) {
    return assembly_residual_vector(problem, apply_parameters(problem, x), true);
}

// What one pass needs of the local geometry at x. After a rejected step x is unchanged, so the
// next pass reuses all of it.
struct Linearisation {
    Matrix jacobian;
    std::vector<ComponentFrame> frames;
    Matrix natural;
    SingularValueDecomposition svd;
    bool decomposed = false;  // both singular-vector matrices present
};

Linearisation linearise(const AssemblyProblem& problem, const ParameterVector& x,
                        std::span<const ComponentAnchor> anchors, double factor, std::int64_t residual_rows) {
    Linearisation lin;
    lin.jacobian = assembly_jacobian(problem, x);
    if (lin.jacobian.rows() != residual_rows || lin.jacobian.cols() != static_cast<Eigen::Index>(x.size()))
        fatal("the mate Jacobian has one row per residual and one column per parameter");
    lin.frames = component_frames(problem.layout, anchors, x, factor);
    if (lin.frames.size() != problem.layout.size()) fatal("the local solve has one frame per free component");
    lin.natural = jacobian_to_natural(lin.frames, lin.jacobian);
    lin.svd = singular_value_decomposition(lin.natural, true, true);
    lin.decomposed = lin.svd.u.has_value() && lin.svd.v_t.has_value();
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
    const double sigma_max = largest_singular_value(svd.singular_values);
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

// The least-change correction: removes the linearised residual w and, within the null space of
// the natural Jacobian, all of the displacement d from the start.
Eigen::VectorXd least_change_step(const SingularValueDecomposition& svd, const Eigen::VectorXd& d,
                                  const Eigen::VectorXd& w) {
    const Matrix& u = *svd.u;
    const Matrix& v_t = *svd.v_t;
    const double sigma_max = largest_singular_value(svd.singular_values);
    Eigen::VectorXd delta = d;
    for (Eigen::Index i = 0; i < svd.singular_values.size(); ++i) {
        const double sigma = svd.singular_values[i];
        if (!(sigma > 1e-12 * sigma_max)) continue;
        delta += (u.col(i).dot(w) / sigma) * v_t.row(i).transpose();
    }
    return delta;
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
        if (!lin) lin = linearise(problem, x, anchors, factor, rows);
        if (!lin->decomposed) {
            lambda *= 10;
            continue;
        }
        Eigen::VectorXd step =
            natural_to_parameter_step(lin->frames, damped_natural_step(lin->svd, r, lambda, !exact_directions));
        zero_untouched_components(problem.layout, lin->jacobian, step);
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
        const Linearisation here = linearise(problem, x, anchors, factor, rows);
        if (!here.decomposed) break;
        const Eigen::VectorXd d = pose_difference(here.frames, x, x0);
        const Eigen::VectorXd w = r - here.natural * d;
        Eigen::VectorXd step = natural_to_parameter_step(here.frames, least_change_step(here.svd, d, w));
        zero_untouched_components(problem.layout, here.jacobian, step);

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
