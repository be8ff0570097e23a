/*
 * Reads planar faces of a solid as ordered straight-edged loops and derives wall thickness,
 * frames, corner angles and 2D outlines from them. Face ids enter through panel_face, which runs
 * analyse_face on first use and stores the panel or defect in the PanelFaceCache. wall_behind
 * builds on those stored panels: it filters opposed faces, projects them into one plane_frame,
 * compares overlap areas and stores its answer in the same cache. The remaining functions keep no
 * state. The edge directions and corner angles rely on the counter-clockwise winding that
 * analyse_face establishes.
 */
#include "sheet_metal/convert_sheet_panels.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "cad_core/fatal.h"
#include "document/profile_transforms.h"
#include "geometry/polygon.h"

namespace cad {
namespace {

// The cosine is about 1 - x²/2 short of opposed, so 1e-9 allows normals to deviate from exactly
// opposite by about 4.5e-5 radians.
constexpr double kOpposedCos = -0.999999999;
// Keeps faces lying in the panel's own plane, at distance zero, from counting as a wall behind it.
constexpr double kBehindMin = 1e-6;
constexpr double kNearerBy = 1e-6;

bool finite3(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

Vec3 unit(const Vec3& v) { return normalized(v); }

// A zero vector comes back unchanged instead of being divided by zero, so a repeated point yields
// a zero direction.
Vec2 unit2(const Vec2& v) {
    const double n = norm(v);
    return n > 0 ? v * (1.0 / n) : v;
}

// The face analysis: the first rule that fails decides.
std::variant<PanelFace, PanelFaceDefect> analyse_face(const TopologyDescription& topology, std::uint32_t f) {
    // Must come first, since the id indexes the face list on the next line.
    if (f >= topology.faces.size()) return PanelFaceDefect::Missing;
    const FaceInfo& face = topology.faces[f];
    if (face.surface != SurfaceKind::Plane) return PanelFaceDefect::Curved;
    // Compares the squared length, so normals shorter than 1e-9 are refused before the division in
    // unit.
    if (!finite3(face.normal) || dot(face.normal, face.normal) < 1e-18) return PanelFaceDefect::NotSimpleLoop;
    const Vec3 normal = unit(face.normal);

    // (edge, other vertex) under each vertex, in edge order. A face has few edges, so a sorted
    // map keyed by vertex keeps the smallest vertex at the front without a second pass.
    std::map<std::uint32_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>> incident;
    std::vector<std::uint32_t> seen;
    seen.reserve(face.edges.size());
    for (const std::uint32_t e : face.edges) {
        // An edge listed twice would add two entries at both of its ends and distort the count of
        // edges per vertex tested below.
        if (std::find(seen.begin(), seen.end(), e) != seen.end()) return PanelFaceDefect::NotSimpleLoop;
        seen.push_back(e);
        if (e >= topology.edges.size()) return PanelFaceDefect::NotSimpleLoop;
        const EdgeInfo& edge = topology.edges[e];
        if (edge.curve != CurveKind::Line) return PanelFaceDefect::CurvedEdge;
        if (edge.vertices.size() != 2 || edge.vertices[0] == edge.vertices[1]) return PanelFaceDefect::NotSimpleLoop;
        incident[edge.vertices[0]].emplace_back(e, edge.vertices[1]);
        incident[edge.vertices[1]].emplace_back(e, edge.vertices[0]);
    }
    // Two vertices can each have two edges when a pair of edges joins them, but straight edges
    // between two points enclose nothing.
    if (incident.size() < 3) return PanelFaceDefect::NotSimpleLoop;
    bool all_two = true;
    bool any_odd = false;
    for (const auto& [vertex, edges] : incident) {
        if (edges.size() != 2) all_two = false;
        if (edges.size() % 2 != 0) any_odd = true;
    }
    // In one simple loop each vertex has exactly two edges. An odd count means an open or
    // branching boundary. Even counts with a four among them fit loops touching at a vertex, which
    // is reported as a hole.
    if (!all_two) return any_odd ? PanelFaceDefect::NotSimpleLoop : PanelFaceDefect::Hole;

    PanelFace panel;
    panel.normal = normal;
    // Starting at the smallest vertex id, along its first listed edge, makes the outline's
    // starting point repeatable for the same topology.
    const std::uint32_t start = incident.begin()->first;
    std::uint32_t at = start;
    std::uint32_t arrived_by = 0;
    bool first_step = true;
    const std::size_t n_vertices = incident.size();
    for (;;) {
        // Vertex ids come from the edges and have not been range-checked until here, so this must
        // precede the lookup of the point.
        if (at >= topology.vertices.size()) return PanelFaceDefect::NotSimpleLoop;
        const auto& edges = incident.at(at);
        // Leaves by the edge not arrived on. The comparison uses edge ids rather than neighbouring
        // vertices, so the walk cannot turn back along the same edge.
        const auto& next = first_step ? edges.front() : (edges[0].first != arrived_by ? edges[0] : edges[1]);
        panel.outline.push_back(topology.vertices[at]);
        panel.outline_edges.push_back(next.first);
        first_step = false;
        arrived_by = next.first;
        at = next.second;
        if (at == start) {
            // Returning early means other vertices belong to another loop. A square face with a
            // square hole has 8 vertices, but the walk closes after 4.
            if (panel.outline.size() < n_vertices) return PanelFaceDefect::Hole;
            break;
        }
        if (panel.outline.size() > n_vertices) return PanelFaceDefect::NotSimpleLoop;
    }

    double largest = 0;
    for (const Vec3& p : panel.outline) {
        if (!finite3(p)) return PanelFaceDefect::NotSimpleLoop;
        largest = std::max(largest, norm(p));
    }
    // The flatness tolerance grows with distance from the world origin, as rounding does: with the
    // farthest point at 999 mm it is 1000 x 1e-6 = 0.001 mm.
    const double scale = 1 + largest;
    const Vec3 p0 = panel.outline.front();
    for (const Vec3& p : panel.outline) {
        if (std::abs(dot(p - p0, normal)) > scale * 1e-6) return PanelFaceDefect::NotSimpleLoop;
    }
    const std::size_t n = panel.outline.size();
    double area = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // Sums twice the signed area as a fan of triangles from p0. It is positive when the loop
        // runs counter-clockwise about the normal, and concave outlines work because surplus
        // triangles cancel.
        area += dot(normal, cross(panel.outline[k] - p0, panel.outline[(k + 1) % n] - p0));
    }
    // Written as a negated comparison so that a NaN area is refused too.
    if (!(std::abs(area) >= 1e-12)) return PanelFaceDefect::NotSimpleLoop;
    if (area < 0) {
        std::vector<Vec3> points(n);
        std::vector<std::uint32_t> edges(n);
        for (std::size_t k = 0; k < n; ++k) {
            points[k] = panel.outline[n - 1 - k];
            // Reversing the points shifts the edges by one. With n = 4, new points 0 and 1 are old
            // points 3 and 2, and the edge between them is old edge (8 - 2 - 0) % 4 = 2, as
            // outline_edges requires.
            edges[k] = panel.outline_edges[(2 * n - 2 - k) % n];
        }
        panel.outline = std::move(points);
        panel.outline_edges = std::move(edges);
    }
    return panel;
}

struct Bounds {
    Vec2 lo{0, 0};
    Vec2 hi{0, 0};
};

// The ring must not be empty, because its first point seeds both corners.
Bounds bounds_of(const PolygonRing& ring) {
    Bounds b{ring.front(), ring.front()};
    for (const Vec2& p : ring) {
        b.lo = {std::min(b.lo[0], p[0]), std::min(b.lo[1], p[1])};
        b.hi = {std::max(b.hi[0], p[0]), std::max(b.hi[1], p[1])};
    }
    return b;
}

// Signed area, positive for a counter-clockwise ring; an empty ring gives 0.
double shoelace(const PolygonRing& ring) {
    double sum = 0;
    for (std::size_t k = 0; k < ring.size(); ++k) sum += cross(ring[k], ring[(k + 1) % ring.size()]);
    return 0.5 * sum;
}

}  // namespace

std::string_view panel_face_defect_text(PanelFaceDefect defect) {
    switch (defect) {
        case PanelFaceDefect::Missing: return "no longer exists";
        case PanelFaceDefect::Curved: return "is curved; sheet-metal panels must be planar faces";
        case PanelFaceDefect::CurvedEdge:
            return "has a curved edge; version 1 converts faces bounded by straight edges";
        case PanelFaceDefect::Hole: return "has a hole; version 1 converts faces without holes";
        case PanelFaceDefect::NotSimpleLoop: return "has a boundary that is not one simple loop";
    }
    return "has a boundary that is not one simple loop";
}

std::expected<std::reference_wrapper<const PanelFace>, PanelFaceDefect> panel_face(PanelFaceCache& cache,
                                                                                   std::uint32_t face) {
    auto it = cache.faces_.find(face);
    // Later insertions into the unordered_map do not move stored elements, so references handed
    // out earlier stay valid. wall_behind depends on this when it holds panel pointers while
    // analysing more faces.
    if (it == cache.faces_.end()) it = cache.faces_.emplace(face, analyse_face(*cache.topology_, face)).first;
    if (const auto* defect = std::get_if<PanelFaceDefect>(&it->second)) return std::unexpected(*defect);
    return std::cref(std::get<PanelFace>(it->second));
}

std::expected<PanelFace, std::string> owned_panel_face(PanelFaceCache& cache, std::uint32_t face) {
    auto panel = panel_face(cache, face);
    if (!panel) {
        // Messages count faces from 1. Widening before adding keeps the largest 32-bit id from
        // wrapping round to face 0.
        return std::unexpected("face " + std::to_string(static_cast<std::uint64_t>(face) + 1) + " " +
                               std::string(panel_face_defect_text(panel.error())));
    }
    return panel->get();
}

std::optional<WallBehind> wall_behind(PanelFaceCache& cache, std::uint32_t face) {
    if (const auto memo = cache.walls_.find(face); memo != cache.walls_.end()) return memo->second;
    // Every exit below goes through this, so a search that finds nothing is also stored and not
    // repeated.
    auto remember = [&](std::optional<WallBehind> result) {
        cache.walls_.emplace(face, result);
        return result;
    };
    auto own = panel_face(cache, face);
    if (!own) return remember(std::nullopt);
    const PanelFace& panel = own->get();
    const Vec3 p0 = panel.outline[0];
    const PlaneFrame frame = plane_frame(panel.normal, p0, panel.outline[1] - p0);
    const PolygonRing own_ring = project_to_plane_frame(panel.outline, frame);
    // The absolute value matters for the opposed panels measured the same way later: seen from
    // this face's side their loops run clockwise and their signed area is negative.
    const double own_area = std::abs(shoelace(own_ring));
    const Bounds own_box = bounds_of(own_ring);
    const PolygonSet own_set{polygon_from_ring(own_ring)};

    // The opposed panels behind the face, found by the cheap tests alone: the kernel's own normal
    // first, then the panel's normal and the distance of its plane. Only these are ever
    // projected and intersected.
    struct Candidate {
        std::uint32_t face;
        double distance;
        const PanelFace* panel;
        std::optional<bool> overlaps;
    };
    std::vector<Candidate> candidates;
    const auto count = static_cast<std::uint32_t>(cache.topology_->faces.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i == face) continue;
        const FaceInfo& info = cache.topology_->faces[i];
        if (info.surface != SurfaceKind::Plane) continue;
        // Comparing the raw normal first spares most faces a full analysis. An unusable normal
        // falls through to panel_face, which reports it as a defect.
        if (finite3(info.normal) && dot(info.normal, info.normal) >= 1e-18 &&
            dot(unit(info.normal), panel.normal) > kOpposedCos) {
            continue;
        }
        auto other = panel_face(cache, i);
        if (!other) continue;
        const PanelFace& candidate = other->get();
        if (dot(candidate.normal, panel.normal) > kOpposedCos) continue;
        // Positive behind the face: with normal (0, 0, 1), p0 at z = 2 and the other face at z =
        // 0, d = -(0 - 2) = 2. Faces in front come out negative and are dropped.
        const double d = -dot(candidate.outline[0] - p0, panel.normal);
        if (!(d > kBehindMin)) continue;
        candidates.push_back(Candidate{i, d, &candidate, std::nullopt});
    }

