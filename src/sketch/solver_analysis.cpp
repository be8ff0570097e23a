// The Jacobian analysis of a sketch system: three-point Jacobians, the constraint state and the
// free entities, mapped onto the rank analysis of sketch/rank_analysis.h.

#include "sketch/solver_analysis.h"

#include <algorithm>
#include <cmath>

#include "cad_core/fatal.h"
#include "sketch/entities.h"
#include "sketch/rank_analysis.h"
#include "sketch/solver.h"
#include "sketch/solver_evaluator.h"
#include "sketch/solver_rows.h"

namespace cad::sketch {

using detail::Evaluator;
using detail::signs_of;

namespace {

// Fixed arcs are counted too, since the evaluator gives each arc a row whether or not it can move.
std::size_t count_arcs(const EntityMap& entities) {
    std::size_t n = 0;
    for (const auto& [id, e] : entities)
        if (std::holds_alternative<Arc>(e.geo)) ++n;
    return n;
}

// The rank tolerance follows the size of the sketch at `x`, so the same rows may be judged
// differently at another scale.
double tolerance_at(const SolverSystem& system, const Eigen::VectorXd& x) {
    const SolutionScales sc = solution_scales(system, x);
    return rank_tolerance(sc.scale, sc.length_floor);
}

// The matrix that picks the given rows, in order, out of a matrix of `rows` rows.
SparseJacobian row_selection(const std::vector<Eigen::Index>& picked, Eigen::Index rows) {
    // Multiplying by this matrix from the left keeps the picked rows: for rows 0 and 2 of 3 it
    // holds ones at (0, 0) and (1, 2), and the product has two rows.
    SparseJacobian S(static_cast<Eigen::Index>(picked.size()), rows);
    std::vector<Eigen::Triplet<double>> entries;
    for (std::size_t i = 0; i < picked.size(); ++i) entries.emplace_back(static_cast<Eigen::Index>(i), picked[i], 1.0);
    S.setFromTriplets(entries.begin(), entries.end());
    return S;
}

}  // namespace

// Builds an evaluator for this one call; code that already has one uses the overload below and
// saves the set-up.
SparseJacobian three_point_jacobian(const SolverSystem& system, const Eigen::VectorXd& x,
                                    const std::optional<DragTarget>& drag) {
    Evaluator ev(system, drag);
    return detail::three_point_jacobian(ev, system, x);
}

// Differences the signed residual, which passes smoothly through zero, and only afterwards turns
// the rows to the side each guarded dimension is on. Differencing the absolute form could step
// across its kink and give a wrong slope.
SparseJacobian detail::three_point_jacobian(Evaluator& ev, const SolverSystem& system, const Eigen::VectorXd& x) {
    const std::vector<double> signs = signs_of(ev.measures(x));
    const SolutionScales sc = solution_scales(system, x);
    // One step serves all columns. The cube root balances rounding against the error of a
    // second-order formula, which shrinks with the square of the step.
    const double h = std::cbrt(sc.scale * kMachineEpsilon * sc.length_floor * sc.length_floor);
    const Eigen::VectorXd r0 = ev.residual(x, true);
    SparseJacobian J = ev.jacobian(
        x, r0, 2,
        [h](double xj, double* xs) {
            // Two points on the same side, at one and two steps. The test fails when the step is
            // lost in rounding next to a very large `xj`, where the quotient would divide by zero.
            xs[0] = xj + h;
            xs[1] = xj + (h + h);
            return (xs[1] - xj) * 0.5 > 0.0;
        },
        [](double base, const double* rk, double xj, const double* xs) {
            // The step is read back from the stored point, so rounding in the addition does not
            // enter the slope. The formula is exact for quadratics: for x squared at 1 with step
            // 0.1 the differences are 0.21 and 0.44, and (0.84 - 0.44) / 0.2 gives 2.
            const double h2 = (xs[1] - xj) * 0.5;
            return (4.0 * (rk[0] - base) - (rk[1] - base)) / (2.0 * h2);
        });
    // Entries that difference to an exact zero are dropped, so that the pattern says which
    // variables a row depends on (NaN counts as a dependence).
    J.prune([](Eigen::Index, Eigen::Index, double v) { return !(v == 0.0); });
    apply_orientation_signs(*system.constraints, J, signs);
    return J;
}

SketchLinearisation linearise_system(const SolverSystem& system) {
    SketchLinearisation out;
    const Eigen::VectorXd x = initial_variables(system);
    out.residual_norm = constraint_equations(system, x, std::nullopt, false).norm();
    out.jacobian = three_point_jacobian(system, x, std::nullopt);
    // The result points into `system`, which must outlive it.
    out.layout = &system.layout;
    return out;
}

// The order must match the blocks of the evaluator: relations in map order, arcs in entity order,
// then hold rows. Drag rows get no record, so with a drag the map is two shorter than the
// residual. The id of a record that is no relation means nothing; test `is_relation` first.
std::vector<RowRecord> relation_row_map(const SolverSystem& system) {
    std::vector<RowRecord> rows;
    for (const auto& [id, c] : *system.constraints)
        for (std::size_t i = 0; i < constraint_row_count(c); ++i) rows.push_back({true, id});
    for (std::size_t i = 0; i < count_arcs(*system.entities); ++i) rows.push_back({false, {}});
    for (const HoldRow& h : system.hold_rows)
        for (std::size_t i = 0; i < detail::hold_row_count(h); ++i) rows.push_back({false, {}});
    return rows;
}

namespace {

// The rows whose rank decides the state: the relation rows, then the residual rows of the free
// arcs, which follow them. The rank is taken over both: an arc's own row can be implied by
// relations (two distances from its centre to both ends), and counting it apart would give too
// many degrees of freedom, or a negative count.
struct StateRows {
    // `relation_rows` is also the index of the first arc row, and `rows` ascends without repeats.
    std::size_t relation_rows = 0;
    std::vector<Eigen::Index> rows;
};

StateRows state_rows(const SolverSystem& system) {
    StateRows out;
    for (const auto& [id, con] : *system.constraints) out.relation_rows += constraint_row_count(con);
    for (std::size_t i = 0; i < out.relation_rows; ++i) out.rows.push_back(static_cast<Eigen::Index>(i));
    std::size_t arc_row = out.relation_rows;
    for (const auto& [id, e] : *system.entities) {
        if (!std::holds_alternative<Arc>(e.geo)) continue;
        // The row number advances past fixed arcs as well, because they occupy a row though they
        // do not count here. With three relation rows, a fixed arc and then a free one, the rows
        // are 0, 1, 2 and 4.
        if (!e.fixed) out.rows.push_back(static_cast<Eigen::Index>(arc_row));
        ++arc_row;
    }
    return out;
}

// The state from the rank of the state rows; `rr` carries the left null basis when dependent.
ConstraintDiagnosis diagnose(const SolverSystem& system, const StateRows& sr, const RowRank& rr) {
    // Full row rank means no equation repeats another, and the unknowns left over are the degrees
    // of freedom: 8 variables with 6 independent rows leave 2. Any dependence makes the state
    // over-constrained, even if some variables could still move.
    ConstraintDiagnosis out{FullyConstrained{}, {}, {}};
    if (rr.rank >= sr.rows.size()) {
        const std::size_t dof = system.variable_count - rr.rank;
        if (dof != 0) out.state = UnderConstrained{static_cast<std::uint32_t>(dof)};
        return out;
    }
    out.state = OverConstrained{};
    const std::size_t c = sr.relation_rows;
    const std::vector<RowRecord> map = relation_row_map(system);
    // The map is indexed below by row numbers under `c`, so it has to reach that far.
    if (map.size() < c) fatal("row map shorter than the relation rows");
    // Passing `c` keeps the search to relation rows, since an arc's own row is nothing the user
    // could remove. A relation with two dependent rows is listed once.
    for (std::size_t i : dependent_rows(rr.left_null_basis, c)) {
        if (map[i].is_relation && std::find(out.redundant_relations.begin(), out.redundant_relations.end(),
                                            map[i].relation) == out.redundant_relations.end())
            out.redundant_relations.push_back(map[i].relation);
    }
    out.marked_relations = out.redundant_relations;
    return out;
}

// The free-entity test's rows (all but the drag rows) and the column blocks of the layout's
// movable entities, in layout order.
struct FreeColumns {
    // `blocks[i]` and `owners[i]` describe the same entity; the weights computed per block are
    // turned back into ids by that index.
    Eigen::Index rows = 0;
    std::vector<ColumnBlock> blocks;
    std::vector<SketchEntityId> owners;
};

FreeColumns free_columns(const SolverSystem& system, const SparseJacobian& jacobian) {
    FreeColumns out;
    const auto n = static_cast<Eigen::Index>(system.variable_count);
    // Assumes that `jacobian` was built with the drag rows exactly when the system has a drag;
    // otherwise two real rows would be cut off.
    out.rows = jacobian.rows() - (system.drag ? 2 : 0);
    for (const LayoutEntry& le : system.layout) {
        auto it = system.entities->find(le.entity);
        if (it == system.entities->end()) fatal("no entry found for key");
        // Fixed entities cannot be free, and one without parameters has no columns to weigh.
        if (it->second.fixed) continue;
        const std::size_t p = parameter_count(it->second.geo);
        if (p == 0) continue;
        if (le.first_column + p > static_cast<std::size_t>(n)) fatal("parameter block outside the matrix");
        out.blocks.push_back({le.first_column, p});
        out.owners.push_back(le.entity);
    }
    return out;
}

// An entity is free when the null space puts more than this squared weight on its parameters.
constexpr double kFreeWeight = 1e-6;

std::vector<SketchEntityId> free_owners(const FreeColumns& fc, const std::vector<double>& weights) {
    std::vector<SketchEntityId> out;
    for (std::size_t i = 0; i < weights.size(); ++i)
        if (weights[i] > kFreeWeight) out.push_back(fc.owners[i]);
    return out;
}

// For results where the weight limit was already applied during the rank work.
std::vector<SketchEntityId> free_owners(const FreeColumns& fc, const std::vector<bool>& free) {
    std::vector<SketchEntityId> out;
    for (std::size_t i = 0; i < free.size(); ++i)
        if (free[i]) out.push_back(fc.owners[i]);
    return out;
}

}  // namespace

ConstraintDiagnosis classify_constraint_state(const SolverSystem& system, const Eigen::VectorXd& x,
                                              const SparseJacobian& jacobian) {
    ConstraintDiagnosis out{FullyConstrained{}, {}, {}};
    const std::size_t n = system.variable_count;
    // Without unknowns nothing can move, so the state is fully constrained; with unknowns but no
    // deciding rows, every unknown is a degree of freedom.
    if (n == 0) return out;
    const StateRows sr = state_rows(system);
    if (sr.rows.empty()) {
        out.state = UnderConstrained{static_cast<std::uint32_t>(n)};
        return out;
    }
    if (static_cast<std::size_t>(jacobian.rows()) < sr.rows.size()) fatal("jacobian does not cover the relation rows");
    // The selection also drops fixed-arc, hold and drag rows, which must not influence the
    // reported state.
    const SparseJacobian R = row_selection(sr.rows, jacobian.rows()) * jacobian;
    const double tolerance = tolerance_at(system, x);
    // The last argument asks for the left null basis, which `diagnose` needs to name the redundant
    // relations.
    return diagnose(system, sr,
                    system.algebra == SolverAlgebra::Dense ? row_rank(Eigen::MatrixXd(R), tolerance, true)
                                                           : row_rank(R, tolerance, true));
}

std::vector<SketchEntityId> find_free_entities(const SolverSystem& system, const Eigen::VectorXd& x,
                                               const SparseJacobian& jacobian) {
    if (system.variable_count == 0) return {};
    const FreeColumns fc = free_columns(system, jacobian);
    // With no equations at all there is no null space to compute: everything in the layout is
    // free.
    if (fc.rows <= 0) {
        std::vector<SketchEntityId> out;
        for (const LayoutEntry& le : system.layout) out.push_back(le.entity);
        return out;
    }
    // Hold rows stay in, unlike in the state test, so an entity pinned by a hold is not reported
    // as free.
    const SparseJacobian M = jacobian.topRows(fc.rows);
    const double tolerance = tolerance_at(system, x);
    return free_owners(fc, system.algebra == SolverAlgebra::Dense
                               ? null_space_weights(Eigen::MatrixXd(M), tolerance, fc.blocks)
                               : null_space_weights(M, tolerance, fc.blocks));
}

SolutionAnalysis analyse_solution(const SolverSystem& system, const Eigen::VectorXd& x,
                                  const SparseJacobian& jacobian) {
    SolutionAnalysis out{{FullyConstrained{}, {}, {}}, {}};
    auto under = [&] { return std::holds_alternative<UnderConstrained>(out.diagnosis.state); };
    const StateRows sr = state_rows(system);
    // The dense and the trivial cases go through the two separate functions; only the sparse path
    // below shares its factorisation. The early exit also guarantees that `sr.rows.back()` exists
    // further down.
    if (system.algebra == SolverAlgebra::Dense || system.variable_count == 0 || sr.rows.empty()) {
        out.diagnosis = classify_constraint_state(system, x, jacobian);
        if (under()) out.free_entities = find_free_entities(system, x, jacobian);
        return out;
    }
    if (static_cast<std::size_t>(jacobian.rows()) < sr.rows.size()) fatal("jacobian does not cover the relation rows");
    const FreeColumns fc = free_columns(system, jacobian);
    // Without fixed arcs, hold rows or a drag, both questions are asked of the leading rows.
    const auto state_count = static_cast<Eigen::Index>(sr.rows.size());
    // The rows ascend without repeats, so a last index of count - 1 means there is no gap, and
    // equal counts mean nothing follows. Five relation rows and a free arc give 0 to 5 and match
    // six rows; a fixed arc before the free one gives 0 to 4 and 6, and the second question needs
    // its own matrix.
    const bool same_rows = fc.rows == state_count && sr.rows.back() == state_count - 1;
    const SparseJacobian R = same_rows ? SparseJacobian(jacobian.topRows(state_count))
                                       : SparseJacobian(row_selection(sr.rows, jacobian.rows()) * jacobian);
    SparseRankAnalysis rank(R, tolerance_at(system, x));
    out.diagnosis = diagnose(system, sr, rank.row_rank(true));
    if (!under()) return out;
    // When the rows agree, the same factorisation also answers which blocks the null space
    // reaches.
    out.free_entities = same_rows ? free_owners(fc, rank.null_weight_exceeds(fc.blocks, kFreeWeight))
                                  : find_free_entities(system, x, jacobian);
    return out;
}

}  // namespace cad::sketch

namespace cad::sketch {

// Uses the same rows and tolerance as the state test but skips the left null basis, as only the
// count is wanted. No variables or no rows give zero.
std::size_t state_row_rank(const SolverSystem& system, const Eigen::VectorXd& x, const SparseJacobian& jacobian) {
    const StateRows sr = state_rows(system);
    if (system.variable_count == 0 || sr.rows.empty()) return 0;
    if (static_cast<std::size_t>(jacobian.rows()) < sr.rows.size()) fatal("jacobian does not cover the relation rows");
    const SparseJacobian R = row_selection(sr.rows, jacobian.rows()) * jacobian;
    const double tolerance = tolerance_at(system, x);
    return system.algebra == SolverAlgebra::Dense ? row_rank(Eigen::MatrixXd(R), tolerance, false).rank
                                                  : row_rank(R, tolerance, false).rank;
}

}  // namespace cad::sketch
