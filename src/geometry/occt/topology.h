#pragma once
// The topology description of a shape and the small geometric routines it is built from.
// Indices are positions in the order in which TopExp::MapShapes first meets each distinct face,
// edge or vertex of the whole shape; every operation that takes an index rebuilds the same map
// on its input and takes key index + 1. Edges and vertices met while walking a face are matched
// to that numbering geometrically (within 1e-7 mm), not by shape identity.

#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "geometry/kernel_values.h"

namespace cad {

struct EdgeSignature {
    Vec3 first;
    Vec3 last;
    Vec3 midpoint;
};

struct SeamPolyline {
    std::vector<Vec3> points;  // at most 65
    Vec3 normal;               // of the owning face at the middle sample
};

// The three index maps of a shape, as every index-taking operation builds them.
struct TopologyMaps {
    TopTools_IndexedMapOfShape faces;
    TopTools_IndexedMapOfShape edges;
    TopTools_IndexedMapOfShape vertices;
    explicit TopologyMaps(const TopoDS_Shape& shape);
};

TopologyDescription describe_topology(const TopoDS_Shape& shape);

SurfaceKind face_surface_kind(const TopoDS_Face& face);
// The unit normal at the surface point nearest to p, face orientation applied; (0, 0, 1) when
// none can be found.
Vec3 face_normal_at(const TopoDS_Face& face, const Vec3& p);
// The point of the face's first vertex, or the fallback.
Vec3 face_sample_point(const TopoDS_Face& face, const Vec3& fallback);
struct AreaCentroid {
    Vec3 centroid;
    double area;
};
AreaCentroid face_area_and_centroid(const TopoDS_Face& face);
Vec3 vertex_point(const TopoDS_Vertex& vertex);
EdgeSignature edge_signature(const TopoDS_Edge& edge);
// Same start and end (in either order) and same midpoint, each within 1e-7 (strict).
bool signatures_match(const EdgeSignature& a, const EdgeSignature& b);

// Linear geometric look-ups over a map: the first key that matches, 0-based.
std::optional<std::uint32_t> find_edge_index(const TopTools_IndexedMapOfShape& edges, const TopoDS_Edge& edge);
std::optional<std::uint32_t> find_vertex_index(const TopTools_IndexedMapOfShape& vertices,
                                               const TopoDS_Vertex& vertex);

// The same look-ups with the keys' signatures computed once and bucketed on a grid, for shapes
// with many edges. They answer exactly as the linear scans: the lowest matching key.
class EdgeLookup {
public:
    explicit EdgeLookup(const TopTools_IndexedMapOfShape& edges);
    std::optional<std::uint32_t> find(const TopoDS_Edge& edge) const;
    std::optional<std::uint32_t> find(const EdgeSignature& signature) const;

private:
    std::vector<EdgeSignature> signatures_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

class VertexLookup {
public:
    explicit VertexLookup(const TopTools_IndexedMapOfShape& vertices);
    std::optional<std::uint32_t> find(const Vec3& point) const;
    const std::vector<Vec3>& points() const { return points_; }

private:
    std::vector<Vec3> points_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

// The class of an edge from its adjacent faces: Smooth between two faces whose normals agree,
// Seam for an edge of a single curved face, Sharp otherwise.
EdgeClass classify_edge(const std::vector<std::uint32_t>& faces, const std::vector<Vec3>& face_normals,
                        const std::vector<SurfaceKind>& face_kinds);

std::vector<Vec3> sample_edge_polyline(const TopoDS_Edge& edge);
std::vector<SeamPolyline> seam_polylines(const TopoDS_Shape& shape);

}  // namespace cad
