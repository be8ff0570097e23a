#pragma once
// Small routines the viewport uses while it handles the pointer and builds what it draws: how far
// a dragged plane has moved along its normal, a fresh drawable instance that shares its mesh, and
// the meshes of bodies for export. Pure functions (the export asks the kernel);
// any thread the kernel allows.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/kernel.h"
#include "viewport/camera.h"
#include "viewport/scene.h"

namespace cad {

// The parameter along the normal of the plane spanned by the two axes at `origin` of the point
// nearest the ray; none when the ray runs along the normal.
std::optional<double> plane_drag_offset(const Ray& ray, const Vec3& axis_u, const Vec3& axis_v, const Vec3& origin);

// An instance drawing the shared mesh with no face or edge highlighted.
SceneInstance new_drawable_instance(std::shared_ptr<const BodyMesh> mesh, const InstanceKey& key,
                                    const Matrix4& placement, const std::array<float, 4>& color);

// A body to export: its shape, and the mesh it is drawn with.
struct ExportBody {
    ShapeHandle shape;
    std::shared_ptr<const BodyMesh> display;
};
enum class ExportQuality : std::uint8_t { Coarse = 0, Normal = 1, Fine = 2 };
// The deflection of a quality: 1, 0.1 and 0.02 mm.
double export_deflection(ExportQuality quality);
// One mesh per body, tessellated anew at the quality's deflection; where the kernel cannot, the
// display mesh (or an empty one when there is none), so that every body yields a mesh.
std::vector<BodyMesh> body_meshes_for_export(std::span<const ExportBody> bodies, GeometryKernel& kernel,
                                             ExportQuality quality);

}  // namespace cad
