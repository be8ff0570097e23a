/*
 * Edits the entity and relation maps of a sketch in place and keeps the tables keyed by their ids
 * in step. Removal cascades: dropping an entity drops the relations that name it, then the driver
 * entries, driven marks and label offsets whose relation is gone. Dropping a relation can leave a
 * vertex-linked point that no relation names, and prune_vertex_links takes such points out through
 * remove_entity. Additions and effective removals reset solve_state, which entity_is_free reads,
 * so after them every entity counts as free until a new state is stored.
 */
#include "sketch/edit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cad_core/vec_checks.h"

namespace cad::sketch {

namespace {

template <class M, class Pred>
void erase_if_map(M& m, Pred pred) {
    // The loop goes on from the iterator erase returns, because erasing invalidates the one that
    // pointed at the removed element.
    for (auto it = m.begin(); it != m.end();) {
        if (pred(*it)) it = m.erase(it);
        else ++it;
    }
}

bool names_entity(const Constraint& c, const SketchEntityId& e) {
    auto ids = constraint_entity_ids(c);
    return std::find(ids.begin(), ids.end(), e) != ids.end();
}

// The unit direction of a line whose length has a positive finite reciprocal.
std::optional<std::pair<Vec2, Vec2>> usable_line(const Sketch& sketch, const SketchEntityId& id) {
    auto it = sketch.entities.find(id);
    if (it == sketch.entities.end()) return std::nullopt;
    const Line* l = std::get_if<Line>(&it->second.geo);
    if (!l) return std::nullopt;
    const Vec2 d = l->end - l->start;
    // A zero length gives an infinite reciprocal, a NaN coordinate gives NaN and an infinite
    // length gives 0; the test below refuses all three.
    const double inv = 1.0 / norm(d);
    if (!(std::isfinite(inv) && inv > 0.0)) return std::nullopt;
    return std::make_pair(l->start, d * inv);
}

}  // namespace

void clear_solve_state(Sketch& sketch) { sketch.solve_state = SketchSolveState{}; }

SketchEntityId add_entity(Sketch& sketch, Entity entity) {
    clear_solve_state(sketch);
    SketchEntityId id = SketchEntityId::new_id();
    sketch.entities.insert_or_assign(id, std::move(entity));
    return id;
}

ConstraintId add_constraint(Sketch& sketch, Constraint constraint) {
    clear_solve_state(sketch);
    ConstraintId id = ConstraintId::new_id();
    sketch.constraints.insert_or_assign(id, std::move(constraint));
    return id;
}

SketchEntityId add_projected_entity(Sketch& sketch, Entity entity, GeometryRef source) {
    SketchEntityId id = add_entity(sketch, std::move(entity));
    sketch.projected_sources.insert_or_assign(id, std::move(source));
    return id;
}

bool remove_constraint(Sketch& sketch, const ConstraintId& id) {
    if (sketch.constraints.erase(id) == 0) return false;
    // The drivers are keyed by entity and hold relation ids, so the entries of this relation have
    // to be found by value.
    erase_if_map(sketch.dimension_drivers, [&](const auto& kv) { return kv.second == id; });
    sketch.driven.erase(id);
    sketch.label_offsets.erase(id);
    clear_solve_state(sketch);
    // Has to follow the erase above: a linked point stays as long as a stored relation names it.
    prune_vertex_links(sketch);
    return true;
}

bool remove_entity(Sketch& sketch, const SketchEntityId& e) {
    const bool was_there = sketch.entities.erase(e) > 0;
    // Between this count and the comparison below relations are only erased, so a different size
    // means that at least one went.
    const std::size_t before = sketch.constraints.size();
    erase_if_map(sketch.constraints, [&](const auto& kv) { return names_entity(kv.second, e); });
    // Runs after the relations were erased, since looking them up is what tells which entries have
    // lost theirs. The label offsets and driven marks below depend on the same order.
    erase_if_map(sketch.dimension_drivers,
                 [&](const auto& kv) { return kv.first == e || !sketch.constraints.contains(kv.second); });
    if (sketch.revolve_axis == e) sketch.revolve_axis.reset();
    sketch.projected_sources.erase(e);
    sketch.vertex_links.erase(e);
    erase_if_map(sketch.label_offsets, [&](const auto& kv) { return !sketch.constraints.contains(kv.first); });
    std::erase_if(sketch.driven, [&](const ConstraintId& id) { return !sketch.constraints.contains(id); });
    const bool relations_changed = sketch.constraints.size() != before;
    if (was_there || relations_changed) clear_solve_state(sketch);
    return relations_changed;
}

void delete_entity(Sketch& sketch, const SketchEntityId& id) {
    remove_entity(sketch, id);
    prune_vertex_links(sketch);
}

void prune_vertex_links(Sketch& sketch) {
    // The ids are collected first because remove_entity erases from vertex_links, which the loop
    // is walking. One pass is enough: an unused point is named by no relation, so removing it
    // drops none and cannot make another point unused.
    std::vector<SketchEntityId> unused;
    for (const auto& [id, link] : sketch.vertex_links) {
        const bool named = std::any_of(sketch.constraints.begin(), sketch.constraints.end(),
                                       [&](const auto& kv) { return names_entity(kv.second, id); });
        if (!named) unused.push_back(id);
    }
    for (const SketchEntityId& id : unused) remove_entity(sketch, id);
}

std::expected<bool, CadError> set_dimension_driven(Sketch& sketch, const ConstraintId& id, bool driven) {
    auto it = sketch.constraints.find(id);
    if (it == sketch.constraints.end()) return std::unexpected(CadError::other("no constraint " + id.debug()));
    if (!is_dimension(it->second))
        return std::unexpected(
            CadError::other("only a dimension can be driven; a geometric relation has no value to report"));
    if (driven) return sketch.driven.insert(id).second;
    return sketch.driven.erase(id) > 0;
}

std::optional<std::string> check_relation(const Sketch& sketch, const Constraint& constraint) {
    return check_constraint_geometry(constraint, sketch.entities);
}

bool is_driven(const Sketch& sketch, const ConstraintId& id) { return sketch.driven.contains(id); }

bool is_vertex_linked(const Sketch& sketch, const SketchEntityId& id) { return sketch.vertex_links.contains(id); }

bool entity_is_free(const Sketch& sketch, const SketchEntityId& id) {
    const auto& state = sketch.solve_state.state;
    if (!state) return true;
    if (std::holds_alternative<FullyConstrained>(*state)) return false;
    if (std::holds_alternative<UnderConstrained>(*state)) {
        const auto& free = sketch.solve_state.free_entities;
        return std::find(free.begin(), free.end(), id) != free.end();
    }
    return true;
}

std::optional<std::pair<Vec2, Vec2>> line_distance_points(const Sketch& sketch, const SketchEntityId& a,
                                                          const SketchEntityId& b) {
    auto la = usable_line(sketch, a);
    if (!la) return std::nullopt;
    // The direction of b is not needed, but the call proves that b exists, is a line and has a
    // usable length, so the at() and get() below cannot throw.
    if (!usable_line(sketch, b)) return std::nullopt;
    const Line& lb = std::get<Line>(sketch.entities.at(b).geo);
    const Vec2 m = (lb.start + lb.end) * 0.5;
    const auto& [s, u] = *la;
    // The projection is not clamped to a's ends. With a from (0,0) to (4,0) and b from (6,1) to
    // (8,3), the midpoint is (7,2) and the foot is (7,0), beyond a's end.
    const Vec2 foot = s + u * dot(m - s, u);
    return std::make_pair(foot, m);
}

std::optional<SketchEntityId> add_point_3d(std::map<SketchEntityId, Entity3d>& entities, const Vec3& p) {
    if (!finite(p)) return std::nullopt;
    SketchEntityId id = SketchEntityId::new_id();
    entities.insert_or_assign(id, Point3d{p});
    return id;
}

std::optional<SketchEntityId> add_line_3d(std::map<SketchEntityId, Entity3d>& entities, const Vec3& a, const Vec3& b) {
    if (!finite(a) || !finite(b)) return std::nullopt;
    const Vec3 d = b - a;
    // The limit applies to the squared length, so lines up to 1e-9 long are refused.
    if (!(dot(d, d) > 1e-18)) return std::nullopt;
    SketchEntityId id = SketchEntityId::new_id();
    entities.insert_or_assign(id, Line3d{a, b});
    return id;
}

}  // namespace cad::sketch
