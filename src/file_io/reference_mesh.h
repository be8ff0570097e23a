#pragma once
// The loader of reference meshes: STL (text or binary), OBJ and GLB files by their extension,
// into the triangle soup the viewport shows beside the modelled bodies.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "cad_core/error.h"
#include "geometry/kernel_values.h"

namespace cad {

std::expected<BodyMesh, CadError> import_reference_mesh(const std::filesystem::path& path);

// The STL or OBJ steps after the read, for bytes at hand: `extension` is "stl" or "obj" (lower
// case), `label` names the file in messages.
std::expected<BodyMesh, CadError> reference_mesh_from_bytes(std::string bytes, std::string_view extension,
                                                            const std::string& label);

}  // namespace cad
