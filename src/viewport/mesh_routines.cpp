/*
 * Holds the geometry of dragging a plane along its normal, the default state of a new scene
 * instance, and the export of bodies as meshes. The parts share no state.
 */
#include "viewport/mesh_routines.h"

#include <cmath>

#include "cad_core/vec_checks.h"

namespace cad {

std::optional<double> plane_drag_offset(const Ray& ray, const Vec3& axis_u, const Vec3& axis_v, const Vec3& origin) {
    const Vec3 n = normalized(cross(axis_u, axis_v));
    // The closest points of the lines origin + s n and ray.origin + t d.
    const Vec3& d = ray.direction;
    // Example: normal (0,0,1) at the origin and a ray from (5,0,3) along (-1,0,0) give b = 0, e =
    // -3 and den = 1, so s = 3.
    const Vec3 w0 = origin - ray.origin;
    const double a = dot(n, n), b = dot(n, d), c = dot(d, d), e = dot(n, w0), f = dot(d, w0);
    const double den = a * c - b * b;
    // den nears zero as the ray turns parallel to the normal. The negated test also rejects NaN,
    // which a plain less-than would let through.
    if (!(std::abs(den) >= 1e-9)) return std::nullopt;
    const double s = (b * f - c * e) / den;
    if (!std::isfinite(s)) return std::nullopt;
    return s;
}

SceneInstance new_drawable_instance(std::shared_ptr<const BodyMesh> mesh, const InstanceKey& key,
                                    const Matrix4& placement, const std::array<float, 4>& color) {
    SceneInstance instance;
    instance.face_highlight = {kNoHighlight};
    instance.edge_highlight = {kNoHighlight};
    instance.mesh = std::move(mesh);
    instance.vertex_points = std::make_shared<const std::vector<Vec3f>>();
    instance.key = key;
    instance.placement = placement;
    instance.color = color;
    instance.pickable = 1;
    instance.ghost = false;
    instance.display_mode = kFrameDisplayMode;
    return instance;
}

double export_deflection(ExportQuality quality) {
    switch (quality) {
        case ExportQuality::Coarse: return 1.0;
        case ExportQuality::Normal: return 0.1;
        case ExportQuality::Fine: return 0.02;
    }
    return 0.1;
}

std::vector<BodyMesh> body_meshes_for_export(std::span<const ExportBody> bodies, GeometryKernel& kernel,
                                             ExportQuality quality) {
    std::vector<BodyMesh> out;
    out.reserve(bodies.size());
    for (const ExportBody& body : bodies) {
        auto mesh = kernel.tessellate(body.shape, export_deflection(quality));
        if (mesh) {
            out.push_back(std::move(*mesh));
        } else {
            // The display mesh is shared and const, so it is copied. Pushing a mesh even on
            // failure keeps out[i] matched to bodies[i].
            out.push_back(body.display ? *body.display : BodyMesh{});
        }
    }
    return out;
}

}  // namespace cad