    auto overlaps = [&](Candidate& c) {
        if (c.overlaps) return *c.overlaps;
        // Recorded before the work starts, so each early return below leaves a remembered "no" and
        // the intersection is attempted at most once per candidate.
        c.overlaps = false;
        const PolygonRing ring = project_to_plane_frame(c.panel->outline, frame);
        const double area = std::abs(shoelace(ring));
        // The overlap must exceed a millionth of the smaller panel. For areas of 5000 and 200 mm²
        // that is 0.0002 mm², enough to ignore panels that merely touch along an edge in
        // projection.
        const double threshold = std::max(std::min(own_area, area), 1e-12) * 1e-6;
        // The overlap is at most the overlap of the two bounding boxes.
        const Bounds box = bounds_of(ring);
        const double box_w = std::min(box.hi[0], own_box.hi[0]) - std::max(box.lo[0], own_box.lo[0]);
        const double box_h = std::min(box.hi[1], own_box.hi[1]) - std::max(box.lo[1], own_box.lo[1]);
        if (box_w <= 0 || box_h <= 0 || box_w * box_h <= threshold) return false;
        auto overlap = polygon_intersection(own_set, PolygonSet{polygon_from_ring(ring)});
        if (!overlap) return false;
        auto overlap_area = polygon_set_area(*overlap);
        c.overlaps = overlap_area && *overlap_area > threshold;
        return *c.overlaps;
    };

