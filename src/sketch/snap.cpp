/*
 * Turns a cursor position into a snapped point plus the relations that hold new geometry there.
 * snap_and_pick dispatches on the drawing context and, unless snapping is off, sends the cursor
 * through snap_point, which tries the origin, then pick_sketch_feature, then alignment with a
 * reference point. The resulting pick decides which relations are added, and some contexts pick
 * again at points fixed earlier, such as a line's start or a rectangle's corners. The sketch is
 * only read, and distances are compared with the caller's radius r in sketch units.
 */
#include "sketch/snap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cad::sketch {

namespace {

constexpr double kTurn = 6.283185307179586;
// Tolerance to either side of horizontal or vertical within which snap_point straightens the
// cursor; 100 units from the reference that is about 5.2 units sideways.
constexpr double kAlign = 0.05235987755982989;    // 3 degrees
// Starting value of the best deviation in tangent_arc_at_point and arc_end, so a candidate must be
// strictly below it to count.
constexpr double kTangent = 0.08726646259971647;  // 5 degrees

// Direction from c to p, shifted from the range of atan2 into the one on_span expects: straight
// down comes out as 3π/2, not -π/2.
double angle0(Vec2 p, Vec2 c) {
    double a = std::atan2(p[1] - c[1], p[0] - c[0]);
    if (a < 0.0) a += kTurn;
    return a;
}

// Whether direction a lies on the counter-clockwise sweep from s to e (angles in [0, 2pi)).
bool on_span(double s, double e, double a) {
    while (s - 1e-9 > a) a += kTurn;
    // An end at or before the start means the sweep passes through angle zero. With s = 6.0, e =
    // 0.5 and a = 0.2, a becomes 6.483 and e 6.783, so a is on the span. Equal ends count as a
    // full turn.
    if (e <= s + 1e-9) e += kTurn;
    return e + 1e-9 >= a;
}

double cross2(Vec2 a, Vec2 b) { return a[0] * b[1] - a[1] * b[0]; }

// One feature in reach of the cursor. A lower klass wins whatever the distance, so an endpoint
// beats a nearer point on the same line.
struct Candidate {
    int klass;
    double dist;
    SnapPick pick;
};

// Strict ordering, coordinates last, so the choice between equally distant features does not hang
// on iteration order unless their points coincide too; then the one offered first stays.
bool better(const Candidate& c, const Candidate& best) {
    if (c.klass != best.klass) return c.klass < best.klass;
    if (c.dist != best.dist) return c.dist < best.dist;
    if (c.pick.point[0] != best.pick.point[0]) return c.pick.point[0] < best.pick.point[0];
    return c.pick.point[1] < best.pick.point[1];
}

// True only for picks that name a point of an entity. Midpoints and nearest points carry no role,
// and axis picks carry no entity, so picked_ref may dereference both fields only after this test.
bool is_point_pick(const std::optional<SnapPick>& p) { return p && p->role && p->entity; }
PointRef picked_ref(const SnapPick& p) { return {*p.entity, *p.role}; }

NewPointRef R(PointRoleKind k) { return NewPointRef::role(k); }

bool entity_is(const Sketch& s, const std::optional<SketchEntityId>& id, std::size_t kind_index) {
    if (!id) return false;
    auto it = s.entities.find(*id);
    return it != s.entities.end() && it->second.geo.index() == kind_index;
}
// Compared with geo.index(), so it must follow the order of the alternatives in EntityGeo if that
// order changes.
constexpr std::size_t kLineIndex = 3;
constexpr std::size_t kArcIndex = 5;

}  // namespace

// Projects the point radially onto the curve: for centre (0, 0), radius 5 and point (6, 8) the
// distance is 10 and the result (3, 4). An arc whose sweep misses that direction gives none rather
// than its nearer end; pick_sketch_feature offers ends separately.
std::optional<Vec2> nearest_point_on_circle_or_arc(const EntityGeo& geo, Vec2 point) {
    Vec2 c;
    double radius;
    const Arc* arc = std::get_if<Arc>(&geo);
    if (auto* ci = std::get_if<Circle>(&geo)) {
        c = ci->center;
        radius = ci->radius;
    } else if (arc) {
        c = arc->center;
        radius = norm(arc->start - arc->center);
    } else {
        return std::nullopt;
    }
    // Written as a negated comparison so that a NaN radius is rejected along with a tiny one.
    if (!(radius > 1e-7) || !std::isfinite(radius)) return std::nullopt;
    const Vec2 d = point - c;
    const double len = norm(d);
    // At the exact centre there is no direction to project along, and the division below would be
    // by zero.
    if (!(len > 0.0)) return std::nullopt;
    const Vec2 cand = c + d * (radius / len);
    if (arc && !on_span(angle0(arc->start, c), angle0(arc->end, c), angle0(cand, c))) return std::nullopt;
    if (!std::isfinite(cand[0]) || !std::isfinite(cand[1])) return std::nullopt;
    return cand;
}

