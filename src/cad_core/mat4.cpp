/*
 * Computes the determinant and the inverse of a 4 x 4 matrix directly from cofactors, without
 * pivoting or iteration. The determinant goes through row and column access, while the inverse
 * works on the flat column-major array and derives its own determinant from cofactors it has
 * already computed. Neither changes its argument.
 */
#include "cad_core/mat4.h"

#include <cmath>

namespace cad {

namespace {

// The arguments are the 3 x 3 block row by row: a b c, then d e f, then g h i.
double det3(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

}  // namespace

double matrix_determinant(const Matrix4& m) {
    auto at = [&](int r, int c) { return m.at(r, c); };
    double det = 0;
    for (int r = 0; r < 4; ++r) {
        int rows[3];
        // Collects the three rows other than r in ascending order, for example 0, 2, 3 for r = 1;
        // another order could flip the minor's sign.
        for (int k = 0, j = 0; k < 4; ++k) {
            if (k != r) rows[j++] = k;
        }
        const double minor = det3(at(rows[0], 1), at(rows[0], 2), at(rows[0], 3), at(rows[1], 1), at(rows[1], 2),
                                  at(rows[1], 3), at(rows[2], 1), at(rows[2], 2), at(rows[2], 3));
        // Cofactor signs alternate down the first column: +, -, +, -.
        det += (r % 2 == 0 ? 1.0 : -1.0) * at(r, 0) * minor;
    }
    return det;
}

std::optional<Matrix4> matrix_inverse(const Matrix4& matrix) {
    const std::array<double, 16>& a = matrix.m;
    std::array<double, 16> inv{};
    // Until the final scaling, inv holds the adjugate, the transposed cofactors, in the same
    // column-major layout as the input. For a diagonal of 2, 4, 5, 1, inv[0] is 4 * 5 * 1 = 20.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    // For a translation by 3 along x, the term -a[12] * a[5] * a[10] gives -3 here, the opposite
    // move.
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    // In a placement a[3], a[7] and a[11] are zero, and each term of inv[3], inv[7] and inv[11]
    // has one of them as a factor, so the inverse keeps a zero there too.
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // The first column of the matrix times the first row of the adjugate is the determinant. The
    // diagonal 2, 4, 5, 1 gives 2 * 20 = 40, and inv[0] ends as 20 / 40 = 0.5.
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The zero test is exact because a small determinant need not mean a singular matrix: scaling
    // three axes by 1e-6 gives about 1e-18 and can still be inverted. NaN compares unequal to
    // zero, so it needs the finite test.
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    double r = 1.0 / det;
    for (double& v : inv) v *= r;
    return Matrix4{inv};
}

}  // namespace cad