    // The rule: in id order, an overlapping face replaces the one held when it is nearer by more
    // than 1e-6. Its answer is the nearest overlapping face whenever no other overlapping face
    // lies within 1e-6 behind that one, which needs only the nearest few intersected: look
    // nearest first, and walk the rule itself only when such a near tie exists.
    std::vector<std::size_t> by_distance(candidates.size());
    // Positions are sorted instead of the candidates themselves, because the tie walk at the end
    // needs the candidates still in id order.
    for (std::size_t k = 0; k < by_distance.size(); ++k) by_distance[k] = k;
    std::stable_sort(by_distance.begin(), by_distance.end(),
                     [&](std::size_t a, std::size_t b) { return candidates[a].distance < candidates[b].distance; });
    std::size_t nearest = 0;
    while (nearest < by_distance.size() && !overlaps(candidates[by_distance[nearest]])) ++nearest;
    if (nearest == by_distance.size()) return remember(std::nullopt);
    const Candidate& best = candidates[by_distance[nearest]];
    bool tie = false;
    for (std::size_t k = nearest + 1; k < by_distance.size(); ++k) {
        Candidate& c = candidates[by_distance[k]];
        // Distances ascend from here, so the first one outside the window ends the search for
        // ties.
        if (!(c.distance <= best.distance + kNearerBy)) break;
        if (overlaps(c)) tie = true;
    }
    if (!tie) return remember(WallBehind{best.face, best.distance});

