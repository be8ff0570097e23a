/*
 * Intersects a line of sight with a plane through the origin and flattens a sketch's 3D entities
 * into pick points. The functions share no state; the normal from the first can serve as the plane
 * argument of the second.
 */
#include "sketch/sketch3d_points.h"

#include <cmath>

#include "cad_core/vec_checks.h"

namespace cad {

Vec3 sketch3d_plane_normal(sketch::ActivePlane plane) {
    switch (plane) {
        case sketch::ActivePlane::XY: return {0, 0, 1};
        case sketch::ActivePlane::YZ: return {1, 0, 0};
        case sketch::ActivePlane::XZ: return {0, -1, 0};
    }
    return {0, 0, 1};
}

std::optional<Vec3> ray_plane_point(const Vec3& origin, const Vec3& direction, const Vec3& n) {
    const double w = dot(n, direction);
    if (!std::isfinite(w) || std::abs(w) <= 1e-9) return std::nullopt;
    // Solves n·(origin + t·direction) = 0. From (1, 2, 10) along (0, 0, -2) onto XY, w is -2, t is
    // 5 and the point (1, 2, 0); a negative t is accepted too.
    const double t = -dot(n, origin) / w;
    if (!std::isfinite(t)) return std::nullopt;
    const Vec3 p{origin[0] + t * direction[0], origin[1] + t * direction[1], origin[2] + t * direction[2]};
    if (!finite(p)) return std::nullopt;
    return p;
}

std::vector<Vec3> sketch3d_candidate_points(const std::map<SketchEntityId, sketch::Entity3d>& entities) {
    std::vector<Vec3> points;
    points.reserve(entities.size() * 2);
    for (const auto& [id, entity] : entities) {
        if (const auto* p = std::get_if<sketch::Point3d>(&entity)) {
            points.push_back(p->position);
        } else if (const auto* l = std::get_if<sketch::Line3d>(&entity)) {
            points.push_back(l->start);
            points.push_back(l->end);
        }
    }
    return points;
}

}  // namespace cad
