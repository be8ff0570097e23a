#pragma once
// The vertex records the viewport shader reads, and their construction from body meshes,
// polylines, the floor grid and annotation segments. Pure CPU code; the GPU side only uploads.

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/kernel_values.h"
#include "viewport/scene.h"
#include "viewport/scene_plane.h"

namespace cad {

struct FaceVertex {
    float position[3];
    float normal[3];
    std::uint32_t face_id;
};
static_assert(sizeof(FaceVertex) == 28);

// One corner of a screen-space quad of a polyline segment: its own point with the polyline's
// previous and next points (equal to the point at an open end), the side of the centre line and
// which end of the segment it sits at.
struct EdgeVertex {
    float position[3];
    std::uint32_t edge_id;
    float prev[3];
    float side;
    float next[3];
    float corner;
};
static_assert(sizeof(EdgeVertex) == 48);

struct LineVertex {
    float position[3];
    float color[3];
    float grid;  // 1 on a floor-grid line (drawn in the theme's grid colour), 0 otherwise
};
static_assert(sizeof(LineVertex) == 28);

inline constexpr std::uint32_t kGridVertexCount = 90;

struct PlaneVertex {
    float position[3];
    float color[4];  // straight alpha
};
static_assert(sizeof(PlaneVertex) == 28);

// The planes' fills as triangles (six vertices a plane, first) and their outlines as line
// segments (eight vertices a plane, after every fill).
struct PlaneVertices {
    std::vector<PlaneVertex> vertices;
    std::uint32_t fill_count = 0;
};
PlaneVertices collect_plane_vertices(std::span<const ScenePlane> planes);

// The face vertices of a mesh for an indexed draw: one vertex per position and face it is used
// with, in order of first use, and three indices per whole triangle in the mesh's order. A missing
// normal is (0, 0, 1) and a missing face id 0; triangles with an index beyond the positions are
// left out. Every corner reads the record the triangle soup below gives it, so both draw the same.
struct FaceVertices {
    std::vector<FaceVertex> vertices;
    std::vector<std::uint32_t> indices;
};
FaceVertices build_indexed_face_vertices(const BodyMesh& mesh);

// The same triangles as a soup, three vertices per whole triangle.
std::vector<FaceVertex> build_face_vertices(const BodyMesh& mesh);

// Six vertices per segment of every sharp polyline of at least two points.
std::vector<EdgeVertex> build_edge_vertices(const BodyMesh& mesh);

// The same quads for an indexed draw: each segment's four distinct corners (A-, A+, B-, B+) and
// six indices drawing the soup's two triangles (A-, A+, B-), (B-, A+, B+) in its order, so that a
// corner two triangles share is shaded once and both draws make the same pixels.
struct EdgeVertices {
    std::vector<EdgeVertex> vertices;
    std::vector<std::uint32_t> indices;
};
EdgeVertices build_indexed_edge_vertices(const BodyMesh& mesh);

// Appends the quads of one polyline; it is closed when it has at least three points and its first
// and last points are equal (exact comparison).
void append_polyline_vertices(std::span<const Vec3f> points, std::uint32_t edge_id, std::vector<EdgeVertex>& out);

// The 400 x 400 floor grid of spacing 20 in z = 0, then the origin triad: 90 vertices.
std::vector<LineVertex> grid_vertices();

// Two vertices per annotation segment, in order.
std::vector<LineVertex> collect_line_vertices(std::span<const AnnotationSegment> segments);

}  // namespace cad
