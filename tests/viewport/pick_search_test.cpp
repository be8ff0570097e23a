// The searches that fold candidates into the one nearest the pointer:
// - points near the pick ray, in pixels at each point's depth: behind the eye, at the eye (a
//   pixel of no size), the tolerance's edge, ties, non-finite points, and the refusals of the
//   list search (bad ray, bad tolerance);
// - points on drawing-view edges: invisible and one-point edges, degenerate segments, the end of
//   an edge, the tolerance's edge, and the running best with its NaN ordering.
#include "pick_search.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

// Looking down -Z from (0, 0, 100) in a perspective view: at depth 100 a pixel of a 200-pixel
// view measures 2 * 100 * tan(fov / 2) / 200 world units.
Camera perspective_down() {
    Camera cam = default_camera();
    camera_set_standard_view(cam, StandardView::Top);
    cam.projection = Projection::Perspective;
    cam.target = {0, 0, 0};
    cam.distance = 100;
    return cam;
}

TEST(PickPointNearRay, MeasuresInPixelsAtThePointsDepth) {
    const Camera cam = perspective_down();
    const Vec3 eye = camera_eye(cam);
    const double pixel = camera_view_height_at(cam, {0, 0, 0}, 200);
    const RaySearch search{eye, {0, 0, -1}, cam, 200, 3.0};
    const PointCandidate none{{0, 0, 0}, kInf};
    struct Case {
        const char* what;
        Vec3 point;
        bool hit;
        double distance;
    };
    const Case cases[] = {
        {"on the ray", {0, 0, 0}, true, 0},
        {"two pixels off at the target", {2 * pixel, 0, 0}, true, 2},
        {"beyond the tolerance", {3.5 * pixel, 0, 0}, false, 0},
        {"behind the eye, on the ray's line", {0, 0, eye[2] + 10}, false, 0},
        {"at the eye a pixel has no size", eye, false, 0},
        {"not finite", {kNaN, 0, 0}, false, 0},
        {"infinitely far", {0, 0, -kInf}, false, 0},
    };
    for (const Case& c : cases) {
        const PointCandidate got = pick_point_near_ray(search, none, c.point);
        if (!c.hit) {
            EXPECT_EQ(got, none) << c.what;
            continue;
        }
        EXPECT_EQ(got.point, c.point) << c.what;
        EXPECT_NEAR(got.distance, c.distance, 1e-9) << c.what;
    }
    // A point exactly at the tolerance is taken.
    const Vec3 edge{2.75 * pixel, 0, 0};
    const double at = pick_point_near_ray(search, none, edge).distance;
    const RaySearch exact{eye, {0, 0, -1}, cam, 200, at};
    EXPECT_EQ(pick_point_near_ray(exact, none, edge).point, edge);

    // Half as deep, a pixel is half as large: the same offset counts twice the pixels.
    const PointCandidate nearer = pick_point_near_ray(search, none, {pixel, 0, 50});
    EXPECT_NEAR(nearer.distance, 2.0, 1e-9);
}

