#pragma once
// Triangles of no area taken out of a mesh. The library's mesher closes a cone's apex and a
// sphere's poles with triangles two of whose corners are the same point, and the ear clipping of a
// plane of many holes may cut a triangle whose three corners lie on one line (hole edges level with
// each other): a writer that needs a normal per triangle (STL) has none to give them. Plain
// functions over values; any thread.

#include <cstddef>

#include "cad_core/vec.h"
#include "geometry/kernel_values.h"

namespace cad {

// Whether the triangle has no normal: the cross product of its sides, worked in double precision
// from the single-precision corners, has no positive finite length.
bool degenerate_triangle(const Vec3f& a, const Vec3f& b, const Vec3f& c);

// Leaves the mesh without degenerate triangles, the surface it covers unchanged: a triangle with
// two corners at one point is dropped; one whose corners lie on a line is flipped with the
// triangle across its longest side, which is split at the middle corner into two (so no crack
// opens there). What no flip mends is dropped. The positions, normals and edges stay as they
// were; the face of each triangle left stays with it, and the triangles keep their order.
// Answers how many triangles were dropped or flipped (0 leaves the mesh untouched).
std::size_t mend_degenerate_triangles(BodyMesh& mesh);

}  // namespace cad