std::optional<SnapPick> pick_sketch_feature(const Sketch& sketch, double x, double y, double r) {
    const Vec2 cur{x, y};
    std::optional<Candidate> best;
    // Keeps the best feature strictly closer than r. The negated test also drops a NaN distance,
    // which would otherwise upset the ordering in better.
    auto offer = [&](int klass, SnapKind kind, std::optional<PointRole> role, Vec2 p, std::optional<SketchEntityId> e) {
        const double d = norm(p - cur);
        if (!(d < r)) return;
        Candidate c{klass, d, SnapPick{role, p, e, kind}};
        if (!best || better(c, *best)) best = c;
    };
    for (const auto& [id, ent] : sketch.entities) {
        if (auto p = entity_point_by_role(ent.geo, PointRoleKind::Start))
            offer(0, SnapKind::Endpoint, PointRoleKind::Start, *p, id);
        if (auto p = entity_point_by_role(ent.geo, PointRoleKind::End))
            offer(0, SnapKind::Endpoint, PointRoleKind::End, *p, id);
        if (auto p = entity_point_by_role(ent.geo, PointRoleKind::Position))
            offer(0, SnapKind::PositionPoint, PointRoleKind::Position, *p, id);
        if (auto p = entity_point_by_role(ent.geo, PointRoleKind::Center))
            offer(1, SnapKind::CenterPoint, PointRoleKind::Center, *p, id);
        if (auto* l = std::get_if<Line>(&ent.geo)) {
            // The midpoint needs a class ahead of the nearest point, since no other point of the
            // line is closer to the cursor than the nearest one and the midpoint would hardly ever
            // win on distance.
            offer(2, SnapKind::LineMidpoint, std::nullopt, (l->start + l->end) * 0.5, id);
            const Vec2 d = l->end - l->start;
            const double dd = dot(d, d);
            // Lines shorter than 1e-9 have no usable direction and would make the division below
            // unstable; their ends and midpoint are still offered.
            if (dd >= 1e-18) {
                // The clamp keeps the point on the segment: for (0, 0) to (10, 0) and cursor (12,
                // 1), t falls from 1.2 to 1 and the point is (10, 0).
                const double t = std::clamp(dot(cur - l->start, d) / dd, 0.0, 1.0);
                offer(3, SnapKind::NearestOnLine, std::nullopt, l->start + d * t, id);
            }
        } else if (std::holds_alternative<Circle>(ent.geo) || std::holds_alternative<Arc>(ent.geo)) {
            if (auto p = nearest_point_on_circle_or_arc(ent.geo, cur))
                offer(3, SnapKind::NearestOnCircle, std::nullopt, *p, id);
        }
    }
    if (best) return best->pick;
    // Both axes share a class, so the closer one wins. With r = 0.5 and the cursor at (3, 0.2)
    // only the x axis is in reach, giving (3, 0). These picks have no entity, which callers must
    // check before dereferencing it.
    if (std::abs(y) < r) offer(0, SnapKind::OnXAxis, std::nullopt, {x, 0}, std::nullopt);
    if (std::abs(x) < r) offer(0, SnapKind::OnYAxis, std::nullopt, {0, y}, std::nullopt);
    if (best) return best->pick;
    return std::nullopt;
}

