/*
 * Reads faces and edges out of a body mesh by id, widening its float points to double, and maps or
 * scales plane points. Broken or short mesh data is skipped rather than read out of bounds.
 */
#include "support/mesh_pieces.h"

#include <algorithm>
#include <cmath>

namespace cad::test {

namespace {

Vec3 widen(const Vec3f& p) { return {p[0], p[1], p[2]}; }

}  // namespace

std::optional<FaceTriangles> face_triangles(const BodyMesh& mesh, std::uint32_t face) {
    FaceTriangles out{face, {}};
    // The shorter list sets the limit: 10 indices with 4 face ids give 3 triangles, and the
    // leftover index is ignored.
    const std::size_t triangles = std::min(mesh.indices.size() / 3, mesh.face_ids.size());
    for (std::size_t t = 0; t < triangles; ++t) {
        if (mesh.face_ids[t] != face) continue;
        std::array<Vec3, 3> corners;
        bool whole = true;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = mesh.indices[3 * t + k];
            // One corner index past the positions drops the whole triangle, while the face's other
            // triangles are still collected.
            if (i >= mesh.positions.size()) {
                whole = false;
                break;
            }
            corners[k] = widen(mesh.positions[i]);
        }
        if (whole) out.triangles.push_back(corners);
    }
    if (out.triangles.empty()) return std::nullopt;
    return out;
}

std::optional<EdgePoints> edge_polyline(const BodyMesh& mesh, std::uint32_t edge) {
    for (const EdgePolyline& line : mesh.edges) {
        // A polyline with fewer than two points does not end the search, so a later one of the
        // same edge can still be found.
        if (line.edge_id != edge || line.points.size() < 2) continue;
        EdgePoints out{edge, {}};
        out.points.reserve(line.points.size());
        for (const Vec3f& p : line.points) out.points.push_back(widen(p));
        return out;
    }
    return std::nullopt;
}

std::vector<Vec3> plane_points_to_world(std::span<const Vec2> points, const Vec3& origin, const Vec3& u,
                                        const Vec3& v) {
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const Vec2& p : points) out.push_back(origin + p[0] * u + p[1] * v);
    return out;
}

std::vector<std::vector<Vec2>> scale_polylines(std::vector<std::vector<Vec2>> polylines, double factor) {
    // The finite test is needed because NaN would pass both comparisons that follow it.
    if (!std::isfinite(factor) || factor <= 0 || std::abs(factor - 1.0) < 1e-12) return polylines;
    for (std::vector<Vec2>& line : polylines)
        for (Vec2& p : line) p = p * factor;
    return polylines;
}

}  // namespace cad::test
