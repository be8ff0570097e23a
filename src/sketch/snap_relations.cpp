#include "sketch/snap_relations.h"

#include <optional>

#include "cad_core/variant.h"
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
        using Made = std::optional<Constraint>;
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
                                       if (auto p = resolve(r.point, new_entities)) return Tangent{p->entity, r.curve};
                                       return std::nullopt;
                                   },
                                   [&](const snap::OnLine& r) -> Made {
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
                                       auto it = sketch.entities.find(p->entity);
                                       if (it == sketch.entities.end()) return std::nullopt;
                                       auto at = entity_point_by_role(it->second.geo, p->role);
                                       if (!at) return std::nullopt;
                                       const SketchEntityId vp = find_or_add_vertex_point(sketch, *at, *r.vertex);
                                       if (vp != p->entity)
                                           return Coincident{*p, PointRef{vp, PointRoleKind::Position}};
                                       return std::nullopt;
                                   },
                               },
                               rel);
        if (made) add_constraint(sketch, std::move(*made));
    }
}

}  // namespace cad::sketch
