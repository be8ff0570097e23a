#pragma once
// STL files of one mesh or of one kernel shape, which the tests write to check the STL writer and
// reader against each other; the program's STL export goes through export_part_stl and
// export_assembly_stl with the meshes it tessellated itself.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>

#include "cad_core/error.h"
#include "file_io/stl_export.h"
#include "geometry/kernel.h"

namespace cad {

// One mesh, named "part" in messages.
std::expected<void, CadError> export_mesh_stl(const BodyMesh& mesh, const std::filesystem::path& target,
                                              StlFormat format);

// Tessellates at 1.0, 0.1 or 0.02 mm for quality 0 (coarse), 1 (normal) or 2 (fine); when the
// kernel cannot, `cached` stands in if given.
std::expected<void, CadError> export_shape_stl(GeometryKernel& kernel, ShapeHandle shape,
                                               const std::optional<BodyMesh>& cached,
                                               const std::filesystem::path& target, StlFormat format,
                                               std::uint8_t quality);

}  // namespace cad
