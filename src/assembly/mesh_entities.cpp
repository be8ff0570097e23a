/*
 * Matches the faces, edges and corners of a drawn mesh to offered mate entities by geometry alone.
 * Mesh positions are first carried into the frame of the offered entities, then tested against
 * each candidate's plane, axis or circle with a tolerance that grows with the size of the
 * coordinates. Corners go the other way: the offered points are brought back into the mesh frame
 * and compared with the ends of sharp edges. Signature prefixes decide which offered entities a
 * face, an edge or a corner may match. Nothing is kept between calls.
 */
#include "assembly/mesh_entities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

#include "assembly/placement.h"

namespace cad {

namespace {

Vec3 to_vec3(const Vec3f& v) { return {v[0], v[1], v[2]}; }

// Subtracting the image of the origin cancels the translation: under a shift of (5, 0, 0), the
// direction (0, 0, 1) becomes (5, 0, 1) - (5, 0, 0) = (0, 0, 1). Any scale in the transform
// remains, so callers normalise the result where length matters.
Vec3 turn_direction(const Transform& t, const Vec3& v) { return transform_point(t, v) - transform_point(t, {0, 0, 0}); }

// One face of a drawn mesh, carried into the frame its entities are given in.
struct FaceSample {
    std::vector<Vec3> points;
    std::vector<Vec3> normals;  // one per point; empty when the mesh has none
    Vec3 centre{0, 0, 0};       // area-weighted
    double tolerance = 0;       // what float positions and a placement may be off by
    bool flat = false;
};

// Gathers the distinct vertices of the given triangles together with centre, tolerance and
// flatness. A vertex index outside the mesh discards the whole face, not just that triangle. The
// triangle numbers themselves are not checked against mesh.indices, so callers must pass complete
// triangles, as triangles_by_face yields.
std::optional<FaceSample> sample_face(const BodyMesh& mesh, std::span<const std::size_t> triangles,
                                      const Transform& to_frame) {
    FaceSample sample;
    // Normals are used only when there is exactly one per position, since both arrays are read
    // with the same index.
    const bool has_normals = mesh.normals.size() == mesh.positions.size();
    std::set<std::uint32_t> seen;
    double area = 0;
    Vec3 weighted{0, 0, 0};
    std::vector<Vec3> triangle_normals;
    for (const std::size_t t : triangles) {
        Vec3 corner[3];
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t index = mesh.indices[3 * t + k];
            if (index >= mesh.positions.size()) return std::nullopt;
            corner[k] = transform_point(to_frame, to_vec3(mesh.positions[index]));
            // Triangles share vertices, so each index is recorded once. The corner is set before
            // this skip because the area below needs all three, and points and normals grow
            // together so that index i means the same vertex in both.
            if (!seen.insert(index).second) continue;
            sample.points.push_back(corner[k]);
            if (has_normals)
                sample.normals.push_back(normalized(turn_direction(to_frame, to_vec3(mesh.normals[index]))));
        }
        // The cross product is perpendicular to the triangle and twice its area long: legs of 3
        // and 4 give length 12, hence area 6.
        const Vec3 n = cross(corner[1] - corner[0], corner[2] - corner[0]);
        const double a = 0.5 * norm(n);
        area += a;
        weighted = weighted + a * ((corner[0] + corner[1] + corner[2]) * (1.0 / 3.0));
        // A triangle with no area has no direction and would spoil the flatness test.
        if (a > 0) triangle_normals.push_back(normalized(n));
    }
    if (sample.points.empty()) return std::nullopt;
    if (area > 0) {
        sample.centre = weighted * (1.0 / area);
    } else {
        // When every triangle is degenerate there is no area to divide by, so the plain mean of
        // the vertices serves as the centre.
        for (const Vec3& p : sample.points) sample.centre = sample.centre + p;
        sample.centre = sample.centre * (1.0 / static_cast<double>(sample.points.size()));
    }
    // Starting at 1 keeps the tolerance from shrinking to nothing near the origin. The largest
    // coordinate counts, not the size of the face: a small face at x = 250 gets 1e-5 * 250 =
    // 0.0025.
    double extent = 1;
    for (const Vec3& p : sample.points)
        for (double c : p) extent = std::max(extent, std::abs(c));
    sample.tolerance = 1e-5 * extent;
    // Flat when every normal of the face agrees with the first.
    const std::vector<Vec3>& normals = sample.normals.empty() ? triangle_normals : sample.normals;
    // The absolute value lets opposite normals agree, so winding does not matter. The limit of 1 -
    // 1e-4 allows a tilt of about 0.8 degrees. With no usable normal at all the face counts as
    // curved.
    sample.flat = !normals.empty() && std::all_of(normals.begin(), normals.end(), [&](const Vec3& n) {
        return std::abs(dot(n, normals.front())) >= 1 - 1e-4;
    });
    return sample;
}

// The dot product is a distance only for a unit normal, which is taken from the plane as given.
// The plane is unbounded here, so coplanar faces elsewhere on the body match too.
bool lies_on_plane(const FaceSample& face, const MatePlane& plane) {
    return std::all_of(face.points.begin(), face.points.end(),
                       [&](const Vec3& p) { return std::abs(dot(p - plane.origin, plane.normal)) <= face.tolerance; });
}

// The common distance of the face's points from the axis, provided the face wraps around it:
// every point at that distance and every normal pointing straight away from the axis.
std::optional<double> radius_about(const FaceSample& face, const Vec3& origin, const Vec3& direction) {
    const Vec3 d = normalized(direction);
    double low = INFINITY;
    double high = -INFINITY;
    for (std::size_t i = 0; i < face.points.size(); ++i) {
        const Vec3 offset = face.points[i] - origin;
        // Removing the part along the axis leaves the perpendicular offset, whose length is the
        // distance from the axis.
        const Vec3 radial = offset - dot(offset, d) * d;
        const double r = norm(radial);
        low = std::min(low, r);
        high = std::max(high, r);
        // Equal distances alone are not enough: a bulging face with vertices only on two equal
        // rims would pass, but its normals there lean along the axis. The cross product is the
        // sine of the angle between normal and radius and ignores sign, so the inside of a hole
        // passes like the outside of a shaft. Points near the axis are left out because dividing
        // by r means little there.
        if (!face.normals.empty() && r > face.tolerance && norm(cross(radial * (1.0 / r), face.normals[i])) > 1e-3)
            return std::nullopt;
    }
    // Two points may err in opposite directions, hence twice the tolerance for the spread. With a
    // tolerance of 0.0005, radii from 9.9996 to 10.0004 pass and give 10. A point on the axis
    // itself rules the face out.
    if (!(high - low <= 2 * face.tolerance) || low <= face.tolerance) return std::nullopt;
    return 0.5 * (low + high);
}

// Works by exclusion, so keys with other prefixes pass, including the nested-plane and nested-axis
// keys made by nested_references.cpp.
bool is_face_family(const MateEntityGeometry& e) {
    // Edges and vertices have their own entities; a face click stands for its surface alone.
    return !(e.signature.starts_with("line:") || e.signature.starts_with("circle-plane:") ||
             e.signature.starts_with("point:"));
}

// Tries the slot numbered like the edge first and scans the list only when the ids do not follow
// the positions. The pointer refers into mesh.edges; null means that no edge has this id.
const EdgePolyline* find_edge(const BodyMesh& mesh, std::uint32_t edge) {
    if (edge < mesh.edges.size() && mesh.edges[edge].edge_id == edge) return &mesh.edges[edge];
    for (const EdgePolyline& e : mesh.edges)
        if (e.edge_id == edge) return &e;
    return nullptr;
}

// What float positions and a placement may be off by, for points of this size.
double tolerance_for(std::span<const Vec3> points) {
    double extent = 1;
    for (const Vec3& p : points)
        for (double c : p) extent = std::max(extent, std::abs(c));
    return 1e-5 * extent;
}

// Measures distance from the endless line, so a caller that needs a match within a segment must
// check the position along it separately.
bool along_line(std::span<const Vec3> points, const Vec3& origin, const Vec3& direction, double tolerance) {
    const Vec3 d = normalized(direction);
    return std::all_of(points.begin(), points.end(), [&](const Vec3& p) {
        const Vec3 offset = p - origin;
        return norm(offset - dot(offset, d) * d) <= tolerance;
    });
}

}  // namespace

