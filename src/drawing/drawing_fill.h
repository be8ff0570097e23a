#pragma once
// Shaded face fills of a drawing view: from the kernel's topology and mesh of each body, the
// viewer-facing outline of every face as 3D loops (face candidates), projected into the view's
// frame, given a tone and put in painter's order (farthest first), so that painting the fills in
// list order shows the nearer faces on top. Overlapping fills are never clipped against each
// other: the order alone hides what is covered.
//
// Called by the drawing defaults' shaded isometric view (through `iso_view_frame`) and by anything
// else that shades one view (`shade_view`). Plain values in, plain values out; the kernel
// is reached only by `shade_view` and `iso_view_frame`, on the caller's thread. Lengths are model
// millimetres; fills are in the frame coordinates of the view's hidden-line projection, not on
// the sheet (the face-shading layer places them there).

#include <array>
#include <cmath>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cad_core/vec.h"
#include "drawing/drawing_ir.h"
#include "geometry/kernel.h"

namespace cad {

struct StandardViewSet;

// ---- face candidates ----

// What kind of face a candidate came from: a plane, a drilled-hole wall (a cylinder or cone bounded
// by a full circle, its normals turned towards its axis), or any other curved face.
enum class FaceHint : std::uint8_t { Planar = 0, Hole = 1, Curved = 2 };

using Triangle3 = std::array<Vec3, 3>;
using IndexTriangle = std::array<std::uint32_t, 3>;

// The part of one model face that can face the viewer.
struct FaceCandidate {
    std::vector<std::vector<Vec3>> loops;  // implicitly closed
    std::vector<Triangle3> triangles;      // the facing triangles; none for a planar face
    Vec3 normal{0, 0, 0};                  // unit
    FaceHint hint = FaceHint::Planar;
    friend bool operator==(const FaceCandidate&, const FaceCandidate&) = default;
};

// The box [min, max] of the hidden-line edges: only points with both coordinates finite count, an
// edge with fewer than two such points is ignored; nothing when no edge is left.
std::optional<std::array<Vec2, 2>> hlr_edge_bounds(std::span<const HlrPolyline> edges);

// The candidates of one body's faces in face order; empty when the frame has no orthonormal basis.
// Planar faces are not tested for facing here (the projection drops those turned away); a curved
// face keeps only the triangles whose vertex normals turn towards the viewer.
std::vector<FaceCandidate> face_candidates(const TopologyDescription& topology, const BodyMesh& mesh,
                                           const HlrView& frame);

// The boundary loops of a set of mesh triangles, with vertices welded on a 0.0001 mm grid so that
// duplicated seam vertices close up; nothing when a vertex index is outside the mesh or no loop
// closes.
std::optional<std::vector<std::vector<Vec3>>> face_outline_loops(std::span<const IndexTriangle> triangles,
                                                                 const BodyMesh& mesh);

// The closed boundary walks of a triangle set: the directed edges used by one triangle only,
// chained (successors taken last-in first-out, so loops touching at a vertex come apart); loops of
// fewer than 3 vertices and walks that cannot close are dropped. In the order they closed.
std::vector<std::vector<std::uint32_t>> boundary_loops(std::span<const IndexTriangle> triangles);

// ---- projection, tones and painter's order ----

// The unit axes of a view frame with its origin: frame coordinates of P are ((P - origin)·x_axis,
// (P - origin)·y_axis), its depth (P - origin)·direction (larger is farther from the viewer).
struct ShadingBasis {
    Vec3 origin{0, 0, 0};
    Vec3 x_axis{1, 0, 0};
    Vec3 y_axis{0, 1, 0};
    Vec3 direction{0, 0, -1};
    friend bool operator==(const ShadingBasis&, const ShadingBasis&) = default;
};

std::optional<ShadingBasis> view_basis(const HlrView& frame);

// One projected triangle of a curved face with the depth of each vertex.
struct DepthTriangle {
    std::array<Vec2, 3> points;
    std::array<double, 3> depths;
    friend bool operator==(const DepthTriangle&, const DepthTriangle&) = default;
};

// A face candidate as the view sees it.
struct ProjectedFace {
    // Where depths at a point come from: a curved face's projected triangles, or a point on a
    // planar face's plane.
    std::variant<std::vector<DepthTriangle>, Vec3> depth_source;
    Vec3 normal{0, 0, 0};                  // zero when the candidate's normal cannot be normalised
    std::vector<std::vector<Vec2>> loops;  // loops of more than 2 points only
    std::uint64_t face = 0;                // the candidate's ordinal in its shading run
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    double depth = 0;  // the key of the painter's order
    ShadingBasis basis;
    FaceTone tone = FaceTone::Top;
};

// The projection of one candidate: nothing for a planar face turned away from the viewer or seen
// edge-on (n·d >= -1e-6), or when no loop of three points is left.
std::optional<ProjectedFace> project_face_candidate(const ShadingBasis& basis, std::uint64_t ordinal,
                                                    const FaceCandidate& candidate);

// The tone of a face by where its normal points in the view, and the normal's up component n·ey.
// Seen nearly head-on (in-plane part below 0.25) or pointing up: Top; pointing left: Side; else End.
std::pair<FaceTone, double> face_tone_for_normal(const ShadingBasis& basis, const Vec3& normal);

// The shoelace area of an implicitly closed ring and its area centroid; an area below 1e-12 reads
// 0 with the mean of the points as centroid ((0, 0) for no points).
struct RingAreaCentroid {
    double area = 0;
    Vec2 centroid{0, 0};
    friend bool operator==(const RingAreaCentroid&, const RingAreaCentroid&) = default;
};
RingAreaCentroid ring_area_centroid(std::span<const Vec2> points);

using Segment2d = std::array<Vec2, 2>;

// What the painter's order asks of a face many times over, made once per face: its loop boxes (a
// loop whose box misses a region has no vertex in it), its closed edges with their boxes, and the
// edges sorted into horizontal bands, so that the even-odd ray through a point meets only the
// edges of its band. It points at its face, which must outlive it.
struct FaceIndex {
    struct Box {
        Vec2 min{INFINITY, INFINITY};
        Vec2 max{-INFINITY, -INFINITY};
        void add(const Vec2& p) {
            min = {std::fmin(min[0], p[0]), std::fmin(min[1], p[1])};
            max = {std::fmax(max[0], p[0]), std::fmax(max[1], p[1])};
        }
        // Touching counts.
        bool meets(const Box& o) const {
            return max[0] >= o.min[0] && o.max[0] >= min[0] && max[1] >= o.min[1] && o.max[1] >= min[1];
        }
        bool contains(const Vec2& p) const {
            return p[0] >= min[0] && p[0] <= max[0] && p[1] >= min[1] && p[1] <= max[1];
        }
    };
    const ProjectedFace* face = nullptr;
    Box box;  // of the loops themselves
    std::vector<Box> loop_boxes;
    std::vector<Segment2d> segments;
    std::vector<Box> segment_boxes;
    double band_height = 0;
    std::vector<std::vector<std::uint32_t>> bands;  // segment indices
};

FaceIndex index_face(const ProjectedFace& face);

// The first of 16 points on the circle around `centre` that lies inside both faces by the
// even-odd rule over all their loops.
std::optional<Vec2> find_common_point(Vec2 centre, double radius, const FaceIndex& face_a, const FaceIndex& face_b);

// The stored fills of the candidates in painter's order; empty when the frame is invalid. Faces
// that overlap on screen are ordered by their depths at a common point, the rest by their depth
// keys, largest first; a cycle is broken at the unplaced face with the largest key.
std::vector<FaceFill> order_face_fills(std::span<const FaceCandidate> candidates, const HlrView& frame);

// Red, green, blue in [0, 1].
std::array<float, 3> face_tone_rgb(FaceTone tone);

// ---- the shading of a view ----

// The shading of one view from its bodies (in order) and the box of the hidden-line edges
// projected with the same frame (hlr_edge_bounds): nothing, and no kernel call, when the edges
// have no finite bounds; otherwise the first kernel failure of the topology or the tessellation
// (no partial shading), or the shading, marked shaded.
std::expected<std::optional<ViewShading>, KernelError> shade_view(GeometryKernel& kernel,
                                                                  std::span<const ShapeHandle> bodies,
                                                                  const HlrView& frame,
                                                                  const std::optional<std::array<Vec2, 2>>& bounds,
                                                                  ViewId view, double deflection);

// The fixed frame of the shaded isometric view: the eye at 10000/√3·(1, -1, 1), looking along
// (-1, 1, -1)/√3, with (1, 1, 0)/√2 across the picture.
HlrView iso_shading_frame();

// The shading of the isometric view of the given shapes, projected in `iso_shading_frame` and
// tessellated at 0.05 mm. Fails with "ISO shading projection failed: {}", "The ISO view has no
// edges to shade" or "ISO shading failed: {}" (the kernel's error text).
std::expected<ViewShading, std::string> iso_view_frame(GeometryKernel& kernel, std::span<const ShapeHandle> shapes,
                                                       ViewId view);

// A hidden-line projection of the shapes made beforehand: its frame and the box of its edges as
// hlr_edge_bounds gives it (none: it had no edges).
struct MadeProjection {
    HlrView frame;
    std::optional<std::array<Vec2, 2>> bounds;
};

// The same shading from a projection of the same shapes already made along the same direction
// from another eye: an orthographic projection only moves by the eyes' offset across the view, so
// its box is moved by that offset instead of projecting the shapes again. A projection along
// another direction is no help: then the shapes are projected as above.
std::expected<ViewShading, std::string> iso_view_frame(GeometryKernel& kernel, std::span<const ShapeHandle> shapes,
                                                       ViewId view, const MadeProjection& made);

// The isometric projection among the standard views, for the shaded picture to start from: the
// frame it was made in (the same box of vertices standard_view_layout placed its eyes by) and the
// box of its edges. None when the set has no isometric view.
std::optional<MadeProjection> standard_iso_projection(GeometryKernel& kernel, std::span<const ShapeHandle> shapes,
                                                      const StandardViewSet& set);

// The standard drawing's shaded picture: the page's view shading becomes the one entry of its
// standard Isometric view, shaded from `shapes` by iso_view_frame (from the isometric projection
// the caller made of them, when it gives one). Without a standard Isometric
// view, "The drawing has no ISO view to shade"; otherwise iso_view_frame's texts. On any failure
// the list is left empty, so a second call never doubles the entry.
std::expected<void, std::string> shade_iso_view(DrawingSheetPage& page, GeometryKernel& kernel,
                                                std::span<const ShapeHandle> shapes,
                                                const std::optional<MadeProjection>& made = std::nullopt);

// ---- list steps of the fill computation ----

// The vertices of each triangle whose three indices are below the vertex count; others skipped.
std::vector<Triangle3> mesh_triangles(std::span<const IndexTriangle> triangles, std::span<const Vec3f> positions);

// The vertex of each index; nothing as soon as one index is outside the positions.
std::optional<std::vector<Vec3>> mesh_vertices_by_index(std::span<const std::uint32_t> indices,
                                                        std::span<const Vec3f> positions);

// Every list of at least 3 points as ((p - origin)·u, (p - origin)·v); u and v used as given.
std::vector<std::vector<Vec2>> project_loops_to_plane(std::span<const std::vector<Vec3>> loops, const Vec3& origin,
                                                      const Vec3& u, const Vec3& v);

// Every edge of every loop, the closing one included: n segments for n points.
std::vector<Segment2d> closed_loop_segments(std::span<const std::vector<Vec2>> loops);

// Each loop's area and centroid (ring_area_centroid).
std::vector<RingAreaCentroid> loop_centroids(std::span<const std::vector<Vec2>> loops);

// The candidates projected with their running ordinals (counted over dropped ones too), the
// dropped ones left out.
std::vector<ProjectedFace> shading_fill_results(std::span<const FaceCandidate> candidates, const ShadingBasis& basis);

}  // namespace cad
