/*
 * Turns references to model geometry into points, lines and planes, in two layers. The resolve
 * functions look up the owning feature's outcome, check that it still holds what is named and pass
 * plain values on; the constructions below them do only vector arithmetic on those values.
 * Constructed planes may rest on other planes, so resolve_constructed_plane and the resolver made
 * by reference_plane_resolution call each other, one depth level further each time. Degenerate
 * input tends to surface as infinities or NaN, which the finite checks turn into errors before a
 * result leaves.
 */
#include "document/reference_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "cad_core/vec_checks.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

bool finite(const Plane& p) { return cad::finite(p.origin) && cad::finite(p.x_axis) && cad::finite(p.y_axis); }

// Needs a non-zero length: a zero vector gives 0 times infinity, which is NaN. Callers either rule
// that out first or test the result with finite.
Vec3 unit_length(const Vec3& v) { return v * (1.0 / norm(v)); }

// A plane stores no normal, so it is derived from the axes; parallel or zero axes come out as NaN
// here.
Vec3 unit_normal(const Plane& p) { return unit_length(cross(p.x_axis, p.y_axis)); }

const FeatureOutcome* outcome_of(const FeatureOutcomes& outcomes, const FeatureId& id) {
    const auto it = outcomes.find(id);
    return it == outcomes.end() ? nullptr : &it->second;
}

// 1/|v| is a finite positive number: the vector has a usable, finite, non-zero length.
bool has_direction(const Vec3& v) {
    // Zero length gives infinity, infinite length gives 0 and NaN stays NaN, so one test refuses
    // all three.
    const double inverse = 1.0 / norm(v);
    return std::isfinite(inverse) && inverse > 0;
}

// Rotation of v about the unit axis u by the quaternion (u sin(a/2), cos(a/2)).
Vec3 rotate(const Vec3& v, const Vec3& u, double angle_rad) {
    // A quarter turn of (1,0,0) about (0,0,1) has s = w = 0.7071: the first two terms vanish and
    // the cross product leaves (0,1,0).
    const double s = std::sin(angle_rad / 2);
    const Vec3 q = u * s;
    const double w = std::cos(angle_rad / 2);
    return 2.0 * dot(q, v) * q + (w * w - dot(q, q)) * v + 2.0 * w * cross(q, v);
}

// Bridges the two error forms, so that a construction's plain message leaves the resolver as a
// CadError with its text unchanged.
template <class T>
std::expected<T, CadError> as_other(std::expected<T, std::string> value) {
    if (!value) return std::unexpected(CadError::other(std::move(value.error())));
    return std::move(*value);
}

}  // namespace

Vec3 canonical_direction(const Vec3& d) {
    const double m = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
    // The tolerance keeps rounding noise from deciding between components that tie. For (-0.7071,
    // 0.7071, 0) x is taken even if y is larger in the last digit, and the result is (0.7071,
    // -0.7071, 0). A zero vector comes back as it is.
    const double threshold = m - 1e-9 * norm(d);
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) >= threshold) return d[i] < 0 ? -d : d;
    }
    return d;
}

// Only finiteness is tested. Unit length and squareness of the axes are up to the construction
// that made the plane.
std::expected<Plane, std::string> validate_plane(const Plane& plane) {
    if (!finite(plane)) return std::unexpected("the plane is out of range");
    return plane;
}

std::expected<ResolvedTopology, CadError> resolve_topology_ref(const FeatureOutcomes& outcomes, const GeometryRef& ref,
                                                               std::string_view what) {
    const FeatureOutcome* outcome = outcome_of(outcomes, ref.owning_feature);
    if (outcome == nullptr || !outcome->topology) {
        return std::unexpected(CadError::dangling_reference(fmt::format("the {} has no rebuilt topology", what)));
    }
    const auto index = resolve_geometry_ref(ref, *outcome->topology);
    if (!index) {
        return std::unexpected(
            CadError::dangling_reference(fmt::format("the {} no longer resolves on the model", what)));
    }
    // The pointer is borrowed from the outcome and the index is not compared with any list here;
    // both callers check it against the vertices or edges before reading.
    return ResolvedTopology{.topology = outcome->topology.get(), .index = *index};
}

