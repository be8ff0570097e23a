#pragma once
// The text STL reader of reference meshes.

#include <cstdint>
#include <expected>
#include <string_view>

#include "cad_core/error.h"
#include "file_io/mesh_polygon.h"

namespace cad {

inline constexpr std::uint64_t kReferenceMeshTriangleGuard = 2000000;

// Facets of a text STL; lines shorter than 8 bytes after trimming are never looked at. The read
// fails as soon as one more triangle than `triangle_guard` would be accepted.
std::expected<IndexedPolygonMesh, CadError> parse_ascii_stl(std::string_view text, std::string_view path_label,
                                                            std::uint64_t triangle_guard);

}  // namespace cad
