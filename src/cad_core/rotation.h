#pragma once
// The one rotation type: a quaternion held as four numbers x, y, z, w (the vector part, then the
// scalar), in the order the assembly documents store it, with the operations every layer shares:
// normalising, the Hamilton product, turning a vector, axis-angle, and the matrix form both ways.
// Plain values and pure functions; any thread. Matrices are in cad_core/mat4.h.
//
// A stored quaternion need not be unit: the placement arithmetic normalises before use. The
// operations marked "unit" below assume it and do not check.

#include <array>
#include <cmath>

#include "cad_core/mat4.h"
#include "cad_core/vec.h"

namespace cad {

using Quat = std::array<double, 4>;  // x, y, z, w

inline constexpr Quat kIdentityRotation{0.0, 0.0, 0.0, 1.0};

// q divided by its length (the squares summed x to w); a zero quaternion gives not-a-number
// components, which the callers' validity checks catch.
inline Quat normalized_quaternion(const Quat& q) {
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

// The Hamilton product a ⊗ b: turning by the result turns by b first, then by a.
inline constexpr Quat quaternion_multiply(const Quat& a, const Quat& b) {
    // clang-format off
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
    // clang-format on
}

// (−x, −y, −z, w): the inverse turn of a unit quaternion.
inline constexpr Quat quaternion_conjugate(const Quat& q) { return {-q[0], -q[1], -q[2], q[3]}; }

// v turned by the unit quaternion q, as 2 (u·v) u + (w² − u·u) v + 2 w (u × v) with u = (x, y, z).
inline constexpr Vec3 rotate_by_quaternion(const Quat& q, const Vec3& v) {
    const Vec3 u{q[0], q[1], q[2]};
    return 2.0 * dot(u, v) * u + (q[3] * q[3] - dot(u, u)) * v + 2.0 * q[3] * cross(u, v);
}

// The unit quaternion turning right-handedly by `angle` radians about the unit axis:
// (axis sin(angle / 2), cos(angle / 2)).
inline Quat quaternion_about_axis(const Vec3& unit_axis, double angle) {
    const double s = std::sin(angle / 2);
    return {unit_axis[0] * s, unit_axis[1] * s, unit_axis[2] * s, std::cos(angle / 2)};
}

// The turn of the unit quaternion q as a matrix: its three axis columns, translation (0, 0, 0, 1).
inline constexpr Matrix4 quaternion_matrix(const Quat& q) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    Matrix4 out;
    // clang-format off
    out.m = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),     0,
             2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
             2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
             0,                       0,                       0,                       1};
    // clang-format on
    return out;
}

// The unit quaternion of a rotation matrix given by its columns, built on the largest of 4x², 4y²,
// 4z², 4w² so that no branch loses precision, then normalised. The columns must be orthonormal and
// right-handed; q and −q being the same turn, the sign is whichever the chosen branch gives.
Quat quaternion_from_rotation_columns(const Vec3& c0, const Vec3& c1, const Vec3& c2);

}  // namespace cad
