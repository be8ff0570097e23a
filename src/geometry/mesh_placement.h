#pragma once
// Meshes moved by a placement, for writers that put several bodies in one file (the STL export
// of an assembly places each component's mesh). Plain functions over values; any thread.

#include <cstdint>
#include <span>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/kernel_values.h"

namespace cad {

// Each position p becomes M·(p, 1) with only the first three rows of M (the bottom row is ignored,
// never a perspective division), worked in double precision and stored back as single precision.
// Same order and length as the input.
std::vector<Vec3f> transform_mesh_points(std::span<const Vec3f> positions, const Matrix4& placement);

// True when the placement turns space inside out: its upper 3 x 3 block has a negative
// determinant, so triangles it moves must be wound the other way to keep facing out.
bool placement_mirrors(const Matrix4& placement);

// The triangles of a mesh where the placement puts them: the positions transformed, the indices
// unchanged, or with the second and third corner of every triangle swapped for a mirroring
// placement.
struct PlacedTriangles {
    std::vector<Vec3f> positions;
    std::vector<std::uint32_t> indices;  // three per triangle
    friend bool operator==(const PlacedTriangles&, const PlacedTriangles&) = default;
};
PlacedTriangles place_mesh_triangles(const BodyMesh& mesh, const Matrix4& placement);

}  // namespace cad
