#include "viewport/mesh_routines.h"

#include <cmath>

#include "cad_core/vec_checks.h"

namespace cad {

namespace {

Vec3 widen(const Vec3f& p) { return {p[0], p[1], p[2]}; }

}  // namespace

std::optional<FaceTriangles> face_triangles(const BodyMesh& mesh, std::uint32_t face) {
    FaceTriangles out{face, {}};
    const std::size_t triangles = std::min(mesh.indices.size() / 3, mesh.face_ids.size());
    for (std::size_t t = 0; t < triangles; ++t) {
        if (mesh.face_ids[t] != face) continue;
        std::array<Vec3, 3> corners;
        bool whole = true;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = mesh.indices[3 * t + k];
            if (i >= mesh.positions.size()) {
                whole = false;
                break;
            }
            corners[k] = widen(mesh.positions[i]);
        }
        if (whole) out.triangles.push_back(corners);
    }
    if (out.triangles.empty()) return std::nullopt;
    return out;
}

std::optional<EdgePoints> edge_polyline(const BodyMesh& mesh, std::uint32_t edge) {
    for (const EdgePolyline& line : mesh.edges) {
        if (line.edge_id != edge || line.points.size() < 2) continue;
        EdgePoints out{edge, {}};
        out.points.reserve(line.points.size());
        for (const Vec3f& p : line.points) out.points.push_back(widen(p));
        return out;
    }
    return std::nullopt;
}

std::optional<double> plane_drag_offset(const Ray& ray, const Vec3& axis_u, const Vec3& axis_v, const Vec3& origin) {
    const Vec3 n = normalized(cross(axis_u, axis_v));
    // The closest points of the lines origin + s n and ray.origin + t d.
    const Vec3& d = ray.direction;
    const Vec3 w0 = origin - ray.origin;
    const double a = dot(n, n), b = dot(n, d), c = dot(d, d), e = dot(n, w0), f = dot(d, w0);
    const double den = a * c - b * b;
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

std::vector<Vec3> plane_points_to_world(std::span<const Vec2> points, const Vec3& origin, const Vec3& u,
                                        const Vec3& v) {
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const Vec2& p : points) out.push_back(origin + p[0] * u + p[1] * v);
    return out;
}

std::vector<std::vector<Vec2>> scale_polylines(std::vector<std::vector<Vec2>> polylines, double factor) {
    if (!std::isfinite(factor) || factor <= 0 || std::abs(factor - 1.0) < 1e-12) return polylines;
    for (std::vector<Vec2>& line : polylines)
        for (Vec2& p : line) p = p * factor;
    return polylines;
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
            out.push_back(body.display ? *body.display : BodyMesh{});
        }
    }
    return out;
}

}  // namespace cad