SnappedPoint snap_point(const Sketch& sketch, std::optional<Vec2> reference, double x, double y, double r) {
    Vec2 c{x, y};
    // The origin is tested before anything else, so within r it wins even over an endpoint closer
    // to the cursor.
    if (r > norm(c))
        return {SnapPick{PointRoleKind::Position, {0, 0}, sketch.origin, SnapKind::PositionPoint}, {0, 0}, {}};
    if (auto p = pick_sketch_feature(sketch, x, y, r)) {
        std::optional<SnapAxis> axis;
        if (p->kind == SnapKind::OnXAxis) axis = SnapAxis::Horizontal;
        if (p->kind == SnapKind::OnYAxis) axis = SnapAxis::Vertical;
        return {p, p->point, axis};
    }
    // A cursor on top of the reference has no meaningful direction, so it is returned unaligned.
    if (!reference || norm(c - *reference) < 1e-9) return {std::nullopt, c, std::nullopt};
    // Taking the absolute value folds up and down together, leaving a in [0, π]; values near 0 and
    // near π are both horizontal. From (10, 10) to (30, 10.5) a is about 0.025, under kAlign, so y
    // becomes 10.
    const double a = std::abs(std::atan2(c[1] - (*reference)[1], c[0] - (*reference)[0]));
    SnapAxis axis;
    if (std::min(a, std::numbers::pi - a) < kAlign) {
        axis = SnapAxis::Horizontal;
        c[1] = (*reference)[1];
    } else if (std::abs(a - std::numbers::pi / 2) < kAlign) {
        axis = SnapAxis::Vertical;
        c[0] = (*reference)[0];
    } else {
        return {std::nullopt, c, std::nullopt};
    }
    // Straightening moves the cursor and may bring a point within r that was out of reach before.
    // Only picks with a role are taken here; a midpoint, curve or axis pick is ignored and the
    // aligned position stands.
    auto p = pick_sketch_feature(sketch, c[0], c[1], r);
    if (p && p->role) return {p, p->point, axis};
    return {std::nullopt, c, axis};
}

// Returns every match, not the nearest, and an entity can appear once for each of its roles in
// reach. Callers filter by role and by a tighter distance.
std::vector<PointRef> points_near(const Sketch& sketch, Vec2 point, double r) {
    std::vector<PointRef> out;
    for (const auto& [id, ent] : sketch.entities)
        for (PointRoleKind k :
             {PointRoleKind::Start, PointRoleKind::End, PointRoleKind::Center, PointRoleKind::Position})
            if (auto p = entity_point_by_role(ent.geo, k); p && norm(*p - point) < r) out.push_back({id, k});
    return out;
}

std::optional<SketchEntityId> tangent_arc_at_point(const Sketch& sketch, Vec2 p, Vec2 d, double r) {
    std::optional<SketchEntityId> best;
    double best_dev = kTangent;
    for (const PointRef& ref : points_near(sketch, p, r)) {
        if (ref.role != PointRoleKind::Start && ref.role != PointRoleKind::End) continue;
        const auto* arc = std::get_if<Arc>(&sketch.entities.at(ref.entity).geo);
        if (!arc) continue;
        const Vec2 t = ref.role == PointRoleKind::Start ? arc->start : arc->end;
        // The radius r only gathers candidates; the arc's end must practically coincide with p, or
        // a tangency there would have no shared point.
        if (norm(t - p) > 1e-7) continue;
        const Vec2 rad = t - arc->center;
        // A tangent is perpendicular to the radius, so the deviation is the angle by which d
        // misses being square to rad, whichever way d points. With rad (1, 0) and d (0.05, 1) it
        // is about 0.05, or 2.9 degrees, and passes.
        const double dev = std::atan2(std::abs(dot(d, rad)), std::abs(cross2(rad, d)));
        if (dev < best_dev) {
            best_dev = dev;
            best = ref.entity;
        }
    }
    return best;
}

// Picks at each corner independently. The array position becomes the vertex number in the
// relation, so corners must come in the order the new rectangle numbers its vertices. Curve and
// axis picks add nothing.
std::vector<SnapRelation> rectangle_corner_relations(const Sketch& sketch, const std::array<Vec2, 4>& corners,
                                                     double r) {
    std::vector<SnapRelation> out;
    for (std::uint32_t i = 0; i < 4; ++i) {
        auto p = pick_sketch_feature(sketch, corners[i][0], corners[i][1], r);
        if (is_point_pick(p)) {
            out.push_back(snap::AtPoint{picked_ref(*p), NewPointRef::vertex(i)});
        } else if (p && p->kind == SnapKind::LineMidpoint && entity_is(sketch, p->entity, kLineIndex)) {
            out.push_back(snap::AtMidpoint{NewPointRef::vertex(i), *p->entity});
        }
    }
    return out;
}

