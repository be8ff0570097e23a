// The 4 x 4 matrix: the default is the identity, products keep their order and treat the identity
// as neutral, points take the translation and vectors do not, the homogeneous product keeps w,
// the determinant by cofactors, and the general inverse with its refusals.
#include "cad_core/mat4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cad {
namespace {

// A rotation about Z by 90 degrees followed by a translation, column-major.
constexpr Matrix4 kRotateThenMove{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
constexpr Matrix4 kScale{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};

void expect_near(const Matrix4& a, const Matrix4& b, double tol) {
    for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

TEST(Matrix4, DefaultIsTheIdentityAndTranslationFillsTheLastColumn) {
    EXPECT_EQ(Matrix4{}, Matrix4::identity());
    EXPECT_EQ(Matrix4{}.at(2, 2), 1.0);
    const Matrix4 t = translation_matrix({5, 6, 7});
    EXPECT_EQ(t.at(0, 3), 5.0);
    EXPECT_EQ(t.at(1, 3), 6.0);
    EXPECT_EQ(t.at(2, 3), 7.0);
    EXPECT_EQ(t.at(3, 3), 1.0);
    EXPECT_EQ(transform_point(t, {1, 2, 3}), (Vec3{6, 8, 10}));
}

TEST(Matrix4, ProductKeepsOrderAndIdentity) {
    EXPECT_EQ(multiply_transforms(Matrix4::identity(), kRotateThenMove), kRotateThenMove);
    EXPECT_EQ(multiply_transforms(kRotateThenMove, Matrix4::identity()), kRotateThenMove);
    // a . b applies b first: the scaled x axis (2, 0, 0) turns to (0, 2, 0) and moves.
    const Matrix4 ab = multiply_transforms(kRotateThenMove, kScale);
    const Matrix4 ba = multiply_transforms(kScale, kRotateThenMove);
    EXPECT_NE(ab, ba);
    EXPECT_EQ(transform_point(ab, {1, 0, 0}), (Vec3{5, 8, 7}));
    EXPECT_EQ(transform_point(ba, {1, 0, 0}), (Vec3{10, 21, 28}));
}

TEST(Matrix4, PointsTakeTheTranslationVectorsDoNot) {
    EXPECT_EQ(transform_point(kRotateThenMove, {1, 2, 3}), (Vec3{3, 7, 10}));
    EXPECT_EQ(transform_vector(kRotateThenMove, {1, 2, 3}), (Vec3{-2, 1, 3}));
    // The homogeneous product scales the translation by w and keeps w.
    using V4 = std::array<double, 4>;
    EXPECT_EQ(transform_homogeneous(kRotateThenMove, {1, 2, 3, 0}), (V4{-2, 1, 3, 0}));
    EXPECT_EQ(transform_homogeneous(kRotateThenMove, {1, 2, 3, 2}), (V4{8, 13, 17, 2}));
    // A projection's bottom row reaches w.
    Matrix4 projection;
    projection.m[11] = -1;
    projection.m[15] = 0;
    EXPECT_EQ(transform_homogeneous(projection, {1, 2, 3, 1}), (V4{1, 2, 3, -3}));
}

TEST(Matrix4, DeterminantByCofactors) {
    EXPECT_DOUBLE_EQ(matrix_determinant(Matrix4::identity()), 1.0);
    EXPECT_DOUBLE_EQ(matrix_determinant(kScale), 24.0);
    EXPECT_DOUBLE_EQ(matrix_determinant(kRotateThenMove), 1.0);
    Matrix4 mirrored = Matrix4::identity();
    mirrored.m[0] = -1;
    EXPECT_DOUBLE_EQ(matrix_determinant(mirrored), -1.0);
    Matrix4 singular = kScale;
    singular.m[4] = 2;  // column 1 becomes equal to column 0
    singular.m[5] = 0;
    EXPECT_DOUBLE_EQ(matrix_determinant(singular), 0.0);
    // A full matrix, checked against an exact expansion, and the product rule.
    const Matrix4 m{1, 2, 0, 1, 0, 1, 3, 0, 2, 0, 1, 1, 1, 1, 0, 2};
    EXPECT_DOUBLE_EQ(matrix_determinant(m), 16.0);
    EXPECT_NEAR(matrix_determinant(multiply_transforms(m, kScale)), 16.0 * 24.0, 1e-9);
}

TEST(Matrix4, InverseUndoesTheMatrixOrIsRefused) {
    const Matrix4 full{1, 2, 0, 1, 0, 1, 3, 0, 2, 0, 1, 1, 1, 1, 0, 2};
    for (const Matrix4& m : {kRotateThenMove, kScale, full}) {
        const auto inverse = matrix_inverse(m);
        ASSERT_TRUE(inverse);
        expect_near(multiply_transforms(*inverse, m), Matrix4::identity(), 1e-12);
        expect_near(multiply_transforms(m, *inverse), Matrix4::identity(), 1e-12);
    }
    EXPECT_EQ(transform_point(*matrix_inverse(kRotateThenMove), {5, 6, 7}), (Vec3{0, 0, 0}));

    Matrix4 singular = kScale;
    singular.m[10] = 0;
    Matrix4 not_finite;
    not_finite.m[0] = std::numeric_limits<double>::infinity();
    for (const Matrix4& m : {singular, not_finite}) EXPECT_FALSE(matrix_inverse(m));
}

}  // namespace
}  // namespace cad
