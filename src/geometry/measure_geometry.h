#pragma once
// The small geometric measures of the Measure panel: the acute angle between two edges or two
// faces and the gap between two parallel faces. Plain functions over directions and points,
// safe from any thread.

#include <cmath>
#include <optional>

#include "cad_core/vec.h"

namespace cad {

// The angle between the lines along `a` and `b` in radians, 0 to π/2: opposite directions give
// 0. A direction of zero or non-finite length counts as the zero vector, which gives π/2.
double edge_edge_angle(const Vec3& a, const Vec3& b);
// The same measure between two face normals.
double face_face_angle(const Vec3& a, const Vec3& b);

// The distance of the first face's point from the second face's plane when the two normals are
// parallel (|n1 · n2| above 1 − tolerance after normalising, both non-zero); none otherwise.
std::optional<double> parallel_face_distance(const Vec3& first_point, const Vec3& first_normal,
                                             const Vec3& second_point, const Vec3& second_normal, double tolerance);

// v / |v|, or zero when 1 / |v| is not a finite positive number (zero, overflowing or NaN input):
// model directions read from files may be any of those, and every measure and construction
// refuses them the same way.
inline Vec3 unit_or_zero(const Vec3& v) {
    const double inv = 1.0 / std::sqrt(dot(v, v));
    if (!std::isfinite(inv) || !(inv > 0.0)) return {0, 0, 0};
    return v * inv;
}

}  // namespace cad
