/*
 * Finds the round holes and bosses of solid bodies from their faces and edges. Each cylindrical
 * face yields an axis, two ends and a radius from its circular edges, and faces on the same axis
 * with the same radius are folded into one candidate. Candidates whose start is not a nearly whole
 * circle are then dropped, and the rest are marked as through or not by looking at the faces that
 * meet their ends. One tolerance per body, scaled to its coordinates, governs the distance tests.
 */
#include "drawing/model_cylinders.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "cad_core/vec_checks.h"
#include "drawing/view_vectors.h"

namespace cad {

namespace {

// Multiplied by the largest absolute coordinate, but at least by 1: a body reaching 200 units from
// the origin is compared within 0.0002.
constexpr double kRelativeTolerance = 1e-6;
// A vertex tells the side of the material only when the face normal there is nearly radial.
constexpr double kRadialNormal = 0.9;
// Cosine of the largest angle between two axes still taken as parallel, about 0.000045 radians.
constexpr double kCoaxial = 0.999999999;
// Tessellation and small notches may shave the end circle a little; a slot cuts much more.
constexpr double kWholeCircle = 0.98;

double tolerance(const TopologyDescription& topology) {
    double extent = 1;
    for (const Vec3& v : topology.vertices) extent = std::max({extent, std::abs(v[0]), std::abs(v[1]), std::abs(v[2])});
    return extent * kRelativeTolerance;
}

// Null for an index outside the edge list, so callers skip a dangling reference instead of reading
// past the end.
const EdgeInfo* edge_at(const TopologyDescription& topology, std::uint32_t index) {
    return index < topology.edges.size() ? &topology.edges[index] : nullptr;
}

bool contains(std::span<const std::uint32_t> list, std::uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Tells whether a neighbouring face closes the cylinder at `point`. A cone always does, as at a
// drill tip. A plane does only if every edge is a circle of the cylinder's own radius centred
// there, as on a flat hole floor; the outer face a hole opens into has other edges and does not
// count.
bool is_cap(const TopologyDescription& topology, const CylinderCandidate& cylinder, std::uint32_t face_index,
            const Vec3& point, double g) {
    if (contains(cylinder.faces, face_index) || face_index >= topology.faces.size()) return false;
    const FaceInfo& face = topology.faces[face_index];
    if (face.surface == SurfaceKind::Cone) return true;
    if (face.surface != SurfaceKind::Plane) return false;
    return std::all_of(face.edges.begin(), face.edges.end(), [&](std::uint32_t e) {
        const EdgeInfo* edge = edge_at(topology, e);
        return edge && edge->circle && distance(edge->circle->center, point) <= g &&
               std::abs(edge->circle->radius - cylinder.radius) <= g;
    });
}

// The material side of a cylindrical face: its outward normal points towards the axis on a hole.
bool faces_axis(const TopologyDescription& topology, const FaceInfo& face, const Vec3& a, const Vec3& axis) {
    for (std::uint32_t e : face.edges) {
        const EdgeInfo* edge = edge_at(topology, e);
        if (!edge) continue;
        for (std::uint32_t v : edge->vertices) {
            if (v >= topology.vertices.size()) continue;
            const Vec3 d = topology.vertices[v] - a;
            // The radial direction at the vertex: the part along the axis is removed before it is
            // compared with the face's single stored normal.
            const Vec3 q = unit_or_zero(d - axis * dot(d, axis));
            const double c = dot(q, face.normal);
            if (std::abs(c) > kRadialNormal) return c < 0;
        }
    }
    // With no vertex lined up with the normal the side stays unknown, and the face counts as a
    // boss.
    return false;
}

// Folds one cylindrical face into the body's candidates or starts a new one.
void add_cylindrical_face(const TopologyDescription& topology, std::uint32_t face_index, BodyId body, double g,
                          std::vector<CylinderCandidate>& candidates) {
    const FaceInfo& face = topology.faces[face_index];
    std::vector<CircleInfo> circles;
    for (std::uint32_t e : face.edges) {
        const EdgeInfo* edge = edge_at(topology, e);
        if (!edge || !edge->circle) continue;
        if (!finite3(edge->circle->center) || !std::isfinite(edge->circle->radius)) continue;
        circles.push_back(*edge->circle);
    }
    // Arcs of one end circle share a centre, so duplicates within the tolerance are dropped. Fewer
    // than two distinct centres give no axis, and the face is skipped.
    std::vector<Vec3> centres;
    for (const CircleInfo& c : circles)
        if (std::none_of(centres.begin(), centres.end(), [&](const Vec3& k) { return distance(k, c.center) <= g; }))
            centres.push_back(c.center);
    if (centres.size() < 2) return;

    // The two centres farthest apart become the ends. With centres at 0, 4 and 10 along the axis,
    // the face spans 0 to 10.
    Vec3 a = centres[0];
    Vec3 b = centres[1];
    double length = -1;
    for (std::size_t i = 0; i < centres.size(); ++i)
        for (std::size_t j = i + 1; j < centres.size(); ++j)
            if (const double d = distance(centres[i], centres[j]); d > length) {
                length = d;
                a = centres[i];
                b = centres[j];
            }
    if (!(length > g)) return;
    double radius = 0;
    for (const CircleInfo& c : circles) radius = std::max(radius, c.radius);
    if (!(radius > g)) return;
    const Vec3 axis = (b - a) * (1.0 / length);
    const bool hole = faces_axis(topology, face, a, axis);

    // Joins the face to the first candidate with equal radius, parallel axis in either direction,
    // and start point on the same line. Gaps along the axis are not tested, so equal coaxial holes
    // in two opposite walls become one candidate.
    for (CylinderCandidate& c : candidates) {
        if (std::abs(c.radius - radius) > g) continue;
        const Vec3 p = unit_or_zero(c.end - c.start);
        if (std::abs(dot(p, axis)) < kCoaxial) continue;
        const Vec3 off = a - c.start;
        if (norm(off - p * dot(off, p)) > g) continue;
        // Positions of the new ends along the candidate's axis, where the candidate itself covers
        // 0 to r. A candidate of length 10 and a face from 10 to 25 give the union 0 to 25.
        const double u = dot(a - c.start, p);
        const double w = dot(b - c.start, p);
        const double r = norm(c.end - c.start);
        // Both ends are measured from the old start, so it must be kept before c.start is
        // overwritten.
        const Vec3 old_start = c.start;
        c.start = old_start + p * std::min({u, 0.0, w});
        c.end = old_start + p * std::max({r, u, w});
        // One face recognised as a hole is enough for the whole candidate.
        c.is_hole = c.is_hole || hole;
        c.faces.push_back(face_index);
        return;
    }
    candidates.push_back({{face_index}, body, a, b, radius, hole});
}

}  // namespace

std::vector<std::uint32_t> circle_edges_at(const TopologyDescription& topology, std::span<const std::uint32_t> faces,
                                           const Vec3& point, double dist) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t f : faces) {
        if (f >= topology.faces.size()) continue;
        for (std::uint32_t e : topology.faces[f].edges) {
            const EdgeInfo* edge = edge_at(topology, e);
            if (!edge || !edge->circle || distance(edge->circle->center, point) > dist) continue;
            // Faces split along the cylinder share their end edges; listing each once keeps
            // circle_length_at from counting an arc twice.
            if (!contains(out, e)) out.push_back(e);
        }
    }
    return out;
}