TEST(NearestPointNearRay, FirstOfEqualCandidatesAndRefusals) {
    const Camera cam = perspective_down();
    const Vec3 eye = camera_eye(cam);
    const double pixel = camera_view_height_at(cam, {0, 0, 0}, 200);
    const std::vector<Vec3> points{{2 * pixel, 0, 0}, {0, 2 * pixel, 0}, {10 * pixel, 0, 0}, {pixel, 0, 0}};
    auto found = nearest_point_near_ray(eye, {0, 0, -5}, 8.0, points, cam, 200);
    ASSERT_TRUE(found) << "the direction need not be unit length";
    EXPECT_EQ(found->point, points[3]);

    const std::vector<Vec3> tie{points[0], points[1]};
    EXPECT_EQ(nearest_point_near_ray(eye, {0, 0, -1}, 8.0, tie, cam, 200)->point, points[0]) << "first wins a tie";

    EXPECT_FALSE(nearest_point_near_ray(eye, {0, 0, -1}, 0.5, points, cam, 200)) << "nothing within";
    EXPECT_TRUE(nearest_point_near_ray(eye, {0, 0, -1}, 0.0, std::vector<Vec3>{eye + Vec3{0, 0, -50}}, cam, 200))
        << "a zero tolerance takes a point on the ray";
    EXPECT_FALSE(nearest_point_near_ray(eye, {0, 0, 0}, 8.0, points, cam, 200)) << "no direction";
    EXPECT_FALSE(nearest_point_near_ray(eye, {0, kNaN, -1}, 8.0, points, cam, 200));
    EXPECT_FALSE(nearest_point_near_ray({kInf, 0, 0}, {0, 0, -1}, 8.0, points, cam, 200));
    EXPECT_FALSE(nearest_point_near_ray(eye, {0, 0, -1}, -1.0, points, cam, 200));
    EXPECT_FALSE(nearest_point_near_ray(eye, {0, 0, -1}, kNaN, points, cam, 200));
}

TEST(ViewEdgeSearch, NearestPointOfAnOpenPolyline) {
    const std::vector<SheetPoint> l_shape{{0, 0}, {10, 0}, {10, 10}};
    const std::vector<SheetPoint> one{{5, 5}};
    const std::vector<SheetPoint> degenerate{{3, 4}, {3, 4}};
    struct Case {
        const char* what;
        std::span<const SheetPoint> points;
        bool visible;
        SheetPoint query;
        double tolerance;
        std::optional<EdgeCandidate> expected;
    };
    const Case cases[] = {
        {"on the first segment", l_shape, true, {4, 1}, 2, EdgeCandidate{{4, 0}, 1}},
        {"on the second segment", l_shape, true, {11, 6}, 2, EdgeCandidate{{10, 6}, 1}},
        {"beyond the end snaps to the end", l_shape, true, {10, 13}, 5, EdgeCandidate{{10, 10}, 3}},
        {"exactly at the tolerance", l_shape, true, {4, 2}, 2, EdgeCandidate{{4, 0}, 2}},
        {"beyond the tolerance", l_shape, true, {4, 3}, 2, std::nullopt},
        {"no closing segment back to the start", l_shape, true, {4, 6}, 4.5, std::nullopt},
        {"an invisible edge", l_shape, false, {4, 1}, 2, std::nullopt},
        {"a single point", one, true, {5, 5}, 2, std::nullopt},
        {"a degenerate segment from its first point", degenerate, true, {3, 6}, 3, EdgeCandidate{{3, 4}, 2}},
    };
    for (const Case& c : cases) {
        const SheetSearch search{c.query, c.tolerance};
        EXPECT_EQ(nearest_point_on_view_edge(search, {c.points, c.visible}), c.expected) << c.what;
    }
}

TEST(ViewEdgeSearch, RunningBestKeepsTheStrictlyNearer) {
    const std::vector<SheetPoint> near{{0, 1}, {10, 1}}, far{{0, 3}, {10, 3}}, same{{0, -1}, {10, -1}};
    const SheetSearch search{{5, 0}, 5};
    EdgeCandidate best{{0, 0}, kInf};
    best = nearer_view_edge_point(search, best, {far});
    EXPECT_EQ(best, (EdgeCandidate{{5, 3}, 3}));
    best = nearer_view_edge_point(search, best, {near});
    EXPECT_EQ(best, (EdgeCandidate{{5, 1}, 1}));
    best = nearer_view_edge_point(search, best, {same});
    EXPECT_EQ(best, (EdgeCandidate{{5, 1}, 1})) << "a tie keeps the earlier";
    best = nearer_view_edge_point(search, best, {far, false});
    EXPECT_EQ(best.distance, 1) << "no candidate: unchanged";

    const EdgeCandidate unknown{{0, 0}, kNaN};
    EXPECT_EQ(nearer_view_edge_point(search, unknown, {far}).distance, 3) << "NaN orders above every number";
}

}  // namespace
}  // namespace cad
