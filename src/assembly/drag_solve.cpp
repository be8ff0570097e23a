// One step of a drag: a pseudo-inverse correction of the mate rows, then the pull of the dragged
// origin toward the target restricted to motions that keep the rows unchanged to first order.
// Limits start switched off and are switched on one by one as the stepped point crosses them.
// The solve loop asks for one step per drag iteration and line-searches it; pure, on the
// calling thread.

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "assembly/solver_steps.h"
#include "cad_core/fatal.h"
#include "sketch/sparse_factor.h"

namespace cad::solver {
namespace {

constexpr double kDragFrameFactor = 100;
constexpr double kPullCutoff = 1e-6;
constexpr double kPullDamping = 1e-6;

// The matrix without its rows that hold no entry, and the rows kept, ascending.
std::pair<SparseMatrix, std::vector<Eigen::Index>> without_empty_rows(const SparseMatrix& m) {
    std::vector<Eigen::Index> position(static_cast<std::size_t>(m.rows()), -1);
    for (Eigen::Index j = 0; j < m.outerSize(); ++j)
        for (SparseMatrix::InnerIterator it(m, j); it; ++it) position[static_cast<std::size_t>(it.row())] = 0;
    std::vector<Eigen::Index> kept;
    for (Eigen::Index i = 0; i < m.rows(); ++i)
        if (position[static_cast<std::size_t>(i)] == 0) {
            position[static_cast<std::size_t>(i)] = static_cast<Eigen::Index>(kept.size());
            kept.push_back(i);
        }
    if (static_cast<Eigen::Index>(kept.size()) == m.rows()) return {m, std::move(kept)};
    // The renumbering keeps the order of the rows, so each column stays sorted and the entries
    // stay where they are.
    SparseMatrix compressed = m;
    compressed.makeCompressed();
    std::vector<SparseMatrix::StorageIndex> inner(compressed.innerIndexPtr(),
                                                  compressed.innerIndexPtr() + compressed.nonZeros());
    for (SparseMatrix::StorageIndex& row : inner)
        row = static_cast<SparseMatrix::StorageIndex>(position[static_cast<std::size_t>(row)]);
    SparseMatrix out =
        Eigen::Map<const SparseMatrix>(static_cast<Eigen::Index>(kept.size()), m.cols(), compressed.nonZeros(),
                                       compressed.outerIndexPtr(), inner.data(), compressed.valuePtr());
    return {std::move(out), std::move(kept)};
}

}  // namespace

Eigen::VectorXd solve_drag(const AssemblyProblem& problem, const ParameterVector& x, const ComponentMap& components,
                           std::span<const LimitBranch> branches, std::span<const ComponentFrame> frames,
                           std::uint64_t drag_column, const std::optional<Vec3>& target, DragWorkspace* workspace) {
    const auto n = static_cast<Eigen::Index>(problem.parameter_count);
    const ResidualVector r0 = assembly_residual_vector(problem, components, false, components, branches);
    Eigen::VectorXd delta = Eigen::VectorXd::Zero(n);

    // The row space's directions, for the pull's projection below: the singular vectors kept on
    // the dense path, the pseudo-inverse's own projection on the sparse one.
    std::vector<Eigen::VectorXd> row_space;
    std::optional<SparsePseudoInverse> pseudo_inverse;
    const bool sparse = uses_sparse_algebra(problem);
    if (r0.size() > 0 && sparse) {
        const SparseMatrix jacobian = sparse_finite_difference_jacobian(problem, x, components, r0, branches);
        if (jacobian.rows() != r0.size() || jacobian.cols() != n)
            fatal("the drag Jacobian has one row per residual and one column per parameter");
        // Rows without entries (the switched-off limits) add nothing to the pseudo-inverse nor to
        // the projection; leaving them out spares the factorisation of a rank-deficient matrix.
        const auto [natural, kept_rows] = without_empty_rows(jacobian_to_natural(frames, jacobian));
        if (all_finite(natural)) {
            // The cut-off only decides which directions are kept, so it is taken from bounds on
            // the largest singular value: made with the cut-off of the lower bound, the decisions
            // stand when the upper bound's would be the same, and then so would the exact one's.
            // The Krylov estimate is needed only when a direction lies between the two.
            pseudo_inverse.emplace();
            const sketch::SingularValueBounds bounds = sketch::singular_value_bounds(natural);
            const double low_cut = std::max(1e-8 * bounds.lower * (1 - 1e-12), 1e-14);
            const double high_cut = std::max(1e-8 * bounds.upper, 1e-14);
            NormalMatrixAnalysis* analysis = workspace ? &workspace->normal_analysis : nullptr;
            bool computed = pseudo_inverse->compute(natural, low_cut, analysis, high_cut);
            if (!computed || !pseudo_inverse->settled()) {
                const double tau = std::max(1e-8 * sparse_largest_singular_value(natural), 1e-14);
                computed = pseudo_inverse->compute(natural, tau, analysis);
            }
            if (computed) {
                Eigen::VectorXd kept_r0(static_cast<Eigen::Index>(kept_rows.size()));
                for (std::size_t i = 0; i < kept_rows.size(); ++i)
                    kept_r0[static_cast<Eigen::Index>(i)] = r0[kept_rows[i]];
                delta -= pseudo_inverse->solve(kept_r0);
            } else {
                pseudo_inverse.reset();
            }
        }
    } else if (r0.size() > 0) {
        const Matrix jacobian = finite_difference_jacobian(problem, x, false, branches);
        if (jacobian.rows() != r0.size() || jacobian.cols() != n)
            fatal("the drag Jacobian has one row per residual and one column per parameter");
        const SingularValueDecomposition svd =
            singular_value_decomposition(jacobian_to_natural(frames, jacobian), true, true);
        if (svd.u && svd.v_t) {
            const double tau = std::max(1e-8 * dense_largest_singular_value(svd.singular_values), 1e-14);
            for (Eigen::Index i = 0; i < svd.singular_values.size(); ++i) {
                const double sigma = svd.singular_values[i];
                if (!(sigma > tau)) continue;
                Eigen::VectorXd v = svd.v_t->row(i).transpose();
                delta -= (svd.u->col(i).dot(r0) / sigma) * v;
                row_space.push_back(std::move(v));
            }
        }
    }

    if (target) {
        const ComponentFrame* frame = nullptr;
        for (const ComponentFrame& f : frames)
            if (f.column == drag_column) frame = &f;
        if (frame == nullptr) fatal("dragged component has a drag frame");
        const auto c = static_cast<Eigen::Index>(drag_column);

        // D maps a natural step to the motion of the dragged origin: the anchor's displacement
        // plus the swing of the origin about the anchor.
        Matrix d = Matrix::Zero(3, n);
        d.block<3, 3>(0, c) = Eigen::Matrix3d::Identity();
        const Vec3& o = frame->anchor_offset;
        for (int k = 0; k < 3; ++k) {
            Vec3 unit{};
            unit[k] = 1;
            const Vec3 swing = cross(o, unit) * (1.0 / frame->rotation_scale);
            d.col(c + 3 + k) = Eigen::Vector3d(swing[0], swing[1], swing[2]);
        }
        const Vec3& goal = *target;
        const Eigen::Vector3d pull = Eigen::Vector3d(goal[0], goal[1], goal[2]) - x.segment<3>(c) - d * delta;

        Matrix projected = d;
        if (pseudo_inverse) projected = pseudo_inverse->project_to_null_space(d.transpose()).transpose();
        for (const Eigen::VectorXd& v : row_space) projected -= (d * v) * v.transpose();
        const SingularValueDecomposition svd = singular_value_decomposition(projected, true, true);
        if (svd.u && svd.v_t) {
            for (Eigen::Index j = 0; j < svd.singular_values.size(); ++j) {
                const double sigma = svd.singular_values[j];
                if (!(sigma > kPullCutoff)) continue;
                const double gain = sigma / (sigma * sigma + kPullDamping);
                delta += (gain * svd.u->col(j).dot(pull)) * svd.v_t->row(j).transpose();
            }
        }
    }

    return natural_to_parameter_step(frames, delta);
}

Eigen::VectorXd drag_step(const AssemblyProblem& problem, const ParameterVector& x, std::uint64_t drag_column,
                          const std::optional<Vec3>& target, std::span<const ComponentAnchor> anchors,
                          DragWorkspace* workspace) {
    const MateMap& mates = *problem.mates;
    const ComponentMap m0 = apply_parameters(problem, x);
    const std::vector<ComponentFrame> frames = component_frames(problem.layout, anchors, x, kDragFrameFactor);

    // Every limit starts switched off: the drag may move freely until it would cross one.
    std::vector<LimitBranch> branches = mate_branch_choices(m0, mates, false);
    if (branches.size() != mates.size()) fatal("one limit branch per mate");
    for (LimitBranch& branch : branches)
        if (branch != LimitBranch::Automatic) branch = LimitBranch::Inactive;

    Eigen::VectorXd step = solve_drag(problem, x, m0, branches, frames, drag_column, target, workspace);
    // Without a limit switched off there is nothing the step could cross.
    if (std::ranges::none_of(branches, [](LimitBranch b) { return b == LimitBranch::Inactive; })) return step;
    for (std::size_t round = 0; round < mates.size(); ++round) {
        ParameterVector stepped = x + step;
        normalize_mrp_shadow(problem.layout, stepped);
        const ComponentMap moved = apply_parameters(problem, stepped);
        bool changed = false;
        std::size_t i = 0;
        for (const auto& [id, mate] : mates) {
            if (branches[i] == LimitBranch::Inactive) {
                const std::optional<LimitBranch> crossed = mate_limit_branch(moved, mate, false);
                if (crossed == LimitBranch::Minimum || crossed == LimitBranch::Maximum) {
                    branches[i] = *crossed;
                    changed = true;
                }
            }
            ++i;
        }
        if (!changed) break;
        step = solve_drag(problem, x, m0, branches, frames, drag_column, target, workspace);
    }
    return step;
}

}  // namespace cad::solver
