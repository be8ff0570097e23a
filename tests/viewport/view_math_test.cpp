// The shared view arithmetic: matrix products keep their order and treat the identity as
// neutral, the determinant by cofactors, the Hamilton product and quaternion rotation, the
// standard plane frames moved along their normals, the 2D box over its three inputs, and the
// display name of model paths.
#include "viewport/view_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cad {
namespace {

// A rotation about Z by 90 degrees followed by a translation, column-major.
constexpr Mat4 kRotateThenMove{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
constexpr Mat4 kScale{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};

TEST(ViewMath, MatrixProductKeepsOrderAndIdentity) {
    EXPECT_EQ(mat4_mul(mat4_identity(), kRotateThenMove), kRotateThenMove);
    EXPECT_EQ(mat4_mul(kRotateThenMove, mat4_identity()), kRotateThenMove);
    // a . b applies b first: the scaled x axis (2, 0, 0) turns to (0, 2, 0) and moves.
    const Mat4 ab = mat4_mul(kRotateThenMove, kScale);
    const Mat4 ba = mat4_mul(kScale, kRotateThenMove);
    EXPECT_NE(ab, ba);
    EXPECT_EQ(mat4_transform_point(ab, {1, 0, 0}), (Vec3{5, 8, 7}));
    EXPECT_EQ(mat4_transform_point(ba, {1, 0, 0}), (Vec3{10, 21, 28}));
}

TEST(ViewMath, DeterminantByCofactors) {
    EXPECT_DOUBLE_EQ(mat4_determinant(mat4_identity()), 1.0);
    EXPECT_DOUBLE_EQ(mat4_determinant(kScale), 24.0);
    EXPECT_DOUBLE_EQ(mat4_determinant(kRotateThenMove), 1.0);
    Mat4 mirrored = mat4_identity();
    mirrored[0] = -1;
    EXPECT_DOUBLE_EQ(mat4_determinant(mirrored), -1.0);
    Mat4 singular = kScale;
    singular[4] = 2;  // column 1 becomes equal to column 0
    singular[5] = 0;
    EXPECT_DOUBLE_EQ(mat4_determinant(singular), 0.0);
    // A full matrix, checked against an exact expansion, and the product rule.
    const Mat4 m{1, 2, 0, 1, 0, 1, 3, 0, 2, 0, 1, 1, 1, 1, 0, 2};
    EXPECT_DOUBLE_EQ(mat4_determinant(m), 16.0);
    EXPECT_NEAR(mat4_determinant(mat4_mul(m, kScale)), 16.0 * 24.0, 1e-9);
}

TEST(ViewMath, QuaternionProductAndRotation) {
    const Quat i{1, 0, 0, 0}, j{0, 1, 0, 0}, k{0, 0, 1, 0};
    EXPECT_EQ(quat_mul(i, j), k);
    EXPECT_EQ(quat_mul(j, i), (Quat{0, 0, -1, 0}));
    EXPECT_EQ(quat_mul(i, i), (Quat{0, 0, 0, -1}));

    const double s = std::sin(M_PI / 4), c = std::cos(M_PI / 4);
    const Vec3 turned = quat_rotate({0, 0, s, c}, {1, 0, 0});
    EXPECT_NEAR(turned[0], 0, 1e-15);
    EXPECT_NEAR(turned[1], 1, 1e-15);
    EXPECT_NEAR(turned[2], 0, 1e-15);
    // Two quarter turns compose into a half turn.
    const Vec3 half = quat_rotate(quat_mul(Quat{0, 0, s, c}, Quat{0, 0, s, c}), {1, 2, 3});
    EXPECT_NEAR(half[0], -1, 1e-12);
    EXPECT_NEAR(half[1], -2, 1e-12);
    EXPECT_NEAR(half[2], 3, 1e-12);
}

TEST(ViewMath, StandardPlanesAtAnOffset) {
    struct Case {
        int kind;
        double offset;
        Vec3 origin, x, y, normal;
    } cases[] = {
        {0, 5, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {1, 5, {5, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {2, 10, {0, -10, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        const PlaneFrame f = standard_plane_at(c.kind, c.offset);
        EXPECT_EQ(f.origin, c.origin) << c.kind;
        EXPECT_EQ(f.x_axis, c.x) << c.kind;
        EXPECT_EQ(f.y_axis, c.y) << c.kind;
        EXPECT_EQ(f.normal(), c.normal) << c.kind;
    }
}

TEST(ViewMath, BoxGrowsOverPointsPolylinesAndMorePoints) {
    Box2 box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    const std::vector<std::vector<Vec2>> polylines{{{-3, 1}, {0, 0}}, {{2, 9}}};
    extend_bounds_2d(box, std::vector<Vec2>{{1, 1}}, polylines, std::vector<Vec2>{{4, -2}});
    EXPECT_EQ(box, (Box2{-3, -2, 4, 9}));

    Box2 untouched{0, 0, 1, 1};
    extend_bounds_2d(untouched, std::nullopt, {}, std::nullopt);
    EXPECT_EQ(untouched, (Box2{0, 0, 1, 1}));
}

TEST(ViewMath, ModelDisplayName) {
    EXPECT_EQ(model_display_name("/models/bracket.kvp"), "bracket.kvp");
    EXPECT_EQ(model_display_name("/models/"), "/models/");
    EXPECT_EQ(model_display_name(std::string("/m/pl\xFF"
                                             "ate.kvp")),
              "pl\xEF\xBF\xBD"
              "ate.kvp");
    EXPECT_EQ(model_display_name("/m/\xC3\xA9t\xC3\xA9.kvp"), "\xC3\xA9t\xC3\xA9.kvp");
}

}  // namespace
}  // namespace cad
