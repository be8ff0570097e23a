// The solve problem's layout, the pose parameters, the residual vector with its drag rows, the
// drag cost, the finite-difference Jacobian and the row bookkeeping (owners, active equations).
// The natural-coordinate frames live in solver_frames.cpp.

#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/mate_rows.h"
#include "assembly/solver_problem.h"
#include "cad_core/fatal.h"

namespace cad::solver {
namespace {

constexpr double kDragRowWeight = 1e-5;
constexpr double kDragCostWeight = 0.001;
// How far, relative to its size, a pose number may creep and its component still count as
// standing where the Jacobian memo took its differences.
constexpr double kStandingStill = 1e-12;

void require_columns(const ParameterVector& x, std::uint64_t column) {
    if (static_cast<std::uint64_t>(x.size()) < column + 6)
        fatal("parameter vector of " + std::to_string(x.size()) + " entries has no column " + std::to_string(column));
}

SolverComponent& component_in(ComponentMap& components, const ids::ComponentId& id) {
    const auto it = components.find(id);
    if (it == components.end()) fatal("solver component " + id.debug() + " is not registered");
    return it->second;
}

// The components whose poses a relation reads: its entities' owners, a lock's two components.
std::vector<ids::ComponentId> named_components(const SolverMate& mate) {
    std::vector<ids::ComponentId> out;
    const auto add = [&](const ids::ComponentId& id) {
        if (std::ranges::find(out, id) == out.end()) out.push_back(id);
    };
    if (const auto* lock = std::get_if<mates::Lock>(&mate)) {
        add(lock->a);
        add(lock->b);
        return out;
    }
    std::set<TypedEntityRef> refs;
    mate_entity_refs(mate, refs);
    for (const TypedEntityRef& ref : refs) add(ref.entity.component);
    return out;
}

// A drag target naming a component the solver never registered leaves the solve plain (the
// solve loop then runs without drag mode), so it has no rows; one registered with the solver but
// missing from the map at hand is a broken invariant.
bool has_drag_rows(const AssemblyProblem& problem, bool include_drag_rows) {
    return include_drag_rows && problem.drag && problem.components->contains(problem.drag->component);
}

void append_drag_rows(const AssemblyProblem& problem, const ComponentMap& components, std::vector<double>& rows) {
    const SolverComponent& dragged = solver_component(components, problem.drag->component);
    for (int k = 0; k < 3; ++k) rows.push_back(kDragRowWeight * (dragged.translation[k] - problem.drag->target[k]));
}

void require_branches(const AssemblyProblem& problem, std::span<const LimitBranch> branches) {
    if (branches.size() != problem.mate_list.size())
        fatal(std::to_string(branches.size()) + " limit branches for " + std::to_string(problem.mate_list.size()) +
              " relations");
}

ResidualVector to_vector(const std::vector<double>& rows) {
    return Eigen::Map<const Eigen::VectorXd>(rows.data(), static_cast<Eigen::Index>(rows.size()));
}

std::vector<double> residual_rows(const AssemblyProblem& problem, const ComponentMap& components,
                                  bool include_drag_rows, const ComponentMap& reference,
                                  std::span<const LimitBranch> branches) {
    std::vector<double> rows;
    rows.reserve(problem.mate_first_row.empty() ? 3 : problem.mate_first_row.back() + 3);
    std::size_t i = 0;
    for (const auto& [id, mate] : *problem.mates) {
        evaluate_mate_residual(components, mate, rows, reference,
                               branches.empty() ? LimitBranch::Automatic : branches[i]);
        ++i;
    }
    if (has_drag_rows(problem, include_drag_rows)) append_drag_rows(problem, components, rows);
    return rows;
}

// The memo's record of a relation, its stamp raised (its columns no longer current) unless the
// relation, its branch and the versions of the components it names are those it was taken with.
JacobianMemo::Relation& memo_relation(JacobianMemo& memo, const MateId& id, const SolverMate& mate,
                                      LimitBranch branch) {
    JacobianMemo::Relation& relation = memo.relations[id];
    const auto version_of = [&](const ids::ComponentId& named) {
        const auto found = memo.components.find(named);
        return found == memo.components.end() ? std::uint64_t{0} : found->second.version;
    };
    const bool same_relation = !relation.versions.empty() && relation.mate == mate;
    bool valid = same_relation && relation.branch == branch;
    for (std::size_t i = 0; valid && i < relation.versions.size(); ++i)
        valid = version_of(relation.versions[i].first) == relation.versions[i].second;
    if (valid) return relation;
    if (!same_relation) {
        relation.mate = mate;
        relation.versions.clear();
        for (const ids::ComponentId& named : named_components(mate)) relation.versions.emplace_back(named, 0);
    }
    for (auto& [named, version] : relation.versions) version = version_of(named);
    relation.branch = branch;
    ++relation.stamp;
    return relation;
}

// Whether a component stands as it stood for the memo: the same entities, and a pose within
// rounding of the one its differences were taken at. A step of the solve moves a component that
// only its rows' rounding corrects by a few units in the last place; the differences, taken
// 1e-7 of a unit apart and exact to about 1e-9 of their size, do not see a billionth of that.
bool stands_as(const SolverComponent& was, const SolverComponent& now) {
    const auto near = [](const Vec3& a, const Vec3& b) {
        for (int k = 0; k < 3; ++k)
            if (!(std::abs(a[k] - b[k]) <= kStandingStill * std::max(1.0, std::abs(a[k])))) return false;
        return true;
    };
    return was.id == now.id && was.fixed == now.fixed && near(was.translation, now.translation) &&
           near(was.rotation, now.rotation) && was.points == now.points && was.axes == now.axes &&
           was.planes == now.planes && was.cylinders == now.cylinders && was.slots == now.slots;
}

// Brings the memo's components to the poses of `reference`, raising the version of each that
// moved or changed. One that stands as it stood keeps the state its differences were taken at,
// so that creeping by rounding never adds up unseen.
void refresh_memo_components(JacobianMemo& memo, const ComponentMap& reference) {
    for (const auto& [id, component] : reference) {
        auto [it, added] = memo.components.try_emplace(id);
        if (!added && stands_as(it->second.state, component)) continue;
        it->second.state = component;
        ++it->second.version;
    }
}

// Forward differences of the rows at x, handed entry by entry to `put(row, column, value)` in
// column order; `put` sees every entry that may differ from zero (the touching relations' rows and
// the drag rows of the dragged component) and nothing else. Returns the number of rows.
// `m0` holds the poses at x and is perturbed in place (and restored); `reference` holds the same
// poses untouched, and `r0` the rows there. With `memo`, a relation's six columns of a component
// are taken from it when their inputs stand as they stood, and kept there when evaluated.
template <typename Put>
Eigen::Index difference_jacobian(const AssemblyProblem& problem, const ParameterVector& x, ComponentMap& m0,
                                 const ComponentMap& reference, std::span<const double> r0, bool include_drag_rows,
                                 std::span<const LimitBranch> branches, Put&& put, JacobianMemo* memo = nullptr) {
    const auto rows = static_cast<Eigen::Index>(r0.size());
    const ComponentLookup perturbed_lookup(m0), reference_lookup(reference);

    // A row that no perturbation reaches differs from itself by exactly zero, unless it is not
    // finite: then every column holds its NaN, as a full evaluation would give.
    // (A step h that is not a number makes every row of its column NaN the same way.)
    bool any_non_finite = false;
    for (Eigen::Index i = 0; i < rows; ++i) any_non_finite = any_non_finite || r0[i] - r0[i] != 0;

    const bool drag_rows = has_drag_rows(problem, include_drag_rows);
    const std::uint64_t drag_first = problem.mate_first_row.back();
    if (r0.size() != drag_first + (drag_rows ? 3 : 0))
        fatal("the relations gave " + std::to_string(r0.size()) + " rows instead of " + std::to_string(drag_first));
    std::vector<bool> stays_zero(problem.mate_list.size());
    for (std::size_t k = 0; k < stays_zero.size(); ++k)
        stays_zero[k] = rows_stay_zero(*problem.mate_list[k], branches[k]);
    std::vector<double> scratch;

    // The memo serves only finite rows: the NaN columns above are not a relation's own numbers.
    if (any_non_finite) memo = nullptr;
    std::vector<MateId> relation_ids;
    std::vector<JacobianMemo::Relation*> relation_at;
    if (memo) {
        refresh_memo_components(*memo, reference);
        relation_ids.reserve(problem.mate_list.size());
        for (const auto& [id, mate] : *problem.mates) relation_ids.push_back(id);
        relation_at.assign(problem.mate_list.size(), nullptr);
    }
    // The six columns of relation k for the component of entry e, each column's rows in turn.
    const auto evaluate_columns = [&](std::size_t k, SolverComponent& component, const LayoutEntry& entry,
                                      std::vector<double>& values) {
        const std::uint64_t first = problem.mate_first_row[k];
        const std::uint64_t count = problem.mate_first_row[k + 1] - first;
        values.clear();
        for (std::uint64_t j = 0; j < 6; ++j) {
            const double xj = x[static_cast<Eigen::Index>(entry.column + j)];
            const double h = std::max(std::abs(xj), 1.0) * 1e-7;
            double& number = j < 3 ? component.translation[j] : component.rotation[j - 3];
            number = xj + h;
            scratch.clear();
            evaluate_mate_residual(m0, *problem.mate_list[k], scratch, reference, branches[k]);
            if (scratch.size() != count)
                fatal("a perturbed relation gave " + std::to_string(scratch.size()) + " rows instead of " +
                      std::to_string(count));
            for (std::size_t i = 0; i < scratch.size(); ++i) values.push_back((scratch[i] - r0[first + i]) / h);
            number = xj;
        }
    };
    std::vector<const std::vector<double>*> blocks;
    for (std::size_t e = 0; e < problem.layout.size(); ++e) {
        const LayoutEntry& entry = problem.layout[e];
        SolverComponent& component = component_in(m0, entry.component);
        const bool dragged = drag_rows && problem.drag->component == entry.component;
        bool finite_steps = true;
        for (std::uint64_t j = 0; j < 6; ++j)
            finite_steps = finite_steps && std::isfinite(x[static_cast<Eigen::Index>(entry.column + j)]);
        // With the memo, each touching relation's columns are made (or found) first and handed
        // out column by column below, in the order the evaluation itself would give them.
        const bool from_memo = memo && finite_steps;
        blocks.assign(problem.touching_mates[e].size(), nullptr);
        if (from_memo) {
            for (std::size_t t = 0; t < problem.touching_mates[e].size(); ++t) {
                const std::uint32_t k = problem.touching_mates[e][t];
                if (stays_zero[k]) continue;
                JacobianMemo::Relation*& relation = relation_at[k];
                if (!relation) relation = &memo_relation(*memo, relation_ids[k], *problem.mate_list[k], branches[k]);
                auto found =
                    std::ranges::find(relation->columns, entry.component, &JacobianMemo::Relation::Columns::component);
                if (found == relation->columns.end()) {
                    relation->columns.push_back({entry.component, 0, {}});
                    found = relation->columns.end() - 1;
                }
                if (found->stamp == relation->stamp && found->stamp != 0) {
                    ++memo->taken_over;
                } else {
                    // Written over the stale numbers' storage.
                    evaluate_columns(k, component, entry, found->values);
                    found->stamp = relation->stamp;
                    ++memo->evaluated;
                }
                blocks[t] = &found->values;
            }
        }
        for (std::uint64_t j = 0; j < 6; ++j) {
            const auto col = static_cast<Eigen::Index>(entry.column + j);
            const double xj = x[col];
            const double h = std::max(std::abs(xj), 1.0) * 1e-7;
            double& number = j < 3 ? component.translation[j] : component.rotation[j - 3];
            number = xj + h;
            if (any_non_finite)
                for (Eigen::Index i = 0; i < rows; ++i) put(i, col, (r0[i] - r0[i]) / h);
            // A step that is not a number makes even a row that stays zero NaN.
            const bool finite_step = std::isfinite(h);
            for (std::size_t t = 0; t < problem.touching_mates[e].size(); ++t) {
                const std::uint32_t k = problem.touching_mates[e][t];
                if (finite_step && stays_zero[k]) continue;
                const std::uint64_t first = problem.mate_first_row[k];
                if (from_memo) {
                    const std::uint64_t count = problem.mate_first_row[k + 1] - first;
                    const double* values = blocks[t]->data() + j * count;
                    for (std::uint64_t i = 0; i < count; ++i) put(static_cast<Eigen::Index>(first + i), col, values[i]);
                    continue;
                }
                scratch.clear();
                evaluate_mate_residual(m0, *problem.mate_list[k], scratch, reference, branches[k]);
                if (scratch.size() != problem.mate_first_row[k + 1] - first)
                    fatal("a perturbed relation gave " + std::to_string(scratch.size()) + " rows instead of " +
                          std::to_string(problem.mate_first_row[k + 1] - first));
                for (std::size_t i = 0; i < scratch.size(); ++i)
                    put(static_cast<Eigen::Index>(first + i), col, (scratch[i] - r0[first + i]) / h);
            }
            if (dragged) {
                scratch.clear();
                append_drag_rows(problem, m0, scratch);
                for (std::size_t i = 0; i < 3; ++i)
                    put(static_cast<Eigen::Index>(drag_first + i), col, (scratch[i] - r0[drag_first + i]) / h);
            }
            number = xj;
        }
    }
    return rows;
}

void require_tables(const AssemblyProblem& problem, std::span<const LimitBranch> branches) {
    require_branches(problem, branches);
    if (problem.mate_first_row.size() != problem.mate_list.size() + 1 ||
        problem.touching_mates.size() != problem.layout.size())
        fatal("solve problem used without its row and touch tables");
}

Matrix jacobian_at(const AssemblyProblem& problem, const ParameterVector& x, ComponentMap& m0, bool include_drag_rows,
                   std::span<const LimitBranch> branches) {
    require_tables(problem, branches);
    const ComponentMap reference = m0;
    const std::vector<double> r0 = residual_rows(problem, m0, include_drag_rows, reference, branches);
    // The row count is known only once the base rows are evaluated; a later write wins, as a
    // touching relation's difference replaces a non-finite row's NaN.
    std::vector<Eigen::Triplet<double>> entries;
    const Eigen::Index rows =
        difference_jacobian(problem, x, m0, reference, r0, include_drag_rows, branches,
                            [&](Eigen::Index i, Eigen::Index j, double v) { entries.emplace_back(i, j, v); });
    Matrix jacobian = Matrix::Zero(rows, static_cast<Eigen::Index>(problem.parameter_count));
    for (const Eigen::Triplet<double>& t : entries) jacobian(t.row(), t.col()) = t.value();
    return jacobian;
}

SparseMatrix sparse_jacobian_at(const AssemblyProblem& problem, const ParameterVector& x, ComponentMap& m0,
                                const ComponentMap& reference, std::span<const double> r0, bool include_drag_rows,
                                std::span<const LimitBranch> branches, JacobianMemo* memo = nullptr) {
    std::vector<Eigen::Triplet<double>> entries;
    const Eigen::Index rows = difference_jacobian(
        problem, x, m0, reference, r0, include_drag_rows, branches,
        [&](Eigen::Index i, Eigen::Index j, double v) {
            if (v != 0) entries.emplace_back(i, j, v);  // NaN is kept
        },
        memo);
    const auto cols = static_cast<Eigen::Index>(problem.parameter_count);
    SparseMatrix jacobian(rows, cols);
    // The differences arrive column by column, each column's rows ascending (the touching
    // relations in row order, the drag rows last), so the compressed matrix is filled in place.
    // Only the NaN rows of a non-finite residual, written first and then overwritten, break
    // that order; they take the general assembly.
    const bool ordered = std::ranges::adjacent_find(entries, [](const auto& a, const auto& b) {
                             return !(a.col() < b.col() || (a.col() == b.col() && a.row() < b.row()));
                         }) == entries.end();
    if (!ordered) {
        // A later write replaces an earlier one at the same place, as in the dense matrix.
        jacobian.setFromTriplets(entries.begin(), entries.end(), [](double, double b) { return b; });
        jacobian.makeCompressed();
        return jacobian;
    }
    jacobian.reserve(static_cast<Eigen::Index>(entries.size()));
    Eigen::Index started = 0;
    for (const Eigen::Triplet<double>& t : entries) {
        while (started <= t.col()) jacobian.startVec(started++);
        jacobian.insertBack(t.row(), t.col()) = t.value();
    }
    while (started < cols) jacobian.startVec(started++);
    jacobian.finalize();
    jacobian.makeCompressed();
    return jacobian;
}

SparseMatrix sparse_jacobian_at(const AssemblyProblem& problem, const ParameterVector& x, ComponentMap& m0,
                                bool include_drag_rows, std::span<const LimitBranch> branches) {
    require_tables(problem, branches);
    const ComponentMap reference = m0;
    const std::vector<double> r0 = residual_rows(problem, m0, include_drag_rows, reference, branches);
    return sparse_jacobian_at(problem, x, m0, reference, r0, include_drag_rows, branches);
}

}  // namespace

bool rows_stay_zero(const SolverMate& mate, LimitBranch branch) {
    return branch == LimitBranch::Inactive && std::holds_alternative<mates::DistanceLimits>(mate);
}

AssemblyProblem build_assembly_problem(const ComponentMap& components, const MateMap& mates) {
    AssemblyProblem problem;
    problem.components = &components;
    problem.mates = &mates;
    std::map<ids::ComponentId, std::size_t> layout_index;
    std::uint64_t column = 0;
    for (const auto& [id, component] : components) {
        if (component.fixed) continue;
        layout_index.emplace(id, problem.layout.size());
        problem.layout.push_back({id, column});
        column += 6;
    }
    problem.parameter_count = column;

    problem.touching_mates.resize(problem.layout.size());
    problem.mate_first_row.reserve(mates.size() + 1);
    problem.mate_list.reserve(mates.size());
    std::uint64_t row = 0;
    for (const auto& [id, mate] : mates) {
        const auto position = static_cast<std::uint32_t>(problem.mate_list.size());
        problem.mate_first_row.push_back(row);
        problem.mate_list.push_back(&mate);
        row += solver_mate_row_count(mate);
        for (const ids::ComponentId& named : named_components(mate)) {
            const auto it = layout_index.find(named);
            if (it != layout_index.end()) problem.touching_mates[it->second].push_back(position);
        }
    }
    problem.mate_first_row.push_back(row);
    return problem;
}

ComponentMap apply_parameters(const AssemblyProblem& problem, const ParameterVector& x) {
    ComponentMap out = *problem.components;
    apply_parameters_to(problem, x, out);
    return out;
}

void apply_parameters_to(const AssemblyProblem& problem, const ParameterVector& x, ComponentMap& out) {
    for (const LayoutEntry& entry : problem.layout) {
        require_columns(x, entry.column);
        SolverComponent& component = component_in(out, entry.component);
        const auto c = static_cast<Eigen::Index>(entry.column);
        component.translation = {x[c], x[c + 1], x[c + 2]};
        component.rotation = {x[c + 3], x[c + 4], x[c + 5]};
    }
}

ParameterVector initial_parameters(const AssemblyProblem& problem) {
    ParameterVector x = ParameterVector::Zero(static_cast<Eigen::Index>(problem.parameter_count));
    for (const LayoutEntry& entry : problem.layout) {
        const SolverComponent& component = solver_component(*problem.components, entry.component);
        const auto c = static_cast<Eigen::Index>(entry.column);
        for (int k = 0; k < 3; ++k) {
            x[c + k] = component.translation[k];
            x[c + 3 + k] = component.rotation[k];
        }
    }
    return x;
}

Pose pose_at_column(const ParameterVector& x, std::uint64_t column) {
    require_columns(x, column);
    const auto c = static_cast<Eigen::Index>(column);
    return {{x[c], x[c + 1], x[c + 2]}, rodrigues_to_quaternion({x[c + 3], x[c + 4], x[c + 5]})};
}

void normalize_mrp_shadow(std::span<const LayoutEntry> layout, ParameterVector& x) {
    for (const LayoutEntry& entry : layout) {
        require_columns(x, entry.column);
        auto p = x.segment(static_cast<Eigen::Index>(entry.column) + 3, 3);
        const double n = p.squaredNorm();
        if (n > 1) p = -p / n;
    }
}

ResidualVector assembly_residual_vector(const AssemblyProblem& problem, const ComponentMap& components,
                                        bool include_drag_rows) {
    return to_vector(residual_rows(problem, components, include_drag_rows, components, {}));
}

ResidualVector assembly_residual_vector(const AssemblyProblem& problem, const ComponentMap& components,
                                        bool include_drag_rows, const ComponentMap& reference,
                                        std::span<const LimitBranch> branches) {
    require_branches(problem, branches);
    return to_vector(residual_rows(problem, components, include_drag_rows, reference, branches));
}

double assembly_cost(const AssemblyProblem& problem, std::uint64_t drag_column, const Vec3& target,
                     const ParameterVector& x, ComponentMap& scratch) {
    require_columns(x, drag_column);
    apply_parameters_to(problem, x, scratch);
    const double rows = assembly_residual_vector(problem, scratch, false).squaredNorm();
    const auto c = static_cast<Eigen::Index>(drag_column);
    double distance = 0;
    for (int k = 0; k < 3; ++k) distance += (x[c + k] - target[k]) * (x[c + k] - target[k]);
    return rows + kDragCostWeight * distance;
}

Matrix finite_difference_jacobian(const AssemblyProblem& problem, const ParameterVector& x, bool include_drag_rows,
                                  std::span<const LimitBranch> branches) {
    ComponentMap m0 = apply_parameters(problem, x);
    return jacobian_at(problem, x, m0, include_drag_rows, branches);
}

Matrix assembly_jacobian(const AssemblyProblem& problem, const ParameterVector& x) {
    ComponentMap m0 = apply_parameters(problem, x);
    const std::vector<LimitBranch> branches = mate_branch_choices(m0, *problem.mates, false);
    return jacobian_at(problem, x, m0, true, branches);
}

SparseMatrix sparse_finite_difference_jacobian(const AssemblyProblem& problem, const ParameterVector& x,
                                               bool include_drag_rows, std::span<const LimitBranch> branches) {
    ComponentMap m0 = apply_parameters(problem, x);
    return sparse_jacobian_at(problem, x, m0, include_drag_rows, branches);
}

SparseMatrix sparse_finite_difference_jacobian(const AssemblyProblem& problem, const ParameterVector& x,
                                               const ComponentMap& components, const ResidualVector& rows,
                                               std::span<const LimitBranch> branches, JacobianMemo* memo) {
    require_tables(problem, branches);
    if (rows.size() != static_cast<Eigen::Index>(problem.mate_first_row.back()))
        fatal("the base rows of a Jacobian hold one entry per relation row");
    ComponentMap m0 = components;
    return sparse_jacobian_at(problem, x, m0, components, std::span<const double>(rows.data(), rows.size()), false,
                              branches, memo);
}

SparseMatrix sparse_assembly_jacobian(const AssemblyProblem& problem, const ParameterVector& x) {
    ComponentMap m0 = apply_parameters(problem, x);
    const std::vector<LimitBranch> branches = mate_branch_choices(m0, *problem.mates, false);
    return sparse_jacobian_at(problem, x, m0, true, branches);
}

bool uses_sparse_algebra(const AssemblyProblem& problem) {
    switch (problem.algebra) {
        case SolverAlgebra::Dense: return false;
        case SolverAlgebra::Sparse: return true;
        case SolverAlgebra::Automatic: return problem.parameter_count > kDenseAlgebraParameterLimit;
    }
    return false;
}

void zero_untouched_components(std::span<const LayoutEntry> layout, const Matrix& jacobian, Eigen::VectorXd& step) {
    for (const LayoutEntry& entry : layout) {
        const auto c = static_cast<Eigen::Index>(entry.column);
        if (c + 6 > jacobian.cols() || c + 6 > step.size())
            fatal("layout column " + std::to_string(c) + " outside the Jacobian or the step");
        if (jacobian.middleCols(c, 6).squaredNorm() == 0) step.segment(c, 6).setZero();
    }
}

void zero_untouched_components(std::span<const LayoutEntry> layout, const SparseMatrix& jacobian,
                               Eigen::VectorXd& step) {
    for (const LayoutEntry& entry : layout) {
        const auto c = static_cast<Eigen::Index>(entry.column);
        if (c + 6 > jacobian.cols() || c + 6 > step.size())
            fatal("layout column " + std::to_string(c) + " outside the Jacobian or the step");
        double squares = 0;
        for (Eigen::Index j = c; j < c + 6; ++j)
            for (SparseMatrix::InnerIterator it(jacobian, j); it; ++it) squares += it.value() * it.value();
        if (squares == 0) step.segment(c, 6).setZero();
    }
}

void rotate_component_about_axis(const AssemblyProblem& problem, ParameterVector& x, const RotationKick& kick) {
    const auto it = std::ranges::find(problem.layout, kick.component, &LayoutEntry::component);
    if (it == problem.layout.end()) return;
    require_columns(x, it->column);
    const auto c = static_cast<Eigen::Index>(it->column);
    const Vec3 t{x[c], x[c + 1], x[c + 2]};
    const Quat q = rodrigues_to_quaternion({x[c + 3], x[c + 4], x[c + 5]});
    const Vec3 pivot = t + rotate_vector(q, kick.pivot);
    const Quat k = quaternion_about_axis(kick.axis, kick.angle);

    Vec3 p = quaternion_to_rodrigues(quaternion_multiply(k, q));
    const double n = dot(p, p);
    if (n > 1) p = -p * (1.0 / n);

    const Vec3 moved = pivot + rotate_vector(k, t - pivot);
    for (int j = 0; j < 3; ++j) {
        x[c + j] = moved[j];
        x[c + 3 + j] = p[j];
    }
}

std::vector<MateId> mate_row_owners(const MateMap& mates) {
    std::vector<MateId> owners;
    for (const auto& [id, mate] : mates) owners.insert(owners.end(), solver_mate_row_count(mate), id);
    return owners;
}

std::vector<std::uint64_t> active_rows(const AssemblyProblem& problem, const ParameterVector& x,
                                       bool count_single_contacts) {
    const ComponentMap components = apply_parameters(problem, x);
    std::vector<std::uint64_t> out;
    std::uint64_t first = 0;
    for (const auto& [id, mate] : *problem.mates) {
        const std::uint64_t n = solver_mate_row_count(mate);
        const auto rows = [&](std::uint64_t from, std::uint64_t to) {
            for (std::uint64_t r = from; r < to; ++r) out.push_back(first + r);
        };
        const std::optional<LimitContacts> contacts = mate_limit_contacts(components, mate);
        const bool in_contact = contacts && ((contacts->at_minimum && contacts->at_maximum) ||
                                             (count_single_contacts && (contacts->at_minimum || contacts->at_maximum)));
        if (const auto* limits = std::get_if<mates::AngleLimits>(&mate);
            limits && (angle_limits_form(limits->min, limits->max) == AngleLimitsForm::SameSense ||
                       angle_limits_form(limits->min, limits->max) == AngleLimitsForm::OppositeSense)) {
            rows(0, n);
        } else if (const auto* hinge = std::get_if<mates::Hinge>(&mate)) {
            if (hinge->min || hinge->max) {
                rows(0, n - 1);
                if (in_contact) rows(n - 1, n);
            } else {
                rows(0, n);
            }
        } else if (std::holds_alternative<mates::Slot>(mate)) {
            rows(0, 4);
            if (in_contact) rows(4, 5);
            if (n > 5) rows(5, 6);
        } else if (!contacts || in_contact) {
            rows(0, n);
        }
        first += n;
    }
    return out;
}

std::vector<LimitBranch> mate_branch_choices(const ComponentMap& components, const MateMap& mates, bool snap) {
    std::vector<LimitBranch> out;
    out.reserve(mates.size());
    for (const auto& [id, mate] : mates)
        out.push_back(mate_limit_branch(components, mate, snap).value_or(LimitBranch::Automatic));
    return out;
}

}  // namespace cad::solver
