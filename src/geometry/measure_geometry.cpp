/*
 * Normalises directions before measuring, so an unusable one becomes zero and yields π/2 or no
 * distance.
 */
#include "geometry/measure_geometry.h"

#include <algorithm>
#include <cmath>

namespace cad {

namespace {

bool is_unit(const Vec3& v) { return dot(v, v) > 0.5; }

double acute_angle(const Vec3& a, const Vec3& b) {
    // The min keeps a product rounded just above 1 from making acos return NaN.
    return std::acos(std::min(1.0, std::abs(dot(unit_or_zero(a), unit_or_zero(b)))));
}

}  // namespace

double edge_edge_angle(const Vec3& a, const Vec3& b) { return acute_angle(a, b); }

double face_face_angle(const Vec3& a, const Vec3& b) { return acute_angle(a, b); }

std::optional<double> parallel_face_distance(const Vec3& first_point, const Vec3& first_normal,
                                             const Vec3& second_point, const Vec3& second_normal, double tolerance) {
    const Vec3 n1 = unit_or_zero(first_normal);
    const Vec3 n2 = unit_or_zero(second_normal);
    if (!is_unit(n1) || !is_unit(n2)) return std::nullopt;
    if (!(std::abs(dot(n1, n2)) > 1.0 - tolerance)) return std::nullopt;
    // Points at z = 5 and z = 2 with n2 = (0, 0, 1) give 3, whatever their x and y.
    return std::abs(dot(n2, first_point - second_point));
}

}  // namespace cad
