/*
 * Reduces the shapes' vertices to a centre and a distance, turns those into an eye point, and
 * hands that point to the kernel with the view's right and sight axes. The shape overload gathers
 * one list for all shapes, so they share a single eye. Nothing is kept between calls.
 */
#include "drawing/model_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cad {

namespace {

constexpr double kNoBound = std::numeric_limits<double>::infinity();

}  // namespace

ProjectionDepth projection_depth(std::span<const Vec3> vertices) {
    // Starts inverted, so the first finite coordinate replaces both bounds; an axis that gets none
    // keeps lo > hi and is skipped below.
    Vec3 lo{kNoBound, kNoBound, kNoBound};
    Vec3 hi{-kNoBound, -kNoBound, -kNoBound};
    bool seen = false;
    for (const Vec3& v : vertices)
        for (std::size_t k = 0; k < 3; ++k) {
            if (!std::isfinite(v[k])) continue;
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
            seen = true;
        }
    ProjectionDepth depth;
    if (seen) {
        Vec3 extent{0, 0, 0};
        for (std::size_t k = 0; k < 3; ++k) {
            if (!(lo[k] <= hi[k])) continue;  // no finite coordinate on this axis
            depth.centre[k] = (lo[k] + hi[k]) / 2;
            extent[k] = hi[k] - lo[k];
        }
        // A 30 x 40 x 0 box has diagonal 50, giving 201; a single point gives 5, never zero.
        depth.distance = 4 * std::max(norm(extent), 1.0) + 1;
    }
    return depth;
}

ProjectionDepth projection_depth(GeometryKernel& kernel, std::span<const ShapeHandle> shapes) {
    std::vector<Vec3> vertices;
    for (const ShapeHandle shape : shapes) {
        const auto described = kernel.shared_topology(shape);
        if (!described || !*described) continue;
        vertices.insert(vertices.end(), (*described)->vertices.begin(), (*described)->vertices.end());
    }
    return projection_depth(vertices);
}

Vec3 eye_position(const ProjectionDepth& depth, const Vec3& sight) {
    // `sight` must be of unit length. With centre (10, 20, 30), sight (0, 0, -1) and distance 201,
    // the factor is -30 - 201 = -231 and the eye (0, 0, 231).
    return (dot(depth.centre, sight) - depth.distance) * sight;
}

KernelResult<std::vector<HlrPolyline>> project_shapes_along(GeometryKernel& kernel, std::span<const ShapeHandle> shapes,
                                                            const ViewAxes& axes) {
    const HlrView view{eye_position(projection_depth(kernel, shapes), axes.sight), axes.right, axes.sight};
    return kernel.hlr_project_many(std::vector<ShapeHandle>(shapes.begin(), shapes.end()), view);
}

}  // namespace cad
