#pragma once
// 4 x 4 matrices of doubles, column-major (element at row r, column c is m[4c + r]), as the
// camera, the placements of scene instances and the GPU uniforms use them.

#include <array>
#include <cstddef>
#include <optional>

#include "cad_core/vec.h"

namespace cad {

using Mat4 = std::array<double, 16>;

inline constexpr Mat4 mat4_identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

inline constexpr double mat4_at(const Mat4& m, int row, int col) { return m[static_cast<std::size_t>(4 * col + row)]; }

// a x b.
inline constexpr Mat4 mat4_multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += mat4_at(a, row, k) * mat4_at(b, k, c);
            r[static_cast<std::size_t>(4 * c + row)] = s;
        }
    }
    return r;
}

// m x (x, y, z, w).
inline constexpr std::array<double, 4> mat4_apply(const Mat4& m, const std::array<double, 4>& v) {
    std::array<double, 4> r{};
    for (int row = 0; row < 4; ++row) {
        r[static_cast<std::size_t>(row)] = mat4_at(m, row, 0) * v[0] + mat4_at(m, row, 1) * v[1] +
                                           mat4_at(m, row, 2) * v[2] + mat4_at(m, row, 3) * v[3];
    }
    return r;
}

// The xyz of m x (p, 1), without a perspective divide (placements are affine).
inline constexpr Vec3 mat4_transform_point(const Mat4& m, const Vec3& p) {
    auto r = mat4_apply(m, {p[0], p[1], p[2], 1.0});
    return {r[0], r[1], r[2]};
}

// The xyz of m x (d, 0).
inline constexpr Vec3 mat4_transform_direction(const Mat4& m, const Vec3& d) {
    auto r = mat4_apply(m, {d[0], d[1], d[2], 0.0});
    return {r[0], r[1], r[2]};
}

// The general inverse by cofactors; none when the determinant is zero or not finite.
std::optional<Mat4> mat4_inverse(const Mat4& m);

}  // namespace cad