namespace {

// Orders the corners counter-clockwise from the smallest x and y, whichever diagonal was dragged:
// (4, 1) and (0, 3) give (0, 1), (4, 1), (4, 3), (0, 3).
std::array<Vec2, 4> rect_corners(Vec2 a, Vec2 b) {
    const double x0 = std::fmin(a[0], b[0]), y0 = std::fmin(a[1], b[1]);
    const double x1 = std::fmax(a[0], b[0]), y1 = std::fmax(a[1], b[1]);
    return {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}};
}

// The relation of a non-point pick for a new point with the given role, when there is one.
std::optional<SnapRelation> curve_relation(const SnapPick& p, NewPointRef who) {
    // The entity is dereferenced only for kinds that pick_sketch_feature always offers with an id;
    // the axis kinds, which have none, use just the axis.
    switch (p.kind) {
        case SnapKind::LineMidpoint: return snap::AtMidpoint{who, *p.entity};
        case SnapKind::OnXAxis: return snap::OriginAxis{who, SnapAxis::Horizontal};
        case SnapKind::OnYAxis: return snap::OriginAxis{who, SnapAxis::Vertical};
        case SnapKind::NearestOnLine: return snap::OnLine{who, *p.entity};
        case SnapKind::NearestOnCircle: return snap::OnCircle{who, *p.entity};
        default: return std::nullopt;
    }
}

bool is_role(const NewPointRef& n, PointRoleKind k) {
    auto* r = std::get_if<NewPointRef::ByRole>(&n.form);
    return r && r->role == PointRole(k);
}

// Adds the relations of the new line's end, then of its start, and finally replaces one that would
// repeat another. The last step reads the whole list, so it has to follow both.
void line_from(const Sketch& sketch, Vec2 start, double x, double y, double r, SnapResult& out) {
    const SnappedPoint s = snap_point(sketch, start, x, y, r);
    const Vec2 d = s.point - start;
    auto& rel = out.relations;
    if (is_point_pick(s.pick)) {
        rel.push_back(snap::AtPoint{picked_ref(*s.pick), R(PointRoleKind::End)});
        if (auto arc = tangent_arc_at_point(sketch, s.point, d, r))
            rel.push_back(snap::TangentTo{R(PointRoleKind::End), *arc});
    } else if (s.pick) {
        if (auto c = curve_relation(*s.pick, R(PointRoleKind::End))) rel.push_back(std::move(*c));
    } else if (s.axis) {
        rel.push_back(snap::LineAxis{*s.axis});
    }

    // The context carries just the start's coordinates, so what it was snapped to is found again
    // by picking there.
    const auto at_start = pick_sketch_feature(sketch, start[0], start[1], r);
    if (is_point_pick(at_start)) {
        rel.push_back(snap::AtPoint{picked_ref(*at_start), R(PointRoleKind::Start)});
        if (auto arc = tangent_arc_at_point(sketch, start, d, r))
            rel.push_back(snap::TangentTo{R(PointRoleKind::Start), *arc});
    } else if (at_start && at_start->kind == SnapKind::LineMidpoint &&
               entity_is(sketch, at_start->entity, kLineIndex)) {
        rel.push_back(snap::AtMidpoint{R(PointRoleKind::Start), *at_start->entity});
    } else if (at_start && at_start->entity && norm(at_start->point - start) <= 1e-7 &&
               (at_start->kind == SnapKind::NearestOnLine || at_start->kind == SnapKind::NearestOnCircle)) {
        if (at_start->kind == SnapKind::NearestOnLine)
            rel.push_back(snap::OnLine{R(PointRoleKind::Start), *at_start->entity});
        else rel.push_back(snap::OnCircle{R(PointRoleKind::Start), *at_start->entity});
    } else if (std::abs(start[1]) < 1e-9) {
        // Matters when both coordinates are below 1e-9: (0, 5e-10) counts as on the vertical axis,
        // while exactly (0, 0) falls to the horizontal one.
        const bool vertical = std::abs(start[0]) < 1e-9 && std::abs(start[0]) < std::abs(start[1]);
        rel.push_back(snap::OriginAxis{R(PointRoleKind::Start), vertical ? SnapAxis::Vertical : SnapAxis::Horizontal});
    } else if (std::abs(start[0]) < 1e-9) {
        rel.push_back(snap::OriginAxis{R(PointRoleKind::Start), SnapAxis::Vertical});
    }

    if (norm(d) >= 1e-9) {
        std::optional<SnapAxis> axis;
        if (std::abs(d[1]) <= 1e-9) axis = SnapAxis::Horizontal;
        else if (std::abs(d[0]) <= 1e-9) axis = SnapAxis::Vertical;
        bool has_line_axis = false, start_held = false;
        // Looks for a start pinned to the origin, or to the same axis the line runs along; either
        // already fixes the line's offset from that axis.
        for (const SnapRelation& x : rel) {
            has_line_axis |= std::holds_alternative<snap::LineAxis>(x);
            if (auto* a = std::get_if<snap::AtPoint>(&x))
                start_held |= is_role(a->point, PointRoleKind::Start) &&
                              a->target == PointRef{sketch.origin, PointRoleKind::Position};
            if (auto* o = std::get_if<snap::OriginAxis>(&x))
                start_held |= axis && is_role(o->point, PointRoleKind::Start) && o->axis == *axis;
        }
        // Example: start (5, 0), cursor (30, 0.1), r = 0.5 and no entity near. Both ends get the
        // horizontal OriginAxis, but with the start held a horizontal direction is enough, so the
        // end's relation becomes LineAxis.
        if (axis && !has_line_axis && start_held) {
            for (SnapRelation& x : rel) {
                auto* o = std::get_if<snap::OriginAxis>(&x);
                if (o && is_role(o->point, PointRoleKind::End) && o->axis == *axis) {
                    x = snap::LineAxis{*axis};
                    break;
                }
            }
        }
    }
    out.pick = s.pick;
    out.point = s.point;
    out.axis = s.axis;
}

