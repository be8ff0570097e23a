#include "support/rigid_transform.h"

#include <algorithm>
#include <cmath>

namespace cad::ui {

bool is_rigid_transform(const Matrix4& matrix) {
    constexpr double kTolerance = 1e-8;
    const auto& m = matrix.m;
    if (!std::ranges::all_of(m, [](double v) { return std::isfinite(v); })) return false;
    const auto near = [](double value, double target) { return std::abs(value - target) <= kTolerance; };
    if (!near(m[3], 0) || !near(m[7], 0) || !near(m[11], 0) || !near(m[15], 1)) return false;
    const Vec3 x{m[0], m[1], m[2]};
    const Vec3 y{m[4], m[5], m[6]};
    const Vec3 z{m[8], m[9], m[10]};
    if (!near(dot(x, x), 1) || !near(dot(y, y), 1) || !near(dot(z, z), 1)) return false;
    if (!near(dot(x, y), 0) || !near(dot(y, z), 0) || !near(dot(x, z), 0)) return false;
    return near(dot(x, cross(y, z)), 1);  // -1 for a mirror
}

}  // namespace cad::ui