// The result is as long as the highest face id plus one, and unused ids keep empty lists: ids {0,
// 2, 2} give {{0}, {}, {1, 2}}. Triangles without three indices are left out.
std::vector<std::vector<std::size_t>> triangles_by_face(const BodyMesh& mesh) {
    std::vector<std::vector<std::size_t>> faces;
    for (std::size_t t = 0; t < mesh.face_ids.size() && 3 * t + 2 < mesh.indices.size(); ++t) {
        const std::uint32_t face = mesh.face_ids[t];
        if (face >= faces.size()) faces.resize(std::size_t{face} + 1);
        faces[face].push_back(t);
    }
    return faces;
}

std::vector<MateEntityGeometry> face_triangle_entities(const BodyMesh& mesh, std::span<const std::size_t> triangles,
                                                       const Transform& to_offered,
                                                       std::span<const MateEntityGeometry> offered) {
    std::vector<MateEntityGeometry> out;
    const std::optional<FaceSample> sample = sample_face(mesh, triangles, to_offered);
    if (!sample) return out;
    // A flat face is settled here even when no plane matches; it is never tried against axes or
    // cylinders.
    if (sample->flat) {
        for (const MateEntityGeometry& e : offered)
            if (e.kind == MateEntityKind::Plane && e.plane && is_face_family(e) && lies_on_plane(*sample, *e.plane))
                out.push_back(e);
        // Faces of one body may share a plane; the one whose key point is the face's centre first.
        std::stable_sort(out.begin(), out.end(), [&](const MateEntityGeometry& a, const MateEntityGeometry& b) {
            return norm(a.plane->origin - sample->centre) < norm(b.plane->origin - sample->centre);
        });
        return out;
    }
    for (const MateEntityGeometry& e : offered) {
        if (!is_face_family(e)) continue;
        if (e.kind == MateEntityKind::Axis && e.axis && radius_about(*sample, e.axis->origin, e.axis->direction))
            out.push_back(e);
    }
    for (const MateEntityGeometry& e : offered) {
        // An axis fits at any radius, but a cylinder must also have the radius measured on the
        // face. All matching axes therefore come before the cylinders in the result.
        if (e.kind != MateEntityKind::Cylinder || !e.cylinder) continue;
        const auto r = radius_about(*sample, e.cylinder->origin, e.cylinder->axis);
        if (r && std::abs(*r - e.cylinder->radius) <= 2 * sample->tolerance) out.push_back(e);
    }
    return out;
}