std::expected<Vec3, CadError> resolve_point_ref(const FeatureOutcomes& outcomes, const ModelPointRef& point) {
    if (std::holds_alternative<point_ref::SketchPoint>(point)) {
        return std::unexpected(
            CadError::other("a sketch point cannot place a reference plane; pick a model vertex or a Reference Point"));
    }
    if (const auto* vertex = std::get_if<point_ref::Vertex>(&point)) {
        // The index found later counts within its own kind, so a face or edge index must not get
        // as far as the vertex list.
        if (vertex->value.kind != TopoKind::Vertex) {
            return std::unexpected(CadError::other("expected a vertex for the point"));
        }
        auto found = resolve_topology_ref(outcomes, vertex->value, "vertex");
        if (!found) return std::unexpected(std::move(found.error()));
        if (found->index >= found->topology->vertices.size()) {
            return std::unexpected(CadError::dangling_reference("the vertex no longer resolves on the model"));
        }
        return found->topology->vertices[found->index];
    }
    const FeatureOutcome* outcome = outcome_of(outcomes, std::get<point_ref::ReferencePoint>(point).value);
    if (outcome == nullptr || !outcome->point) {
        return std::unexpected(CadError::dangling_reference("the reference point has no resolved point"));
    }
    return *outcome->point;
}

std::expected<AxisLine, CadError> resolve_line_ref(const FeatureOutcomes& outcomes, const LineRef& line) {
    if (const auto* axis = std::get_if<line_ref::ReferenceAxis>(&line)) {
        const FeatureOutcome* outcome = outcome_of(outcomes, axis->value);
        if (outcome == nullptr || !outcome->axis) {
            return std::unexpected(CadError::dangling_reference("the reference axis has no resolved axis"));
        }
        return *outcome->axis;
    }
    const GeometryRef& ref = std::get<line_ref::Edge>(line).value;
    if (ref.kind != TopoKind::Edge) return std::unexpected(CadError::other("expected an edge for the line"));
    auto found = resolve_topology_ref(outcomes, ref, "edge");
    if (!found) return std::unexpected(std::move(found.error()));
    const TopologyDescription& topology = *found->topology;
    if (found->index >= topology.edges.size()) {
        return std::unexpected(CadError::dangling_reference("the edge no longer resolves on the model"));
    }
    const EdgeInfo& edge = topology.edges[found->index];
    // Only a line has one direction; the chord of an arc, ellipse or spline would put the axis
    // somewhere the user never picked.
    if (edge.curve != CurveKind::Line) return std::unexpected(CadError::other("the selected edge is not straight"));
    // Takes the first two vertex indices that are in range. An edge with fewer, or whose two are
    // the same point, has no direction and ends in the error below.
    std::optional<Vec3> a;
    std::optional<Vec3> b;
    for (std::uint32_t v : edge.vertices) {
        if (v >= topology.vertices.size()) continue;
        if (!a) {
            a = topology.vertices[v];
        } else {
            b = topology.vertices[v];
            break;
        }
    }
    if (a && b) {
        const Vec3 d = *b - *a;
        const double length = norm(d);
        // Below 1e-7 the difference of the endpoints is too short to give a dependable direction.
        if (finite(d) && length >= 1e-7) return AxisLine{.origin = edge.midpoint, .direction = d * (1.0 / length)};
    }
    return std::unexpected(CadError::other("the edge's endpoints are unavailable"));
}

std::expected<AxisLine, std::string> plane_intersection_line(const Plane& first, const Plane& second) {
    const Vec3 u1 = unit_normal(first);
    const Vec3 u2 = unit_normal(second);
    if (!finite(u1) || !finite(u2) || !finite(first.origin) || !finite(second.origin)) {
        return std::unexpected("a plane is out of range");
    }
    const Vec3 h = cross(u1, u2);
    // Both normals have unit length, so this is the sine of the angle between the planes; the test
    // below therefore also catches planes facing opposite ways.
    const double length = norm(h);
    if (length <= 1e-6) return std::unexpected("the two planes are parallel, so they do not meet in a line");
    const Vec3 d = canonical_direction(h * (1.0 / length));
    // A point of both planes: the one in the span of the two normals, X = a u1 + b u2 with
    // u1.X = u1.o1 and u2.X = u2.o2.
    const double c1 = dot(u1, first.origin);
    const double c2 = dot(u2, second.origin);
    const double k = dot(u1, u2);
    // The squared sine of the angle, kept away from zero by the parallel test. For the planes z =
    // 2 and x = 3, k is 0 and det is 1, so a = 2, b = 3 and x = (3,0,2).
    const double det = 1.0 - k * k;
    const double a = (c1 - c2 * k) / det;
    const double b = (c2 - c1 * k) / det;
    const Vec3 x = u1 * a + u2 * b;
    const Vec3 mid = (first.origin + second.origin) * 0.5;
    // Slides x along the line to the foot of the perpendicular from mid. With origins (0,0,2) and
    // (3,8,0) in that example, mid is (1.5,4,1) and the point becomes (3,4,2).
    const Vec3 point = x + d * dot(mid - x, d);
    if (!finite(point) || !finite(d)) return std::unexpected("the planes meet out of range");
    return AxisLine{.origin = point, .direction = d};
}

