// The classification of a converged solution by the numerical rank of its active rows: how many
// freedoms are left in all and to each component, and which relation groups add nothing that the
// others do not already fix. A group is judged as a whole because one document mate often becomes
// several relations whose rows overlap by construction (an aligned coincident's three direction
// rows, of rank two) or overlap other mates' rows without being redundant (a pin's coincident
// repeats the concentric's direction but adds its own distance).

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "assembly/solve_loop.h"
#include "cad_core/fatal.h"

namespace cad::solver {
namespace {

constexpr double kRankTolerance = 1e-7;
// Below this the null space misses a direction of the rows' span: they add rank.
constexpr double kRedundantEigenvalue = 1e-8;

// Central differences of every relation's rows, each with its branch and the solved poses as
// reference, handed entry by entry to `put(row, column, value)`. Only the relations naming the
// perturbed component are evaluated: the others' rows would come out identical on both sides,
// their differences exactly zero.
template <typename Put>
void central_differences(const AssemblyProblem& problem, const ComponentMap& solved,
                         std::span<const LimitBranch> branches, std::uint64_t rows, Put&& put) {
    std::vector<const SolverMate*> mates;
    mates.reserve(problem.mates->size());
    for (const auto& [id, mate] : *problem.mates) mates.push_back(&mate);
    if (problem.mate_first_row.size() != mates.size() + 1 || problem.mate_first_row.back() != rows ||
        problem.touching_mates.size() != problem.layout.size())
        fatal("solve problem's row bookkeeping does not match its relations");

    ComponentMap work = solved;
    const ComponentLookup work_lookup(work), solved_lookup(solved);
    std::vector<double> plus, minus;
    const auto evaluate = [&](std::span<const std::uint32_t> touching, std::vector<double>& out) {
        out.clear();
        for (const std::uint32_t m : touching) {
            const std::size_t before = out.size();
            evaluate_mate_residual(work, *mates[m], out, solved, branches[m]);
            if (out.size() - before != problem.mate_first_row[m + 1] - problem.mate_first_row[m])
                fatal("relation " + std::to_string(m) + " changed its row count under a perturbation");
        }
    };

    // The relations whose rows stay zero give exact zeros for any finite step; they are left out.
    std::vector<std::uint32_t> varying;
    for (std::size_t i = 0; i < problem.layout.size(); ++i) {
        const LayoutEntry& entry = problem.layout[i];
        const auto found = work.find(entry.component);
        if (found == work.end()) fatal("free component missing from the solved component map");
        SolverComponent& component = found->second;
        varying.clear();
        for (const std::uint32_t m : problem.touching_mates[i])
            if (!rows_stay_zero(*mates[m], branches[m])) varying.push_back(m);
        for (int j = 0; j < 6; ++j) {
            double& value = j < 3 ? component.translation[j] : component.rotation[j - 3];
            const double base = value;
            const double h = j < 3 ? 1e-5 * std::max(1.0, std::abs(base)) : 1e-5;
            const std::span<const std::uint32_t> touching =
                std::isfinite(h) ? std::span<const std::uint32_t>(varying) : problem.touching_mates[i];
            value = base + h;
            evaluate(touching, plus);
            value = base - h;
            evaluate(touching, minus);
            value = base;
            const auto column = static_cast<Eigen::Index>(entry.column + static_cast<std::uint64_t>(j));
            std::size_t position = 0;
            for (const std::uint32_t m : touching) {
                const std::uint64_t first = problem.mate_first_row[m];
                const std::uint64_t count = problem.mate_first_row[m + 1] - first;
                for (std::uint64_t r = 0; r < count; ++r, ++position)
                    put(static_cast<Eigen::Index>(first + r), column, (plus[position] - minus[position]) / (2 * h));
            }
        }
    }
}

Matrix central_difference_jacobian(const AssemblyProblem& problem, const ComponentMap& solved,
                                   std::span<const LimitBranch> branches, std::uint64_t rows) {
    Matrix jacobian = Matrix::Zero(static_cast<Eigen::Index>(rows), static_cast<Eigen::Index>(problem.parameter_count));
    central_differences(problem, solved, branches, rows,
                        [&](Eigen::Index i, Eigen::Index j, double v) { jacobian(i, j) = v; });
    return jacobian;
}

SparseMatrix sparse_central_difference_jacobian(const AssemblyProblem& problem, const ComponentMap& solved,
                                                std::span<const LimitBranch> branches, std::uint64_t rows) {
    std::vector<Eigen::Triplet<double>> entries;
    central_differences(problem, solved, branches, rows, [&](Eigen::Index i, Eigen::Index j, double v) {
        if (v != 0) entries.emplace_back(i, j, v);  // NaN is kept
    });
    SparseMatrix jacobian(static_cast<Eigen::Index>(rows), static_cast<Eigen::Index>(problem.parameter_count));
    // A relation named twice by one component would write its rows twice; the last write wins.
    jacobian.setFromTriplets(entries.begin(), entries.end(), [](double, double b) { return b; });
    jacobian.makeCompressed();
    return jacobian;
}

// The length of the diagonal of the bound of every finite anchor point, at least 1.
double assembly_size(const ComponentMap& components) {
    const std::vector<Vec3> points = finite_world_points(components);
    if (points.empty()) return 1;
    Vec3 lo = points.front(), hi = points.front();
    for (const Vec3& p : points)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    const double size = norm(hi - lo);
    return std::isfinite(size) && size >= 1 ? size : 1.0;
}

std::uint64_t count_above(const Eigen::VectorXd& values, double tol) {
    std::uint64_t count = 0;
    for (Eigen::Index i = 0; i < values.size(); ++i)
        if (values[i] > tol) ++count;
    return count;
}

std::map<ids::ComponentId, std::uint64_t> all_free(std::span<const LayoutEntry> layout) {
    std::map<ids::ComponentId, std::uint64_t> dof;
    for (const LayoutEntry& entry : layout) dof.emplace(entry.component, 6);
    return dof;
}

// The rank analysis on dense matrices: one singular value decomposition of the active rows
// gives the rank, each component's freedoms and the range the redundancy test needs.
void classify_dense(const AssemblyProblem& problem, AssemblySolveResult& result,
                    std::span<const std::uint64_t> all_active, std::span<const std::uint64_t> equations,
                    std::span<const LimitBranch> branches, std::uint64_t rows, double size,
                    const std::map<MateId, MateId>& groups) {
    const std::uint64_t n = problem.parameter_count;
    const Matrix jacobian = central_difference_jacobian(problem, result.components, branches, rows);
    const std::vector<double> row_weights = jacobian_row_weights(problem, jacobian, 0, rows, size);
    const auto weighted = [&](std::span<const std::uint64_t> selected) {
        Matrix a(static_cast<Eigen::Index>(selected.size()), static_cast<Eigen::Index>(n));
        for (std::size_t i = 0; i < selected.size(); ++i)
            a.row(static_cast<Eigen::Index>(i)) =
                jacobian.row(static_cast<Eigen::Index>(selected[i])) * row_weights[selected[i]];
        for (const LayoutEntry& entry : problem.layout)
            a.middleCols(static_cast<Eigen::Index>(entry.column + 3), 3) *= 1.0 / (4 * size);
        return a;
    };

    const Matrix a = weighted(all_active);
    const SingularValueDecomposition svd = singular_value_decomposition(a, true, true);
    const double largest =
        svd.singular_values.size() > 0 && !std::isnan(svd.singular_values[0]) ? svd.singular_values[0] : 0.0;
    const double tol = kRankTolerance * std::max(1.0, largest);
    const std::uint64_t rank_all = count_above(svd.singular_values, tol);

    std::uint64_t rank = 0;
    if (equations.size() == all_active.size()) {
        rank = rank_all;
        result.component_dof = remaining_dof_per_component(problem.layout, svd, rank);
    } else if (!equations.empty()) {
        const SingularValueDecomposition svd_e = singular_value_decomposition(weighted(equations), false, true);
        rank = count_above(svd_e.singular_values, tol);
        result.component_dof = remaining_dof_per_component(problem.layout, svd_e, rank);
    } else {
        result.component_dof = all_free(problem.layout);
    }
    result.remaining_dof = n - std::min(rank, n);

    if (svd.u) {
        Matrix range(a.rows(), static_cast<Eigen::Index>(rank_all));
        Eigen::Index filled = 0;
        for (Eigen::Index i = 0; i < svd.singular_values.size(); ++i)
            if (svd.singular_values[i] > tol) range.col(filled++) = svd.u->col(i);
        const std::vector<MateId> owners = mate_row_owners(*problem.mates);
        const auto group_of = [&](const MateId& relation) {
            const auto found = groups.find(relation);
            return found == groups.end() ? relation : found->second;
        };
        const std::vector<MateId> active_owners = select_row_owners(owners, all_active);
        std::map<MateId, std::vector<std::uint64_t>> group_rows;
        for (std::size_t i = 0; i < active_owners.size(); ++i) group_rows[group_of(active_owners[i])].push_back(i);
        std::set<MateId> redundant;
        for (const auto& [group, positions] : group_rows)
            if (rows_add_no_rank(range, positions)) redundant.insert(group);
        for (const auto& [id, mate] : *problem.mates)
            if (redundant.contains(group_of(id))) result.flagged_mates.push_back(id);
    }
}

}  // namespace

bool rows_add_no_rank(const Matrix& range, std::span<const std::uint64_t> rows) {
    if (rows.empty()) return false;
    // The left null space is the orthogonal complement of the range, so with N an orthonormal
    // basis of it, N_g N_gᵀ = I − U_g U_gᵀ and its smallest eigenvalue is 1 − σ_max(U_g)².
    if (range.cols() == 0) return true;
    Matrix part(static_cast<Eigen::Index>(rows.size()), range.cols());
    for (std::size_t i = 0; i < rows.size(); ++i)
        part.row(static_cast<Eigen::Index>(i)) = range.row(static_cast<Eigen::Index>(rows[i]));
    const SingularValueDecomposition svd = singular_value_decomposition(part, false, false);
    if (svd.singular_values.size() == 0) return false;
    const double largest = svd.singular_values[0];
    return 1.0 - largest * largest > kRedundantEigenvalue;
}

void classify_converged_solution(const AssemblyProblem& problem, const ParameterVector& x,
                                 const std::map<MateId, MateId>& groups, AssemblySolveResult& result,
                                 ClassificationMemo* memo) {
    const std::uint64_t n = problem.parameter_count;
    result.flagged_mates.clear();
    result.component_dof.clear();
    if (n == 0) {
        result.status = solve_status::FullyConstrained{};
        result.remaining_dof = 0;
        return;
    }
    // A limit touched on either side counts as an equation here.
    const std::vector<std::uint64_t> all_active = active_rows(problem, x, true);
    if (all_active.empty()) {
        result.status = solve_status::UnderConstrained{n};
        result.remaining_dof = n;
        result.component_dof = all_free(problem.layout);
        return;
    }

    const ComponentMap& solved = result.components;
    const std::vector<LimitBranch> branches = mate_branch_choices(solved, *problem.mates, true);
    // Freedoms count only the equations that hold on both sides of a limit.
    const std::vector<std::uint64_t> equations = active_rows(problem, x, false);
    std::optional<ClassificationMemo::Basis> basis;
    if (memo) {
        basis.emplace();
        for (const auto& [id, mate] : *problem.mates) basis->relations.push_back(id);
        basis->first_rows = problem.mate_first_row;
        basis->layout = problem.layout;
        basis->active = all_active;
        basis->equations = equations;
        basis->branches = branches;
        basis->groups = groups;
        if (memo->basis == basis) {
            ++memo->taken_over;
            result.status = memo->status;
            result.flagged_mates = memo->flagged_mates;
            result.remaining_dof = memo->remaining_dof;
            result.component_dof = memo->component_dof;
            return;
        }
    }
    const auto rows =
        static_cast<std::uint64_t>(assembly_residual_vector(problem, solved, false, solved, branches).size());
    // Rotation columns are scaled to the assembly's size and rows that move no origin are
    // weighted up by it, so that turning and sliding compare alike in the rank test.
    const double size = assembly_size(solved);
    const std::vector<MateId> owners = mate_row_owners(*problem.mates);
    const auto group_of = [&](const MateId& relation) {
        const auto found = groups.find(relation);
        return found == groups.end() ? relation : found->second;
    };

    if (uses_sparse_algebra(problem)) {
        const SparseMatrix jacobian = sparse_central_difference_jacobian(problem, solved, branches, rows);
        const std::vector<double> row_weights = jacobian_row_weights(problem, jacobian, 0, rows, size);
        std::vector<std::uint64_t> component_columns;
        std::vector<bool> turning(static_cast<std::size_t>(n), false);
        for (const LayoutEntry& entry : problem.layout) {
            component_columns.push_back(entry.column);
            for (std::uint64_t k = 3; k < 6; ++k) turning[entry.column + k] = true;
        }
        const auto weighted = [&](std::span<const std::uint64_t> selected) {
            std::vector<Eigen::Index> position(static_cast<std::size_t>(rows), -1);
            for (std::size_t i = 0; i < selected.size(); ++i) position[selected[i]] = static_cast<Eigen::Index>(i);
            std::vector<Eigen::Triplet<double>> entries;
            entries.reserve(static_cast<std::size_t>(jacobian.nonZeros()));
            for (Eigen::Index j = 0; j < jacobian.outerSize(); ++j)
                for (SparseMatrix::InnerIterator it(jacobian, j); it; ++it) {
                    const Eigen::Index at = position[static_cast<std::size_t>(it.row())];
                    if (at < 0) continue;
                    double value = it.value() * row_weights[static_cast<std::size_t>(it.row())];
                    if (turning[static_cast<std::size_t>(j)]) value *= 1.0 / (4 * size);
                    entries.emplace_back(at, j, value);
                }
            SparseMatrix a(static_cast<Eigen::Index>(selected.size()), static_cast<Eigen::Index>(n));
            a.setFromTriplets(entries.begin(), entries.end());
            a.makeCompressed();
            return a;
        };
        const auto freedoms = [&](const ActiveRowRank& analysis) {
            std::map<ids::ComponentId, std::uint64_t> dof;
            if (analysis.null_projector_blocks.size() != problem.layout.size()) return dof;
            for (std::size_t i = 0; i < problem.layout.size(); ++i)
                dof.emplace(problem.layout[i].component, free_direction_count(analysis.null_projector_blocks[i]));
            return dof;
        };

        // The equations alone are counted against the threshold of all the active rows.
        const bool some_single_contacts = !equations.empty() && equations.size() != all_active.size();
        const std::optional<ActiveRowRank> all =
            sparse_active_row_rank(weighted(all_active), component_columns, true, kRankTolerance, some_single_contacts);
        std::uint64_t rank = 0;
        if (equations.size() == all_active.size()) {
            if (all) {
                rank = all->rank;
                result.component_dof = freedoms(*all);
            }
        } else if (!equations.empty()) {
            // Counted against the whole matrix's threshold, as the rank of all the active rows.
            const std::optional<ActiveRowRank> held = sparse_active_row_rank(
                weighted(equations), component_columns, false, all ? all->tolerance.value() : kRankTolerance);
            if (held) {
                rank = held->rank;
                result.component_dof = freedoms(*held);
            }
        } else {
            result.component_dof = all_free(problem.layout);
        }
        result.remaining_dof = n - std::min(rank, n);

        if (all && all->rank < all_active.size()) {
            const std::vector<MateId> active_owners = select_row_owners(owners, all_active);
            std::map<MateId, std::vector<std::uint64_t>> group_rows;
            for (std::size_t i = 0; i < active_owners.size(); ++i) group_rows[group_of(active_owners[i])].push_back(i);
            std::vector<std::vector<std::uint64_t>> rows_per_group;
            for (auto& [group, positions] : group_rows) rows_per_group.push_back(std::move(positions));
            const std::vector<bool> redundant_flags = redundant_groups(all->left_null_basis, rows_per_group);
            std::set<MateId> redundant;
            std::size_t g = 0;
            for (const auto& [group, positions] : group_rows)
                if (redundant_flags[g++]) redundant.insert(group);
            for (const auto& [id, mate] : *problem.mates)
                if (redundant.contains(group_of(id))) result.flagged_mates.push_back(id);
        }
    } else {
        classify_dense(problem, result, all_active, equations, branches, rows, size, groups);
    }

    if (!result.flagged_mates.empty()) result.status = solve_status::OverConstrained{};
    else if (result.remaining_dof == 0) result.status = solve_status::FullyConstrained{};
    else result.status = solve_status::UnderConstrained{result.remaining_dof};
    if (memo) {
        ++memo->classified;
        memo->basis = std::move(basis);
        memo->status = result.status;
        memo->flagged_mates = result.flagged_mates;
        memo->remaining_dof = result.remaining_dof;
        memo->component_dof = result.component_dof;
    }
}

}  // namespace cad::solver
