// One step of a drag: a pseudo-inverse correction of the mate rows, then the pull of the dragged
// origin toward the target restricted to motions that keep the rows unchanged to first order.
// Limits start switched off and are switched on one by one as the stepped point crosses them.
// The solve loop asks for one step per drag iteration and line-searches it; pure, on the
// calling thread.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include <Eigen/SVD>

#include "assembly/solver_steps.h"
#include "cad_core/fatal.h"
#include "sketch/sparse_factor.h"

namespace cad::solver {
namespace {

constexpr double kDragFrameFactor = 100;
constexpr double kPullCutoff = 1e-6;
constexpr double kPullDamping = 1e-6;
// A group's direction is left out at this share of the cut-off, and the reduced rows are used
// only while all that is left out stays under this share of it.
constexpr double kGroupCut = 1e-3;
constexpr double kLeftOutShare = 0.1;
// A group of rows this close to the last one, relative to its size, keeps its directions.
constexpr double kGroupAlike = 1e-9;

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

// The rows of a natural Jacobian with the dependence inside each group of rows taken out, and
// their right-hand side alike. Rows that read the same one or two components form a group; the
// rows of a group that are dependent among themselves (the three direction rows of a parallel
// pair, two plane mates on one pair of parts) make the whole matrix rank-deficient, which only
// the orthogonal factorisations and their deflation could answer. Such a group is replaced by
// its singular directions above `cut`: each new row is uᵢᵀ G, its right-hand side uᵢᵀ r. An
// orthogonal change of a group's rows changes neither the least-squares solution of least norm
// nor the null space, so the matrix answers as the whole one does, but for what is left out: the
// directions at or below `cut`, `left_out` long at most.
struct GroupedRows {
    SparseMatrix matrix;
    Eigen::VectorXd rhs;
    double left_out = 0;
    bool changed = false;  // false: `matrix` and `rhs` were not made, the input stands as it is
};

GroupedRows without_group_dependence(const SparseMatrix& m, const Eigen::VectorXd& r, double cut,
                                     DragWorkspace* workspace) {
    using RowMajor = Eigen::SparseMatrix<double, Eigen::RowMajor>;
    GroupedRows out;
    const Eigen::Index rows = m.rows();
    // The one or two blocks of six columns (one free component each) a row reads; a row that
    // reads more is a group of its own.
    constexpr Eigen::Index kNone = -1, kMany = -2;
    std::vector<std::pair<Eigen::Index, Eigen::Index>> blocks(static_cast<std::size_t>(rows), {kNone, kNone});
    for (Eigen::Index j = 0; j < m.outerSize(); ++j)
        for (SparseMatrix::InnerIterator it(m, j); it; ++it) {
            auto& [first, second] = blocks[static_cast<std::size_t>(it.row())];
            const Eigen::Index b = j / 6;
            if (first == kNone) first = b;
            else if (first != b && second == kNone) second = b;
            else if (first != b && second != b) first = kMany;
        }
    std::vector<Eigen::Index> order(static_cast<std::size_t>(rows));
    for (Eigen::Index i = 0; i < rows; ++i) order[static_cast<std::size_t>(i)] = i;
    const auto key = [&](Eigen::Index i) {
        const auto& b = blocks[static_cast<std::size_t>(i)];
        return b.first == kMany ? std::pair{kMany, i} : b;
    };
    std::ranges::stable_sort(order, [&](Eigen::Index a, Eigen::Index b) { return key(a) < key(b); });

    const RowMajor by_rows = m;
    // Per reduced group: its new rows with their right-hand sides, its first row and its blocks;
    // per row, its reduced group, or -1 for a row kept as it is.
    std::vector<std::vector<std::pair<Eigen::VectorXd, double>>> replaced;
    std::vector<Eigen::Index> group_of(static_cast<std::size_t>(rows), -1);
    std::vector<Eigen::Index> group_first;
    std::vector<std::pair<Eigen::Index, Eigen::Index>> group_blocks;
    double left_out_squares = 0;
    Eigen::MatrixXd g;
    for (std::size_t start = 0; start < order.size();) {
        std::size_t end = start + 1;
        while (end < order.size() && key(order[end]) == key(order[start])) ++end;
        const std::pair<Eigen::Index, Eigen::Index> b = blocks[static_cast<std::size_t>(order[start])];
        const auto count = static_cast<Eigen::Index>(end - start);
        if (count < 2 || b.first == kMany) {
            start = end;
            continue;
        }
        const Eigen::Index width = b.second == kNone ? 6 : 12;
        g.setZero(count, width);
        Eigen::VectorXd rg(count);
        for (Eigen::Index k = 0; k < count; ++k) {
            const Eigen::Index row = order[start + static_cast<std::size_t>(k)];
            rg[k] = r[row];
            for (RowMajor::InnerIterator it(by_rows, row); it; ++it) {
                const Eigen::Index c = it.col();
                g(k, (c / 6 == b.first ? 0 : 6) + c % 6) = it.value();
            }
        }
        // A group found as the last time keeps the last decomposition's directions: its rows are
        // changed by the same orthogonal matrix, and what that leaves out is measured anew.
        DragWorkspace::GroupDirections fresh;
        DragWorkspace::GroupDirections* decomposed = workspace ? &workspace->groups[b] : &fresh;
        const auto split = [&](Eigen::Index& kept, double& dropped) {
            const Eigen::VectorXd& sigma = decomposed->singular_values;  // descending
            kept = 0;
            while (kept < sigma.size() && sigma[kept] > cut) ++kept;
            dropped = kept == count ? 0.0 : (decomposed->left.rightCols(count - kept).transpose() * g).squaredNorm();
        };
        const bool alike = decomposed->rows.rows() == count && decomposed->rows.cols() == width &&
                           (decomposed->rows - g).norm() <= kGroupAlike * g.norm();
        Eigen::Index kept = 0;
        double dropped = 0;
        if (alike) split(kept, dropped);
        if (!alike || dropped > cut * cut) {
            const Eigen::JacobiSVD<Eigen::MatrixXd> svd(g, Eigen::ComputeFullU);
            decomposed->rows = g;
            decomposed->left = svd.matrixU();
            decomposed->singular_values = svd.singularValues();
            split(kept, dropped);
        }
        // A group of independent rows keeps its numbers untouched.
        if (kept == count) {
            start = end;
            continue;
        }
        left_out_squares += dropped;
        const auto group = static_cast<Eigen::Index>(replaced.size());
        std::vector<std::pair<Eigen::VectorXd, double>> directions;
        for (Eigen::Index k = 0; k < kept; ++k)
            directions.emplace_back(decomposed->left.col(k).transpose() * g, decomposed->left.col(k).dot(rg));
        replaced.push_back(std::move(directions));
        group_blocks.push_back(b);
        Eigen::Index first = rows;
        for (std::size_t k = start; k < end; ++k) {
            group_of[static_cast<std::size_t>(order[k])] = group;
            first = std::min(first, order[k]);
        }
        group_first.push_back(first);
        start = end;
    }
    if (replaced.empty()) return out;

    // The new rows in the order of the old ones, a reduced group's in place of its first row.
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(static_cast<std::size_t>(m.nonZeros()));
    std::vector<double> rhs;
    rhs.reserve(static_cast<std::size_t>(rows));
    for (Eigen::Index i = 0; i < rows; ++i) {
        const Eigen::Index group = group_of[static_cast<std::size_t>(i)];
        if (group < 0) {
            const auto row = static_cast<Eigen::Index>(rhs.size());
            for (RowMajor::InnerIterator it(by_rows, i); it; ++it) entries.emplace_back(row, it.col(), it.value());
            rhs.push_back(r[i]);
            continue;
        }
        if (group_first[static_cast<std::size_t>(group)] != i) continue;
        const auto& [first, second] = group_blocks[static_cast<std::size_t>(group)];
        for (const auto& [direction, value] : replaced[static_cast<std::size_t>(group)]) {
            const auto row = static_cast<Eigen::Index>(rhs.size());
            for (Eigen::Index c = 0; c < direction.size(); ++c)
                if (direction[c] != 0) entries.emplace_back(row, (c < 6 ? first : second) * 6 + c % 6, direction[c]);
            rhs.push_back(value);
        }
    }
    out.matrix.resize(static_cast<Eigen::Index>(rhs.size()), m.cols());
    out.matrix.setFromTriplets(entries.begin(), entries.end());
    out.matrix.makeCompressed();
    out.rhs = Eigen::Map<const Eigen::VectorXd>(rhs.data(), static_cast<Eigen::Index>(rhs.size()));
    out.left_out = std::sqrt(left_out_squares);
    out.changed = true;
    return out;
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
        const SparseMatrix jacobian = sparse_finite_difference_jacobian(problem, x, components, r0, branches,
                                                                        workspace ? &workspace->jacobians : nullptr);
        if (jacobian.rows() != r0.size() || jacobian.cols() != n)
            fatal("the drag Jacobian has one row per residual and one column per parameter");
        // Rows without entries (the switched-off limits) add nothing to the pseudo-inverse nor to
        // the projection; leaving them out spares the factorisation of a rank-deficient matrix.
        const auto [natural, kept_rows] = without_empty_rows(jacobian_to_natural(frames, jacobian));
        if (all_finite(natural)) {
            Eigen::VectorXd kept_r0(static_cast<Eigen::Index>(kept_rows.size()));
            for (std::size_t i = 0; i < kept_rows.size(); ++i) kept_r0[static_cast<Eigen::Index>(i)] = r0[kept_rows[i]];
            // The cut-off only decides which directions are kept, so it is taken from bounds on
            // the largest singular value: made with the cut-off of the lower bound, the decisions
            // stand when the upper bound's would be the same, and then so would the exact one's.
            // The Krylov estimate is needed only when a direction lies between the two.
            pseudo_inverse.emplace();
            const sketch::SingularValueBounds bounds = sketch::singular_value_bounds(natural);
            const double low_cut = std::max(1e-8 * bounds.lower * (1 - 1e-12), 1e-14);
            const double high_cut = std::max(1e-8 * bounds.upper, 1e-14);
            NormalMatrixAnalysis* analysis = workspace ? &workspace->normal_analysis : nullptr;
            bool computed = false;
            // Most often the whole matrix's dependence lies inside its groups of rows. Without it
            // the rows are independent and well conditioned, and a Cholesky factor of their
            // normal matrix answers. Every direction of the whole matrix is then either one of
            // those, above the floor the factorisation proves less what was left out, or at most
            // what was left out, far below the cut-off: the very directions the cut-off keeps.
            // Whether that pays is a question of the pattern: a drag asks it again only when its
            // Jacobian's shape changes.
            const std::array<Eigen::Index, 3> shape{natural.rows(), natural.cols(), natural.nonZeros()};
            if (!workspace || workspace->groups_gave_nothing != shape) {
                const GroupedRows grouped = without_group_dependence(natural, kept_r0, kGroupCut * low_cut, workspace);
                if (grouped.changed && grouped.left_out <= kLeftOutShare * low_cut) {
                    NormalMatrixAnalysis* grouped_analysis = workspace ? &workspace->grouped_analysis : nullptr;
                    computed = pseudo_inverse->compute_from_normal_matrix(grouped.matrix, low_cut, grouped_analysis,
                                                                          high_cut + grouped.left_out);
                    if (computed) delta -= pseudo_inverse->solve(grouped.rhs);
                }
                if (workspace) {
                    if (computed) workspace->groups_gave_nothing.reset();
                    else workspace->groups_gave_nothing = shape;
                }
            }
            if (!computed) {
                computed = pseudo_inverse->compute(natural, low_cut, analysis, high_cut);
                if (!computed || !pseudo_inverse->settled()) {
                    const double tau = std::max(1e-8 * sparse_largest_singular_value(natural), 1e-14);
                    computed = pseudo_inverse->compute(natural, tau, analysis);
                }
                if (computed) delta -= pseudo_inverse->solve(kept_r0);
                else pseudo_inverse.reset();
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