double circle_length_at(const TopologyDescription& topology, std::span<const std::uint32_t> faces, const Vec3& point,
                        double dist) {
    double total = 0;
    // The indices were checked by circle_edges_at, so they can be used directly. A circle split
    // into two half arcs adds up to the full circumference.
    for (std::uint32_t e : circle_edges_at(topology, faces, point, dist)) total += topology.edges[e].length;
    return total;
}

bool axis_end_capped(const TopologyDescription& topology, const CylinderCandidate& cylinder, const Vec3& point,
                     double dist) {
    for (std::uint32_t e : circle_edges_at(topology, cylinder.faces, point, dist))
        for (std::uint32_t f : topology.edges[e].faces)
            if (is_cap(topology, cylinder, f, point, dist)) return true;
    return false;
}

std::vector<ModelCylinder> find_model_cylinders(std::span<const std::pair<BodyId, TopologyDescription>> bodies) {
    std::vector<ModelCylinder> out;
    for (const auto& [body, topology] : bodies) {
        const double g = tolerance(topology);
        std::vector<CylinderCandidate> candidates;
        for (std::uint32_t f = 0; f < topology.faces.size(); ++f)
            if (topology.faces[f].surface == SurfaceKind::Cylinder)
                add_cylindrical_face(topology, f, body, g, candidates);
        // Only the start circle is measured, not the end. At radius 5 its arcs must add up to
        // about 30.79 of the full 31.42.
        for (const CylinderCandidate& c : candidates) {
            // An end cut open by a slot or a cross hole is not a hole's outline to mark.
            if (circle_length_at(topology, c.faces, c.start, g) < c.radius * 2 * std::numbers::pi * kWholeCircle)
                continue;
            // Through means that neither end is closed, so a blind hole is recognised whichever
            // way its axis happens to run.
            const bool through = !axis_end_capped(topology, c, c.end, g) && !axis_end_capped(topology, c, c.start, g);
            out.push_back({c.body, c.start, c.end, c.radius, c.is_hole, through});
        }
    }
    return out;
}

}  // namespace cad
