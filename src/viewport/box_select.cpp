/*
 * Finds what a rectangle dragged on the screen selects. Triangles, points and edge polylines of
 * the pickable instances are projected to screen coordinates and gathered into footprints, one
 * list per kind of element; each footprint is then tested against the rectangle. A drag to the
 * right selects what lies wholly inside, a drag to the left also what the rectangle touches.
 * Bodies are gathered only when the filter is All, from the same triangles and edges that feed the
 * faces and edges.
 */
#include "viewport/box_select.h"

#include <algorithm>
#include <optional>

namespace cad {

namespace {

struct Projected {
    ScreenPoint p;
    double depth;
};

// Maps a world point to screen coordinates with y growing downwards. On an 800 by 600 view,
// normalized (0.5, 0.5) lands at (600, 150).
struct Projector {
    Matrix4 view_proj;
    double width, height;

    std::optional<Projected> operator()(const Vec3& world) const {
        auto c = transform_homogeneous(view_proj, {world[0], world[1], world[2], 1});
        // Written as a negated comparison so that a NaN is refused too; a point at or behind the
        // eye has no usable place on the screen.
        if (!(c[3] > 1e-9)) return std::nullopt;
        double nx = c[0] / c[3], ny = c[1] / c[3], nz = c[2] / c[3];
        return Projected{{(nx + 1) / 2 * width, (1 - ny) / 2 * height}, nz};
    }
};

Vec3 widen(const Vec3f& p) { return {p[0], p[1], p[2]}; }

// Looks the footprint up by key and id, so that the pieces of one element are judged together. The
// returned reference holds only until the list grows again.
ScreenFootprint& find_or_add(std::vector<ScreenFootprint>& list, const InstanceKey& key, std::uint32_t id) {
    for (ScreenFootprint& f : list) {
        if (f.id == id && f.key == key) return f;
    }
    ScreenFootprint& f = list.emplace_back();
    f.key = key;
    f.id = id;
    return f;
}

// Twice the signed area of the triangle o, a, b; the sign tells on which side of the line oa the
// point b lies.
double cross2(const ScreenPoint& o, const ScreenPoint& a, const ScreenPoint& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// p lies on the segment ab: collinear within 1e-9 and inside its bounding box widened by 1e-9.
bool on_segment(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& p) {
    if (std::abs(cross2(a, b, p)) > 1e-9) return false;
    return p[0] >= std::min(a[0], b[0]) - 1e-9 && p[0] <= std::max(a[0], b[0]) + 1e-9 &&
           p[1] >= std::min(a[1], b[1]) - 1e-9 && p[1] <= std::max(a[1], b[1]) + 1e-9;
}

bool segments_meet(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, const ScreenPoint& d) {
    // Touching ends are settled first, because the strict signs below count zero as not positive
    // and would miss a segment that ends on the other from its negative side.
    if (on_segment(a, b, c) || on_segment(a, b, d) || on_segment(c, d, a) || on_segment(c, d, b)) return true;
    // A proper crossing: each segment has exactly one end strictly on the positive side of the other.
    bool c_pos = cross2(a, b, c) > 0, d_pos = cross2(a, b, d) > 0;
    // For (0,0)-(4,0) against (2,-1)-(2,1) the four values are -4, 4, 4 and -4: both pairs differ,
    // so they cross.
    bool a_pos = cross2(c, d, a) > 0, b_pos = cross2(c, d, b) > 0;
    return c_pos != d_pos && a_pos != b_pos;
}

// Accepts either winding, since a face seen from behind projects with its corners reversed. The
// tolerance counts the border as inside.
bool triangle_contains(const std::array<ScreenPoint, 3>& t, const ScreenPoint& p) {
    double e0 = cross2(t[0], t[1], p), e1 = cross2(t[1], t[2], p), e2 = cross2(t[2], t[0], p);
    return (e0 >= -1e-9 && e1 >= -1e-9 && e2 >= -1e-9) || (e0 <= 1e-9 && e1 <= 1e-9 && e2 <= 1e-9);
}

void add_hits(std::vector<PickHit>& hits, const std::vector<ScreenFootprint>& list, PickElement element,
              const std::array<double, 4>& rect, bool window) {
    for (const ScreenFootprint& f : list) {
        if (!footprint_in_rect(f, rect[0], rect[1], rect[2], rect[3], window)) continue;
        PickHit h;
        h.key = f.key;
        h.t = f.depth;
        // A body hit carries index 0; the others carry the id of their face, vertex or edge.
        h.index = element == PickElement::Body ? 0 : f.id;
        h.element = element;
        hits.push_back(h);
    }
}

}  // namespace

// Expects xmin <= xmax and ymin <= ymax. The crossing tests run from cheap to costly: a point
// inside, an edge meeting a side, a corner covered by a triangle.
bool footprint_in_rect(const ScreenFootprint& f, double xmin, double ymin, double xmax, double ymax, bool window) {
    // A body's footprint is made before anything is projected and may stay empty; without this,
    // the window test would accept it, as all_of is true for no points.
    if (f.points.empty()) return false;
    auto inside = [&](const ScreenPoint& p) { return xmin <= p[0] && p[0] <= xmax && ymin <= p[1] && p[1] <= ymax; };
    if (window) return std::all_of(f.points.begin(), f.points.end(), inside);
    if (std::any_of(f.points.begin(), f.points.end(), inside)) return true;
    const ScreenPoint corners[4] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}};
    for (const auto& s : f.segments) {
        for (int i = 0; i < 4; ++i) {
            if (segments_meet(s[0], s[1], corners[i], corners[(i + 1) % 4])) return true;
        }
    }
    // Catches a rectangle lying wholly within a triangle, where no point is inside and no edge is
    // met: the corner (10,10) in the triangle (0,0), (100,0), (0,100).
    for (const auto& t : f.triangles) {
        for (const auto& c : corners) {
            if (triangle_contains(t, c)) return true;
        }
    }
    return false;
}

