/*
 * Moves each point by the placement and grows one box around the results, giving up on the whole
 * list at the first non-finite coordinate.
 */
#include "support/placed_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cad {

std::optional<ShapeBounds> transformed_bounds(const Transform& t, std::span<const Vec3f> points) {
    if (!transform_is_valid(t) || points.empty()) return std::nullopt;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starting inverted lets the first point set both corners: a lone point moved to (1, 2, 3)
    // gives that value for min and max.
    ShapeBounds out{{inf, inf, inf}, {-inf, -inf, -inf}};
    for (const Vec3f& point : points) {
        const Vec3 p = transform_point(t, Vec3{point[0], point[1], point[2]});
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return std::nullopt;
        for (std::size_t i = 0; i < 3; ++i) {
            out.min[i] = std::min(out.min[i], p[i]);
            out.max[i] = std::max(out.max[i], p[i]);
        }
    }
    return out;
}

}  // namespace cad
