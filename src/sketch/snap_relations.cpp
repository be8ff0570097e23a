/*
 * Turns the snaps recorded during creation into constraints on the new entities. Each snap names a
 * new point by role or chain corner; `resolve` finds the entity and role behind that name, and
 * `apply_snap_relations` builds at most one constraint per snap and adds it to the sketch. Chained
 * geometry has its list filtered first, so that an end already joined to a neighbour is not tied
 * again. Entity ids must be passed in creation order, because points are resolved by position in
 * that list.
 */
#include "sketch/snap_relations.h"

#include <algorithm>
#include <optional>

#include "cad_core/variant.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "sketch/model_snap.h"
#include "sketch/snap.h"

namespace cad::sketch {

namespace {

// Empty when the list is too short for the reference, which makes the caller skip the snap. A role
// is looked up on the first entity alone.
std::optional<PointRef> resolve(const NewPointRef& ref, const std::vector<SketchEntityId>& ids) {
    if (auto* r = std::get_if<NewPointRef::ByRole>(&ref.form)) {
        if (ids.empty()) return std::nullopt;
        return PointRef{ids.front(), r->role};
    }
    const std::uint32_t i = std::get<NewPointRef::ByVertexIndex>(ref.form).index;
    // Vertex 0 and vertex 1 both fall on entity 0, as its start and its end. From there the entity
    // is index - 1, capped at 2: vertex 2 gives the end of entity 1, vertex 5 the end of entity 2.
    const std::size_t entity = i == 0 ? 0 : std::min<std::size_t>(i - 1, 2);
    if (entity >= ids.size()) return std::nullopt;
    return PointRef{ids[entity], i == 0 ? PointRoleKind::Start : PointRoleKind::End};
}

Constraint axis_relation(SnapAxis axis, PointRef a, PointRef b) {
    if (axis == SnapAxis::Horizontal) return Horizontal{a, b};
    return Vertical{a, b};
}

}  // namespace

void apply_snap_relations(Sketch& sketch, const std::vector<SnapRelation>& relations,
                          const std::vector<SketchEntityId>& new_entities) {
    for (const SnapRelation& rel : relations) {
        using Made = std::optional<Constraint>;
        // Each branch yields a constraint or nothing, so a snap that does not resolve leaves the
        // sketch as it is and the loop goes on with the next one.
        Made made = std::visit(Overloaded{
                                   [&](const snap::LineAxis& r) -> Made {
                                       if (new_entities.empty()) return std::nullopt;
                                       const SketchEntityId e = new_entities.front();
                                       return axis_relation(r.axis, {e, PointRoleKind::Start}, {e, PointRoleKind::End});
                                   },
                                   [&](const snap::OriginAxis& r) -> Made {
                                       if (auto p = resolve(r.point, new_entities))
                                           return axis_relation(r.axis, {sketch.origin, PointRoleKind::Position}, *p);
                                       return std::nullopt;
                                   },
                                   [&](const snap::AtPoint& r) -> Made {
                                       if (auto p = resolve(r.point, new_entities)) return Coincident{*p, r.target};
                                       return std::nullopt;
                                   },
                                   [&](const snap::TangentTo& r) -> Made {
                                       // Tangency holds between whole curves, so the resolved role
                                       // is dropped and just the entity is used.
                                       if (auto p = resolve(r.point, new_entities)) return Tangent{p->entity, r.curve};
                                       return std::nullopt;
                                   },
                                   [&](const snap::OnLine& r) -> Made {
                                       // A point of a line lies on that line anyway, so a relation
                                       // from the entity to itself would say nothing; the midpoint
                                       // and circle snaps below have the same guard.
                                       if (auto p = resolve(r.point, new_entities); p && p->entity != r.line)
                                           return PointOnLine{*p, r.line};
                                       return std::nullopt;
                                   },
                                   [&](const snap::AtMidpoint& r) -> Made {
                                       if (auto p = resolve(r.point, new_entities); p && p->entity != r.line)
                                           return Midpoint{*p, r.line};
                                       return std::nullopt;
                                   },
                                   [&](const snap::OnCircle& r) -> Made {
                                       if (auto p = resolve(r.point, new_entities); p && p->entity != r.circle)
                                           return PointOnCircle{*p, r.circle};
                                       return std::nullopt;
                                   },
                                   [&](const snap::AtModelVertex& r) -> Made {
                                       auto p = resolve(r.point, new_entities);
                                       if (!p || !r.vertex) return std::nullopt;
                                       // The position of the new point is read from the sketch
                                       // because the vertex point is found or created at that
                                       // place. The new entities must therefore be in the sketch
                                       // before this runs.
                                       auto it = sketch.entities.find(p->entity);
                                       if (it == sketch.entities.end()) return std::nullopt;
                                       auto at = entity_point_by_role(it->second.geo, p->role);
                                       if (!at) return std::nullopt;
                                       const SketchEntityId vp = find_or_add_vertex_point(sketch, *at, *r.vertex);
                                       // The point returned for the vertex can be the new entity
                                       // itself, which needs no coincidence with itself.
                                       if (vp != p->entity)
                                           return Coincident{*p, PointRef{vp, PointRoleKind::Position}};
                                       return std::nullopt;
                                   },
                               },
                               rel);
        if (made) add_constraint(sketch, std::move(*made));
    }
}

namespace {

// Whether an item of the pick holds the line's Start on the origin along the axis.
bool start_held_on_origin(const SnapResult& pick, const Sketch& sk, SnapAxis axis) {
    // Coincidence with the origin counts for either axis, while an origin-axis snap counts for its
    // own axis only. A coincidence with some other point does not count.
    return std::any_of(pick.relations.begin(), pick.relations.end(), [&](const SnapRelation& rel) {
        if (!snap_ties_point(rel, PointRoleKind::Start)) return false;
        if (auto* at = std::get_if<snap::AtPoint>(&rel))
            return at->target == PointRef{sk.origin, PointRoleKind::Position};
        auto* o = std::get_if<snap::OriginAxis>(&rel);
        return o && o->axis == axis;
    });
}

}  // namespace

void drop_joined_end(std::vector<SnapRelation>& relations, PointRole role, bool tangency_too) {
    // Looser snaps on the same end, such as on a line or at a midpoint, stay in the list.
    std::erase_if(relations, [&](const SnapRelation& rel) {
        if (!snap_ties_point(rel, role)) return false;
        return std::holds_alternative<snap::AtPoint>(rel) || std::holds_alternative<snap::AtModelVertex>(rel) ||
               (tangency_too && std::holds_alternative<snap::TangentTo>(rel));
    });
}

void polyline_segment_inferences(Sketch& sketch, const SketchEntityId& line, const SnapResult& record,
                                 const SnapResult* closing, bool first_line) {
    std::vector<SnapRelation> relations;
    for (const SnapRelation& rel : record.relations) {
        // Tangency is passed on before the end tests below, so it is kept even on a joined start
        // or a closing end.
        if (std::holds_alternative<snap::TangentTo>(rel)) {
            relations.push_back(rel);
            continue;
        }
        if (snap_ties_point(rel, PointRoleKind::Start)) {
            // An AtPoint on the start is dropped for every segment; the other start snaps get
            // through on the first segment only.
            if (std::holds_alternative<snap::AtPoint>(rel) || !first_line) continue;
        }
        if (snap_ties_point(rel, PointRoleKind::End) && closing) continue;
        const auto* axis = std::get_if<snap::LineAxis>(&rel);
        // Example: the start and the first vertex are both held horizontally on the origin. Both
        // ends then share the origin's height, so the closing line is already level and a further
        // Horizontal would be redundant. One held end is not enough, and the axes must match.
        if (axis && closing && start_held_on_origin(record, sketch, axis->axis) &&
            start_held_on_origin(*closing, sketch, axis->axis))
            continue;
        relations.push_back(rel);
    }
    apply_snap_relations(sketch, relations, {line});
}

}  // namespace cad::sketch