std::expected<Plane, std::string> reference_plane_from_points(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
    if (!finite(p1) || !finite(p2) || !finite(p3)) return std::unexpected("a point is out of range");
    const double d12 = norm(p2 - p1);
    const double d13 = norm(p3 - p1);
    // Tested before collinearity, since coinciding points also give a zero cross product and would
    // get the less exact message.
    if (d12 < 1e-7 || d13 < 1e-7 || norm(p3 - p2) < 1e-7) return std::unexpected("two of the three points coincide");
    const Vec3 n = cross(p2 - p1, p3 - p1);
    // The cross product's length is d12 times d13 times the sine of the angle at p1, so the limit
    // is on the angle and does not depend on the model's size.
    if (norm(n) <= 1e-6 * d12 * d13) return std::unexpected("the three points lie on one line");
    const Vec3 x = unit_length(p2 - p1);
    return validate_plane(Plane{p1, x, cross(unit_length(n), x)});
}

std::expected<Plane, std::string> plane_at_angle(const Plane& base, const AxisLine& axis, double angle_deg,
                                                 const std::optional<Vec3>& hint) {
    if (!std::isfinite(angle_deg)) return std::unexpected("the angle must be a finite number");
    if (!has_direction(axis.direction)) return std::unexpected("the axis has no direction");
    Vec3 u = unit_length(axis.direction);
    const Vec3 n = unit_normal(base);
    if (!finite(axis.origin) || !finite(n)) return std::unexpected("the axis or the plane is out of range");
    // This is the sine of the axis's tilt out of the plane. The sense of the axis does not matter
    // here, so it can be settled afterwards.
    if (std::abs(dot(u, n)) > 1e-6) return std::unexpected("the axis must run parallel to the plane it is angled from");
    if (hint && has_direction(*hint)) {
        // The sense decides which way the plane turns: 30 degrees about -u is -30 degrees about u.
        if (dot(unit_length(*hint), u) < 0) u = -u;
    } else {
        u = canonical_direction(u);
    }
    const double a = angle_deg * 0.017453292519943295;
    // The new origin is the base origin projected onto the axis, the same for either sense of u.
    // An axis along x through (0,5,0) and a base origin of (3,0,0) give (3,5,0).
    const Vec3 origin = axis.origin + u * dot(base.origin - axis.origin, u);
    const Plane out{origin, unit_length(rotate(base.x_axis, u, a)), unit_length(rotate(base.y_axis, u, a))};
    return validate_plane(out);
}

std::expected<Plane, std::string> plane_parallel_at_point(const Plane& base, const Vec3& point) {
    if (!finite(point)) return std::unexpected("the point is out of range");
    const Vec3 n = unit_normal(base);
    // Signed distance along the normal. For the base z = 0 with its origin at zero and the point
    // (4,5,7), s is 7 and the origin moves to (0,0,7), not to the point itself.
    const double s = dot(point - base.origin, n);
    return validate_plane(Plane{base.origin + n * s, base.x_axis, base.y_axis});
}

