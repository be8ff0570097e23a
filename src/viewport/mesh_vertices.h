#pragma once
// The vertex records the viewport shader reads, and their construction from body meshes,
// polylines, the floor grid and annotation segments. Pure CPU code; the GPU side only uploads.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "cad_core/mat4.h"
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
// left out.
struct FaceVertices {
    std::vector<FaceVertex> vertices;
    std::vector<std::uint32_t> indices;
};
FaceVertices build_indexed_face_vertices(const BodyMesh& mesh);

// Six vertices per segment of every sharp polyline of at least two points.
std::vector<EdgeVertex> build_edge_vertices(const BodyMesh& mesh);

// One level of detail of a mesh's edge quads: a run of the index list, and the farthest (in mesh
// units) that any point of its polylines lies from the polylines as meshed.
struct EdgeLevel {
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
    float tolerance = 0;
};

// The same quads for an indexed draw: each segment's four distinct corners (A-, A+, B-, B+) and
// six indices drawing the soup's two triangles (A-, A+, B-), (B-, A+, B+) in its order, so that a
// corner two triangles share is shaded once and both draws make the same pixels. Those are level
// 0; coarser levels follow in the same lists, each a subset of the polylines' points (the ends
// always kept) that leaves out at least a quarter of the segments of the level before, at
// tolerances doubling from one level to the next. A far view of a finely meshed curve draws one
// of those: its segments, each a pixel or less long there, cost the rasteriser as much per
// triangle as a long one would. The sphere holds every point of every sharp polyline.
struct EdgeVertices {
    std::vector<EdgeVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<EdgeLevel> levels;  // empty when there are no segments
    std::array<float, 3> center{0, 0, 0};
    float radius = 0;
};
EdgeVertices build_indexed_edge_vertices(const BodyMesh& mesh);

// How far, in screen pixels, a level's polylines may stray from the meshed ones: too little for a
// sample of the multisampled view to tell.
inline constexpr float kEdgeDetailPixels = 0.125f;

// The coarsest level whose tolerance keeps within kEdgeDetailPixels everywhere in the mesh's
// sphere, for an instance at `placement` seen through the frame's eye-relative `view_proj`
// (column-major, applied to world minus `camera_target`) in a view of `viewport_size` pixels;
// 0 when the eye is in or near the sphere or the view is degenerate.
std::size_t edge_level_for(std::span<const EdgeLevel> levels, const std::array<float, 3>& center, float radius,
                           const Matrix4& placement, const float (&view_proj)[16], const float (&camera_target)[3],
                           const float (&viewport_size)[2]);

// Appends the quads of one polyline; it is closed when it has at least three points and its first
// and last points are equal (exact comparison).
void append_polyline_vertices(std::span<const Vec3f> points, std::uint32_t edge_id, std::vector<EdgeVertex>& out);

// The 400 x 400 floor grid of spacing 20 in z = 0, then the origin triad: 90 vertices.
std::vector<LineVertex> grid_vertices();

// Two vertices per annotation segment, in order.
std::vector<LineVertex> collect_line_vertices(std::span<const AnnotationSegment> segments);

}  // namespace cad
