/*
 * Checks which matrices the kernel accepts as placements, where they put a box, and how helices
 * are sampled, built and refused. The placement tests go through a fixture that moves a unit box
 * and reads its bounds back. Refusals are compared by their full text, which also fixes the order
 * of the checks when an input breaks more than one rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "fixtures.h"
#include "geometry/occt/helix.h"
#include "kernel_shapes.h"
#include "support/special_values.h"

namespace cad {
namespace {

using test::ok;
using test::store_box;
using test::volume;

using cad::test::kNaN;

// The first three arguments are where the x, y and z axes end up, and t is the shift. Values are
// stored column by column, so elements 3, 7, 11 and 15 form the bottom row.
Matrix4 columns(Vec3 c0, Vec3 c1, Vec3 c2, Vec3 t = {0, 0, 0}) {
    Matrix4 m;
    m.m = {c0[0], c0[1], c0[2], 0, c1[0], c1[1], c1[2], 0, c2[0], c2[1], c2[2], 0, t[0], t[1], t[2], 1};
    return m;
}

class TransformTest : public ::testing::Test {
protected:
    // Must be declared before the two handles, since members are initialised in this order and the
    // boxes are stored in this kernel.
    OcctKernel kernel;
    ShapeHandle unit = store_box(kernel, {0, 0, 0}, {1, 1, 1});
    ShapeHandle offset = store_box(kernel, {1, 2, 3}, {1, 1, 1});

    ShapeBounds placed(ShapeHandle h, const Matrix4& m) {
        return ok(kernel.conservative_bounds(ok(kernel.transform_shape(h, m))));
    }
};

TEST_F(TransformTest, SimilaritiesArePlaced) {
    EXPECT_NEAR(placed(offset, Matrix4::identity()).min[2], 3, 1e-6);
    const ShapeBounds scaled = placed(unit, columns({2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {10, 0, 0}));
    EXPECT_NEAR(scaled.min[0], 10, 1e-6);
    EXPECT_NEAR(scaled.max[0], 12, 1e-6);
    EXPECT_NEAR(scaled.max[2], 2, 1e-6);
    // Negating x sends the box's range 1 to 2 onto -2 to -1, while y still starts at 2.
    const ShapeBounds mirrored = placed(offset, columns({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    EXPECT_NEAR(mirrored.min[0], -2, 1e-6);
    EXPECT_NEAR(mirrored.max[0], -1, 1e-6);
    EXPECT_NEAR(mirrored.min[1], 2, 1e-6);
    // A quarter turn about z maps (x, y) to (-y, x): y from 2 to 3 becomes x from -3 to -2, and x
    // from 1 to 2 becomes y.
    const ShapeBounds turned = placed(offset, columns({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}));
    EXPECT_NEAR(turned.min[0], -3, 1e-6);
    EXPECT_NEAR(turned.min[1], 1, 1e-6);
    EXPECT_NEAR(turned.min[2], 3, 1e-6);
    // The axes change places cyclically and grow by 3, so the unit volume becomes 3 * 3 * 3 = 27.
    const ShapeHandle big = ok(kernel.transform_shape(unit, columns({0, 0, 3}, {3, 0, 0}, {0, 3, 0})));
    EXPECT_NEAR(volume(kernel, big), 27, 1e-6);
}

TEST_F(TransformTest, OtherMatricesAreRefused) {
    const std::string non_uniform = "unsupported by this kernel: non-uniform scale in transform";
    const std::string singular = "unsupported by this kernel: singular or unbounded transform";
    const std::string shear = "unsupported by this kernel: shear in transform";
    Matrix4 projective;
    projective.m[3] = 0.5;
    Matrix4 with_nan;
    with_nan.m[5] = kNaN;
    Matrix4 zero;
    zero.m.fill(0);
    // Scale is judged first: the zero matrix is reported as non-uniform, not singular. Two equal
    // unit columns pass that test but have determinant 0. The last matrix has unit columns and a
    // determinant of about 0.99995, so only its lack of right angles is left to report.
    const struct {
        Matrix4 m;
        std::string text;
    } cases[] = {
        {columns({1, 0, 0}, {0, 2, 0}, {0, 0, 1}), non_uniform},
        {projective, non_uniform},
        {with_nan, non_uniform},
        {zero, non_uniform},
        {columns({1, 0, 0}, {1, 0, 0}, {0, 0, 1}), singular},
        {columns({1, 0, 0}, {std::sin(0.01), std::cos(0.01), 0}, {0, 0, 1}), shear},
    };
    for (const auto& c : cases) {
        auto r = kernel.transform_shape(unit, c.m);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().to_string(), c.text);
    }
    EXPECT_EQ(kernel.transform_shape(ShapeHandle(4242), columns({1, 0, 0}, {0, 2, 0}, {0, 0, 1})).error(),
              KernelError::stale_handle(ShapeHandle(4242)))
        << "the look-up comes first";
}

TEST(HelixTest, SamplePoints) {
    const Plane frame;
    // Sixteen steps over one turn give 17 points, both ends included. Point 4 is a quarter turn
    // on, at y = 5 and a height of 2 / 4 = 0.5.
    const auto right = helix_points(frame, 5, 2, 1, 1, {0, 0, 1}, 16);
    ASSERT_EQ(right.size(), 17u);
    EXPECT_NEAR(norm(right[0] - Vec3{5, 0, 0}), 0, 1e-12);
    EXPECT_NEAR(norm(right[4] - Vec3{0, 5, 0.5}), 0, 1e-12);
    EXPECT_NEAR(norm(right[16] - Vec3{5, 0, 2}), 0, 1e-12);
    // The -1 reverses the turning but not the climb, so y changes sign and the height stays 0.5.
    const auto left = helix_points(frame, 5, 2, 1, -1, {0, 0, 1}, 16);
    EXPECT_NEAR(norm(left[4] - Vec3{0, -5, 0.5}), 0, 1e-12);
}

TEST(HelixTest, WiresAndRefusals) {
    OcctKernel kernel;
    const Plane frame;
    const ShapeHandle wire = ok(kernel.helix(frame, 5, 2, 3, false));
    const ShapeBounds b = ok(kernel.conservative_bounds(wire));
    // A pitch of 2 over 3 turns climbs to 6.
    EXPECT_NEAR(b.max[2], 6, 1e-3);
    EXPECT_NEAR(b.max[0], 5, 0.05);
    EXPECT_EQ(ok(kernel.topology(wire)).edges.size(), 1u);
    // This call and the next sit exactly on the accepted limits: 1e-6 for radius and pitch, and
    // 1000 turns.
    EXPECT_TRUE(kernel.helix(frame, 1e-6, 1e-6, 0.05, true));
    EXPECT_TRUE(kernel.helix(frame, 1, 1, 1000, false));
    // With NaN in all three values the radius is the one reported, so it is checked first.
    const struct {
        double r, p, n;
        const char* text;
    } cases[] = {
        {1e-7, 1, 1, "invalid input: helix radius 0.0000001 is below the modelling resolution (must be >= 1e-6 mm)"},
        {kNaN, kNaN, kNaN, "invalid input: helix radius NaN is below the modelling resolution (must be >= 1e-6 mm)"},
        {1, 0, 1, "invalid input: helix pitch must be positive (>= 1e-6 mm)"},
        {1, 1, 0, "invalid input: helix revolutions must be positive"},
        {1, 1, -1, "invalid input: helix revolutions must be positive"},
        {1, 1, kNaN, "invalid input: helix revolutions must be positive"},
        {1, 1, 1000.0001, "invalid input: helix revolutions must be <= 1000"},
    };
    for (const auto& c : cases) EXPECT_EQ(kernel.helix(frame, c.r, c.p, c.n, false).error().to_string(), c.text);
}

}  // namespace
}  // namespace cad
