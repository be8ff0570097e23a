/*
 * Runs the sketch solvers and records what they find. `plain_solve` and `run_sketch_solve` take
 * the same path: build a system from the driving relations, solve it, take over the geometry
 * unless the result is Inconsistent, then let `write_solution_back` store the verdict and
 * re-measure the driven dimensions. A typed dimension value goes a longer way through
 * `solve_changed_dimension`, which tries a small part of the sketch, then a drag solve, then the
 * whole sketch, and is polished at the end. The scope functions translate constraints into lists
 * of entities that should move first.
 */
#include "sketch/solve_entry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "cad_core/variant.h"
#include "sketch/constraint_refs.h"
#include "sketch/drag_solve.h"
#include "sketch/full_solve.h"
#include "sketch/measure.h"
#include "sketch/solve_polish.h"

namespace cad::sketch {

namespace {

SolveReport plain_solve(Sketch& sketch, const std::optional<DragTarget>& drag) {
    SolveOutcome outcome;
    {
        // With nothing driven this only points at the sketch's own constraint map, so the
        // constraints must stay unchanged while it lives.
        DrivingRelations relations(sketch);
        SolverSystem system = build_solver_system(sketch.entities, relations.map());
        system.drag = drag;
        system.substitute_equalities = !drag;
        outcome = solve_system(system);
    }
    // The geometry has to be in place before the write-back, which measures the driven dimensions
    // from the sketch.
    if (!std::holds_alternative<Inconsistent>(outcome.report.state)) sketch.entities = std::move(outcome.entities);
    write_solution_back(sketch, outcome.report);
    // The explicit move matters: a member of a local variable is copied on return without it.
    return std::move(outcome.report);
}

// Distances between these role pairs of one entity are sizes (a text height, an ellipse axis),
// which cannot shrink to nothing.
bool is_size_pair(const PointRef& a, const PointRef& b) {
    if (a.entity != b.entity) return false;
    using K = PointRoleKind;
    auto pair = [&](K x, K y) {
        return (a.role.kind() == x && b.role.kind() == y) || (a.role.kind() == y && b.role.kind() == x);
    };
    return pair(K::Position, K::TextTop) || pair(K::MajorAxisStart, K::MajorAxisEnd) ||
           pair(K::MinorAxisStart, K::MinorAxisEnd);
}

// Decides whether a value is acceptable for the kind of dimension. Angles are in radians and may
// be exactly 0 or pi; lengths of one object must be positive. A Distance of 0 between two separate
// entities is accepted, since their points may coincide, but a text height of 0 is refused.
bool value_in_range(const Sketch& sketch, const ConstraintId& id, const Constraint& c, double x) {
    return std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, LineDistance> || std::is_same_v<T, Radius> || std::is_same_v<T, Diameter>) {
                return x > 0.0;
            } else if constexpr (std::is_same_v<T, Angle>) {
                return x >= 0.0 && x <= std::numbers::pi;
            } else if constexpr (std::is_same_v<T, Distance> || std::is_same_v<T, HorizontalDistance> ||
                                 std::is_same_v<T, VerticalDistance>) {
                // The map goes from entity to the dimension driving it, so the search is by value.
                // A dimension that drives an entity may not be zero, even between separate points.
                const bool drives = std::any_of(sketch.dimension_drivers.begin(), sketch.dimension_drivers.end(),
                                                [&](const auto& d) { return d.second == id; });
                return drives || is_size_pair(v.a, v.b) ? x > 0.0 : x >= 0.0;
            } else {
                // The geometric relations carry no value.
                static_assert(
                    is_one_of<T, Coincident, Horizontal, Vertical, Parallel, Perpendicular, Tangent, Equal, Concentric,
                              PointOnCircle, PointOnCurve, PointOnLine, Midpoint, Collinear, Symmetric>,
                    "decide what values the new relation kind accepts");
                return false;
            }
        },
        c);
}

