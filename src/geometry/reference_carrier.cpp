// The curves and surfaces that carry the elements of a topology description, and the tests that
// tell whether a reference's hint, or an element of an earlier description, lies on them. An
// upstream edit shortens a line, splits a face or turns a circle into an arc of itself; what it
// leaves in place is the line, plane or circle the element lies on. Pure functions over plain
// values, on any thread: the reference resolution asks them of every candidate, the rebuild's
// follower of the elements of a feature whose topology changed.

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>
#include <vector>

#include "cad_core/vec_checks.h"
#include "geometry/reference_resolve.h"

namespace cad {

namespace {

// Description figures come from exact geometry but pass through integrals and circumcentres: a
// tenth of a micrometre near the origin, growing with the distance from it.
double linear_tolerance(const Vec3& at) { return 1e-7 * std::max(1.0, norm(at) / 10.0); }

// Two unit vectors along one line (either sense).
bool parallel(const Vec3& a, const Vec3& b) { return norm(cross(a, b)) <= 1e-6; }

std::optional<Vec3> unit_of(const Vec3& v) {
    const double n = norm(v);
    if (!std::isfinite(n) || !(n > 1e-12)) return std::nullopt;
    return v * (1.0 / n);
}

struct LineCarrier {
    Vec3 point;
    Vec3 direction;  // unit
};
struct CircleCarrier {
    Vec3 center;
    Vec3 axis;  // unit, either sense
    double radius;
};
struct PlaneCarrier {
    Vec3 point;
    Vec3 normal;  // unit; the face's side
};
// A cylinder's axis line and radius.
struct CylinderCarrier {
    Vec3 point;
    Vec3 axis;
    double radius;
};

double off_line(const LineCarrier& line, const Vec3& p) { return norm(cross(p - line.point, line.direction)); }

bool on_circle(const CircleCarrier& circle, const Vec3& p) {
    const Vec3 v = p - circle.center;
    const double height = dot(v, circle.axis);
    const double radial = norm(v - circle.axis * height);
    const double tolerance = linear_tolerance(p);
    return std::abs(height) <= tolerance && std::abs(radial - circle.radius) <= tolerance;
}

bool on_plane(const PlaneCarrier& plane, const Vec3& p) {
    return std::abs(dot(plane.normal, p - plane.point)) <= linear_tolerance(p);
}

std::optional<LineCarrier> line_carrier(const TopologyDescription& topology, std::uint32_t index) {
    const auto direction = straight_edge_direction(topology, index);
    if (!direction || !finite(topology.edges[index].midpoint)) return std::nullopt;
    return LineCarrier{topology.edges[index].midpoint, *direction};
}

std::optional<CircleCarrier> circle_carrier(const EdgeInfo& edge) {
    if (edge.curve != CurveKind::Circle || !edge.circle) return std::nullopt;
    const CircleInfo& c = *edge.circle;
    const auto axis = unit_of(c.axis);
    if (!axis || !finite(c.center) || !std::isfinite(c.radius) || !(c.radius > 0)) return std::nullopt;
    return CircleCarrier{c.center, *axis, c.radius};
}

std::optional<PlaneCarrier> plane_carrier(const FaceInfo& face) {
    if (face.surface != SurfaceKind::Plane || !finite(face.centroid)) return std::nullopt;
    const auto normal = unit_of(face.normal);
    if (!normal) return std::nullopt;
    return PlaneCarrier{face.centroid, *normal};
}

bool same_line(const LineCarrier& a, const LineCarrier& b) {
    return parallel(a.direction, b.direction) && off_line(a, b.point) <= linear_tolerance(b.point);
}

bool same_circle(const CircleCarrier& a, const CircleCarrier& b) {
    const double tolerance = linear_tolerance(a.center) + linear_tolerance(Vec3{a.radius, 0, 0});
    return parallel(a.axis, b.axis) && norm(a.center - b.center) <= tolerance &&
           std::abs(a.radius - b.radius) <= tolerance;
}

bool same_plane(const PlaneCarrier& a, const PlaneCarrier& b) {
    return dot(a.normal, b.normal) >= 1.0 - 1e-9 && on_plane(a, b.point);
}

// The circles bounding a face, in the order of its edge list.
std::vector<CircleCarrier> boundary_circles(const TopologyDescription& topology, const FaceInfo& face) {
    std::vector<CircleCarrier> out;
    for (std::uint32_t e : face.edges) {
        if (e >= topology.edges.size()) continue;
        if (auto circle = circle_carrier(topology.edges[e])) out.push_back(*circle);
    }
    return out;
}

// A cylinder's axis and radius from a circle that bounds it: every circle on a cylinder that is
// not a helix or a slanted section is one of its parallels.
std::optional<CylinderCarrier> cylinder_carrier(const TopologyDescription& topology, const FaceInfo& face) {
    if (face.surface != SurfaceKind::Cylinder) return std::nullopt;
    const std::vector<CircleCarrier> circles = boundary_circles(topology, face);
    if (circles.empty()) return std::nullopt;
    return CylinderCarrier{circles.front().center, circles.front().axis, circles.front().radius};
}

bool same_cylinder(const CylinderCarrier& a, const TopologyDescription& topology, const FaceInfo& face) {
    for (const CircleCarrier& c : boundary_circles(topology, face)) {
        const double tolerance = linear_tolerance(c.center) + linear_tolerance(Vec3{a.radius, 0, 0});
        if (parallel(a.axis, c.axis) && off_line(LineCarrier{a.point, a.axis}, c.center) <= tolerance &&
            std::abs(a.radius - c.radius) <= tolerance)
            return true;
    }
    return false;
}

// What an element of an earlier description lies on, as far as the description says.
using Carrier =
    std::variant<std::monostate, LineCarrier, CircleCarrier, PlaneCarrier, CylinderCarrier, std::vector<CircleCarrier>>;

Carrier element_carrier(const TopologyDescription& topology, TopoKind kind, std::uint32_t index) {
    if (kind == TopoKind::Edge) {
        const EdgeInfo& edge = topology.edges[index];
        if (auto line = line_carrier(topology, index)) return *line;
        if (auto circle = circle_carrier(edge)) return *circle;
        return {};
    }
    if (kind != TopoKind::Face) return {};
    const FaceInfo& face = topology.faces[index];
    if (auto plane = plane_carrier(face)) return *plane;
    if (auto cylinder = cylinder_carrier(topology, face)) return *cylinder;
    // A cone, sphere or torus keeps the parallels it is bounded by when it is only cut shorter.
    if (face.surface != SurfaceKind::Other) {
        std::vector<CircleCarrier> circles = boundary_circles(topology, face);
        if (!circles.empty()) return circles;
    }
    return {};
}

// Whether the element `index` of `now` lies on `carrier`, an element of the same kind taken from
// an earlier description whose element had the surface or curve kind `was`.
bool carries(const Carrier& carrier, const TopologyDescription& now, TopoKind kind, std::uint32_t index,
             std::uint8_t was) {
    if (kind == TopoKind::Edge) {
        const EdgeInfo& edge = now.edges[index];
        if (static_cast<std::uint8_t>(edge.curve) != was) return false;
        if (const auto* line = std::get_if<LineCarrier>(&carrier)) {
            const auto other = line_carrier(now, index);
            return other && same_line(*line, *other);
        }
        if (const auto* circle = std::get_if<CircleCarrier>(&carrier)) {
            const auto other = circle_carrier(edge);
            return other && same_circle(*circle, *other);
        }
        return false;
    }
    const FaceInfo& face = now.faces[index];
    if (static_cast<std::uint8_t>(face.surface) != was) return false;
    if (const auto* plane = std::get_if<PlaneCarrier>(&carrier)) {
        const auto other = plane_carrier(face);
        return other && same_plane(*plane, *other);
    }
    if (const auto* cylinder = std::get_if<CylinderCarrier>(&carrier)) return same_cylinder(*cylinder, now, face);
    if (const auto* circles = std::get_if<std::vector<CircleCarrier>>(&carrier)) {
        const std::vector<CircleCarrier> theirs = boundary_circles(now, face);
        return std::ranges::any_of(*circles, [&](const CircleCarrier& c) {
            return std::ranges::any_of(theirs, [&](const CircleCarrier& t) { return same_circle(c, t); });
        });
    }
    return false;
}

Carrier from_record(const TopoCarrier& c) {
    const auto d = unit_of(c.direction);
    if (!d || !finite(c.point)) return {};
    switch (c.shape) {
        case CarrierShape::Line: return LineCarrier{c.point, *d};
        case CarrierShape::Circle: return CircleCarrier{c.point, *d, c.radius};
        case CarrierShape::Plane: return PlaneCarrier{c.point, *d};
        case CarrierShape::Cylinder: return CylinderCarrier{c.point, *d, c.radius};
    }
    return {};
}

std::uint8_t kind_of(CarrierShape shape) {
    switch (shape) {
        case CarrierShape::Line: return static_cast<std::uint8_t>(CurveKind::Line);
        case CarrierShape::Circle: return static_cast<std::uint8_t>(CurveKind::Circle);
        case CarrierShape::Plane: return static_cast<std::uint8_t>(SurfaceKind::Plane);
        case CarrierShape::Cylinder: return static_cast<std::uint8_t>(SurfaceKind::Cylinder);
    }
    return 0;
}

}  // namespace

std::optional<TopoCarrier> element_carrier_of(const TopologyDescription& topology, TopoKind kind, std::uint32_t index) {
    if (kind == TopoKind::Vertex) return std::nullopt;
    if (kind == TopoKind::Edge && index >= topology.edges.size()) return std::nullopt;
    if (kind == TopoKind::Face && index >= topology.faces.size()) return std::nullopt;
    const Carrier carrier = element_carrier(topology, kind, index);
    if (const auto* line = std::get_if<LineCarrier>(&carrier))
        return TopoCarrier{CarrierShape::Line, line->point, line->direction, 0};
    if (const auto* circle = std::get_if<CircleCarrier>(&carrier))
        return TopoCarrier{CarrierShape::Circle, circle->center, circle->axis, circle->radius};
    if (const auto* plane = std::get_if<PlaneCarrier>(&carrier))
        return TopoCarrier{CarrierShape::Plane, plane->point, plane->normal, 0};
    if (const auto* cylinder = std::get_if<CylinderCarrier>(&carrier))
        return TopoCarrier{CarrierShape::Cylinder, cylinder->point, cylinder->axis, cylinder->radius};
    return std::nullopt;
}

bool lies_on(const TopoCarrier& carrier, const TopologyDescription& topology, TopoKind kind, std::uint32_t index) {
    const bool edge = carrier.shape == CarrierShape::Line || carrier.shape == CarrierShape::Circle;
    if (kind != (edge ? TopoKind::Edge : TopoKind::Face)) return false;
    if (index >= (edge ? topology.edges.size() : topology.faces.size())) return false;
    const Carrier c = from_record(carrier);
    if (std::holds_alternative<std::monostate>(c)) return false;
    return carries(c, topology, kind, index, kind_of(carrier.shape));
}

HintCarrier::HintCarrier(const GeometryRef& ref)
    : kind_(ref.kind),
      point_(ref.hint.point),
      tolerance_(linear_tolerance(ref.hint.point)),
      recorded_(ref.hint.direction.has_value()),
      usable_(finite(ref.hint.point)) {
    if (ref.hint.direction) direction_ = unit_of(*ref.hint.direction);
}

CarrierMatch HintCarrier::on(const TopologyDescription& topology, std::uint32_t index) const {
    if (!usable_) return CarrierMatch::Unknown;
    if (kind_ == TopoKind::Edge) {
        if (index >= topology.edges.size()) return CarrierMatch::Unknown;
        const EdgeInfo& edge = topology.edges[index];
        // Asked of every edge of a body: squared lengths, no roots. Only a straight edge's hint
        // records a direction: its line's.
        if (edge.curve == CurveKind::Line && edge.vertices.size() == 2 && edge.vertices[0] < topology.vertices.size() &&
            edge.vertices[1] < topology.vertices.size()) {
            const Vec3& a = topology.vertices[edge.vertices[0]];
            const Vec3 d = topology.vertices[edge.vertices[1]] - a;
            const double dd = dot(d, d);
            if (!(dd >= 1e-18) || !std::isfinite(dd)) return CarrierMatch::Unknown;
            const Vec3 off = cross(point_ - a, d);
            if (!(dot(off, off) <= tolerance_ * tolerance_ * dd)) return CarrierMatch::Misses;
            if (!recorded_) return CarrierMatch::Holds;
            if (!direction_) return CarrierMatch::Misses;
            const Vec3 turn = cross(*direction_, d);
            return dot(turn, turn) <= 1e-12 * dd ? CarrierMatch::Holds : CarrierMatch::Misses;
        }
        if (auto circle = circle_carrier(edge)) {
            return !recorded_ && on_circle(*circle, point_) ? CarrierMatch::Holds : CarrierMatch::Misses;
        }
        return CarrierMatch::Unknown;
    }
    if (kind_ == TopoKind::Face) {
        if (index >= topology.faces.size()) return CarrierMatch::Unknown;
        const auto plane = plane_carrier(topology.faces[index]);
        if (!plane) return CarrierMatch::Unknown;
        // A face hint records the side the face looked to: the back of a wall is another face.
        if (recorded_ && (!direction_ || dot(*direction_, plane->normal) < 1.0 - 1e-9)) return CarrierMatch::Misses;
        return on_plane(*plane, point_) ? CarrierMatch::Holds : CarrierMatch::Misses;
    }
    return CarrierMatch::Unknown;
}

ElementAgain find_element_again(const TopologyDescription& before, std::uint32_t index, const TopologyDescription& now,
                                const GeometryRef& ref) {
    constexpr ElementAgain unknown{};
    std::uint8_t was = 0;
    std::size_t count = 0;
    if (ref.kind == TopoKind::Edge && index < before.edges.size()) {
        was = static_cast<std::uint8_t>(before.edges[index].curve);
        count = now.edges.size();
    } else if (ref.kind == TopoKind::Face && index < before.faces.size()) {
        was = static_cast<std::uint8_t>(before.faces[index].surface);
        count = now.faces.size();
    } else {
        return unknown;
    }
    const Carrier carrier = element_carrier(before, ref.kind, index);
    if (std::holds_alternative<std::monostate>(carrier)) return unknown;

    // Of the pieces on the carrier, the one the hint is nearest; two alike are not told apart.
    struct Piece {
        std::uint32_t index;
        double score;
    };
    std::optional<Piece> best, second;
    for (std::uint32_t j = 0; j < count; ++j) {
        if (!carries(carrier, now, ref.kind, j, was)) continue;
        const double score =
            ref.kind == TopoKind::Edge
                ? reference_score(ref.hint, now.edges[j].midpoint, std::nullopt, now.edges[j].length)
                : reference_score(ref.hint, now.faces[j].centroid, now.faces[j].normal, now.faces[j].area);
        if (!std::isfinite(score)) continue;
        const Piece piece{j, score};
        if (!best || score < best->score) {
            second = best;
            best = piece;
        } else if (!second || score < second->score) {
            second = piece;
        }
    }
    if (!best) return ElementAgain{ElementAgain::Kind::Gone, index};
    if (second && std::abs(second->score - best->score) < 1e-4 && !(best->score <= kAtHint)) return unknown;
    return ElementAgain{ElementAgain::Kind::Found, best->index};
}

}  // namespace cad
