/*
 * Rewrites relations held by source entities so that they refer to the copies, and keeps those the
 * copied geometry already satisfies. Control starts in copy_relations_to_offset, which turns the
 * pairs into an id map and passes each relation that touches a source through mapped_relation,
 * then holds, then a lookup among the sketch's own relations. The helpers that read points,
 * directions, sizes and centres return nothing for a missing or unsuitable entity, and holds then
 * answers false. Survivors wait in a list and enter the sketch only after the last one has been
 * judged.
 */
#include "sketch/offset_relations.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <unordered_map>

#include "sketch/constraint_refs.h"
#include "sketch/edit.h"
#include "sketch/fillet_chamfer.h"
#include "sketch/labels.h"

namespace cad::sketch {
namespace {

// One absolute bound for lengths, for cross and dot products of unit vectors, and for angles in
// radians; it does not scale with the size of the sketch.
constexpr double kHolds = 1e-6;

using IdMap = std::unordered_map<SketchEntityId, SketchEntityId>;

std::optional<Vec2> point_of(const Sketch& sketch, const PointRef& p) {
    const auto it = sketch.entities.find(p.entity);
    if (it == sketch.entities.end()) return std::nullopt;
    return entity_point_by_role(it->second.geo, p.role);
}

// The pointer refers into sketch.entities, so use it before anything changes that entity; null
// means the id is not there.
const EntityGeo* geo_of(const Sketch& sketch, const SketchEntityId& id) {
    const auto it = sketch.entities.find(id);
    return it == sketch.entities.end() ? nullptr : &it->second.geo;
}

// The unit direction and start of a line longer than 1e-9.
struct LineDirection {
    // Collinear needs a point on each line besides the directions, since parallel lines can lie
    // apart.
    Vec2 start;
    Vec2 unit;
};
std::optional<LineDirection> line_direction(const Sketch& sketch, const SketchEntityId& id) {
    const EntityGeo* geo = geo_of(sketch, id);
    const Line* l = geo ? std::get_if<Line>(geo) : nullptr;
    if (!l) return std::nullopt;
    const Vec2 d = l->end - l->start;
    const double len = norm(d);
    // Keeps the division below away from zero; a relation on so short a line then counts as not
    // holding.
    if (len <= 1e-9) return std::nullopt;
    return LineDirection{l->start, d * (1.0 / len)};
}

std::optional<double> size_of(const Sketch& sketch, const SketchEntityId& id) {
    const EntityGeo* geo = geo_of(sketch, id);
    if (!geo) return std::nullopt;
    if (const Line* l = std::get_if<Line>(geo)) return norm(l->end - l->start);
    if (const Circle* c = std::get_if<Circle>(geo)) return c->radius;
    // An arc's radius is measured from its centre to its start point; the end point is not
    // consulted.
    if (const Arc* a = std::get_if<Arc>(geo)) return norm(a->start - a->center);
    return std::nullopt;
}

std::optional<Vec2> centre_of(const Sketch& sketch, const SketchEntityId& id) {
    const EntityGeo* geo = geo_of(sketch, id);
    if (!geo) return std::nullopt;
    if (const Circle* c = std::get_if<Circle>(geo)) return c->center;
    if (const Arc* a = std::get_if<Arc>(geo)) return a->center;
    return std::nullopt;
}

// Whether a mapped relation already holds on the sketch's geometry; the kinds that would need the
// solver to move something never pass.
bool holds(const Sketch& sketch, const Constraint& c) {
    return std::visit(
        [&]<class C>(const C& r) -> bool {
            if constexpr (std::is_same_v<C, Coincident> || std::is_same_v<C, Horizontal> ||
                          std::is_same_v<C, Vertical>) {
                const auto a = point_of(sketch, r.a);
                const auto b = point_of(sketch, r.b);
                if (!a || !b) return false;
                if constexpr (std::is_same_v<C, Coincident>) return norm(*b - *a) <= kHolds;
                if constexpr (std::is_same_v<C, Horizontal>) return std::abs((*b)[1] - (*a)[1]) <= kHolds;
                if constexpr (std::is_same_v<C, Vertical>) return std::abs((*b)[0] - (*a)[0]) <= kHolds;
            } else if constexpr (std::is_same_v<C, Parallel> || std::is_same_v<C, Perpendicular> ||
                                 std::is_same_v<C, Collinear> || std::is_same_v<C, Angle>) {
                const auto a = line_direction(sketch, r.a);
                const auto b = line_direction(sketch, r.b);
                if (!a || !b) return false;
                // The absolute value lets lines drawn in opposite directions pass: units (1, 0)
                // and (-1, 0) have cross product 0.
                if constexpr (std::is_same_v<C, Parallel>) return std::abs(cross(a->unit, b->unit)) <= kHolds;
                if constexpr (std::is_same_v<C, Perpendicular>) return std::abs(dot(a->unit, b->unit)) <= kHolds;
                // The second term is the distance of b's start from the carrier of a. Lines along
                // y = 0 and y = 2 pass the first test and fail here with 2.
                if constexpr (std::is_same_v<C, Collinear>)
                    return std::abs(cross(a->unit, b->unit)) <= kHolds &&
                           std::abs(cross(a->unit, b->start - a->start)) <= kHolds;
                if constexpr (std::is_same_v<C, Angle>) {
                    // Rounding can push the dot product of two units just past 1, where acos would
                    // give NaN; hence the clamp.
                    const double phi = std::acos(std::clamp(dot(a->unit, b->unit), -1.0, 1.0));
                    // Either angle between the carriers is accepted, because it depends on which
                    // way each line was drawn. With a value of π/3, directions 2π/3 apart pass
                    // through π - 2π/3 = π/3.
                    return std::abs(phi - r.value) <= kHolds || std::abs(std::numbers::pi - phi - r.value) <= kHolds;
                }
            } else if constexpr (std::is_same_v<C, Equal>) {
                const auto a = size_of(sketch, r.a);
                const auto b = size_of(sketch, r.b);
                return a && b && std::abs(*a - *b) <= kHolds;
            } else if constexpr (std::is_same_v<C, Concentric>) {
                const auto a = centre_of(sketch, r.a);
                const auto b = centre_of(sketch, r.b);
                return a && b && norm(*b - *a) <= kHolds;
            } else if constexpr (std::is_same_v<C, LineDistance>) {
                const auto points = line_distance_points(sketch, r.a, r.b);
                return points && std::abs(norm(points->second - points->first) - r.value) <= kHolds;
            } else {
                // A constraint kind added to the variant fails to compile here until it is given a
                // test above or listed as never copied.
                static_assert(
                    std::is_same_v<C, Tangent> || std::is_same_v<C, PointOnCircle> || std::is_same_v<C, PointOnCurve> ||
                    std::is_same_v<C, PointOnLine> || std::is_same_v<C, Midpoint> || std::is_same_v<C, Symmetric> ||
                    std::is_same_v<C, Distance> || std::is_same_v<C, HorizontalDistance> ||
                    std::is_same_v<C, VerticalDistance> || std::is_same_v<C, Radius> || std::is_same_v<C, Diameter>);
                return false;
            }
        },
        c);
}

std::optional<Constraint> mapped_relation(const Constraint& c, const IdMap& map) {
    std::vector<RelationSubject> subjects = constraint_point_refs(c);
    // An id without a copy stays as it is, so a relation may end up tying a copy to an entity
    // outside the chain: Parallel(L, X) with L copied to M becomes Parallel(M, X).
    auto mapped = [&](const SketchEntityId& id) {
        const auto it = map.find(id);
        return it == map.end() ? id : it->second;
    };
    for (RelationSubject& s : subjects) {
        // Only the entity of a point reference changes; its role stays, so a start point maps to
        // the copy's start point.
        if (PointRef* p = std::get_if<PointRef>(&s)) p->entity = mapped(p->entity);
        else s = mapped(std::get<SketchEntityId>(s));
    }
    return constraint_with_refs(c, subjects);
}

}  // namespace

RelationLabels copy_relations_to_offset(Sketch& sketch, const std::vector<Constraint>& relations,
                                        const std::vector<std::pair<SketchEntityId, SketchEntityId>>& pairs) {
    IdMap map;
    for (const auto& [source, copy] : pairs) map[source] = copy;
    // The sketch's relations by kind and first entity, so that looking for an equal one stays cheap
    // in long chains.
    using Key = std::pair<std::size_t, SketchEntityId>;
    // Equality is tested only within one key, so relations that differ in kind or first entity are
    // never compared.
    auto key_of = [](const Constraint& c) {
        const std::vector<SketchEntityId> ids = constraint_entity_ids(c);
        return Key{c.index(), ids.empty() ? SketchEntityId{} : ids.front()};
    };
    std::multimap<Key, const Constraint*> existing;
    for (const auto& [id, c] : sketch.constraints) existing.emplace(key_of(c), &c);
    // Additions are held back because the index points into sketch.constraints, and so that each
    // relation is judged against the sketch as it was on entry.
    std::vector<Constraint> pending;
    for (const Constraint& c : relations) {
        const std::vector<SketchEntityId> ids = constraint_entity_ids(c);
        if (std::ranges::none_of(ids, [&](const SketchEntityId& id) { return map.contains(id); })) continue;
        const std::optional<Constraint> m = mapped_relation(c, map);
        // The order matters: m must exist before it is dereferenced. A relation that mapping
        // leaves equal to its source is dropped too.
        if (!m || constraints_equal(*m, c) || !holds(sketch, *m)) continue;
        const auto [first, last] = existing.equal_range(key_of(*m));
        const bool present =
            std::any_of(first, last, [&](const auto& kv) { return constraints_equal(*kv.second, *m); });
        if (!present) pending.push_back(*m);
    }
    RelationLabels added;
    for (Constraint& c : pending) {
        const ConstraintId id = add_constraint(sketch, std::move(c));
        // The label is looked up by id in the sketch, so it can be made only once the relation has
        // been added.
        added.emplace_back(id, constraint_label(sketch, id));
    }
    return added;
}

}  // namespace cad::sketch
