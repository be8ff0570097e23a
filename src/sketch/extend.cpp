/*
 * Works out where the end of a line or arc lands when it is lengthened, and on request writes that
 * into the sketch. The pick point chooses the end; a line is then searched along its ray and an
 * arc along its circle, both keeping the nearest crossing through one helper. The geometry step
 * only reads the sketch. The applying step runs it first, then drops relations on the moved end,
 * stores the new geometry and attaches the end to what it met.
 */
#include "sketch/extend.h"

#include <cmath>
#include <optional>
#include <vector>

#include "sketch/constraint_refs.h"
#include "sketch/edit.h"
#include "sketch/intersect.h"
#include "sketch/labels.h"
#include "sketch/trim.h"

namespace cad::sketch {
namespace {

std::unexpected<CadError> fail(std::string text) { return std::unexpected(CadError::other(std::move(text))); }

// After this check the geometry is a Line or an Arc that is not degenerate, which lets the caller
// take the Arc without testing for it and divide by a line's length. The assertion in the last
// branch stops the build when a new kind is added.
std::optional<CadError> refusal_by_kind(const EntityGeo& geo) {
    return std::visit(
        [&]<class G>(const G& g) -> std::optional<CadError> {
            if constexpr (std::is_same_v<G, Text>) return CadError::other("extend: entity type not supported (text)");
            else if constexpr (std::is_same_v<G, Spline>)
                return CadError::other("extend: entity type not supported (spline)");
            else if constexpr (std::is_same_v<G, Ellipse>)
                return CadError::other("extend: entity type not supported (ellipse)");
            else if constexpr (std::is_same_v<G, Conic>)
                return CadError::other("extend: entity type not supported (conic)");
            else if constexpr (std::is_same_v<G, Point>) return CadError::other("extend: cannot extend a point");
            else if constexpr (std::is_same_v<G, Circle>)
                return CadError::other("extend: a circle has no endpoint to extend");
            else if constexpr (std::is_same_v<G, Line>) {
                if (degenerate_segment(g)) return CadError::other("extend: degenerate line");
                return std::nullopt;
            } else {
                static_assert(std::is_same_v<G, Arc>);
                if (degenerate_segment(g)) return CadError::other("extend: degenerate arc");
                return std::nullopt;
            }
        },
        geo);
}

// The nearest reach so far and what gave it; later candidates replace it only when strictly nearer.
struct Reach {
    // Length along the ray for a line, angle in radians for an arc; one search never mixes the
    // two.
    double distance = 0.0;
    Vec2 point{};
    SketchEntityId entity;
};
void offer(std::optional<Reach>& best, double distance, Vec2 point, const SketchEntityId& entity) {
    if (!best || distance < best->distance) best = Reach{distance, point, entity};
}

// The ray parameter at which P + r u first meets the circle ahead of P, or none.
std::optional<double> ray_circle(Vec2 p, Vec2 u, Vec2 centre, double radius) {
    // With u of unit length, |h + r u| = radius is a quadratic in r with the roots -b - root and
    // -b + root. For P = (0, 0), u = (1, 0), centre (5, 0) and radius 2, b is -5 and disc is 4, so
    // the roots are 3 and 7 and 3 is returned.
    const Vec2 h = p - centre;
    const double b = dot(u, h);
    const double disc = b * b - (dot(h, h) - radius * radius);
    if (disc < 0.0) return std::nullopt;
    const double root = std::sqrt(disc);
    // The smaller root is the near side of the circle. When P is inside, that root is negative and
    // the far side is taken. The margin skips a crossing at P itself.
    if (-b - root > 1e-6) return -b - root;
    if (-b + root > 1e-6) return -b + root;
    return std::nullopt;
}

std::optional<Reach> line_reach(const Sketch& sketch, const SketchEntityId& id, Vec2 p, Vec2 u) {
    std::optional<Reach> best;
    for (const auto& [other, entity] : sketch.entities) {
        if (other == id || entity.construction) continue;
        if (const Line* l = std::get_if<Line>(&entity.geo)) {
            const Vec2 ab = l->end - l->start;
            const double den = cross(u, ab);
            // Parallel and collinear lines have no single crossing, and den would divide by zero.
            if (std::abs(den) < 1e-12) continue;
            const Vec2 q = l->start - p;
            // r is the distance along the ray, s the fraction along the other segment. With P =
            // (1, 0), u = (1, 0) and a segment from (3, -1) to (3, 1), den is 2, r is 2 and s is
            // 0.5: the hit is (3, 0).
            const double r = cross(q, ab) / den;
            const double s = cross(q, u) / den;
            // The slack on s keeps a hit on the very end of the other segment despite rounding.
            if (r > 1e-6 && s >= -1e-9 && s <= 1.000000001) offer(best, r, p + u * r, other);
        } else if (const Circle* c = std::get_if<Circle>(&entity.geo)) {
            if (const auto r = ray_circle(p, u, c->center, c->radius)) offer(best, *r, p + u * *r, other);
        } else if (const Arc* a = std::get_if<Arc>(&entity.geo)) {
            const auto r = ray_circle(p, u, a->center, norm(a->start - a->center));
            if (!r) continue;
            const Vec2 hit = p + u * *r;
            if (arc_contains_angle(hit, a->center, a->start, a->end)) offer(best, *r, hit, other);
        }
    }
    return best;
}

std::optional<Reach> arc_reach(const Sketch& sketch, const SketchEntityId& id, const Arc& arc, bool moving_start) {
    const Vec2 c = arc.center;
    const double radius = norm(arc.start - c);
    const auto [s, e] = arc_angle_range(c, arc.start, arc.end);
    std::optional<Reach> best;
    for (const auto& [other, entity] : sketch.entities) {
        if (other == id || entity.construction) continue;
        std::vector<Vec2> hits;
        if (const Line* l = std::get_if<Line>(&entity.geo)) {
            hits = segment_circle_intersections(l->start, l->end, c, radius);
        } else if (const Circle* o = std::get_if<Circle>(&entity.geo)) {
            hits = circle_circle_intersections(c, radius, o->center, o->radius);
        } else if (const Arc* o = std::get_if<Arc>(&entity.geo)) {
            for (const Vec2& h : circle_circle_intersections(c, radius, o->center, norm(o->start - o->center)))
                if (arc_contains_angle(h, o->center, o->start, o->end)) hits.push_back(h);
        }
        for (const Vec2& h : hits) {
            // A crossing on the arc's own span would shorten it: that is no extension.
            if (arc_contains_angle(h, c, arc.start, arc.end)) continue;
            const double t = point_angle(h, c);
            // Angles grow from start to end, so the start turns towards smaller angles and the end
            // towards larger ones. For an arc from 0 to 90 degrees and a crossing at 120, the end
            // turns 30, while the start gets -120, which one added turn makes 240.
            double d = moving_start ? s - t : t - e;
            while (d <= 1e-7) d += kTwoPi;
            while (d > kTwoPi + 1e-7) d -= kTwoPi;
            offer(best, d, h, other);
        }
    }
    return best;
}

bool is_moved_end(const PointRef& p, const PointRef& moved) { return p == moved; }

// Whether the relation pinned the moved end and must go.
bool pins_moved_end(const Constraint& c, const PointRef& moved) {
    const SketchEntityId& id = moved.entity;
    return std::visit(
        [&]<class C>(const C& r) -> bool {
            if constexpr (std::is_same_v<C, Coincident> || std::is_same_v<C, Distance> ||
                          std::is_same_v<C, HorizontalDistance> || std::is_same_v<C, VerticalDistance> ||
                          std::is_same_v<C, Symmetric>) {
                return is_moved_end(r.a, moved) || is_moved_end(r.b, moved);
            } else if constexpr (std::is_same_v<C, Horizontal> || std::is_same_v<C, Vertical>) {
                // A level relation between the two ends of one line stays, since lengthening keeps
                // its direction; one that ties the moved end to another entity goes.
                return (is_moved_end(r.a, moved) && r.b.entity != id) || (is_moved_end(r.b, moved) && r.a.entity != id);
            } else if constexpr (std::is_same_v<C, PointOnCircle> || std::is_same_v<C, PointOnCurve> ||
                                 std::is_same_v<C, PointOnLine>) {
                return is_moved_end(r.point, moved);
            } else if constexpr (std::is_same_v<C, Midpoint>) {
                // Moving either end shifts the middle of the line, so this relation goes even when
                // it does not name the moved end.
                return is_moved_end(r.point, moved) || r.line == id;
            } else {
                // These kinds are kept. The assertion makes a new relation kind a build error
                // until it is given a branch.
                static_assert(std::is_same_v<C, Parallel> || std::is_same_v<C, Perpendicular> ||
                              std::is_same_v<C, Tangent> || std::is_same_v<C, Equal> || std::is_same_v<C, Concentric> ||
                              std::is_same_v<C, Collinear> || std::is_same_v<C, LineDistance> ||
                              std::is_same_v<C, Radius> || std::is_same_v<C, Diameter> || std::is_same_v<C, Angle>);
                return false;
            }
        },
        c);
}

}  // namespace

std::expected<Extension, CadError> extend_entity_geometry(const Sketch& sketch, const SketchEntityId& id, double pick_x,
                                                          double pick_y) {
    const auto found = sketch.entities.find(id);
    if (found == sketch.entities.end()) return fail("extend: no such entity " + id.debug());
    const EntityGeo& geo = found->second.geo;
    if (auto refused = refusal_by_kind(geo)) return std::unexpected(*refused);
    const Vec2 pick{pick_x, pick_y};

    if (const Line* l = std::get_if<Line>(&geo)) {
        const bool moving_start = norm(pick - l->start) <= norm(pick - l->end);
        const Vec2 p = moving_start ? l->start : l->end;
        // Points from the fixed end through the moving one, so the ray leaves the line. For (0, 0)
        // to (4, 0) picked at (5, 1), it starts at (4, 0) along (1, 0).
        const Vec2 away = p - (moving_start ? l->end : l->start);
        const auto reach = line_reach(sketch, id, p, away * (1.0 / norm(away)));
        if (!reach) return fail("extend: nothing to extend to");
        const Line extended = moving_start ? Line{reach->point, l->end} : Line{l->start, reach->point};
        return Extension{extended, moving_start ? PointRoleKind::Start : PointRoleKind::End, reach->point,
                         reach->entity};
    }
    const Arc& a = std::get<Arc>(geo);
    const bool moving_start = norm(pick - a.start) <= norm(pick - a.end);
    const auto reach = arc_reach(sketch, id, a, moving_start);
    if (!reach) return fail("extend: nothing to extend to");
    const Arc extended = moving_start ? Arc{a.center, reach->point, a.end} : Arc{a.center, a.start, reach->point};
    return Extension{extended, moving_start ? PointRoleKind::Start : PointRoleKind::End, reach->point, reach->entity};
}

std::expected<EntityGeo, CadError> extend_entity(const Sketch& sketch, const SketchEntityId& id, double pick_x,
                                                 double pick_y) {
    auto ext = extend_entity_geometry(sketch, id, pick_x, pick_y);
    if (!ext) return std::unexpected(ext.error());
    return std::move(ext->geo);
}

std::expected<ExtendResult, CadError> extend_entity_to(Sketch& sketch, const SketchEntityId& id, double pick_x,
                                                       double pick_y) {
    auto ext = extend_entity_geometry(sketch, id, pick_x, pick_y);
    if (!ext) return std::unexpected(ext.error());
    const PointRef moved{id, ext->moved_role};

    ExtendResult out;
    std::vector<ConstraintId> removed;
    for (const auto& [cid, c] : sketch.constraints)
        if (pins_moved_end(c, moved)) removed.push_back(cid);
    // Labels are read in a pass of their own, while all the relations to be removed can still be
    // looked up.
    for (const ConstraintId& cid : removed) out.removed_relations.emplace_back(cid, constraint_label(sketch, cid));
    for (const ConstraintId& cid : removed) remove_constraint(sketch, cid);
    prune_vertex_links(sketch);
    sketch.entities.at(id).geo = std::move(ext->geo);
    clear_solve_state(sketch);
    // Runs after the new geometry is stored, so the end already sits at the reached point. Only
    // ext->geo was moved from, so the other fields of ext are still good.
    attach_trimmed_endpoints(sketch, {moved}, {{ext->reached, ext->reached_entity}});
    return out;
}

}  // namespace cad::sketch