// AtPoint and tangency, or a point on a curve, for one end of a three-point arc.
void arc_end(const Sketch& sketch, Vec2 q, Vec2 m, PointRoleKind role, double r, std::vector<SnapRelation>& rel) {
    auto p = pick_sketch_feature(sketch, q[0], q[1], r);
    if (is_point_pick(p)) {
        rel.push_back(snap::AtPoint{picked_ref(*p), R(role)});
        std::optional<SketchEntityId> best;
        double best_dev = kTangent;
        for (const PointRef& ref : points_near(sketch, q, r)) {
            if (ref.role != PointRoleKind::Start && ref.role != PointRoleKind::End) continue;
            const EntityGeo& g = sketch.entities.at(ref.entity).geo;
            auto t = entity_point_by_role(g, ref.role);
            if (!t || norm(*t - q) > 1e-7) continue;
            Vec2 w;
            if (auto* l = std::get_if<Line>(&g)) {
                w = l->end - l->start;
            } else if (auto* a = std::get_if<Arc>(&g)) {
                const Vec2 rad = *t - a->center;
                // The radius turned by 90 degrees is the neighbouring arc's tangent at the shared
                // end.
                w = {-rad[1], rad[0]};
            } else {
                continue;
            }
            if (norm(w) < 1e-9) continue;
            const Vec2 u = q - m;
            // The join is smooth when the neighbour's direction w is square to the new radius u.
            // For u (0, 2) and w (10, 0.5) the deviation is atan2(1, 20), about 2.9 degrees, so it
            // counts.
            const double dev = std::atan2(std::abs(dot(u, w)), std::abs(cross2(u, w)));
            if (dev < best_dev) {
                best_dev = dev;
                best = ref.entity;
            }
        }
        if (best) rel.push_back(snap::TangentTo{R(role), *best});
    } else if (p && p->entity && norm(p->point - q) <= 1e-7) {
        if (p->kind == SnapKind::NearestOnLine) rel.push_back(snap::OnLine{R(role), *p->entity});
        if (p->kind == SnapKind::NearestOnCircle) rel.push_back(snap::OnCircle{R(role), *p->entity});
    }
}

}  // namespace

