#pragma once
// Small routines the viewport uses while it handles the pointer and builds what it draws: the
// triangles of one face and the polyline of one edge of a body mesh (to outline or measure a
// picked element), where the pointer's ray meets a 3D sketch plane, how far a dragged plane has
// moved along its normal, a fresh drawable instance that shares its mesh, and the conversions of
// points and meshes for drawing views and export. Pure functions (the export asks the kernel);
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

struct FaceTriangles {
    std::uint32_t face = 0;
    std::vector<std::array<Vec3, 3>> triangles;
};
// Every whole triangle of the face, in mesh order; none when the face has no triangle.
std::optional<FaceTriangles> face_triangles(const BodyMesh& mesh, std::uint32_t face);

struct EdgePoints {
    std::uint32_t edge = 0;
    std::vector<Vec3> points;
};
// The first polyline of the edge with more than one point; none when there is none.
std::optional<EdgePoints> edge_polyline(const BodyMesh& mesh, std::uint32_t edge);

// The parameter along the normal of the plane spanned by the two axes at `origin` of the point
// nearest the ray; none when the ray runs along the normal.
std::optional<double> plane_drag_offset(const Ray& ray, const Vec3& axis_u, const Vec3& axis_v, const Vec3& origin);

// An instance drawing the shared mesh with no face or edge highlighted.
SceneInstance new_drawable_instance(std::shared_ptr<const BodyMesh> mesh, const InstanceKey& key,
                                    const Matrix4& placement, const std::array<float, 4>& color);

// Points (x, y) of a plane frame as world points: origin + x u + y v.
std::vector<Vec3> plane_points_to_world(std::span<const Vec2> points, const Vec3& origin, const Vec3& u, const Vec3& v);

// Every point of every polyline times the factor; a factor that is not finite and positive counts
// as 1, and so does one within 1e-12 of it (the lines come back unchanged).
std::vector<std::vector<Vec2>> scale_polylines(std::vector<std::vector<Vec2>> polylines, double factor);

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