// Keeps the order of first appearance, so an entity named by several relations is listed once, at
// its earliest place.
void push_unique(std::vector<SketchEntityId>& list, const SketchEntityId& id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// Whether the verdict of the sketch before a new value still holds after it: a value changes
// no relation, so the freedom the relations leave stays the same, except where the new value
// puts the geometry on a degenerate case (a length of zero, an angle of 0 or 180 degrees).
bool verdict_carries(const SketchSolveState& before, const Constraint& dimension) {
    if (!before.state) return false;
    // An over-constrained or inconsistent verdict may change with the new value, so it is worked
    // out afresh.
    if (!std::holds_alternative<UnderConstrained>(*before.state) &&
        !std::holds_alternative<FullyConstrained>(*before.state))
        return false;
    const std::optional<double> value = dimension_value(dimension);
    if (!value) return false;
    // The open range is narrower than what `value_in_range` accepts: an angle of 0 may be typed,
    // but it fails here and brings on the freedom analysis.
    if (std::holds_alternative<Angle>(dimension)) return *value > 1e-9 && *value < std::numbers::pi - 1e-9;
    return *value > 1e-9;
}

// The neighbourhood of a dimension: its entities and those up to two relations away, free to
// move, with the entities just beyond held still (copied in as fixed), and the driving relations
// among them. A value a neighbourhood can take moves nothing beyond it.
Sketch neighbourhood_of(const Sketch& sketch, const Constraint& dimension) {
    std::set<SketchEntityId> free;
    std::vector<SketchEntityId> frontier = constraint_entity_ids(dimension);
    // Breadth-first walk over the driving relations. For a chain A-B-C-D with the dimension on A,
    // level 0 frees A, level 1 B and level 2 C. D is not reached, but the relation between C and D
    // brings it in below as a held copy.
    for (int level = 0; level <= 2 && !frontier.empty(); ++level) {
        std::vector<SketchEntityId> next;
        for (const SketchEntityId& e : frontier) {
            const auto it = sketch.entities.find(e);
            // The order of the tests matters: an entity that is fixed in the sketch still enters
            // the set, but the walk does not go on through it. Ids missing from the sketch never
            // enter, so the `at` lookup that copies the set cannot fail.
            if (it == sketch.entities.end() || !free.insert(e).second || it->second.fixed) continue;
            if (level == 2) continue;
            for (const auto& [cid, c] : sketch.constraints) {
                if (sketch.driven.contains(cid)) continue;
                const std::vector<SketchEntityId> named = constraint_entity_ids(c);
                if (std::find(named.begin(), named.end(), e) == named.end()) continue;
                for (const SketchEntityId& n : named)
                    if (!free.contains(n)) next.push_back(n);
            }
        }
        frontier = std::move(next);
    }
    Sketch part;
    part.origin = sketch.origin;
    for (const SketchEntityId& e : free) part.entities.emplace(e, sketch.entities.at(e));
    for (const auto& [cid, c] : sketch.constraints) {
        if (sketch.driven.contains(cid)) continue;
        const std::vector<SketchEntityId> named = constraint_entity_ids(c);
        // One free entity is enough for a relation to be copied; relations wholly outside would
        // concern nothing that can move.
        if (std::none_of(named.begin(), named.end(), [&](const SketchEntityId& e) { return free.contains(e); }))
            continue;
        for (const SketchEntityId& e : named)
            if (!part.entities.contains(e)) {
                // The fixed flag is set on a copy, so the sketch's own entity stays movable. Every
                // entity named by a copied relation must exist in the sketch.
                Entity held = sketch.entities.at(e);
                held.fixed = true;
                part.entities.emplace(e, std::move(held));
            }
        part.constraints.emplace(cid, c);
    }
    // `collect_solve_scope` looks up drivers in the part too, so without these a driven size would
    // be missing from its scope.
    for (const auto& [e, driver] : sketch.dimension_drivers)
        if (free.contains(e)) part.dimension_drivers.emplace(e, driver);
    return part;
}

SolveReport verdict_after_value(Sketch& sketch, const SketchSolveState& before, const Constraint& dimension,
                                std::size_t iterations) {
    // The freedom information is taken over unchanged; only the iteration count is new. Driven
    // dimensions are still measured again, because the geometry has moved.
    if (verdict_carries(before, dimension)) {
        SolveReport report{
            *before.state, before.marked_relations, before.redundant_relations, before.free_entities, iterations, 0.0};
        write_solution_back(sketch, report);
        return report;
    }
    refresh_solve_state(sketch);
    SolveReport report{sketch.solve_state.state.value_or(Inconsistent{}),
                       sketch.solve_state.marked_relations,
                       sketch.solve_state.redundant_relations,
                       sketch.solve_state.free_entities,
                       iterations,
                       0.0};
    // The refresh has already stored this verdict, but it does not measure driven dimensions; this
    // call does.
    write_solution_back(sketch, report);
    return report;
}

// A new value moves only what the dimension couples, and as little of it as it can: first the
// full solve, which moves the dimensioned entity first, on the dimension's neighbourhood alone;
// when the neighbourhood cannot take the value, the cluster solve of a drag over everything the
// dimension couples. The freedom analysis of the whole sketch, which costs far more than either,
// runs only when the verdict from before cannot carry over. When neither takes the value, the
// whole sketch's solve decides (and reports why).
SolveReport solve_changed_dimension(Sketch& sketch, const ConstraintId& id) {
    const Constraint& dimension = sketch.constraints.at(id);
    // A copy, because the steps below overwrite the stored state while the earlier verdict is
    // still needed.
    const SketchSolveState verdict = sketch.solve_state;
    Sketch part = neighbourhood_of(sketch, dimension);
    const SolveReport local = run_sketch_solve(part, collect_solve_scope(part, {id}));
    if (!std::holds_alternative<Inconsistent>(local.state)) {
        // Entities held only for the local solve are fixed in the part but not in the sketch, and
        // are skipped. For the others just the geometry is copied back, so the part's flags never
        // reach the sketch.
        for (auto& [e, entity] : part.entities)
            if (!entity.fixed || sketch.entities.at(e).fixed) sketch.entities.at(e).geo = std::move(entity.geo);
        return verdict_after_value(sketch, verdict, dimension, local.iterations);
    }
    const EntityMap before = sketch.entities;
    const DragSolveOutcome outcome = solve_sketch_drag(sketch, std::nullopt, constraint_entity_ids(dimension));
    if (outcome.solved) {
        SolveReport report = verdict_after_value(sketch, verdict, dimension, outcome.passes);
        // A drag solve can report success and the analysis after it still find the relations
        // inconsistent; the whole-sketch solve then decides.
        if (!std::holds_alternative<Inconsistent>(report.state)) return report;
    }
    // Undoes whatever the drag attempt moved, so that the last solve starts from the geometry the
    // user had, and a failure there leaves that geometry in place.
    sketch.entities = before;
    return run_sketch_solve(sketch, collect_solve_scope(sketch, {id}));
}

}  // namespace

