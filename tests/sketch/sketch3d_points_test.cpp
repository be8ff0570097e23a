// Where 3D sketch points go: a line of sight meets each working plane, or runs along it, or
// starts at infinity and meets nothing; the points a pick may land on, in id order with a line's
// start before its end.
#include "sketch/sketch3d_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cad {
namespace {

using sketch::ActivePlane;

// Checks where a line of sight meets a working plane through the origin, and which points of 3D
// entities are offered as candidates for a pick. The ray test gets each plane's normal from
// sketch3d_plane_normal and passes it to ray_plane_point, whose empty result means there is no
// point. This helper compares coordinates to within 1e-9; its ASSERT leaves only the helper, so
// the calling loop goes on with the next case.
void expect_point(const std::optional<Vec3>& got, const Vec3& want, const char* what) {
    ASSERT_TRUE(got) << what;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((*got)[i], want[i], 1e-9) << what << " coordinate " << i;
}

TEST(Sketch3dPoints, TheRayMeetsEachWorkingPlaneOrRunsAlongIt) {
    struct Case {
        const char* what;
        Vec3 origin, direction;
        ActivePlane plane;
        std::optional<Vec3> point;
    };
    // Makes the slanted direction unit length. From height 5 the ray travels 5 / r, which moves it
    // 5 along x to (5, 0, 0).
    const double r = 1 / std::sqrt(2.0);
    const Case cases[] = {
        {"down onto XY", {3, 4, 10}, {0, 0, -1}, ActivePlane::XY, Vec3{3, 4, 0}},
        {"slanted onto XY", {0, 0, 5}, {r, 0, -r}, ActivePlane::XY, Vec3{5, 0, 0}},
        {"along -X onto YZ", {8, 2, 3}, {-1, 0, 0}, ActivePlane::YZ, Vec3{0, 2, 3}},
        {"along +Y onto XZ", {1, -6, 2}, {0, 1, 0}, ActivePlane::XZ, Vec3{1, 0, 2}},
        {"parallel to XY", {0, 0, 5}, {1, 0, 0}, ActivePlane::XY, std::nullopt},
        {"parallel to XZ", {0, 3, 0}, {0, 0, 1}, ActivePlane::XZ, std::nullopt},
        {"down, parallel to YZ", {1, 2, 10}, {0, 0, -1}, ActivePlane::YZ, std::nullopt},
        {"along -Y onto XZ", {3, 5, 4}, {0, -1, 0}, ActivePlane::XZ, Vec3{3, 0, 4}},
        {"from infinity", {std::numeric_limits<double>::infinity(), 0, 1}, {0, 0, -1}, ActivePlane::XY, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = ray_plane_point(c.origin, c.direction, sketch3d_plane_normal(c.plane));
        // Cases without a point stop here, because expect_point requires one.
        if (!c.point) {
            EXPECT_FALSE(got) << c.what;
            continue;
        }
        expect_point(got, *c.point, c.what);
    }
}

TEST(Sketch3dPoints, PointsInIdOrderWithLineStartsBeforeEnds) {
    const double nan = std::nan("");
    std::map<SketchEntityId, sketch::Entity3d> entities;
    SketchEntityId first{}, second{};
    first = SketchEntityId::new_id();
    second = SketchEntityId::new_id();
    // Fresh ids come in no order the test can count on. Swapping them puts the line first in the
    // map, which iterates by id.
    if (second < first) std::swap(first, second);
    entities[first] = sketch::Line3d{{1, 2, 3}, {nan, 0, 0}};
    entities[second] = sketch::Point3d{{7, 8, 9}};
    const std::vector<Vec3> points = sketch3d_candidate_points(entities);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], (Vec3{1, 2, 3}));
    // The line's end is listed although it is not finite, so candidates are not filtered here. NaN
    // never equals itself, hence isnan instead of a comparison with the expected point.
    EXPECT_TRUE(std::isnan(points[1][0]));
    EXPECT_EQ(points[2], (Vec3{7, 8, 9}));
}

}  // namespace
}  // namespace cad