std::vector<MateEntityGeometry> mesh_face_entities(const BodyMesh& mesh, std::uint32_t face,
                                                   const Transform& to_offered,
                                                   std::span<const MateEntityGeometry> offered) {
    std::vector<std::size_t> triangles;
    for (std::size_t t = 0; t < mesh.face_ids.size() && 3 * t + 2 < mesh.indices.size(); ++t)
        if (mesh.face_ids[t] == face) triangles.push_back(t);
    return face_triangle_entities(mesh, triangles, to_offered, offered);
}

std::vector<MateEntityGeometry> mesh_edge_entities(const BodyMesh& mesh, std::uint32_t edge,
                                                   const Transform& to_offered,
                                                   std::span<const MateEntityGeometry> offered) {
    std::vector<MateEntityGeometry> out;
    const EdgePolyline* polyline = find_edge(mesh, edge);
    // Fewer than two points give neither a chord nor a circle to test.
    if (!polyline || polyline->edge_class != EdgeClass::Sharp || polyline->points.size() < 2) return out;
    std::vector<Vec3> points;
    for (const Vec3f& p : polyline->points) points.push_back(transform_point(to_offered, to_vec3(p)));
    const double tolerance = tolerance_for(points);

    // Straight: every point on the chord between its ends; the line whose key point lies on it.
    const Vec3 a = points.front();
    const Vec3 chord = points.back() - a;
    const double length = norm(chord);
    // A closed loop ends where it began, so its chord is about zero long and it goes on to the
    // circle test. The length check must come first, as along_line needs a direction to normalise.
    if (length > tolerance && along_line(points, a, chord, tolerance)) {
        const Vec3 u = chord * (1.0 / length);
        const Vec3 middle = a + 0.5 * chord;
        for (const MateEntityGeometry& e : offered) {
            if (e.kind != MateEntityKind::Axis || !e.axis || !e.signature.starts_with("line:")) continue;
            // Position of the entity's key point along the edge, measured from its start: on an
            // edge of length 10, 5 is the middle and 12 is rejected. This separates collinear
            // edges that share one endless line.
            const double at = dot(e.axis->origin - a, u);
            if (at >= -tolerance && at <= length + tolerance &&
                along_line(points, e.axis->origin, e.axis->direction, tolerance))
                out.push_back(e);
        }
        // Collinear edges share a line: the one keyed nearest this edge's middle first.
        std::stable_sort(out.begin(), out.end(), [&](const MateEntityGeometry& x, const MateEntityGeometry& y) {
            return norm(x.axis->origin - middle) < norm(y.axis->origin - middle);
        });
        return out;
    }

    // Circular: every point in the plane of a circle-plane entity and equally far from its centre.
    for (const MateEntityGeometry& e : offered) {
        if (e.kind != MateEntityKind::Plane || !e.plane || !e.signature.starts_with("circle-plane:")) continue;
        const Vec3 n = normalized(e.plane->normal);
        double low = INFINITY;
        double high = -INFINITY;
        bool in_plane = true;
        for (const Vec3& p : points) {
            // The plane's origin serves as the circle's centre, so the points must lie in the
            // plane and also keep one distance from that origin. Arcs pass as well as full
            // circles, since closure is not required.
            in_plane = in_plane && std::abs(dot(p - e.plane->origin, n)) <= tolerance;
            low = std::min(low, norm(p - e.plane->origin));
            high = std::max(high, norm(p - e.plane->origin));
        }
        if (!in_plane || !(high - low <= 2 * tolerance) || low <= tolerance) continue;
        out.push_back(e);
        // The circle's own axis lets the axis kinds take the edge too.
        for (const MateEntityGeometry& axis : offered) {
            if (axis.kind != MateEntityKind::Axis || !axis.axis || !axis.signature.starts_with("axis:")) continue;
            // Parallel in either sense is enough, and the circle's centre must lie on the axis.
            // Only the first such axis is added, and the first matching circle ends the search.
            if (norm(cross(normalized(axis.axis->direction), n)) <= 1e-6 &&
                along_line(std::span<const Vec3>(&e.plane->origin, 1), axis.axis->origin, axis.axis->direction,
                           tolerance)) {
                out.push_back(axis);
                break;
            }
        }
        return out;
    }
    return out;
}

