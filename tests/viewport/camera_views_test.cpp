// Turning the camera to face a direction and projecting world points: Normal To looks from the
// side the direction points to, orthographic, keeping the distance (at least 1) and the field of
// view, with +Y up on screen when looking straight down and -Y when looking up; it refuses
// non-finite input and zero directions. Projection puts the target at the view's centre and
// drops points behind the eye in both projections.
#include "viewport/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cad {
namespace {

void expect_vec(const Vec3& got, const Vec3& want, const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-9) << what;
}

TEST(CameraNormalTo, LooksFromTheDirectionWithScreenUp) {
    struct Case {
        const char* name;
        Vec3 direction, up;
        Vec3 eye_dir, screen_up;
    } cases[] = {
        {"top", {0, 0, 1}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
        {"top, any up", {0, 0, 5}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"bottom", {0, 0, -1}, {0, 1, 0}, {0, 0, -1}, {0, -1, 0}},
        {"front", {0, -1, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 1}},
        {"right", {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        Camera cam = default_camera();
        cam.distance = 250;
        ASSERT_TRUE(camera_view_normal_to(cam, {1, 2, 3}, c.direction, c.up)) << c.name;
        EXPECT_EQ(cam.projection, Projection::Orthographic) << c.name;
        EXPECT_EQ(cam.target, (Vec3{1, 2, 3})) << c.name;
        EXPECT_DOUBLE_EQ(cam.distance, 250) << c.name;
        EXPECT_EQ(cam.fov_y, default_camera().fov_y) << c.name;
        EXPECT_FALSE(cam.animation) << c.name;
        expect_vec(normalized(camera_eye(cam) - cam.target), c.eye_dir, c.name);
        expect_vec(camera_basis(cam).up, c.screen_up, c.name);
    }
}

TEST(CameraNormalTo, KeepsADistanceOfAtLeastOne) {
    Camera cam = default_camera();
    cam.distance = 0.2;
    ASSERT_TRUE(camera_view_normal_to(cam, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
    EXPECT_DOUBLE_EQ(cam.distance, 1.0);
}

TEST(CameraNormalTo, RefusesWithoutChangingTheCamera) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Vec3 point, direction, up;
    } cases[] = {
        {"zero direction", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}},
        {"tiny direction", {0, 0, 0}, {1e-7, 0, 0}, {0, 1, 0}},
        {"point not finite", {nan, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {"up not finite", {0, 0, 0}, {0, 0, 1}, {0, INFINITY, 0}},
        // Straight down the up vector is replaced, but a zero one is still no up vector.
        {"zero up, looking down", {0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
        {"tiny up", {0, 0, 0}, {1, 0, 0}, {0, 0, 1e-7}},
    };
    for (const Case& c : cases) {
        Camera cam = default_camera();
        EXPECT_FALSE(camera_view_normal_to(cam, c.point, c.direction, c.up)) << c.name;
        EXPECT_EQ(cam, default_camera()) << c.name;
    }
}

TEST(CameraProjection, TargetAtTheCentreAndNothingBehindTheEye) {
    for (Projection projection : {Projection::Perspective, Projection::Orthographic}) {
        Camera cam = default_camera();
        cam.projection = projection;
        cam.target = {10, 20, 30};
        const auto centre = camera_world_to_screen(cam, cam.target, 800, 600);
        ASSERT_TRUE(centre);
        EXPECT_NEAR((*centre)[0], 400, 1e-9);
        EXPECT_NEAR((*centre)[1], 300, 1e-9);
        // Screen up is up: a point above the target lands higher on the screen.
        const auto above = camera_world_to_screen(cam, cam.target + camera_basis(cam).up * 10.0, 800, 600);
        ASSERT_TRUE(above);
        EXPECT_LT((*above)[1], 300);
        const Vec3 behind = camera_eye(cam) - camera_basis(cam).forward * 5.0;
        EXPECT_FALSE(camera_world_to_screen(cam, behind, 800, 600));
        EXPECT_FALSE(camera_world_to_screen(cam, cam.target, 0, 600));
    }
}

TEST(CameraProjection, AgreesWithTheScreenRay) {
    Camera cam = default_camera();
    cam.distance = 300;
    const Ray ray = screen_ray(cam, 120, 470, 800, 600);
    const auto p = camera_world_to_screen(cam, ray.origin + ray.direction * 250.0, 800, 600);
    ASSERT_TRUE(p);
    EXPECT_NEAR((*p)[0], 120, 1e-6);
    EXPECT_NEAR((*p)[1], 470, 1e-6);
}

}  // namespace
}  // namespace cad