SolveReport solve_sketch_after_edit(Sketch& sketch) { return plain_solve(sketch, std::nullopt); }

SolveReport solve_sketch_preview(Sketch& sketch, const DragTarget& drag) { return plain_solve(sketch, drag); }

// Also runs on the neighbourhood part, which is a sketch of its own: its driven set is empty, so
// the write-back stops after storing the verdict there.
SolveReport run_sketch_solve(Sketch& sketch, const SolveScope& scope) {
    SolveOutcome outcome;
    {
        DrivingRelations relations(sketch);
        const SolverSystem system = build_solver_system(sketch.entities, relations.map());
        outcome = solve_sketch(system, scope);
    }
    if (!std::holds_alternative<Inconsistent>(outcome.report.state)) sketch.entities = std::move(outcome.entities);
    write_solution_back(sketch, outcome.report);
    return std::move(outcome.report);
}

SolveReport solve_sketch_for_ids(Sketch& sketch, const std::vector<ConstraintId>& ids) {
    return run_sketch_solve(sketch, collect_solve_scope(sketch, ids));
}

// All checks come before the first change, so an error leaves both the value and the geometry
// untouched.
std::expected<SolveReport, CadError> set_dimension_value(Sketch& sketch, const ConstraintId& id, double value) {
    auto it = sketch.constraints.find(id);
    if (it == sketch.constraints.end()) return std::unexpected(CadError::other("no constraint " + id.debug()));
    if (!is_dimension(it->second)) return std::unexpected(CadError::other("constraint is not dimensional"));
    if (sketch.driven.contains(id))
        return std::unexpected(CadError::other(
            "this is a driven (reference) dimension — it reports what the geometry measures. Make it driving "
            "before typing a value"));
    // Infinity would pass the range test for lengths, which only asks for a value above or at
    // zero, so it has to be refused separately.
    if (!std::isfinite(value)) return std::unexpected(CadError::other("dimension value must be finite"));
    if (!value_in_range(sketch, id, it->second, value))
        return std::unexpected(CadError::other("dimension value is outside its valid range"));
    set_dimension_value_of(it->second, value);
    // The geometry from before the solve, kept because the polish takes it as an input beside the
    // solved sketch.
    const EntityMap before = sketch.entities;
    SolveReport report = solve_changed_dimension(sketch, id);
    // A typed value is met exactly, not to the iteration's tolerance.
    if (!std::holds_alternative<Inconsistent>(report.state) && !std::holds_alternative<OverConstrained>(report.state)) {
        polish_solution(sketch, before);
        write_solution_back(sketch, report);  // the driven dimensions measure the polished geometry
    }
    return report;
}

// Unlike `write_solution_back`, this leaves the values of driven dimensions alone, so a caller
// that has moved geometry must also call that function.
void refresh_solve_state(Sketch& sketch) {
    DrivingRelations relations(sketch);
    const SolverSystem system = build_solver_system(sketch.entities, relations.map());
    SolveReport r = sketch_residual_within_tolerance(system);
    sketch.solve_state.state = r.state;
    sketch.solve_state.marked_relations = std::move(r.marked_relations);
    sketch.solve_state.redundant_relations = std::move(r.redundant_relations);
    sketch.solve_state.free_entities = std::move(r.free_entities);
}

