// Rotations as quaternions: the Hamilton product keeps its order, turning a vector, the identity
// and the conjugate, normalising (a zero quaternion gives not-a-number), axis-angle, and the
// matrix form agreeing with the quaternion both ways, over every branch of the conversion back.
#include "cad_core/rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace cad {
namespace {

void expect_near(const Vec3& a, const Vec3& b, double tol = 1e-12) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

TEST(Rotation, QuaternionProductAndRotation) {
    const Quat i{1, 0, 0, 0}, j{0, 1, 0, 0}, k{0, 0, 1, 0};
    EXPECT_EQ(quaternion_multiply(i, j), k);
    EXPECT_EQ(quaternion_multiply(j, i), (Quat{0, 0, -1, 0}));
    EXPECT_EQ(quaternion_multiply(i, i), (Quat{0, 0, 0, -1}));

    const double s = std::sin(M_PI / 4), c = std::cos(M_PI / 4);
    const Vec3 turned = rotate_by_quaternion({0, 0, s, c}, {1, 0, 0});
    EXPECT_NEAR(turned[0], 0, 1e-15);
    EXPECT_NEAR(turned[1], 1, 1e-15);
    EXPECT_NEAR(turned[2], 0, 1e-15);
    // Two quarter turns compose into a half turn.
    const Vec3 half = rotate_by_quaternion(quaternion_multiply(Quat{0, 0, s, c}, Quat{0, 0, s, c}), {1, 2, 3});
    EXPECT_NEAR(half[0], -1, 1e-12);
    EXPECT_NEAR(half[1], -2, 1e-12);
    EXPECT_NEAR(half[2], 3, 1e-12);
}

TEST(Rotation, IdentityConjugateAndNormalising) {
    EXPECT_EQ(rotate_by_quaternion(kIdentityRotation, {1, 2, 3}), (Vec3{1, 2, 3}));
    const Quat q = quaternion_about_axis(normalized(Vec3{1, 2, 3}), 0.7);
    expect_near(rotate_by_quaternion(quaternion_conjugate(q), rotate_by_quaternion(q, {4, -5, 6})), {4, -5, 6});
    const Quat back = quaternion_multiply(quaternion_conjugate(q), q);
    for (std::size_t n = 0; n < 4; ++n) EXPECT_NEAR(back[n], kIdentityRotation[n], 1e-15) << n;

    EXPECT_EQ(normalized_quaternion({0, 0, 0, 2}), kIdentityRotation);
    EXPECT_EQ(normalized_quaternion({0, 3, 0, 4}), (Quat{0, 0.6, 0, 0.8}));
    for (double v : normalized_quaternion({0, 0, 0, 0})) EXPECT_TRUE(std::isnan(v));
}

TEST(Rotation, AxisAngleTurnsRightHanded) {
    const Quat quarter = quaternion_about_axis({0, 0, 1}, std::numbers::pi / 2);
    EXPECT_EQ(quarter[3], std::cos(std::numbers::pi / 4));
    expect_near(rotate_by_quaternion(quarter, {1, 0, 0}), {0, 1, 0});
    expect_near(rotate_by_quaternion(quaternion_about_axis({1, 0, 0}, std::numbers::pi / 2), {0, 1, 0}), {0, 0, 1});
    EXPECT_EQ(quaternion_about_axis({0, 1, 0}, 0), kIdentityRotation);
}

TEST(Rotation, QuaternionsAndMatricesAgree) {
    // A quarter turn about z.
    const double s = std::sqrt(0.5);
    const Quat q{0, 0, s, s};
    const Matrix4 m = quaternion_matrix(q);
    expect_near(transform_vector(m, {1, 0, 0}), {0, 1, 0});
    expect_near(rotate_by_quaternion(q, {1, 0, 0}), {0, 1, 0});
    expect_near(rotate_by_quaternion(q, {0, 2, 3}), transform_vector(m, {0, 2, 3}));

    Matrix4 shift;
    shift.m[12] = 5;
    // Rotate, then shift: A·B applies B first.
    expect_near(transform_point(multiply_transforms(shift, m), {1, 0, 0}), {5, 1, 0});
    expect_near(transform_point(multiply_transforms(m, shift), {1, 0, 0}), {0, 6, 0});
    expect_near(transform_vector(shift, {1, 0, 0}), {1, 0, 0});
}

TEST(Rotation, FromRotationColumnsOnEveryBranch) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* what;
        Vec3 axis;
        double angle;
    };
    // Half turns make x, y or z the largest component in turn; small turns keep w the largest.
    const Case cases[] = {
        {"identity", {0, 0, 1}, 0},
        {"half turn about x", {1, 0, 0}, pi},
        {"half turn about y", {0, 1, 0}, pi},
        {"half turn about z", {0, 0, 1}, pi},
        {"small general turn", normalized(Vec3{1, -2, 0.5}), 0.3},
        {"large general turn", normalized(Vec3{-1, 2, 3}), 2.9},
    };
    for (const Case& c : cases) {
        const Quat q = quaternion_about_axis(c.axis, c.angle);
        const Matrix4 m = quaternion_matrix(q);
        const Quat back = quaternion_from_rotation_columns({m.m[0], m.m[1], m.m[2]}, {m.m[4], m.m[5], m.m[6]},
                                                           {m.m[8], m.m[9], m.m[10]});
        // q and -q are the same turn.
        const double sign = back[0] * q[0] + back[1] * q[1] + back[2] * q[2] + back[3] * q[3] < 0 ? -1.0 : 1.0;
        for (std::size_t n = 0; n < 4; ++n) EXPECT_NEAR(sign * back[n], q[n], 1e-12) << c.what << " " << n;
    }
    EXPECT_EQ(quaternion_from_rotation_columns({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), kIdentityRotation);
}

}  // namespace
}  // namespace cad
