/*
 * Checks the orbit camera: a target, a distance and two angles place the eye, and the field of
 * view and projection decide what it sees. The tests go from the angles and standard views through
 * animation, orbit, pan, zoom and fit to the matrices, rays and pixel sizes worked out from them.
 * Changes act on the Camera passed in, and a running animation lives inside it until it finishes
 * or a direct change ends it. Expected values mostly come from the default camera: distance 400
 * and a 45° field of view, so tan(kPi / 8) recurs as half the view height per unit of distance.
 */
#include "viewport/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kPi;

// Takes a world point into view space. The view matrix only turns and shifts, so w stays 1 and no
// division is needed.
Vec3 view_point(const Camera& c, const Vec3& p) {
    auto v = transform_homogeneous(camera_view_matrix(c), {p[0], p[1], p[2], 1});
    return {v[0], v[1], v[2]};
}

TEST(CameraAngles, WrapIntoHalfOpenInterval) {
    struct Case {
        double in, out;
    } cases[] = {{3 * kPi / 2, -kPi / 2}, {-kPi, kPi}, {kPi, kPi}, {0.5, 0.5}, {-5 * kPi, kPi}, {7 * kPi, kPi}};
    for (auto c : cases) EXPECT_NEAR(wrap_angle(c.in), c.out, 1e-12) << c.in;
    // The interval is open at -pi and closed at pi, so each direction has one angle. The seam is
    // compared exactly; in the loop above, -5 pi becomes -5 pi + 6 pi = pi.
    EXPECT_EQ(wrap_angle(-kPi), kPi);
}

TEST(CameraDefaults, IsometricDefaultCamera) {
    Camera c = default_camera();
    EXPECT_FALSE(c.animation);
    EXPECT_EQ(c.distance, 400);
    EXPECT_EQ(c.yaw, -kPi / 4);
    EXPECT_EQ(c.pitch, 0.6154729074232804);
    EXPECT_EQ(c.fov_y, kPi / 4);
    EXPECT_EQ(c.projection, Projection::Perspective);
    // A plain Camera{} is the same camera, which the tests further down that write "Camera
    // camera;" rely on.
    EXPECT_EQ(Camera{}, c);
}