void write_solution_back(Sketch& sketch, const SolveReport& report) {
    sketch.solve_state.state = report.state;
    sketch.solve_state.marked_relations = report.marked_relations;
    sketch.solve_state.redundant_relations = report.redundant_relations;
    sketch.solve_state.free_entities = report.free_entities;
    if (sketch.driven.empty()) return;
    // All values are measured before any is stored, so each measurement sees the same sketch and
    // none depends on the order of the driven set. A dimension that cannot be measured keeps its
    // last value.
    std::vector<std::pair<ConstraintId, double>> measured;
    for (const ConstraintId& id : sketch.driven)
        if (auto v = measured_dimension_value(sketch, id)) measured.emplace_back(id, *v);
    for (const auto& [id, v] : measured) {
        auto it = sketch.constraints.find(id);
        if (it != sketch.constraints.end()) set_dimension_value_of(it->second, v);
    }
}

SolveScope collect_solve_scope(const Sketch& sketch, const std::vector<ConstraintId>& ids) {
    SolveScope scope;
    for (const ConstraintId& id : ids) {
        // An id without a constraint adds no relation, but entities listed as driven by it are
        // still collected.
        auto it = sketch.constraints.find(id);
        if (it != sketch.constraints.end()) add_relation_to_scope(scope, it->second);
        for (const auto& [entity, driver] : sketch.dimension_drivers) {
            if (driver != id) continue;
            // A size driven by the dimension can only follow it by changing shape, so the entity
            // is listed both as moving first and as reshapable.
            push_unique(scope.primary, entity);
            push_unique(scope.reshapable, entity);
        }
    }
    return scope;
}

// Sorts the entities of one relation into the scope. The second operand is the one to move and the
// rest become companions: a Distance from P to Q puts Q in `primary` and P in `companions`. `also`
// stays null when moving the entity is enough, without turning or resizing it.
void add_relation_to_scope(SolveScope& scope, const Constraint& relation) {
    SketchEntityId moving;
    std::vector<SketchEntityId>* also = nullptr;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Coincident> || std::is_same_v<T, Symmetric>) {
                moving = v.b.entity;
            } else if constexpr (std::is_same_v<T, Horizontal> || std::is_same_v<T, Vertical>) {
                moving = v.b.entity;
                // Both points on one entity means a line made level or upright, which it can only
                // become by turning. Between two entities, shifting the second is enough.
                if (v.a.entity == v.b.entity) also = &scope.reorientable;
            } else if constexpr (std::is_same_v<T, Parallel> || std::is_same_v<T, Perpendicular> ||
                                 std::is_same_v<T, Collinear> || std::is_same_v<T, Angle>) {
                moving = v.b;
                also = &scope.reorientable;
            } else if constexpr (std::is_same_v<T, Tangent> || std::is_same_v<T, Concentric> ||
                                 std::is_same_v<T, LineDistance>) {
                moving = v.b;
            } else if constexpr (std::is_same_v<T, Equal>) {
                moving = v.b;
                also = &scope.reshapable;
            } else if constexpr (std::is_same_v<T, PointOnCircle> || std::is_same_v<T, PointOnCurve> ||
                                 std::is_same_v<T, PointOnLine> || std::is_same_v<T, Midpoint>) {
                moving = v.point.entity;
            } else if constexpr (std::is_same_v<T, Distance> || std::is_same_v<T, HorizontalDistance> ||
                                 std::is_same_v<T, VerticalDistance>) {
                moving = v.b.entity;
                // A distance inside one entity is its own size, so it has to change shape; between
                // two entities a move will do.
                if (v.a.entity == v.b.entity) also = &scope.reshapable;
            } else {
                static_assert(std::is_same_v<T, Radius> || std::is_same_v<T, Diameter>);
                moving = v.entity;
                also = &scope.reshapable;
            }
        },
        relation);
    push_unique(scope.primary, moving);
    if (also) push_unique(*also, moving);
    // The exclusion covers this relation only: with several relations, an entity can be primary
    // through one and companion through another.
    for (const SketchEntityId& e : constraint_entity_ids(relation))
        if (e != moving) push_unique(scope.companions, e);
}

}  // namespace cad::sketch

namespace cad::sketch {

// Leaves the sketch unchanged, so it can be called before and after adding a relation. A count
// going from 5 to 6 means the relation took away freedom; staying at 5 means the others already
// implied it at this geometry.
std::size_t driving_relation_rank(const Sketch& sketch) {
    DrivingRelations relations(sketch);
    const SolverSystem system = build_solver_system(sketch.entities, relations.map());
    const SketchLinearisation lin = linearise_system(system);
    return state_row_rank(system, initial_variables(system), lin.jacobian);
}

}  // namespace cad::sketch