std::vector<PickHit> box_select(std::span<const SceneInstance> instances, const Camera& camera, double x0, double y0,
                                double x1, double y1, double width, double height, PickFilter mode) {
    const std::array<double, 4> rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    // Only the horizontal direction decides, and no horizontal movement counts as a window. A drag
    // from (300,200) to (100,50) gives the rectangle 100, 50, 300, 200 and a crossing selection.
    const bool window = x1 >= x0;
    const Projector project{camera_matrices(camera, width / std::max(height, 1.0)), width, height};

    std::vector<ScreenFootprint> faces, vertices, bodies, edges;
    for (const SceneInstance& inst : instances) {
        if (inst.pickable == 0 || !inst.mesh) continue;
        const BodyMesh& mesh = *inst.mesh;
        const bool all = mode == PickFilter::All;
        // The pointer stays valid through this pass because the list of bodies grows nowhere else.
        // Instances with equal keys share one footprint.
        ScreenFootprint* body = all ? &find_or_add(bodies, inst.key, 0) : nullptr;

        if (all || mode == PickFilter::Faces) {
            const std::size_t count = mesh.positions.size();
            for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
                std::array<std::optional<Projected>, 3> c;
                bool ok = true;
                for (int k = 0; k < 3 && ok; ++k) {
                    std::uint32_t i = mesh.indices[3 * t + static_cast<std::size_t>(k)];
                    // An index past the positions drops the whole triangle, as does a corner that
                    // cannot be projected.
                    if (i >= count) {
                        ok = false;
                        break;
                    }
                    c[static_cast<std::size_t>(k)] = project(transform_point(inst.placement, widen(mesh.positions[i])));
                    ok = c[static_cast<std::size_t>(k)].has_value();
                }
                if (!ok) continue;
                const ScreenPoint a = c[0]->p, b = c[1]->p, d = c[2]->p;
                const double depth = (c[0]->depth + c[1]->depth + c[2]->depth) / 3;
                std::uint32_t face_id = t < mesh.face_ids.size() ? mesh.face_ids[t] : 0;
                auto feed = [&](ScreenFootprint& f) {
                    f.points.insert(f.points.end(), {a, b, d});
                    f.segments.push_back({a, b});
                    f.segments.push_back({b, d});
                    f.segments.push_back({d, a});
                    f.triangles.push_back({a, b, d});
                    f.depth += depth;
                };
                // A face that names nothing (a section's cap) belongs to the body's footprint only.
                if (names_element(inst, face_id)) feed(find_or_add(faces, inst.key, face_id));
                if (body) feed(*body);
            }
        }
        // Each point gets its own footprint without a lookup, since its index is already unique
        // within the instance. That index refers to whichever list is used here, the vertex points
        // or, when these are absent or empty, the mesh positions.
        if (all || mode == PickFilter::Vertices) {
            const std::vector<Vec3f>& points =
                inst.vertex_points && !inst.vertex_points->empty() ? *inst.vertex_points : mesh.positions;
            for (std::size_t i = 0; i < points.size(); ++i) {
                auto p = project(transform_point(inst.placement, widen(points[i])));
                if (!p) continue;
                ScreenFootprint& f = vertices.emplace_back();
                f.key = inst.key;
                f.id = static_cast<std::uint32_t>(i);
                f.points.push_back(p->p);
                f.depth = p->depth;
            }
        }
        if (all || mode == PickFilter::Edges) {
            for (const EdgePolyline& line : mesh.edges) {
                std::vector<ScreenPoint> kept;
                double depth = 0;
                for (const Vec3f& q : line.points) {
                    auto p = project(transform_point(inst.placement, widen(q)));
                    if (!p) continue;
                    kept.push_back(p->p);
                    depth += p->depth;
                }
                if (kept.empty()) continue;
                auto feed = [&](ScreenFootprint& f) {
                    f.points.insert(f.points.end(), kept.begin(), kept.end());
                    // Starts at the second point, so a polyline with a single kept point adds no
                    // segment and is judged by that point alone.
                    for (std::size_t k = 1; k < kept.size(); ++k) f.segments.push_back({kept[k - 1], kept[k]});
                    f.depth += depth;
                };
                if (names_element(inst, line.edge_id)) feed(find_or_add(edges, inst.key, line.edge_id));
                if (body) feed(*body);
            }
        }
    }

    // Hits come out grouped by kind, and within a kind in the order the elements were first met;
    // they are not sorted by depth.
    std::vector<PickHit> hits;
    add_hits(hits, faces, PickElement::Face, rect, window);
    add_hits(hits, vertices, PickElement::Vertex, rect, window);
    add_hits(hits, bodies, PickElement::Body, rect, window);
    add_hits(hits, edges, PickElement::Edge, rect, window);
    return hits;
}

}  // namespace cad
