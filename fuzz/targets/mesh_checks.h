#pragma once
// The promise of every reference-mesh reader: whole triangles over the positions read, one normal
// a position. Coordinates are taken as the file gives them, infinities and NaN included (the
// viewport and the fit leave out points that are not finite).

#include "fuzz_support.h"
#include "geometry/kernel_values.h"

namespace cad::fuzz {

inline void check_body_mesh(const BodyMesh& mesh) {
    KORVEX_FUZZ_CHECK(mesh.indices.size() % 3 == 0);
    KORVEX_FUZZ_CHECK(mesh.normals.size() == mesh.positions.size());
    for (std::uint32_t index : mesh.indices) KORVEX_FUZZ_CHECK(index < mesh.positions.size());
}

}  // namespace cad::fuzz