    std::optional<WallBehind> held;
    for (Candidate& c : candidates) {
        // Takes faces in id order. If face 3 lies at 2.0000005 and face 7 at 2.0, face 7 would
        // have to be below 1.9999995 to replace it, so face 3 stays. Testing distance first also
        // avoids needless intersections.
        if (held && !(c.distance < held->distance_mm - kNearerBy)) continue;
        if (overlaps(c)) held = WallBehind{c.face, c.distance};
    }
    return remember(held);
}

std::optional<WallBehind> find_wall_behind(const TopologyDescription& topology, std::uint32_t face) {
    PanelFaceCache cache(topology);
    return wall_behind(cache, face);
}

PlaneFrame plane_frame(const Vec3& normal, const Vec3& origin, const Vec3& x_hint) {
    const Vec3 n = unit(normal);
    Vec3 h = x_hint - n * dot(x_hint, n);
    if (dot(h, h) < 1e-18) {
        // The chosen axis can never be near-parallel to n: X is used only while |n.x| < 0.9, and
        // otherwise |n.y| is at most about 0.44, so the projection below keeps a usable length.
        const Vec3 w = std::abs(n[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        h = w - n * dot(w, n);
    }
    const Vec3 x = unit(h);
    // The frame is right-handed about n, so a loop counter-clockwise about the normal stays
    // counter-clockwise in frame coordinates.
    return PlaneFrame{origin, x, cross(n, x)};
}

PlaneFrame fixed_face_frame(const Vec3& normal, const Vec3& point) {
    const Vec3 n = unit(normal);
    const Vec3 hint = std::abs(n[0]) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    // dot(point, n) is the same for every point of the plane. With normal (0, 0, 1), the points
    // (5, 7, 3) and (0, 1, 3) both give the origin (0, 0, 3).
    return plane_frame(n, n * dot(point, n), hint);
}

Vec2 frame_coordinates(const PlaneFrame& frame, const Vec3& p) {
    const Vec3 d = p - frame.origin;
    return {dot(frame.x_axis, d), dot(frame.y_axis, d)};
}

namespace {

// An outline index past the end is a fault of the caller, not of the face.
void check_outline_index(const PanelFace& panel, std::size_t k, std::string_view operation) {
    if (k >= panel.outline.size()) {
        fatal(std::string(operation) + " given outline index " + std::to_string(k) + " of " +
              std::to_string(panel.outline.size()));
    }
}

}  // namespace

Vec3 edge_inward_direction(const PanelFace& panel, std::size_t k) {
    check_outline_index(panel, k, "edge_inward_direction");
    const std::size_t n = panel.outline.size();
    // The normal crossed with the edge direction points to the left of travel, which is the inside
    // of a counter-clockwise loop, at concave corners too. With normal +z and an edge along +x the
    // result is +y.
    return unit(cross(panel.normal, unit(panel.outline[(k + 1) % n] - panel.outline[k])));
}

double outline_corner_angle(const PanelFace& panel, std::size_t k) {
    check_outline_index(panel, k, "outline_corner_angle");
    const std::size_t n = panel.outline.size();
    const Vec3 a = unit(panel.outline[(k + 1) % n] - panel.outline[k]);
    const Vec3 b = unit(panel.outline[(k + n - 1) % n] - panel.outline[k]);
    // Turns from the outgoing edge to the reversed incoming edge, a sweep that passes through the
    // material. A square's corner gives 90 degrees, while a notch's inner corner gives -90, which
    // the next line lifts to 270.
    double theta = std::atan2(dot(panel.normal, cross(a, b)), dot(a, b));
    if (theta < 0) theta += 2 * std::numbers::pi;
    return theta * 57.29577951308232;
}

std::expected<std::vector<Vec2>, std::string> check_bend_setback(const std::vector<Vec2>& loop,
                                                                 const std::vector<double>& setbacks) {
    const std::size_t n = loop.size();
    if (setbacks.size() != n) {
        fatal("check_bend_setback given " + std::to_string(setbacks.size()) + " setbacks for " + std::to_string(n) +
              " edges");
    }
    if (n == 0) return std::vector<Vec2>{};
    std::vector<Vec2> q(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t prev = (k + n - 1) % n;
        const Vec2 f = unit2(loop[k] - loop[prev]);
        const Vec2 h = unit2(loop[(k + 1) % n] - loop[k]);
        const double c = f[0] * h[1] - f[1] * h[0];
        const Vec2 left{-h[1], h[0]};
        const double d_in = setbacks[prev];
        const double d_out = setbacks[k];
        // Nearly parallel edges have no usable intersection and would divide by almost zero below.
        // Their moved lines coincide only when both setbacks agree, so a difference is refused.
        if (std::abs(c) < 1e-9) {
            if (std::abs(d_in - d_out) > 1e-6)
                return std::unexpected(std::string("a bend ends where its edge continues straight on"));
            q[k] = loop[k] + left * d_out;
        } else {
            // Intersects the two moved edge lines by sliding along the outgoing one until the
            // distance to the incoming one is d_in. For a corner at (0, 0) with f = (0, -1), h =
            // (1, 0), d_in = 2 and d_out = 3, c is 1 and the point is (0, 3) + (2, 0) = (2, 3).
            q[k] = loop[k] + left * d_out + h * ((d_in - dot(f, h) * d_out) / c);
        }
    }
    for (std::size_t k = 1; k <= n; ++k) {
        const Vec2 moved = q[k % n] - q[k - 1];
        const Vec2 original = loop[k % n] - loop[k - 1];
        // Length alone is not enough: setbacks of 6 from both sides of a 10 mm width leave an edge
        // from 6 to 4, which is 2 mm long but reversed, so its dot product is negative.
        if (!(norm(moved) > 1e-6) || !(dot(moved, original) > 0)) {
            return std::unexpected(std::string("a bend's setback leaves no flat material"));
        }
    }
    return q;
}

bool is_simple_outline(const std::vector<Vec2>& loop) {
    const std::size_t n = loop.size();
    if (n < 3) return false;
    for (const Vec2& p : loop) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
    }
    // Refuses clockwise loops as well as those with practically no area.
    if (!(shoelace(loop) > 1e-12)) return false;
    auto crosses = [](const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& e) {
        // Two edges cross when each has its ends strictly on opposite sides of the other. An end
        // just touching the other edge gives a product of zero and does not count.
        return cross(b - a, c - a) * cross(b - a, e - a) < -1e-18 && cross(e - c, a - c) * cross(e - c, b - c) < -1e-18;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& a = loop[i];
        const Vec2& b = loop[(i + 1) % n];
        for (std::size_t j = i + 1; j < n; ++j) {
            const Vec2& c = loop[j];
            const Vec2& e = loop[(j + 1) % n];
            // Edges that share an end point (neighbours, or a repeated vertex) are not tested.
            if (a == c || a == e || b == c || b == e) continue;
            if (crosses(a, b, c, e)) return false;
        }
    }
    return true;
}

std::vector<Vec2> corner_relief_outline(const Vec2& corner, const Vec2& a, const Vec2& b, double length_a,
                                        double length_b, bool rounded) {
    const Vec2 along_a = corner + a * length_a;
    const Vec2 along_b = corner + b * length_b;
    const Vec2 far = corner + a * length_a + b * length_b;
    // The arc below is valid only for perpendicular directions, so other corners keep the sharp
    // far point even when rounding is asked for.
    if (!rounded || !(std::abs(dot(a, b)) < 1e-6)) return {along_a, far, along_b};
    const double r = std::min(length_a, length_b);
    // The arc's centre, set back by r from the far corner along both sides. With a = (1, 0), b =
    // (0, 1) and lengths 4 and 2, r is 2, the centre is (2, 0) and the arc runs from (4, 0) to (2,
    // 2).
    const Vec2 m = far - a * r - b * r;
    const double phi_a = std::atan2(a[1], a[0]);
    // The loops below bring the sweep into (-pi, pi], so the arc takes the short way. Directions
    // at 135 and -135 degrees differ by -270, which becomes +90.
    double s = std::atan2(b[1], b[0]) - phi_a;
    while (s <= -std::numbers::pi) s += 2 * std::numbers::pi;
    while (s > std::numbers::pi) s -= 2 * std::numbers::pi;
    std::vector<Vec2> out{along_a};
    // Both ends are included, so eight steps of 11.25 degrees give nine points.
    for (int j = 0; j <= 8; ++j) {
        const double phi = phi_a + j * s / 8;
        out.push_back(m + Vec2{std::cos(phi), std::sin(phi)} * r);
    }
    out.push_back(along_b);
    return out;
}

}  // namespace cad
