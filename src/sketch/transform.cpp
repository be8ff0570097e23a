/*
 * Moves, rotates or scales selected entities, either in place or as added copies. PointMap does
 * the arithmetic for points, and transform_entity_geometry applies it to each kind of geometry.
 * Both forms check the transform and the whole selection before anything changes. The in-place
 * form then edits a working copy, solves the coupled rest with the selection held, and commits
 * only if that is not refused. The copying form adds entities first, then their inner relations,
 * then the dimension drivers, because each step needs the ids made by the one before.
 */
#include "sketch/transform.h"

#include <cmath>
#include <map>
#include <set>
#include <type_traits>

#include "sketch/constraint_refs.h"
#include "sketch/drag_solve.h"
#include "sketch/edit.h"
#include "sketch/labels.h"
#include "sketch/solve_entry.h"
#include "sketch/solver.h"

namespace cad::sketch {

namespace {

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

std::optional<CadError> transform_problem(const SketchTransform& t) {
    if (const auto* m = std::get_if<transform::Move>(&t)) {
        if (!finite(m->dx, m->dy)) return CadError::other("transform: move delta must be finite");
    } else if (const auto* r = std::get_if<transform::Rotate>(&t)) {
        if (!finite(r->cx, r->cy) || !std::isfinite(r->angle))
            return CadError::other("transform: rotation center and angle must be finite");
    } else if (const auto* s = std::get_if<transform::Scale>(&t)) {
        if (!finite(s->cx, s->cy)) return CadError::other("transform: scale center must be finite");
        // Radii, text heights and dimension values are multiplied by the factor, so zero would
        // collapse them and a negative one would turn them negative.
        if (!(std::isfinite(s->factor) && s->factor > 0))
            return CadError::other("transform: scale factor must be positive");
    }
    return std::nullopt;
}

// The point map of the transform, and the linear part alone for direction vectors.
struct PointMap {
    // Held by reference, so a PointMap must not outlive the transform it was made from.
    const SketchTransform& t;
    Vec2 operator()(Vec2 p) const {
        return std::visit(
            [&](const auto& k) -> Vec2 {
                using K = std::decay_t<decltype(k)>;
                // Rotate and Scale work on the offset from the centre and add the centre back.
                // Turning (2, 0) by a quarter turn about (1, 0) takes the offset (1, 0) to (0, 1)
                // and gives (1, 1). The last branch takes whatever is neither Move nor Rotate, so
                // a new transform needs a branch of its own above it.
                if constexpr (std::is_same_v<K, transform::Move>) return {p[0] + k.dx, p[1] + k.dy};
                else if constexpr (std::is_same_v<K, transform::Rotate>)
                    return Vec2{k.cx, k.cy} + turn(p - Vec2{k.cx, k.cy}, k.angle);
                else return Vec2{k.cx, k.cy} + k.factor * (p - Vec2{k.cx, k.cy});
            },
            t);
    }
    static Vec2 turn(Vec2 v, double a) {
        const double c = std::cos(a), s = std::sin(a);
        return {v[0] * c - v[1] * s, v[0] * s + v[1] * c};
    }
    // Gives 1 for Move and Rotate, so callers can multiply lengths by it without asking which
    // transform they have.
    double factor() const {
        const auto* s = std::get_if<transform::Scale>(&t);
        return s ? s->factor : 1.0;
    }
};

// Lengths of a relation wholly within a scaled selection scale with it; angles do not.
void scale_relation(Constraint& c, double factor) {
    if (std::holds_alternative<Angle>(c)) return;
    // Relations without a dimension value pass through unchanged; with a factor of 2, a distance
    // of 10 becomes 20.
    if (auto v = dimension_value(c)) set_dimension_value_of(c, *v * factor);
}

// Every entity the relation refers to must be a key of `copies`, or at() throws; callers make sure
// of this with constraint_within_set. Only the ids are swapped: the number, order and point roles
// of the references stay as they were, so the relation can be rebuilt from them.
Constraint with_copied_entities(const Constraint& c, const std::map<SketchEntityId, SketchEntityId>& copies) {
    std::vector<RelationSubject> refs = constraint_point_refs(c);
    for (RelationSubject& s : refs) {
        if (auto* p = std::get_if<PointRef>(&s)) p->entity = copies.at(p->entity);
        else s = copies.at(std::get<SketchEntityId>(s));
    }
    return *constraint_with_refs(c, refs);
}

// The relations of a cluster that do not hold at its current geometry.
std::set<ConstraintId> unsatisfied_now(const Sketch& cluster) {
    const SolveReport report =
        sketch_residual_within_tolerance(build_solver_system(cluster.entities, cluster.constraints));
    // Any state other than Inconsistent counts as all relations holding, even if the report marks
    // some.
    if (!std::holds_alternative<Inconsistent>(report.state)) return {};
    return {report.marked_relations.begin(), report.marked_relations.end()};
}

// Solves what is coupled to the transformed selection with the selection held where the
// transform put it, so that what is joined to it follows rather than pulling it back part-way.
// When no solution keeps the selection there, the refusal names the relations that hold it; the
// relations that did not hold before the transform either are not the transform's doing, and
// leave the verdict to the caller's solve.
std::optional<CadError> follow_held_selection(Sketch& sketch, const std::vector<SketchEntityId>& selection,
                                              const std::set<ConstraintId>& broken_before) {
    Sketch cluster = coupled_sketch(sketch, selection);
    // The fixed flags are set on the cluster alone, so the selection in `sketch` never becomes
    // fixed.
    for (const SketchEntityId& id : selection)
        if (auto it = cluster.entities.find(id); it != cluster.entities.end()) it->second.fixed = true;
    const SolveOutcome outcome = solve_system(build_solver_system(cluster.entities, cluster.constraints));
    if (!std::holds_alternative<Inconsistent>(outcome.report.state)) {
        // Only entities free in the cluster are written back. The selection therefore keeps the
        // exact transformed coordinates, without rounding from the solver.
        for (const auto& [id, entity] : outcome.entities)
            if (!entity.fixed) sketch.entities.at(id).geo = entity.geo;
        return std::nullopt;
    }
    std::vector<std::string> holding;
    for (const ConstraintId& id : outcome.report.marked_relations)
        if (!broken_before.contains(id))
            holding.push_back(relation_display_label(sketch.constraints.at(id), sketch, {}));
    // Only relations that were already broken stand in the way, so this is no refusal. The solved
    // positions are not written back, and the neighbours stay where they were.
    if (holding.empty()) return std::nullopt;
    std::string named = holding.front();
    // Two relations are both named; four read as the first "and 3 more relations".
    if (holding.size() == 2) named += " and " + holding[1];
    else if (holding.size() > 2) named += " and " + std::to_string(holding.size() - 1) + " more relations";
    return CadError::other("transform: " + named + " keeps the selection from going there");
}

}  // namespace

EntityGeo transform_entity_geometry(const EntityGeo& geo, const SketchTransform& t) {
    const PointMap T{t};
    const double f = T.factor();
    return std::visit(
        [&](const auto& g) -> EntityGeo {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, Point>) {
                return Point{T(g.pos)};
            } else if constexpr (std::is_same_v<G, Line>) {
                return Line{T(g.start), T(g.end)};
            } else if constexpr (std::is_same_v<G, Circle>) {
                return Circle{T(g.center), g.radius * f};
            } else if constexpr (std::is_same_v<G, Arc>) {
                // The radius is not stored but follows from the points. None of the transforms
                // mirrors, so start and end keep their order.
                return Arc{T(g.center), T(g.start), T(g.end)};
            } else if constexpr (std::is_same_v<G, Ellipse>) {
                // The axis is a vector from the centre, not a position, so it must not go through
                // T: a move by (10, 0) has to leave an axis of (3, 0) alone.
                Vec2 axis = g.major_axis * f;
                if (const auto* r = std::get_if<transform::Rotate>(&t)) axis = PointMap::turn(g.major_axis, r->angle);
                return Ellipse{T(g.center), axis, g.minor_radius * f};
            } else if constexpr (std::is_same_v<G, Conic>) {
                // The weight is a ratio that moving, turning and uniform scaling leave unchanged.
                return Conic{T(g.start), T(g.control), T(g.end), g.weight};
            } else if constexpr (std::is_same_v<G, Spline>) {
                Spline out;
                out.control.reserve(g.control.size());
                for (const Vec2& p : g.control) out.control.push_back(T(p));
                return out;
            } else if constexpr (std::is_same_v<G, Text>) {
                return Text{T(g.position), g.height * f, g.text};
            } else {
                // The condition depends on G, so it fails the build only when a geometry kind
                // reaches this branch without one of its own.
                static_assert(!sizeof(G), "every entity kind transforms");
            }
        },
        geo);
}

