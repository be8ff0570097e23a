#include "viewport/mesh_vertices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace cad {

namespace {

void put(float (&dst)[3], const Vec3f& v) {
    dst[0] = v[0];
    dst[1] = v[1];
    dst[2] = v[2];
}

EdgeVertex edge_vertex(const Vec3f& pos, const Vec3f& prev, float side, const Vec3f& next, float corner,
                       std::uint32_t id) {
    EdgeVertex v{};
    put(v.position, pos);
    v.edge_id = id;
    put(v.prev, prev);
    v.side = side;
    put(v.next, next);
    v.corner = corner;
    return v;
}

LineVertex line_vertex(const Vec3f& p, const Vec3f& c, float grid) {
    LineVertex v{};
    put(v.position, p);
    put(v.color, c);
    v.grid = grid;
    return v;
}

}  // namespace

FaceVertices build_indexed_face_vertices(const BodyMesh& mesh) {
    FaceVertices out;
    const std::size_t triangles = mesh.indices.size() / 3;
    const std::size_t count = mesh.positions.size();
    out.indices.reserve(3 * triangles);
    out.vertices.reserve(count);
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // The vertex made for a position with the face it first met; a position shared by faces
    // (rare: the kernel meshes each face on its own) gets one more vertex per further face.
    std::vector<std::uint32_t> first(count, kNone);
    std::unordered_map<std::uint64_t, std::uint32_t> further;
    const auto vertex = [&](std::uint32_t v, std::uint32_t face) {
        FaceVertex fv{};
        put(fv.position, mesh.positions[v]);
        put(fv.normal, v < mesh.normals.size() ? mesh.normals[v] : Vec3f{0, 0, 1});
        fv.face_id = face;
        out.vertices.push_back(fv);
        return static_cast<std::uint32_t>(out.vertices.size() - 1);
    };
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t* idx = &mesh.indices[3 * t];
        if (idx[0] >= count || idx[1] >= count || idx[2] >= count) continue;
        const std::uint32_t face = t < mesh.face_ids.size() ? mesh.face_ids[t] : 0;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = idx[k];
            std::uint32_t& made = first[v];
            if (made == kNone) {
                made = vertex(v, face);
                out.indices.push_back(made);
            } else if (out.vertices[made].face_id == face) {
                out.indices.push_back(made);
            } else {
                auto [it, added] = further.try_emplace((std::uint64_t{v} << 32) | face, 0);
                if (added) it->second = vertex(v, face);
                out.indices.push_back(it->second);
            }
        }
    }
    return out;
}

void append_polyline_vertices(std::span<const Vec3f> p, std::uint32_t id, std::vector<EdgeVertex>& out) {
    const std::size_t n = p.size();
    if (n < 2) return;
    // Exact comparison: a NaN coordinate makes the polyline open.
    const bool closed = n >= 3 && p[0][0] == p[n - 1][0] && p[0][1] == p[n - 1][1] && p[0][2] == p[n - 1][2];
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const Vec3f& a = p[k];
        const Vec3f& b = p[k + 1];
        const Vec3f& prev = k > 0 ? p[k - 1] : (closed ? p[n - 2] : a);
        const Vec3f& next = k + 2 < n ? p[k + 2] : (closed ? p[1] : b);
        out.push_back(edge_vertex(a, prev, -1, b, 0, id));
        out.push_back(edge_vertex(a, prev, +1, b, 0, id));
        out.push_back(edge_vertex(b, a, -1, next, 1, id));
        out.push_back(edge_vertex(b, a, -1, next, 1, id));
        out.push_back(edge_vertex(a, prev, +1, b, 0, id));
        out.push_back(edge_vertex(b, a, +1, next, 1, id));
    }
}

std::vector<EdgeVertex> build_edge_vertices(const BodyMesh& mesh) {
    std::vector<EdgeVertex> out;
    for (const EdgePolyline& line : mesh.edges) {
        if (line.edge_class != EdgeClass::Sharp) continue;
        append_polyline_vertices(line.points, line.edge_id, out);
    }
    return out;
}

namespace {

// Appends a soup's quads to the indexed lists, four corners and six indices each.
void append_indexed_quads(const std::vector<EdgeVertex>& soup, EdgeVertices& out) {
    out.vertices.reserve(out.vertices.size() + soup.size() / 6 * 4);
    out.indices.reserve(out.indices.size() + soup.size());
    for (std::size_t q = 0; q + 6 <= soup.size(); q += 6) {
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), {soup[q], soup[q + 1], soup[q + 2], soup[q + 5]});
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
}

