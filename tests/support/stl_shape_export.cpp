/*
 * Writes STL files from a mesh, or from a kernel shape that is tessellated first; both routes end
 * in export_mesh_stl.
 */
#include "support/stl_shape_export.h"

#include <fmt/format.h>

#include "cad_core/format.h"

namespace cad {

std::expected<void, CadError> export_mesh_stl(const BodyMesh& mesh, const std::filesystem::path& target,
                                              StlFormat format) {
    auto triangles = mesh_to_stl_triangles(mesh, std::nullopt, "part");
    // Returning here means write_stl is not called for a mesh that could not be converted.
    if (!triangles) return std::unexpected(triangles.error());
    return write_stl(*triangles, target, format);
}

std::expected<void, CadError> export_shape_stl(GeometryKernel& kernel, ShapeHandle shape,
                                               const std::optional<BodyMesh>& cached,
                                               const std::filesystem::path& target, StlFormat format,
                                               std::uint8_t quality) {
    // Any quality other than 0 or 2 gets 0.1, so 7 acts like 1.
    const double tolerance = quality == 0 ? 1.0 : quality == 2 ? 0.02 : 0.1;
    auto mesh = kernel.tessellate(shape, tolerance);
    if (!mesh) {
        // The cached mesh is written as it stands, so `quality` has no effect on this path and the
        // kernel's error is not reported.
        if (!cached)
            return std::unexpected(CadError::kernel(fmt::format("STL tessellation unavailable at {} mm: {}",
                                                                format_number(tolerance), mesh.error().to_string())));
        return export_mesh_stl(*cached, target, format);
    }
    return export_mesh_stl(*mesh, target, format);
}

}  // namespace cad
