#pragma once
// The binary glTF reader of reference meshes: every mesh instance of the node hierarchy,
// flattened into one triangle soup in the coordinates of the file's root. The JSON chunk's values
// are counted before its tree is built, and all counts are checked against the instance and
// triangle guards before any vertex is decoded.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>

#include "cad_core/error.h"
#include "geometry/kernel_values.h"

namespace cad {

inline constexpr std::uint64_t kGltfPrimitiveInstanceLimit = 1000000;
inline constexpr std::uint64_t kGltfTriangleLimit = 2000000;
// A JSON chunk of more values (by json_value_count_bound) is refused before it is read.
inline constexpr std::uint64_t kGltfJsonValueLimit = 4000000;

// `source` names the file in every message.
std::expected<BodyMesh, CadError> parse_glb(std::string_view bytes, std::string_view source);

// The file read whole under the input limit, then parse_glb.
std::expected<BodyMesh, CadError> import_gltf(const std::filesystem::path& path);

}  // namespace cad