// The result runs parallel to offered_points(offered), so entry i belongs to point i. Points that
// are no corner hold their place as NaN, which must be tested with isnan because it never compares
// equal.
std::vector<Vec3f> mesh_corner_points(const BodyMesh& mesh, const Transform& to_offered,
                                      std::span<const MateEntityGeometry> offered) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const Transform to_mesh = invert_transform(to_offered);
    // The two ends of every sharp edge, one list per edge.
    std::vector<std::pair<Vec3, Vec3>> ends;
    std::vector<Vec3> all;
    for (const EdgePolyline& e : mesh.edges) {
        if (e.edge_class != EdgeClass::Sharp || e.points.empty()) continue;
        ends.emplace_back(to_vec3(e.points.front()), to_vec3(e.points.back()));
        all.push_back(ends.back().first);
        all.push_back(ends.back().second);
    }
    const double tolerance = tolerance_for(all);
    std::vector<Vec3f> out;
    for (const MateEntityGeometry* point : offered_points(offered)) {
        const Vec3 p = transform_point(to_mesh, *point->point);
        // Edges are counted, not ends, so a closed edge that starts and stops at the point counts
        // once and does not make a corner alone.
        const auto ending = std::count_if(ends.begin(), ends.end(), [&](const std::pair<Vec3, Vec3>& edge) {
            return norm(edge.first - p) <= tolerance || norm(edge.second - p) <= tolerance;
        });
        out.push_back(ending >= 2 ? Vec3f{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])}
                                  : Vec3f{nan, nan, nan});
    }
    return out;
}

// The pointers refer into the caller's storage and hold only while that storage lives unchanged.
// The check on e.point is what lets mesh_corner_points dereference it.
std::vector<const MateEntityGeometry*> offered_points(std::span<const MateEntityGeometry> offered) {
    std::vector<const MateEntityGeometry*> points;
    for (const MateEntityGeometry& e : offered)
        if (e.kind == MateEntityKind::Point && e.point && e.signature.starts_with("point:")) points.push_back(&e);
    return points;
}

}  // namespace cad
