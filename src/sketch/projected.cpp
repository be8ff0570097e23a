/*
 * Flattens edges of a solid model onto a plane by dropping the component along the plane normal,
 * and yields a line, circle or arc, or else a reason for refusal. project_edge_geometry makes that
 * decision, and the other two projections start from its result. project_source_edge accepts the
 * result only if it matches the kind of an existing entity, while project_edge_entities turns some
 * refusals into line segments through sample points. Nothing is kept between calls.
 */
#include "sketch/projected.h"

#include <cmath>

#include "cad_core/vec_checks.h"

namespace cad::sketch {

namespace {

constexpr double kTwoPi = 6.283185307179586;

Vec2 to_plane(const Plane& plane, const Vec3& p) {
    const Vec3 d = p - plane.origin;
    return {dot(d, plane.x_axis), dot(d, plane.y_axis)};
}

Entity fixed(EntityGeo geo) { return Entity{std::move(geo), false, true}; }

// The two end positions of an edge with exactly two valid vertex indices.
std::optional<std::pair<Vec3, Vec3>> end_points(const EdgeInfo& edge, const std::vector<Vec3>& vertices) {
    if (edge.vertices.size() != 2) return std::nullopt;
    if (edge.vertices[0] >= vertices.size() || edge.vertices[1] >= vertices.size()) return std::nullopt;
    return std::pair{vertices[edge.vertices[0]], vertices[edge.vertices[1]]};
}

// Counter-clockwise turn from one angle to the other. Both come from atan2, so one added turn is
// enough: a = -3 and from = 3 give -6, then about 0.283.
double ccw_from(double a, double from) {
    double d = a - from;
    while (d < 0.0) d += kTwoPi;
    return d;
}

Vec2 onto_circle(Vec2 p, Vec2 c, double r) {
    const Vec2 d = p - c;
    const double len = norm(d);
    // The centre has no direction to scale along. A NaN point comes back unchanged, and the
    // caller's finite check then refuses it.
    if (!(len > 0.0) || !std::isfinite(len)) return p;
    return c + d * (r / len);
}

}  // namespace

std::string_view projection_refusal_text(ProjectionRefusal refusal) {
    switch (refusal) {
        case ProjectionRefusal::NoEndpointGeometry: return "the edge has no usable endpoint geometry";
        case ProjectionRefusal::Degenerate: return "the projected edge is degenerate";
        case ProjectionRefusal::TiltedCircle: return "a tilted circular edge would project as an ellipse";
        case ProjectionRefusal::UnsupportedCurve: return "this curve type is not supported yet";
    }
    return "this curve type is not supported yet";
}

ProjectionResult project_edge_geometry(const Plane& plane, const EdgeInfo& edge, const std::vector<Vec3>& vertices) {
    if (edge.curve == CurveKind::Ellipse || edge.curve == CurveKind::Other) return ProjectionRefusal::UnsupportedCurve;
    if (edge.curve == CurveKind::Line) {
        auto ends = end_points(edge, vertices);
        if (!ends) return ProjectionRefusal::NoEndpointGeometry;
        const Vec2 a = to_plane(plane, ends->first), b = to_plane(plane, ends->second);
        // A line parallel to the normal collapses to one point here. The negated comparison also
        // catches NaN.
        if (!finite(a) || !finite(b) || !(norm(b - a) >= 1e-9)) return ProjectionRefusal::Degenerate;
        return fixed(Line{a, b});
    }
    // With this refusal, project_edge_entities can still fall back to samples.
    if (!edge.circle) return ProjectionRefusal::NoEndpointGeometry;
    const CircleInfo& ci = *edge.circle;
    const double inv = 1.0 / norm(ci.axis);
    // A zero axis makes inv infinite and an overflowing norm makes it 0; both become the zero
    // vector, which the next test refuses.
    const Vec3 axis = (std::isfinite(inv) && inv > 0.0) ? ci.axis * inv : Vec3{0, 0, 0};
    if (!finite(ci.center) || !std::isfinite(ci.radius) || !finite(ci.axis) || !(ci.radius > 1e-9) ||
        axis == Vec3{0, 0, 0})
        return ProjectionRefusal::Degenerate;
    // The cosine limit allows a tilt of about 0.08 degrees, and abs accepts an axis opposite to
    // the normal.
    if (std::abs(dot(axis, plane.normal())) < 0.999999) return ProjectionRefusal::TiltedCircle;
    const Vec2 c = to_plane(plane, ci.center);
    if (ci.full) return fixed(Circle{c, ci.radius});
    auto ends = end_points(edge, vertices);
    if (!ends) return ProjectionRefusal::NoEndpointGeometry;
    const Vec2 a = to_plane(plane, ends->first), b = to_plane(plane, ends->second);
    const Vec2 m = to_plane(plane, edge.midpoint);
    auto angle = [&](Vec2 p) { return std::atan2(p[1] - c[1], p[0] - c[0]); };
    const double from = angle(a);
    // The midpoint tells which of the two possible arcs is meant. With a at 0 and b at 90 degrees,
    // a midpoint at 45 keeps a first; one at 225 makes b the start, so the arc runs from 90
    // through 225 to 360.
    const bool a_first = ccw_from(angle(m), from) <= ccw_from(angle(b), from);
    Vec2 start = a_first ? a : b;
    Vec2 end = a_first ? b : a;
    // The kernel's vertices lie on the circle only within its tolerance; fixed ends off their
    // circle would make every later solve of the sketch inconsistent.
    start = onto_circle(start, c, ci.radius);
    end = onto_circle(end, c, ci.radius);
    if (!finite(start) || !finite(end) || !(norm(end - start) >= 1e-9)) return ProjectionRefusal::Degenerate;
    return fixed(Arc{c, start, end});
}

std::optional<EntityGeo> project_source_edge(const Plane& plane, const EdgeInfo& edge,
                                             const std::vector<Vec3>& vertices, const EntityGeo& current) {
    ProjectionResult r = project_edge_geometry(plane, edge, vertices);
    Entity* e = std::get_if<Entity>(&r);
    if (!e || e->geo.index() != current.index()) return std::nullopt;
    if (auto* l = std::get_if<Line>(&e->geo)) {
        const Line& cur = std::get<Line>(current);
        const double same = norm(l->start - cur.start) + norm(l->end - cur.end);
        const double swapped = norm(l->end - cur.start) + norm(l->start - cur.end);
        // For a current line (0,0) to (10,0) and a new one (10,1) to (0,1), same is about 20.1 and
        // swapped is 2, so the ends are exchanged.
        if (same > swapped) return Line{l->end, l->start};
    }
    return e->geo;
}

std::vector<Entity> project_edge_entities(const Plane& plane, const EdgeInfo& edge, const std::vector<Vec3>& vertices,
                                          const std::optional<std::vector<Vec3>>& samples) {
    ProjectionResult r = project_edge_geometry(plane, edge, vertices);
    if (auto* e = std::get_if<Entity>(&r)) return {*e};
    const ProjectionRefusal why = std::get<ProjectionRefusal>(r);
    // These two give nothing even when samples exist.
    if (why == ProjectionRefusal::Degenerate || why == ProjectionRefusal::TiltedCircle) return {};
    std::vector<Entity> out;
    if (!samples || samples->size() < 2) return out;
    for (std::size_t k = 1; k < samples->size(); ++k) {
        const Vec2 a = to_plane(plane, (*samples)[k - 1]), b = to_plane(plane, (*samples)[k]);
        if (norm(b - a) < 1e-9) continue;
        out.push_back(fixed(Line{a, b}));
    }
    return out;
}

}  // namespace cad::sketch
