/*
 * Appends evenly spaced points of a circle to the caller's list, leaving what it already holds.
 */
#include "support/space_circle_points.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cad::test {

void circle_points_3d(std::vector<Vec3>& out, const Vec3& centre, double radius, const Vec3& u, const Vec3& v,
                      std::size_t count) {
    constexpr double kTurn = 2.0 * std::numbers::pi;
    const std::size_t m = std::max<std::size_t>(count, 3);
    for (std::size_t k = 0; k < m; ++k) {
        // Dividing by m, not m - 1, avoids repeating the start point: count 4 gives 0, 90, 180 and
        // 270 degrees.
        const double t = static_cast<double>(k) / static_cast<double>(m) * kTurn;
        out.push_back(centre + radius * (std::cos(t) * u + std::sin(t) * v));
    }
}

}  // namespace cad::test
