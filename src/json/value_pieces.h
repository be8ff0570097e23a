#pragma once
// Small value-tree pieces of the GLB writer (file_io/mesh_glb_export.h): a list of unsigned
// integers and a triple of 32-bit floats widened exactly to 64 bits (null for a value that is not
// finite). Pure; any thread.

#include <cstdint>
#include <span>

#include "json/value.h"

namespace cad::json {

JsonValue value_u64_list(std::span<const std::uint64_t> values);
JsonValue value_color_array(float a, float b, float c);

}  // namespace cad::json
