#pragma once
// The polygon mesh the STL and OBJ readers deliver, the merge of an STL triangle list into it,
// and its flattening into the triangle soup shown as a reference mesh.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/kernel_values.h"

namespace cad {

// One corner of a face: indices counted from 0. Indices are kept wide because an OBJ file may
// name any number; the mesh check rejects what lies outside the lists.
struct MeshCorner {
    std::uint64_t position = 0;
    std::optional<std::uint64_t> texture;
    std::optional<std::uint64_t> normal;
    friend bool operator==(const MeshCorner&, const MeshCorner&) = default;
};

struct IndexedPolygonMesh {
    std::vector<Vec3> positions;
    std::vector<std::array<double, 2>> texture_coordinates;
    std::vector<Vec3> normals;
    std::vector<std::array<MeshCorner, 3>> triangles;
    std::vector<std::array<MeshCorner, 4>> quadrilaterals;
    std::vector<std::vector<MeshCorner>> polygons;  // five corners or more
};

// The check every mesh passes before anyone reads it: each corner's indices lie inside their
// lists. The error names the first offending corner (triangles, quadrilaterals, polygons).
std::expected<void, std::string> check_polygon_mesh(const IndexedPolygonMesh& mesh);

// A triangle as an STL file holds it: the normal, then three vertices.
struct StlFacet {
    std::array<float, 3> normal{};
    std::array<std::array<float, 3>, 3> vertices{};
};

// One merged vertex: the 5e-7 grid cell its coordinates fall into, and its number.
struct VertexKeyRecord {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t z = 0;
    std::uint64_t index = 0;
};

// The grid points of the keys (key × 5e-7 on each axis), in record order; the records are used up.
std::vector<Vec3> vertex_keys_to_points(std::vector<VertexKeyRecord>&& records);

// Positions (and, separately, normals) that fall into the same cell of a 5e-7 grid are merged,
// numbered in order of first appearance, and placed on their cell's grid point: the nearest one,
// on either side of zero. A coordinate off the grid (not finite, or beyond 4e12, where cell numbers
// would leave the 64-bit range) merges only with an equal one and is kept as read. One triangle face
// per facet with its normal index.
IndexedPolygonMesh polygon_mesh_from_stl_facets(const std::vector<StlFacet>& facets);

// `count` binary records of 50 bytes from `records` (the bytes after the 84-byte header);
// "failed to fill whole buffer" when the bytes end first.
std::expected<IndexedPolygonMesh, std::string> read_binary_stl_records(std::string_view records, std::uint32_t count);

// The soup of a checked mesh: three own vertices per triangle, quadrilaterals split (a, b, c),
// (a, c, d), larger polygons as fans; a usable file normal (squared length above 1e-12) as
// read, else the face normal, zero for a degenerate triangle.
BodyMesh body_mesh_from_polygon_mesh(const IndexedPolygonMesh& mesh);

}  // namespace cad
