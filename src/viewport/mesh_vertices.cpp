#include "viewport/mesh_vertices.h"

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

std::vector<FaceVertex> build_face_vertices(const BodyMesh& mesh) {
    const FaceVertices indexed = build_indexed_face_vertices(mesh);
    std::vector<FaceVertex> out;
    out.reserve(indexed.indices.size());
    for (std::uint32_t i : indexed.indices) out.push_back(indexed.vertices[i]);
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

EdgeVertices build_indexed_edge_vertices(const BodyMesh& mesh) {
    const std::vector<EdgeVertex> soup = build_edge_vertices(mesh);
    EdgeVertices out;
    out.vertices.reserve(soup.size() / 6 * 4);
    out.indices.reserve(soup.size());
    for (std::size_t q = 0; q + 6 <= soup.size(); q += 6) {
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), {soup[q], soup[q + 1], soup[q + 2], soup[q + 5]});
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
    return out;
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
