#pragma once
// The Wavefront OBJ reader of reference meshes: positions, texture coordinates, normals and faces.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "cad_core/error.h"
#include "file_io/mesh_polygon.h"

namespace cad {

// One index field of a face corner against the `count` elements of its kind read so far: the
// index from 0, no index (empty, "+", "-" or not an integer), or a message (0, or a relative
// index before the first element).
std::expected<std::optional<std::uint64_t>, std::string> resolve_obj_index(std::string_view field, std::uint64_t count);

// The read fails, before anything is kept for the mesh, when the fan count of the faces passes
// `triangle_guard` or the positions, texture coordinates or normals number more than three times
// it: "OBJ holds more than {n} {triangles | positions | ...}, above the reference-mesh guard
// ({path}); refusing to parse".
std::expected<IndexedPolygonMesh, CadError> parse_obj(std::string_view text, std::string_view path_label,
                                                      std::uint64_t triangle_guard);

}  // namespace cad
