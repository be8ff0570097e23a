// The Measure panel's angle and parallel-gap measures: the acute angle between lines or normals
// whatever their sense and length, zero and non-finite directions as the zero vector (a right
// angle), and the parallel test with its tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/measure_geometry.h"
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kPi;

Vec3 at_degrees(double deg) { return {std::cos(deg * kPi / 180), std::sin(deg * kPi / 180), 0}; }

TEST(MeasureGeometry, AcuteAngleBetweenDirections) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Vec3 a, b;
        double radians;
    };
    const Case cases[] = {
        {{1, 0, 0}, {-1, 0, 0}, 0},
        {{1, 0, 0}, {0, 0, 0}, kPi / 2},
        {{1, 0, 0}, {nan, 0, 0}, kPi / 2},
        {{0, 0, 3}, {0, 0, 0.001}, 0},
        {{1, 0, 0}, at_degrees(100), 80 * kPi / 180},  // two faces at 100 degrees
        {{1, 0, 0}, at_degrees(30), 30 * kPi / 180},
        {{1, 1, 0}, {0, 0, 5}, kPi / 2},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(edge_edge_angle(c.a, c.b), c.radians, 1e-12);
        EXPECT_NEAR(face_face_angle(c.a, c.b), c.radians, 1e-12);
    }
    // Equal directions whose unit dot product rounds past 1 give a number near 0, never NaN.
    for (const Vec3& v : {Vec3{0.1, 0.2, 0.3}, Vec3{1e-3, 7, -2}, Vec3{-4, 1e-9, 3}}) {
        const double angle = face_face_angle(v, v);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_NEAR(angle, 0.0, 1e-7);
    }
}

TEST(MeasureGeometry, ParallelFaceDistance) {
    // The first point's distance from the second plane, whatever the normals' senses and lengths.
    EXPECT_NEAR(*parallel_face_distance({0, 0, 7}, {0, 0, 2}, {3, 4, 2}, {0, 0, -1}, 1e-6), 5.0, 1e-12);
    EXPECT_NEAR(*parallel_face_distance({1, 0, 0}, {1, 0, 0}, {-2, 9, 9}, {1, 0, 0}, 1e-6), 3.0, 1e-12);
    // Normals 0.01 rad apart differ by more than the tolerance; zero normals are never parallel.
    EXPECT_FALSE(parallel_face_distance({0, 0, 1}, {0, 0, 1}, {0, 0, 0}, {0.01, 0, 1}, 1e-6));
    EXPECT_TRUE(parallel_face_distance({0, 0, 1}, {0, 0, 1}, {0, 0, 0}, {0.01, 0, 1}, 1e-3));
    EXPECT_FALSE(parallel_face_distance({0, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 1e-6));
}

}  // namespace
}  // namespace cad
