#pragma once
// The one 4 x 4 matrix of doubles: shape placements across the kernel interface, feature and
// pattern transforms, component and drawing-source placements, the camera's view and projection
// and the GPU uniforms. Column-major: element (row r, column c) is m[4c + r], points move as
// column vectors, so a placement's translation sits in m[12..14]. Plain values and pure
// functions; any thread. Rotations and their matrix form are in cad_core/rotation.h.

#include <array>
#include <cstddef>
#include <optional>

#include "cad_core/vec.h"

namespace cad {

// Default-constructed as the identity. A placement keeps the bottom row (m[3], m[7], m[11],
// m[15]) at (0, 0, 0, 1); a projection need not.
struct Matrix4 {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static constexpr Matrix4 identity() { return {}; }
    constexpr double at(int row, int col) const { return m[static_cast<std::size_t>(4 * col + row)]; }
    friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

// The identity with t in the translation column.
inline constexpr Matrix4 translation_matrix(const Vec3& t) {
    Matrix4 out;
    out.m[12] = t[0];
    out.m[13] = t[1];
    out.m[14] = t[2];
    return out;
}

// a · b: a point is moved by b first, then by a. Each element sums its four products in k order.
inline constexpr Matrix4 multiply_transforms(const Matrix4& a, const Matrix4& b) {
    Matrix4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.at(r, k) * b.at(k, c);
            out.m[static_cast<std::size_t>(4 * c + r)] = sum;
        }
    }
    return out;
}

// The xyz of m · (p, 1), without a perspective divide (placements are affine).
inline constexpr Vec3 transform_point(const Matrix4& m, const Vec3& p) {
    return {m.m[0] * p[0] + m.m[4] * p[1] + m.m[8] * p[2] + m.m[12],
            m.m[1] * p[0] + m.m[5] * p[1] + m.m[9] * p[2] + m.m[13],
            m.m[2] * p[0] + m.m[6] * p[1] + m.m[10] * p[2] + m.m[14]};
}

// The xyz of m · (v, 0): the upper-left 3 x 3 block applied, the translation ignored.
inline constexpr Vec3 transform_vector(const Matrix4& m, const Vec3& v) {
    return {m.m[0] * v[0] + m.m[4] * v[1] + m.m[8] * v[2], m.m[1] * v[0] + m.m[5] * v[1] + m.m[9] * v[2],
            m.m[2] * v[0] + m.m[6] * v[1] + m.m[10] * v[2]};
}

// m · (x, y, z, w), all four rows: clip coordinates of a projection before the divide.
inline constexpr std::array<double, 4> transform_homogeneous(const Matrix4& m, const std::array<double, 4>& v) {
    std::array<double, 4> out{};
    for (int r = 0; r < 4; ++r) {
        out[static_cast<std::size_t>(r)] =
            m.at(r, 0) * v[0] + m.at(r, 1) * v[1] + m.at(r, 2) * v[2] + m.at(r, 3) * v[3];
    }
    return out;
}

// The determinant of all 16 elements, by cofactor expansion along the first column.
double matrix_determinant(const Matrix4& m);

// The general inverse by cofactors; none when the determinant is zero or not finite.
std::optional<Matrix4> matrix_inverse(const Matrix4& m);

}  // namespace cad
