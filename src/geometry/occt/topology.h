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

#include <array>
#include <cstdint>
#include <optional>
#include <span>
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

// The area and centroid of a face, integrated over the face alone.
struct AreaCentroid {
    Vec3 centroid;
    double area;
};

// The three index maps of a shape, as every index-taking operation builds them.
struct TopologyMaps {
    TopTools_IndexedMapOfShape faces;
    TopTools_IndexedMapOfShape edges;
    TopTools_IndexedMapOfShape vertices;
    explicit TopologyMaps(const TopoDS_Shape& shape);
};

// `faces`, when it holds one entry per face in index order, gives the faces' areas and
// centroids as face_area_and_centroid computed them already (a Boolean's history matching does);
// otherwise they are integrated here.
TopologyDescription describe_topology(const TopoDS_Shape& shape, std::span<const AreaCentroid> faces = {});

class EdgeLookup;

// What an earlier pass over the same shape made already: its face and edge maps as TopologyMaps
// makes them, the faces' areas and centroids in face order and a look-up over that edge map.
struct DescribedParts {
    const TopTools_IndexedMapOfShape& faces;
    const TopTools_IndexedMapOfShape& edges;
    std::span<const AreaCentroid> face_figures;
    const EdgeLookup& edge_lookup;
};
// The same description, the given parts taken instead of being made again.
TopologyDescription describe_topology(const TopoDS_Shape& shape, const DescribedParts& parts);

SurfaceKind face_surface_kind(const TopoDS_Face& face);
// The unit normal at the surface point nearest to p, face orientation applied; (0, 0, 1) when
// none can be found.
Vec3 face_normal_at(const TopoDS_Face& face, const Vec3& p);
// The point of the face's first vertex, or the fallback.
Vec3 face_sample_point(const TopoDS_Face& face, const Vec3& fallback);
AreaCentroid face_area_and_centroid(const TopoDS_Face& face);
// face_area_and_centroid of every face of the map, in key order (the faces integrated side by
// side on a few threads when there are many).
std::vector<AreaCentroid> face_areas_and_centroids(const TopTools_IndexedMapOfShape& faces);
Vec3 vertex_point(const TopoDS_Vertex& vertex);
EdgeSignature edge_signature(const TopoDS_Edge& edge);
// Same start and end (in either order) and same midpoint, each within 1e-7 (strict).
bool signatures_match(const EdgeSignature& a, const EdgeSignature& b);

// Linear geometric look-ups over a map: the first key that matches, 0-based.
std::optional<std::uint32_t> find_edge_index(const TopTools_IndexedMapOfShape& edges, const TopoDS_Edge& edge);
std::optional<std::uint32_t> find_vertex_index(const TopTools_IndexedMapOfShape& vertices, const TopoDS_Vertex& vertex);

// Points bucketed on a grid whose cells (1e-3 mm) are far larger than the match distances used
// with it (1e-6 mm and less), so any match of a query lies in a cell that reaches within 1e-5 of
// the query: its own cell, or up to eight when it lies that close to a cell border. `lowest`
// answers exactly as a linear scan over the points in index order would: the lowest index that
// passes the match test.
class PointGrid {
public:
    // A point that is not finite is left out: distances to it compare false, so it never
    // matches. Points beyond the grid's reach are kept apart and always tried.
    void add(const Vec3& point, std::uint32_t index);

    template <class Match>
    std::optional<std::uint32_t> lowest(const Vec3& point, const Match& match) const {
        std::optional<std::uint32_t> best;
        const auto consider = [&](std::uint32_t index) {
            if ((!best || index < *best) && match(index)) best = index;
        };
        if (griddable(point) && !slots_.empty()) {
            // Hash collisions put foreign points in a cell; the match test sorts them out.
            const NearCells near = near_cells(point);
            for (std::size_t k = 0; k < near.count; ++k) {
                for (std::uint32_t e = first_in(near.keys[k]); e != kNone; e = entries_[e].next) {
                    consider(entries_[e].index);
                }
            }
        }
        for (std::uint32_t index : far_) consider(index);
        return best;
    }

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static bool griddable(const Vec3& point);
    struct NearCells {
        std::array<std::uint64_t, 8> keys{};
        std::size_t count = 0;
    };
    static NearCells near_cells(const Vec3& point);
    // The cells are an open-addressed table of cell keys, each heading a chain of its points:
    // no allocation per point or per cell, and a look-up is a probe or two.
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t first = kNone;  // kNone: an empty slot
        std::uint32_t last = kNone;
    };
    struct Entry {
        std::uint32_t index;
        std::uint32_t next;
    };
    std::size_t slot_of(std::uint64_t key) const;
    std::uint32_t first_in(std::uint64_t key) const;
    void grow();
    std::vector<Slot> slots_;  // a power of two long, at most half full
    std::size_t cells_ = 0;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> far_;
};

// The same look-ups with the keys' signatures computed once and bucketed on a grid, for shapes
// with many edges. They answer exactly as the linear scans: the lowest matching key. A query
// that is itself a key of the map (the same edge, in either orientation) takes that key's
// signature instead of evaluating its curve again; the map must outlive the look-up.
class EdgeLookup {
public:
    explicit EdgeLookup(const TopTools_IndexedMapOfShape& edges);
    std::optional<std::uint32_t> find(const TopoDS_Edge& edge) const;
    std::optional<std::uint32_t> find(const EdgeSignature& signature) const;

private:
    const TopTools_IndexedMapOfShape& keys_;
    std::vector<EdgeSignature> signatures_;
    PointGrid grid_;
};

class VertexLookup {
public:
    explicit VertexLookup(const TopTools_IndexedMapOfShape& vertices);
    std::optional<std::uint32_t> find(const Vec3& point) const;
    const std::vector<Vec3>& points() const { return points_; }

private:
    std::vector<Vec3> points_;
    PointGrid grid_;
};

// The class of an edge from its adjacent faces: Smooth between two faces whose normals agree,
// Seam for an edge of a single curved face, Sharp otherwise.
EdgeClass classify_edge(const std::vector<std::uint32_t>& faces, const std::vector<Vec3>& face_normals,
                        const std::vector<SurfaceKind>& face_kinds);

std::vector<Vec3> sample_edge_polyline(const TopoDS_Edge& edge);
std::vector<SeamPolyline> seam_polylines(const TopoDS_Shape& shape);

}  // namespace cad