SnapResult snap_and_pick(const Sketch& sketch, const SnapContext& context, double x, double y, double r,
                         bool snapping_off) {
    SnapResult out;
    if (snapping_off) {
        // The raw cursor is returned with no pick, axis or relations, so nothing ties the new
        // geometry to the sketch.
        out.point = {x, y};
        return out;
    }
    auto take = [&](const SnappedPoint& s) {
        out.pick = s.pick;
        out.point = s.point;
        out.axis = s.axis;
    };
    if (auto* c = std::get_if<snap_context::LineFrom>(&context)) {
        line_from(sketch, c->start, x, y, r, out);
    } else if (auto* c = std::get_if<snap_context::RectangleFromCorner>(&context)) {
        const SnappedPoint s = snap_point(sketch, c->corner, x, y, r);
        // Uses the snapped corner, not the cursor, so that the relations belong to the corners the
        // rectangle will have.
        out.relations = rectangle_corner_relations(sketch, rect_corners(c->corner, s.point), r);
        take(s);
    } else if (auto* c = std::get_if<snap_context::RectangleFromCenter>(&context)) {
        const SnappedPoint s = snap_point(sketch, c->center, x, y, r);
        // Mirrors the snapped corner through the centre: centre (5, 5) and corner (8, 7) give the
        // opposite corner (2, 3).
        out.relations = rectangle_corner_relations(sketch, rect_corners(c->center * 2.0 - s.point, s.point), r);
        take(s);
    } else if (auto* c = std::get_if<snap_context::CircleFromCenter>(&context)) {
        const SnappedPoint s = snap_point(sketch, c->center, x, y, r);
        const auto p = s.pick;
        const NewPointRef who = R(PointRoleKind::Center);
        if (is_point_pick(p)) {
            out.relations.push_back(snap::AtPoint{picked_ref(*p), who});
        } else if (p && p->kind == SnapKind::LineMidpoint && entity_is(sketch, p->entity, kLineIndex)) {
            out.relations.push_back(snap::AtMidpoint{who, *p->entity});
        } else if (p && (p->kind == SnapKind::LineMidpoint || p->kind == SnapKind::NearestOnLine) &&
                   entity_is(sketch, p->entity, kLineIndex)) {
            out.relations.push_back(snap::OnLine{who, *p->entity});
        } else if (p && p->kind == SnapKind::NearestOnCircle && p->entity && norm(p->point - c->center) <= 1e-7) {
            out.relations.push_back(snap::OnCircle{who, *p->entity});
        }
        take(s);
    } else if (auto* c = std::get_if<snap_context::ArcThroughEnds>(&context)) {
        const SnappedPoint s = snap_point(sketch, std::nullopt, x, y, r);
        const Vec2 a = c->first, b = c->second, q{x, y};
        const double den = 2.0 * (a[0] * (b[1] - q[1]) + b[0] * (q[1] - a[1]) + q[0] * (a[1] - b[1]));
        // den is four times the signed area of the triangle a, b, q. Near zero the points are in
        // line and have no common circle, so no end relations are added, though the snap is still
        // reported.
        if (std::abs(den) >= 1e-9) {
            const double aa = dot(a, a), bb = dot(b, b), qq = dot(q, q);
            const Vec2 m{(aa * (b[1] - q[1]) + bb * (q[1] - a[1]) + qq * (a[1] - b[1])) / den,
                         (aa * (q[0] - b[0]) + bb * (a[0] - q[0]) + qq * (b[0] - a[0])) / den};
            // Arcs run counter-clockwise, so the end from which that sweep passes q becomes the
            // start. For a (1, 0) and b (-1, 0), q (0, 1) keeps a as start, while q (0, -1) makes
            // b the start.
            const bool forward = on_span(angle0(a, m), angle0(b, m), angle0(q, m));
            arc_end(sketch, forward ? a : b, m, PointRoleKind::Start, r, out.relations);
            arc_end(sketch, forward ? b : a, m, PointRoleKind::End, r, out.relations);
        }
        take(s);
    } else if (std::holds_alternative<snap_context::NewPoint>(context)) {
        const SnappedPoint s = snap_point(sketch, std::nullopt, x, y, r);
        if (is_point_pick(s.pick)) {
            out.relations.push_back(snap::AtPoint{picked_ref(*s.pick), R(PointRoleKind::Position)});
        } else if (s.pick) {
            if (auto rel = curve_relation(*s.pick, R(PointRoleKind::Position)))
                out.relations.push_back(std::move(*rel));
        }
        take(s);
    } else if (auto* c = std::get_if<snap_context::Plain>(&context)) {
        // Snaps and aligns only; this context never yields relations.
        take(snap_point(sketch, c->reference, x, y, r));
    }
    return out;
}

}  // namespace cad::sketch