std::expected<Plane, std::string> plane_from_two_planes(const Plane& first, const Plane& second) {
    const Vec3 u1 = unit_normal(first);
    const Vec3 u2 = unit_normal(second);
    if (!finite(u1) || !finite(u2)) return std::unexpected("a plane is out of range");
    if (norm(cross(u1, u2)) <= 1e-6) {
        // Measured along the first normal only, so a sideways offset between the origins is
        // ignored: planes at z = 0 and z = 10 give z = 5 above the first origin.
        const Vec3 origin = first.origin + u1 * (0.5 * dot(second.origin - first.origin, u1));
        return validate_plane(Plane{origin, first.x_axis, first.y_axis});
    }
    auto line = plane_intersection_line(first, second);
    if (!line) return std::unexpected(std::move(line.error()));
    // k0 is the signed distance of the first origin from the second plane, k1 that of the second
    // origin from the first plane. Against the bisector with normal u1 + u2 the origins lie at
    // distances proportional to k0 and k1, against u1 - u2 to -k0 and k1. So opposite signs call
    // for the sum and equal signs for the difference; k0 = k1 = 5 takes u1 - u2.
    const double k0 = dot(first.origin - second.origin, u2);
    const double k1 = dot(second.origin - first.origin, u1);
    bool sum;
    if (std::abs(k0) > 1e-7 && std::abs(k1) > 1e-7) {
        // The bisector that puts the two origins on opposite sides.
        sum = k0 * k1 < 0;
    } else {
        // An origin on the other plane lies on the shared line and on both bisectors, so it cannot
        // choose. The longer of sum and difference is taken instead.
        sum = dot(u1, u2) > 0;
    }
    const Vec3 normal = unit_length(sum ? u1 + u2 : u1 - u2);
    const Vec3 mid = (first.origin + second.origin) * 0.5;
    const Vec3 origin = mid - normal * dot(mid - line->origin, normal);
    // The line is square to both normals, hence to the bisector's, so the axes are square to each
    // other and x cross y gives back normal.
    return validate_plane(Plane{origin, line->direction, cross(normal, line->direction)});
}

std::expected<Plane, CadError> resolve_constructed_plane(const FeatureOutcomes& outcomes, const PlaneResolution& nested,
                                                         const PlaneRef& plane, std::size_t depth) {
    const auto& v = plane.as_variant();
    if (const auto* angle = std::get_if<plane_ref::AtAngle>(&v)) {
        auto base = resolve_plane_ref_depth(nested, *angle->base, depth + 1);
        if (!base) return base;
        auto axis = resolve_line_ref(outcomes, angle->axis);
        if (!axis) return std::unexpected(std::move(axis.error()));
        // No hint is passed, so the axis takes its canonical sense and the order of an edge's
        // vertices cannot reverse the turn.
        return as_other(plane_at_angle(*base, *axis, angle->angle_deg));
    }
    if (const auto* three = std::get_if<plane_ref::ThreePoint>(&v)) {
        Vec3 points[3];
        // The order carries meaning: the first point becomes the origin, the second sets x, and
        // swapping the last two flips the normal.
        const ModelPointRef* refs[3] = {&three->first, &three->second, &three->third};
        for (int i = 0; i < 3; ++i) {
            auto p = resolve_point_ref(outcomes, *refs[i]);
            if (!p) return std::unexpected(std::move(p.error()));
            points[i] = *p;
        }
        return as_other(reference_plane_from_points(points[0], points[1], points[2]));
    }
    if (const auto* mid = std::get_if<plane_ref::MidPlane>(&v)) {
        auto first = resolve_plane_ref_depth(nested, *mid->first, depth + 1);
        if (!first) return first;
        auto second = resolve_plane_ref_depth(nested, *mid->second, depth + 1);
        if (!second) return second;
        return as_other(plane_from_two_planes(*first, *second));
    }
    if (const auto* parallel = std::get_if<plane_ref::ParallelAtPoint>(&v)) {
        auto base = resolve_plane_ref_depth(nested, *parallel->base, depth + 1);
        if (!base) return base;
        auto point = resolve_point_ref(outcomes, parallel->point);
        if (!point) return std::unexpected(std::move(point.error()));
        return as_other(plane_parallel_at_point(*base, *point));
    }
    return std::unexpected(CadError::other("not a constructed plane"));
}

PlaneResolution reference_plane_resolution(const FeatureOutcomes& outcomes) {
    PlaneResolution resolution{.outcome = plane_outcome_lookup(outcomes), .constructed = {}};
    // The nested planes of a construction resolve through this same resolution; it is rebuilt
    // per call since it holds only the lookup and this resolver.
    resolution.constructed = [&outcomes](const PlaneRef& plane, std::size_t depth) {
        // A fresh resolution is made only when a constructed plane is met, so building one does
        // not recurse. Capturing the local one by reference would leave the lambda dangling after
        // the return.
        return resolve_constructed_plane(outcomes, reference_plane_resolution(outcomes), plane, depth);
    };
    return resolution;
}

}  // namespace cad