// The distance from p to the segment a-b; a NaN reads as infinitely far, so that its point is kept.
float segment_distance(const Vec3f& p, const Vec3f& a, const Vec3f& b) {
    double ab[3], ap[3], len2 = 0, along = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        ab[i] = double{b[i]} - a[i];
        ap[i] = double{p[i]} - a[i];
        len2 += ab[i] * ab[i];
        along += ap[i] * ab[i];
    }
    const double t = len2 > 0 ? std::clamp(along / len2, 0.0, 1.0) : 0.0;
    double d2 = 0;
    for (std::size_t i = 0; i < 3; ++i) d2 += (ap[i] - t * ab[i]) * (ap[i] - t * ab[i]);
    const double d = std::sqrt(d2);
    return std::isnan(d) ? std::numeric_limits<float>::infinity() : static_cast<float>(d);
}

// Per point, the tolerance below which the Douglas-Peucker simplification of the polyline keeps it:
// the split of every run is its point farthest from the run's chord, whatever the tolerance, so a
// point is kept exactly while its own distance and those of the splits above it exceed the
// tolerance. The ends are always kept. Every point a simplification leaves out lies within the
// tolerance of the chord that replaces it.
std::vector<float> keep_tolerances(std::span<const Vec3f> p) {
    constexpr float kAlways = std::numeric_limits<float>::infinity();
    std::vector<float> keep(p.size(), 0.0f);
    if (p.empty()) return keep;
    keep.front() = keep.back() = kAlways;
    struct Run {
        std::size_t first, last;
        float cap;
    };
    std::vector<Run> runs{{0, p.size() - 1, kAlways}};
    while (!runs.empty()) {
        const Run r = runs.back();
        runs.pop_back();
        if (r.last - r.first < 2) continue;
        std::size_t split = r.first + 1;
        float farthest = -1;
        for (std::size_t k = r.first + 1; k < r.last; ++k) {
            const float d = segment_distance(p[k], p[r.first], p[r.last]);
            if (d > farthest) farthest = d, split = k;
        }
        keep[split] = std::min(farthest, r.cap);
        runs.push_back({r.first, split, keep[split]});
        runs.push_back({split, r.last, keep[split]});
    }
    return keep;
}

}  // namespace

EdgeVertices build_indexed_edge_vertices(const BodyMesh& mesh) {
    EdgeVertices out;
    std::vector<const EdgePolyline*> lines;
    for (const EdgePolyline& line : mesh.edges) {
        if (line.edge_class == EdgeClass::Sharp && line.points.size() >= 2) lines.push_back(&line);
    }
    append_indexed_quads(build_edge_vertices(mesh), out);
    if (out.indices.empty()) return out;
    out.levels.push_back({0, static_cast<std::uint32_t>(out.indices.size()), 0.0f});

    std::array<float, 3> lo{}, hi{};
    lo.fill(std::numeric_limits<float>::infinity());
    hi.fill(-std::numeric_limits<float>::infinity());
    for (const EdgePolyline* line : lines) {
        for (const Vec3f& q : line->points) {
            for (std::size_t i = 0; i < 3; ++i) lo[i] = std::min(lo[i], q[i]), hi[i] = std::max(hi[i], q[i]);
        }
    }
    for (std::size_t i = 0; i < 3; ++i) out.center[i] = (lo[i] + hi[i]) / 2;
    double radius = 0;
    for (const EdgePolyline* line : lines) {
        for (const Vec3f& q : line->points) {
            double d2 = 0;
            for (std::size_t i = 0; i < 3; ++i) d2 += (double{q[i]} - out.center[i]) * (double{q[i]} - out.center[i]);
            radius = std::max(radius, std::sqrt(d2));
        }
    }
    // Rounded up, so that the sphere holds every point in float too.
    out.radius = static_cast<float>(radius * (1 + 1e-6));
    if (!std::isfinite(out.radius) || out.radius <= 0) return out;

    std::vector<std::vector<float>> keep;
    keep.reserve(lines.size());
    for (const EdgePolyline* line : lines) keep.push_back(keep_tolerances(line->points));
    const auto segments_at = [&](float tolerance) {
        std::size_t segments = 0;
        for (const std::vector<float>& k : keep)
            segments += static_cast<std::size_t>(std::ranges::count_if(k, [&](float t) { return t > tolerance; })) - 1;
        return segments;
    };
    std::size_t last = out.indices.size() / 6;
    std::vector<Vec3f> kept;
    std::vector<EdgeVertex> soup;
    // From far below any meshing's deflection up to the whole sphere: a level that leaves too few
    // segments out is not worth its memory, and one polyline of one segment each ends the list.
    for (float tolerance = out.radius / 65536; tolerance <= 2 * out.radius && last > lines.size(); tolerance *= 2) {
        const std::size_t segments = segments_at(tolerance);
        if (4 * segments > 3 * last) continue;
        soup.clear();
        for (std::size_t l = 0; l < lines.size(); ++l) {
            kept.clear();
            for (std::size_t k = 0; k < keep[l].size(); ++k) {
                if (keep[l][k] > tolerance) kept.push_back(lines[l]->points[k]);
            }
            append_polyline_vertices(kept, lines[l]->edge_id, soup);
        }
        const auto first = static_cast<std::uint32_t>(out.indices.size());
        append_indexed_quads(soup, out);
        out.levels.push_back({first, static_cast<std::uint32_t>(out.indices.size()) - first, tolerance});
        last = segments;
    }
    return out;
}

