#pragma once
// Pieces of a body mesh and of plane-frame polylines that the viewport tests read: the triangles
// of one face, the polyline of one edge, plane points as world points and polylines scaled.
// Pure functions.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/kernel.h"

namespace cad::test {

struct FaceTriangles {
    std::uint32_t face = 0;
    std::vector<std::array<Vec3, 3>> triangles;
};
// Every whole triangle of the face, in mesh order; none when the face has no triangle.
std::optional<FaceTriangles> face_triangles(const BodyMesh& mesh, std::uint32_t face);

struct EdgePoints {
    std::uint32_t edge = 0;
    std::vector<Vec3> points;
};
// The first polyline of the edge with more than one point; none when there is none.
std::optional<EdgePoints> edge_polyline(const BodyMesh& mesh, std::uint32_t edge);

// Points (x, y) of a plane frame as world points: origin + x u + y v.
std::vector<Vec3> plane_points_to_world(std::span<const Vec2> points, const Vec3& origin, const Vec3& u, const Vec3& v);

// Every point of every polyline times the factor; a factor that is not finite and positive counts
// as 1, and so does one within 1e-12 of it (the lines come back unchanged).
std::vector<std::vector<Vec2>> scale_polylines(std::vector<std::vector<Vec2>> polylines, double factor);

}  // namespace cad::test
