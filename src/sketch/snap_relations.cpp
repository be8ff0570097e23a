#include "sketch/snap_relations.h"

#include <optional>

#include "sketch/builders.h"
#include "sketch/edit.h"

namespace cad::sketch {

namespace {

std::optional<PointRef> resolve(const NewPointRef& ref, const std::vector<SketchEntityId>& ids) {
    if (auto* r = std::get_if<NewPointRef::ByRole>(&ref.form)) {
        if (ids.empty()) return std::nullopt;
        return PointRef{ids.front(), r->role};
    }
    const std::uint32_t i = std::get<NewPointRef::ByVertexIndex>(ref.form).index;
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
        std::optional<Constraint> made;
        if (auto* r = std::get_if<snap::LineAxis>(&rel)) {
            if (!new_entities.empty()) {
                const SketchEntityId e = new_entities.front();
                made = axis_relation(r->axis, {e, PointRoleKind::Start}, {e, PointRoleKind::End});
            }
        } else if (auto* r = std::get_if<snap::OriginAxis>(&rel)) {
            if (auto p = resolve(r->point, new_entities))
                made = axis_relation(r->axis, {sketch.origin, PointRoleKind::Position}, *p);
        } else if (auto* r = std::get_if<snap::AtPoint>(&rel)) {
            if (auto p = resolve(r->point, new_entities)) made = Coincident{*p, r->target};
        } else if (auto* r = std::get_if<snap::TangentTo>(&rel)) {
            if (auto p = resolve(r->point, new_entities)) made = Tangent{p->entity, r->curve};
        } else if (auto* r = std::get_if<snap::OnLine>(&rel)) {
            if (auto p = resolve(r->point, new_entities); p && p->entity != r->line) made = PointOnLine{*p, r->line};
        } else if (auto* r = std::get_if<snap::AtMidpoint>(&rel)) {
            if (auto p = resolve(r->point, new_entities); p && p->entity != r->line) made = Midpoint{*p, r->line};
        } else if (auto* r = std::get_if<snap::OnCircle>(&rel)) {
            if (auto p = resolve(r->point, new_entities); p && p->entity != r->circle)
                made = PointOnCircle{*p, r->circle};
        } else if (auto* r = std::get_if<snap::AtModelVertex>(&rel)) {
            auto p = resolve(r->point, new_entities);
            if (!p || !r->vertex) continue;
            auto it = sketch.entities.find(p->entity);
            if (it == sketch.entities.end()) continue;
            auto at = entity_point_by_role(it->second.geo, p->role);
            if (!at) continue;
            const SketchEntityId vp = find_or_add_vertex_point(sketch, *at, *r->vertex);
            if (vp != p->entity) made = Coincident{*p, PointRef{vp, PointRoleKind::Position}};
        }
        if (made) add_constraint(sketch, std::move(*made));
    }
}

}  // namespace cad::sketch