std::size_t edge_level_for(std::span<const EdgeLevel> levels, const std::array<float, 3>& center, float radius,
                           const Matrix4& placement, const float (&view_proj)[16], const float (&camera_target)[3],
                           const float (&viewport_size)[2]) {
    if (levels.size() < 2) return 0;
    const auto row = [&](int r) {
        return std::array<double, 4>{view_proj[r], view_proj[4 + r], view_proj[8 + r], view_proj[12 + r]};
    };
    const auto length3 = [](const auto& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    const std::array<double, 4> x = row(0), y = row(1), w = row(3);
    double stretch = 0;  // the placement's largest scaling of a length
    for (std::size_t c = 0; c < 3; ++c) {
        stretch = std::max(stretch, length3(std::array<double, 3>{placement.m[4 * c], placement.m[4 * c + 1],
                                                                  placement.m[4 * c + 2]}));
    }
    const Vec3 at = transform_point(placement, {center[0], center[1], center[2]});
    const Vec3 rel{at[0] - camera_target[0], at[1] - camera_target[1], at[2] - camera_target[2]};
    // The nearest depth in the sphere; perspective divides by it, an orthographic view's w is 1.
    const double nearest = w[0] * rel[0] + w[1] * rel[1] + w[2] * rel[2] + w[3] - double{radius} * stretch * length3(w);
    // Pixels a unit of length moves a point at that depth by, at most, anywhere in the view: the
    // divide adds the w row's share for a point off the centre.
    const double pixels_per_unit =
        std::max(viewport_size[0] * (length3(x) + length3(w)), viewport_size[1] * (length3(y) + length3(w))) / 2 /
        nearest * stretch;
    if (!(nearest > 0) || !(pixels_per_unit > 0) || !std::isfinite(pixels_per_unit)) return 0;
    const double allowed = kEdgeDetailPixels / pixels_per_unit;
    std::size_t level = 0;
    while (level + 1 < levels.size() && levels[level + 1].tolerance <= allowed) ++level;
    return level;
}

std::vector<LineVertex> grid_vertices() {
    std::vector<LineVertex> out;
    out.reserve(kGridVertexCount);
    const Vec3f grey{0.216f, 0.216f, 0.216f};
    for (int i = -10; i <= 10; ++i) {
        float x = 20.0f * static_cast<float>(i);
        out.push_back(line_vertex({x, -200, 0}, grey, 1));
        out.push_back(line_vertex({x, 200, 0}, grey, 1));
        out.push_back(line_vertex({-200, x, 0}, grey, 1));
        out.push_back(line_vertex({200, x, 0}, grey, 1));
    }
    const Vec3f red{0.863f, 0.314f, 0.314f}, green{0.353f, 0.784f, 0.353f}, blue{0.353f, 0.471f, 0.941f};
    out.push_back(line_vertex({0, 0, 0}, red, 0));
    out.push_back(line_vertex({30, 0, 0}, red, 0));
    out.push_back(line_vertex({0, 0, 0}, green, 0));
    out.push_back(line_vertex({0, 30, 0}, green, 0));
    out.push_back(line_vertex({0, 0, 0}, blue, 0));
    out.push_back(line_vertex({0, 0, 30}, blue, 0));
    return out;
}

PlaneVertices collect_plane_vertices(std::span<const ScenePlane> planes) {
    PlaneVertices out;
    out.vertices.reserve(14 * planes.size());
    const auto vertex = [](const Vec3f& p, const std::array<float, 4>& c) {
        PlaneVertex v{};
        for (int i = 0; i < 3; ++i) v.position[i] = p[static_cast<std::size_t>(i)];
        for (int i = 0; i < 4; ++i) v.color[i] = c[static_cast<std::size_t>(i)];
        return v;
    };
    for (const ScenePlane& plane : planes) {
        for (const std::size_t i : {0, 1, 2, 0, 2, 3}) out.vertices.push_back(vertex(plane.corners[i], plane.fill));
    }
    out.fill_count = static_cast<std::uint32_t>(out.vertices.size());
    for (const ScenePlane& plane : planes) {
        for (std::size_t i = 0; i < 4; ++i) {
            out.vertices.push_back(vertex(plane.corners[i], plane.outline));
            out.vertices.push_back(vertex(plane.corners[(i + 1) % 4], plane.outline));
        }
    }
    return out;
}

std::vector<LineVertex> collect_line_vertices(std::span<const AnnotationSegment> segments) {
    std::vector<LineVertex> out;
    out.reserve(2 * segments.size());
    for (const AnnotationSegment& s : segments) {
        out.push_back(line_vertex(s.start, s.color, 0));
        out.push_back(line_vertex(s.end, s.color, 0));
    }
    return out;
}

}  // namespace cad