TEST(CameraStandardViews, EyeDirectionAndScreenAxes) {
    struct Case {
        StandardView view;
        Vec3 eye_dir, right, up;
    } cases[] = {
        {StandardView::Front, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {StandardView::Back, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {StandardView::Left, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {StandardView::Right, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {StandardView::Top, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {StandardView::Bottom, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        Camera cam = default_camera();
        // Starts an animation first, so the check below shows that setting a view directly ends
        // it.
        camera_animate_to_standard_view(cam, StandardView::Top);
        camera_set_standard_view(cam, c.view);
        EXPECT_FALSE(cam.animation);
        Vec3 eye = camera_eye(cam);
        CameraBasis b = camera_basis(cam);
        for (int i = 0; i < 3; ++i) {
            // The target is the origin and the distance 400, so eye / 400 is the unit direction
            // towards the eye.
            EXPECT_NEAR(eye[i] / 400, c.eye_dir[i], 1e-9) << int(c.view);
            EXPECT_NEAR(b.right[i], c.right[i], 1e-9) << int(c.view);
            EXPECT_NEAR(b.up[i], c.up[i], 1e-9) << int(c.view);
        }
        // The view matrix maps screen right to +x and screen up to +y.
        Vec3 r = view_point(cam, c.right);
        Vec3 o = view_point(cam, {0, 0, 0});
        EXPECT_NEAR(r[0] - o[0], 1, 1e-9);
        // View space looks along -z, so the target lies at minus the distance.
        EXPECT_NEAR(o[2], -400, 1e-9);
    }
}

TEST(CameraAnimation, TakesTheShorterWayAndEasesOverQuarterSecond) {
    Camera c = default_camera();
    c.yaw = 3.0;
    camera_animate_to_standard_view(c, StandardView::Front);
    ASSERT_TRUE(c.animation);
    // The plain difference is -1.5708 - 3.0 = -4.5708, more than half a turn; adding 2 pi gives
    // the shorter way, 1.7124.
    EXPECT_NEAR(c.animation->delta_yaw, -kPi / 2 - 3.0 + 2 * kPi, 1e-12);
    EXPECT_NEAR(c.animation->delta_yaw, 1.7124, 1e-4);

    Camera c2 = default_camera();
    c2.yaw = 3 * kPi / 2;  // stored yaw is wrapped when the animation starts
    camera_animate_to_standard_view(c2, StandardView::Right);
    EXPECT_NEAR(c2.yaw, -kPi / 2, 1e-12);

    double from_yaw = c.animation->from_yaw, from_pitch = c.animation->from_pitch;
    // Negative, infinite and NaN steps are ignored: elapsed stays 0, and the answer is still true
    // because the animation goes on.
    EXPECT_TRUE(camera_advance_animation(c, -1));
    EXPECT_TRUE(camera_advance_animation(c, std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(camera_advance_animation(c, std::nan("")));
    EXPECT_EQ(c.animation->elapsed, 0);
    // Two steps of 0.0625 make 0.125, half of the 0.25 s, where the easing is also at one half.
    // These fractions are exact in binary, so the last step of 0.125 lands on the end without
    // rounding.
    EXPECT_TRUE(camera_advance_animation(c, 0.0625));
    EXPECT_TRUE(camera_advance_animation(c, 0.0625));
    EXPECT_NEAR(c.yaw, from_yaw + 0.5 * c.animation->delta_yaw, 1e-12);
    EXPECT_NEAR(c.pitch, from_pitch + 0.5 * (0 - from_pitch), 1e-12);
    EXPECT_FALSE(camera_advance_animation(c, 0.125));
    EXPECT_FALSE(c.animation);
    // Exact, because the end takes the stored target angles instead of the sum: 3.0 + 1.7124 would
    // give 3 pi / 2, the same direction but an unwrapped angle.
    EXPECT_EQ(c.yaw, -kPi / 2);
    EXPECT_EQ(c.pitch, 0);
    EXPECT_FALSE(camera_advance_animation(c, 0.1));
}

TEST(CameraAnimation, AnglesAreValidatedWrappedAndClamped) {
    Camera c = default_camera();
    // A yaw or pitch that is not finite starts nothing.
    camera_animate_to_angles(c, std::nan(""), 0);
    camera_animate_to_angles(c, 0, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(c.animation);
    camera_animate_to_angles(c, 3 * kPi / 2, 2.0);
    ASSERT_TRUE(c.animation);
    EXPECT_NEAR(c.animation->to_yaw, -kPi / 2, 1e-12);
    EXPECT_EQ(c.animation->to_pitch, kPi / 2);
    // Switching the projection leaves the animation running; a direct change ends it.
    c.projection = Projection::Orthographic;
    EXPECT_TRUE(c.animation);
    camera_zoom(c, 0);
    EXPECT_FALSE(c.animation);
}

TEST(CameraOrbitPanZoom, OrbitClampsPitchOnlyAndPanFollowsPointer) {
    Camera c = default_camera();
    // Orbiting stops short of pi / 2 (1.5708), unlike an animation, whose pitch may reach it
    // exactly.
    camera_orbit(c, 0, 10000);
    EXPECT_EQ(c.pitch, 1.5533430342749532);
    camera_orbit(c, 0, -20000);
    EXPECT_EQ(c.pitch, -1.5533430342749532);
    double yaw = c.yaw;
    // Each pixel turns by 0.01 radians, and dragging left raises the yaw: -100000 pixels add 1000.
    camera_orbit(c, -100000, 0);
    EXPECT_NEAR(c.yaw, yaw + 1000, 1e-9);  // unbounded until an animation wraps it

    Camera p = default_camera();
    camera_set_standard_view(p, StandardView::Front);
    camera_pan(p, 10, 0, 0);  // height 0 counts as 1
    // The world height seen at the target, about 331.4. With a height of 1 pixel, each pixel
    // dragged is worth all of it, so 10 pixels move the target by 10 * k.
    double k = 2 * 400 * std::tan(kPi / 8);
    EXPECT_NEAR(p.target[0], -10 * k, 1e-9);  // dragging right moves the target left
    camera_pan(p, 0, 5, 100);
    EXPECT_NEAR(p.target[2], 5 * k / 100, 1e-9);  // dragging down moves it up
}

TEST(CameraOrbitPanZoom, ZoomIsClampedToDistanceLimits) {
    Camera c = default_camera();
    camera_zoom(c, 1);
    EXPECT_NEAR(c.distance, 360, 1e-9);
    // One step takes off a tenth: 400 becomes 360, and 0.011 would become 0.0099, which the lower
    // limit raises to 0.01.
    c.distance = 0.011;
    camera_zoom(c, 1);
    EXPECT_EQ(c.distance, 0.01);
    c.target = {1, 2, 3};
    // At the limit the distance cannot change, so the target must not move either; otherwise
    // further steps would slide the view sideways.
    camera_zoom_at_cursor(c, 1, 10, 10, 800, 600);
    EXPECT_EQ(c.distance, 0.01);
    EXPECT_EQ(c.target, (Vec3{1, 2, 3}));
    c.distance = 9'000'000;
    camera_zoom(c, -5);
    EXPECT_EQ(c.distance, 10'000'000);
}

TEST(CameraOrbitPanZoom, ZoomAtCursorPullsTargetTowardsCursorRay) {
    Camera c = default_camera();
    camera_zoom_at_cursor(c, 1, 400, 300, 800, 600);  // the centre: P is the target
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.target[i], 0, 1e-9);
    EXPECT_NEAR(c.distance, 360, 1e-9);

    Camera d = default_camera();
    camera_set_standard_view(d, StandardView::Front);
    // Taken before the zoom, which changes the camera the ray depends on.
    Ray before = screen_ray(d, 700, 300, 800, 600);
    camera_zoom_at_cursor(d, 1, 700, 300, 800, 600);
    EXPECT_GT(d.target[0], 0);  // moved right, towards the cursor
    EXPECT_NEAR(d.target[2], 0, 1e-9);
    // The new target lies 10 % of the way to the cursor ray's point nearest the old target.
    Vec3 p = before.origin + dot(Vec3{0, 0, 0} - before.origin, before.direction) * before.direction;
    EXPECT_NEAR(d.target[0], 0.1 * p[0], 1e-9);
}

TEST(CameraFit, FramesBoxOrIgnoresInvalidOne) {
    Camera c = default_camera();
    camera_fit_bounds_aspect(c, {5, 5, 5}, {5, 5, 5}, 1.5);
    EXPECT_EQ(c.target, (Vec3{5, 5, 5}));
    // A box without size is framed as if its radius were 1, so the distance does not collapse to
    // zero.
    EXPECT_NEAR(c.distance, 1.2 / std::sin(kPi / 8), 1e-12);

    Camera before = c;
    // Here the minimum x (1) is above the maximum (0). Such a box, like one with NaN, leaves the
    // camera as it was.
    camera_fit_bounds_aspect(c, {1, 0, 0}, {0, 1, 1}, 1.0);
    camera_fit_bounds_aspect(c, {std::nan(""), 0, 0}, {1, 1, 1}, 1.0);
    EXPECT_EQ(c, before);

    // An aspect of 0 or NaN counts as 1. The cube's radius is sqrt(300), about 17.32, which gives
    // a distance of about 54.3.
    for (double aspect : {0.0, std::nan(""), 1.0}) {
        Camera a = default_camera();
        camera_fit_bounds_aspect(a, {-10, -10, -10}, {10, 10, 10}, aspect);
        EXPECT_NEAR(a.distance, std::sqrt(300.0) / std::sin(kPi / 8) * 1.2, 1e-9) << aspect;
    }
    Camera tall = default_camera();
    camera_fit_bounds_aspect(tall, {-10, -10, -10}, {10, 10, 10}, 0.5);
    // In a view taller than wide the width is the tighter limit: the half angle shrinks from 22.5°
    // to about 11.7° and the distance grows to about 102.5.
    double half = std::atan(std::tan(kPi / 8) * 0.5);
    EXPECT_NEAR(tall.distance, std::sqrt(300.0) / std::sin(half) * 1.2, 1e-9);
}

TEST(CameraLookAlong, RefusesUnusableInputs) {
    Camera c = default_camera();
    camera_animate_to_standard_view(c, StandardView::Top);
    Camera before = c;
    double inf = std::numeric_limits<double>::infinity();
    // The arguments are target, eye and up. Refused in turn: eye on the target, a zero up, too
    // small a field of view, an infinite coordinate. The running animation must survive each
    // refusal too.
    EXPECT_FALSE(camera_look_along(c, {1, 1, 1}, {1, 1, 1}, {0, 0, 1}, Projection::Orthographic, 0.5));
    EXPECT_FALSE(camera_look_along(c, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, Projection::Orthographic, 0.5));
    EXPECT_FALSE(camera_look_along(c, {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, Projection::Orthographic, 1e-6));
    EXPECT_FALSE(camera_look_along(c, {0, 0, inf}, {10, 0, 0}, {0, 0, 1}, Projection::Orthographic, 0.5));
    EXPECT_EQ(c, before);

    // The up vector need not be square to the view. The eye is 50 along -Y from the target, hence
    // the yaw of -pi / 2 and pitch of 0.
    EXPECT_TRUE(camera_look_along(c, {1, 2, 3}, {1, 2 - 50, 3}, {5, 5, 5}, Projection::Orthographic, 0.5));
    EXPECT_FALSE(c.animation);
    EXPECT_EQ(c.target, (Vec3{1, 2, 3}));
    EXPECT_NEAR(c.distance, 50, 1e-12);
    EXPECT_NEAR(c.yaw, -kPi / 2, 1e-12);
    EXPECT_NEAR(c.pitch, 0, 1e-12);
    EXPECT_EQ(c.projection, Projection::Orthographic);
    EXPECT_EQ(c.fov_y, 0.5);
}

TEST(CameraLookAlong, AnglesForANormal) {
    struct Case {
        Vec3 dir, hint;
        double yaw, pitch;
    } cases[] = {
        {{0, 0, 1}, {0, 0, 0}, -kPi / 2, kPi / 2},
        {{0, 0, 0}, {0, 0, 0}, -kPi / 2, kPi / 2},  // a zero direction points up
        {{0, 0, -3}, {0, 0, 0}, -kPi / 2, -kPi / 2},
        {{0, -2, 0}, {0, 0, 0}, -kPi / 2, 0},
        {{1, 0, 1}, {0, 0, 0}, 0, kPi / 4},
        {{0, 0, 1}, {1, 0, 0}, -kPi, kPi / 2},  // atan2(-0, -1)
        {{0, 0, -1}, {1, 0, 0}, 0, -kPi / 2},
    };
    for (const auto& c : cases) {
        // A vertical direction has no yaw of its own, so the hint supplies it, turned round for a
        // view from above and as it is from below; without a hint the yaw is -pi / 2. The result
        // is not wrapped: -pi stays -pi.
        auto [yaw, pitch] = camera_look_along_normal(c.dir, c.hint);
        EXPECT_NEAR(yaw, c.yaw, 1e-12);
        EXPECT_NEAR(pitch, c.pitch, 1e-12);
    }
    // The hint's horizontal direction becomes screen up when looking down.
    Camera cam = default_camera();
    auto [yaw, pitch] = camera_look_along_normal({0, 0, 1}, {1, 0, 0});
    cam.yaw = yaw;
    cam.pitch = pitch;
    CameraBasis b = camera_basis(cam);
    EXPECT_NEAR(b.up[0], 1, 1e-9);
}

TEST(CameraMatrices, DepthRangeZeroToOneInBothProjections) {
    for (Projection proj : {Projection::Perspective, Projection::Orthographic}) {
        Camera c = default_camera();
        c.projection = proj;
        c.distance = 1000;
        Matrix4 p = camera_projection_matrix(c, 2.0);
        // The near plane is a thousandth of the distance: 1 for 1000 here, and 0.4 for 400 in the
        // ray test below.
        double near = 1.0, far = 1'000'000.0;
        // Depth on the view axis. Dividing by w matters in perspective, where w varies with z.
        auto at = [&](double z) {
            auto v = transform_homogeneous(p, {0, 0, z, 1});
            return v[2] / v[3];
        };
        EXPECT_NEAR(at(-near), 0, 1e-9);
        EXPECT_NEAR(at(-far), 1, 1e-9);
        Matrix4 vp = camera_matrices(c, 2.0);
        auto t = transform_homogeneous(vp, {0, 0, 0, 1});
        EXPECT_NEAR(t[0] / t[3], 0, 1e-9);
        EXPECT_NEAR(t[1] / t[3], 0, 1e-9);
    }
    // Orthographic shows the same height at the target as perspective.
    Camera c = default_camera();
    c.projection = Projection::Orthographic;
    camera_set_standard_view(c, StandardView::Front);
    auto top = transform_homogeneous(camera_matrices(c, 1.0), {0, 0, camera_half_height(c), 1});
    EXPECT_NEAR(top[1] / top[3], 1, 1e-9);
}

TEST(CameraRay, ThroughPixelsAndDegenerateHeight) {
    Camera c = default_camera();
    camera_set_standard_view(c, StandardView::Front);
    Ray centre = screen_ray(c, 400, 300, 800, 600);
    EXPECT_NEAR(centre.direction[1], 1, 1e-9);
    EXPECT_NEAR(centre.origin[1], -400 + 0.4, 1e-6);  // starts on the near plane

    Ray zero = screen_ray(c, 0, 0, 2, 0);  // height 0 maps as height 1 with aspect 2 / 1
    Ray one = screen_ray(c, 0, 0, 2, 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(zero.direction[i], one.direction[i], 1e-12);
    // Pixel (0, 0) is the top left corner, so its ray leans towards -X and +Z in the front view.
    EXPECT_LT(zero.direction[0], 0);
    EXPECT_GT(zero.direction[2], 0);

    c.projection = Projection::Orthographic;
    Ray a = screen_ray(c, 10, 20, 800, 600);
    Ray b = screen_ray(c, 700, 500, 800, 600);
    // Orthographic rays are parallel; the pixel shifts only the origin, here by 700 - 10 = 690
    // pixels' worth of world units.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.direction[i], b.direction[i], 1e-12);
    EXPECT_NEAR(b.origin[0] - a.origin[0], 690 * camera_world_pixel(c, 600), 1e-9);
}

TEST(CameraPixels, ViewHeightAndPixelsPerUnit) {
    Camera c = default_camera();
    camera_set_standard_view(c, StandardView::Front);
    double t = std::tan(kPi / 8);
    EXPECT_NEAR(camera_view_height_at(c, {0, 0, 0}, 100), 2 * 400 * t / 100, 1e-12);
    // The point is 800 from the eye, twice as far as the target, so one pixel covers twice the
    // height. In the orthographic case below, depth has no effect and a height of 0 counts as 1.
    EXPECT_NEAR(camera_view_height_at(c, {0, 400, 0}, 100), 2 * 800 * t / 100, 1e-12);
    EXPECT_EQ(camera_view_height_at(c, {0, -1000, 0}, 100), 0);  // behind the eye
    c.projection = Projection::Orthographic;
    EXPECT_NEAR(camera_view_height_at(c, {0, 400, 0}, 0), 2 * 400 * t, 1e-12);
    EXPECT_NEAR(camera_pixels_per_unit(c, 0), 1 / (800 * t), 1e-15);
    EXPECT_NEAR(camera_world_pixel(c, 50), 800 * t / 50, 1e-12);
}

TEST(CameraLod, DeflectionsTable) {
    struct Case {
        double size, ppu, base, edge;
    } cases[] = {
        {100, 10, 0.03, 0.0125}, {100, 0, 1, 1},        {100, std::nan(""), 1, 1},
        {1, 1000, 0.02, 0.001},  {100000, 1, 1, 0.125},
    };
    // A scale of 0 or NaN gives 1 for both. In the first and last rows the edge value equals 0.125
    // / ppu; at 1000 that would be 0.000125, but 0.001 is expected.
    for (auto c : cases) {
        EXPECT_NEAR(lod_base_deflection(c.size, c.ppu), c.base, 1e-15) << c.size << " " << c.ppu;
        EXPECT_NEAR(lod_deflection(c.size, c.ppu), c.edge, 1e-15) << c.size << " " << c.ppu;
    }
}

TEST(CameraDisplayMode, NamesAndParsing) {
    EXPECT_EQ(parse_display_mode("shaded_with_edges"), DisplayMode::ShadedWithEdges);
    EXPECT_EQ(parse_display_mode("Wireframe"), DisplayMode::Wireframe);
    EXPECT_EQ(parse_display_mode("shaded"), DisplayMode::Shaded);
    // Only the two listed spellings of a mode are accepted; other capitals are not folded.
    EXPECT_FALSE(parse_display_mode("SHADED"));
    EXPECT_EQ(display_mode_name(DisplayMode::ShadedWithEdges), "ShadedWithEdges");
    auto names = display_mode_accepted_names();
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[1], "shaded");
    EXPECT_EQ(names[5], "wireframe");
}

TEST(CameraMovedBy, IdentityKeepsTheViewAndARoundTripReturnsIt) {
    Camera camera;
    camera.target = {3, -4, 5};
    camera.distance = 80;
    const Camera same = camera_moved_by(camera, Matrix4{});
    EXPECT_NEAR(same.distance, 80, 1e-9);
    EXPECT_NEAR(same.yaw, camera.yaw, 1e-9);
    EXPECT_NEAR(same.pitch, camera.pitch, 1e-9);

    Matrix4 turn;  // 90 degrees about Z, then moved
    // Stored column by column, with the shift in the last four. The target (3, -4, 5) goes to (4 +
    // 10, 3 + 20, 5 + 30) = (14, 23, 35), and back returns it: (23 - 20, -14 + 10, 35 - 30).
    turn.m = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    Matrix4 back;
    back.m = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -20, 10, -30, 1};
    const Camera moved = camera_moved_by(camera, turn);
    EXPECT_NEAR(moved.target[0], 14, 1e-9);
    EXPECT_NEAR(moved.target[1], 23, 1e-9);
    EXPECT_NEAR(moved.yaw, camera.yaw + kPi / 2, 1e-9);
    const Camera returned = camera_moved_by(moved, back);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(returned.target[k], camera.target[k], 1e-9);
    EXPECT_NEAR(returned.yaw, camera.yaw, 1e-9);
}

TEST(CameraMovedBy, LookingStraightDownStillHasAnUp) {
    Camera camera;
    // The view direction is vertical here and holds no yaw, so only a finite yaw is asked for
    // below, not a particular one.
    camera.pitch = kPi / 2;
    camera.yaw = 0.3;
    Matrix4 shift;
    shift.m[12] = 5;
    const Camera moved = camera_moved_by(camera, shift);
    EXPECT_NEAR(moved.target[0], 5, 1e-9);
    EXPECT_NEAR(moved.pitch, kPi / 2, 1e-9);
    EXPECT_TRUE(std::isfinite(moved.yaw));

    Matrix4 broken;
    broken.m[0] = std::numeric_limits<double>::quiet_NaN();
    // A matrix with NaN in it returns the camera unchanged.
    EXPECT_EQ(camera_moved_by(camera, broken), camera);
}

}  // namespace
}  // namespace cad