std::expected<std::vector<SketchEntityId>, CadError> transform_sketch_entities(Sketch& sketch,
                                                                               const std::vector<SketchEntityId>& ids,
                                                                               const SketchTransform& t, bool copy) {
    if (auto problem = transform_problem(t)) return std::unexpected(std::move(*problem));
    std::vector<SketchEntityId> selection;
    std::set<SketchEntityId> selected;
    for (const SketchEntityId& id : ids) {
        // Without this, an entity listed twice would be transformed twice: a move by 5 would carry
        // it 10.
        if (!selected.insert(id).second) continue;
        auto it = sketch.entities.find(id);
        if (it == sketch.entities.end())
            return std::unexpected(CadError::other("transform: missing entity " + id.debug()));
        if (it->second.fixed)
            return std::unexpected(CadError::other("transform: fixed/reference entities cannot be transformed"));
        selection.push_back(id);
    }
    if (selection.empty()) return std::unexpected(CadError::other("transform: nothing selected"));
    const double factor = PointMap{t}.factor();
    const bool scaling = std::holds_alternative<transform::Scale>(t);

    if (!copy) {
        // All in-place work happens on this copy, so a refusal from the solve leaves the caller's
        // sketch as it was.
        Sketch work = sketch;
        // Has to be read before the geometry moves; afterwards, relations broken by the transform
        // itself would pass for old faults and the refusal would not name them.
        const std::set<ConstraintId> broken_before = unsatisfied_now(coupled_sketch(work, selection));
        for (const SketchEntityId& id : selection) {
            EntityGeo& geo = work.entities.at(id).geo;
            geo = transform_entity_geometry(geo, t);
        }
        // Done before the solve, which would otherwise see a circle scaled from radius 5 to 10
        // against a dimension still asking for 5. Relations that reach outside the selection keep
        // their values, and the outside has to follow.
        if (scaling)
            for (auto& [cid, c] : work.constraints)
                if (constraint_within_set(selected, c)) scale_relation(c, factor);
        if (auto held = follow_held_selection(work, selection, broken_before)) return std::unexpected(std::move(*held));
        clear_solve_state(work);
        sketch = std::move(work);
        return selection;
    }

    std::map<SketchEntityId, SketchEntityId> copies;
    std::vector<SketchEntityId> result;
    result.reserve(selection.size());
    for (const SketchEntityId& id : selection) {
        const Entity& source = sketch.entities.at(id);
        // Built completely before add_entity changes the map that `source` refers into. The fixed
        // flag is false here, since fixed entities were refused above.
        Entity made{transform_entity_geometry(source.geo, t), source.construction, source.fixed};
        const SketchEntityId copy_id = add_entity(sketch, std::move(made));
        copies.emplace(id, copy_id);
        result.push_back(copy_id);
    }
    // Gathered first: the copies join the same map that is being walked.
    std::vector<std::pair<ConstraintId, Constraint>> to_copy;
    for (const auto& [cid, c] : sketch.constraints)
        if (constraint_within_set(selected, c)) to_copy.emplace_back(cid, with_copied_entities(c, copies));
    std::map<ConstraintId, ConstraintId> copied_relations;
    for (auto& [cid, c] : to_copy) {
        if (scaling) scale_relation(c, factor);
        // Maps each old relation id to its copy, which the driver step below needs.
        copied_relations.emplace(cid, add_constraint(sketch, std::move(c)));
    }
    // Copied dimensions drive their copies; the driven marks and label offsets stay behind.
    std::vector<std::pair<SketchEntityId, ConstraintId>> drivers;
    for (const auto& [entity, dimension] : sketch.dimension_drivers) {
        // A driver is copied only if both the entity and its dimension were. A dimension that also
        // refers to something outside the selection has no copy, so the new entity gets no driver
        // from it.
        auto e = copies.find(entity);
        auto d = copied_relations.find(dimension);
        if (e != copies.end() && d != copied_relations.end()) drivers.emplace_back(e->second, d->second);
    }
    // Inserted after the walk above, as the new entries go into the map it reads.
    for (const auto& [entity, dimension] : drivers) sketch.dimension_drivers.insert_or_assign(entity, dimension);
    return result;
}

std::expected<std::pair<Sketch, std::vector<SketchEntityId>>, CadError> transform_entities(
    const Sketch& sketch, const std::vector<SketchEntityId>& ids, const SketchTransform& t, bool copy) {
    // The edit runs on this copy; on an error it is dropped with whatever had been done to it.
    Sketch work = sketch;
    auto done = transform_sketch_entities(work, ids, t, copy);
    if (!done) return std::unexpected(std::move(done.error()));
    return std::pair{std::move(work), std::move(*done)};
}

}  // namespace cad::sketch
