// The test mode's circle projection and ring measurement: the refusals of both in their order, a
// circle facing the camera is round and one seen edge-on is a segment, a circle beside the
// viewport is not fully visible; a drawn ring is found at its radius, a blank image has no
// stroke and zero contrasts make every band pixel stroke; a centre or band that is not finite,
// or an image whose byte count overflows 32 bits, gives a refusal instead of reading out of
// range.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/ring_measure.h"
#include "support/special_values.h"
#include "ui/view3d/core/circle_projection.h"

namespace cad::ui {
namespace {

using cad::test::kInf;
using cad::test::kNaN;
using cad::test::measure_ring;
using cad::test::ring_metrics_text;
using cad::test::RingMetrics;
using cad::test::RingProbe;
const ScreenEdges kCircleView{100, 50, 900, 650};

Camera ortho_front() {
    Camera c = default_camera();
    camera_set_standard_view(c, StandardView::Front);
    c.projection = Projection::Orthographic;
    c.animation.reset();
    return c;
}

TEST(ProjectCircle, RefusesWhatCannotBeACircleOnScreen) {
    const Camera cam = ortho_front();
    const Vec3 forward = camera_basis(cam).forward;
    struct Case {
        Vec3 centre, normal;
        double radius;
        const char* error;
    };
    const Case cases[] = {
        {{0, 0, 0}, forward, 0, "project_circle: radius 0 mm is not usable"},
        {{0, 0, 0}, forward, -2.5, "project_circle: radius -2.5 mm is not usable"},
        {{0, 0, 0}, forward, kNaN, "project_circle: radius NaN mm is not usable"},
        {{0, 0, 0}, forward, kInf, "project_circle: radius inf mm is not usable"},
        // The normal is checked before anything is projected, even a centre behind the eye.
        {camera_eye(cam) - forward * 10.0,
         {0, 0, 0},
         5,
         "project_circle: normal [0.0, 0.0, 0.0] has no direction to build a circle on"},
        {{0, 0, 0}, {kNaN, 0, 1}, 5, "project_circle: normal [NaN, 0.0, 1.0] has no direction to build a circle on"},
        {camera_eye(cam) - forward * 10.0, forward, 5,
         "project_circle: the circle's centre does not project into the viewport"},
        // Centred just in front of the eye, lying along the view: half its rim is behind.
        {camera_eye(cam) + forward * 1.0, camera_basis(cam).up, 50,
         "project_circle: the circle's rim does not project into the viewport"},
        // So small that every rim sample rounds to the centre itself.
        {{10, 10, 10}, forward, 1e-20, "project_circle: the circle projects to a point"},
    };
    for (const Case& c : cases) {
        const auto r = project_circle(cam, kCircleView, c.centre, c.normal, c.radius, 720);
        ASSERT_FALSE(r.has_value()) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
}

TEST(ProjectCircle, FacingIsRoundEdgeOnIsASegment) {
    const Camera cam = ortho_front();
    const CameraBasis basis = camera_basis(cam);
    const double pixels_per_mm = camera_pixels_per_unit(cam, kCircleView.bottom - kCircleView.top);

    const auto facing = project_circle(cam, kCircleView, cam.target, basis.forward, 20, 720);
    ASSERT_TRUE(facing.has_value()) << facing.error();
    EXPECT_NEAR(facing->centre_x, 500, 1e-9);
    EXPECT_NEAR(facing->centre_y, 350, 1e-9);
    EXPECT_NEAR(facing->mean_radius, 20 * pixels_per_mm, 1e-6);
    EXPECT_NEAR(facing->roundness, 1, 1e-9);
    EXPECT_TRUE(facing->inside);

    const auto edge_on = project_circle(cam, kCircleView, cam.target, basis.up, 20, 720);
    ASSERT_TRUE(edge_on.has_value()) << edge_on.error();
    EXPECT_NEAR(edge_on->roundness, 0, 1e-9);
    EXPECT_NEAR(edge_on->max_radius, 20 * pixels_per_mm, 1e-6);

    // Fewer than eight samples are raised to eight: on an edge-on circle the extremes are among them.
    const auto coarse = project_circle(cam, kCircleView, cam.target, basis.up, 20, 0);
    ASSERT_TRUE(coarse.has_value());
    EXPECT_NEAR(coarse->max_radius, edge_on->max_radius, 1e-9);
    EXPECT_NEAR(coarse->min_radius, 0, 1e-9);

    // A circle reaching past the viewport's side still answers, not fully visible.
    const double half_width_mm = (kCircleView.right - kCircleView.left) / 2 / pixels_per_mm;
    const auto wide = project_circle(cam, kCircleView, cam.target, basis.forward, half_width_mm * 1.1, 720);
    ASSERT_TRUE(wide.has_value());
    EXPECT_FALSE(wide->inside);
}

// A white image with a black circle of stroke about two pixels at `radius`.
std::vector<std::uint8_t> ring_image(std::uint32_t size, double cx, double cy, double radius) {
    std::vector<std::uint8_t> rgba(std::size_t{size} * size * 4, 255);
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            if (std::abs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius) <= 1.0) {
                std::uint8_t* px = &rgba[(std::size_t{y} * size + x) * 4];
                px[0] = px[1] = px[2] = 0;
            }
        }
    }
    return rgba;
}

TEST(MeasureRing, RefusalsInOrder) {
    const std::vector<std::uint8_t> small(16, 255);
    const RingProbe good{.centre_x = 2, .centre_y = 2, .radius = 1, .band = 0.25, .bins = 8};
    struct Case {
        std::uint32_t width, height;
        RingProbe probe;
        const char* error;
    };
    RingProbe no_bins = good;
    no_bins.bins = 0;
    RingProbe thick = good;
    thick.band = 0.5;
    RingProbe nan_radius = good;
    nan_radius.radius = kNaN;
    const Case cases[] = {
        {0, 2, good, "measure_ring: the image is empty"},
        {3, 2, good, "measure_ring: 16 bytes is short of 3x2 RGBA"},
        // width x height x 4 is 2^34 here: in 32 bits it would wrap to 0 and pass.
        {65536, 65536, good, "measure_ring: 16 bytes is short of 65536x65536 RGBA"},
        {2, 2, no_bins, "measure_ring: bins must be non-zero"},
        {2, 2, thick, "measure_ring: radius 1 px is too small for a 0.5 px band"},
        {2, 2, nan_radius, "measure_ring: radius NaN px is too small for a 0.25 px band"},
    };
    for (const Case& c : cases) {
        const auto r = measure_ring(small, c.width, c.height, c.probe);
        ASSERT_FALSE(r.has_value()) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
}

TEST(MeasureRing, FindsADrawnRingAtItsRadius) {
    const auto image = ring_image(100, 50, 50, 30);
    const RingProbe probe{.centre_x = 50,
                          .centre_y = 50,
                          .radius = 30,
                          .band = 4,
                          .bins = 36,
                          .contrast_vs_lighter = 40,
                          .contrast_vs_darker = 40};
    const auto m = measure_ring(image, 100, 100, probe);
    ASSERT_TRUE(m.has_value()) << m.error();
    EXPECT_EQ(m->bins_on_image, 36u);
    EXPECT_EQ(m->bins_with_stroke, 36u);
    EXPECT_DOUBLE_EQ(m->ring_coverage, 1.0);
    EXPECT_LE(m->max_radial_deviation_px, 1.0);
    EXPECT_LT(m->max_centerline_deviation_px, 0.3);
    EXPECT_NEAR(m->mean_r, 30, 0.2);
    EXPECT_EQ(m->stroke_lum, 0);
    EXPECT_EQ(m->darkest_excess, 0);

    // Probed 3 px too wide, the stroke sits 3 px inside the expected radius.
    RingProbe wide = probe;
    wide.radius = 33;
    const auto off = measure_ring(image, 100, 100, wide);
    ASSERT_TRUE(off.has_value());
    EXPECT_NEAR(off->max_centerline_deviation_px, 3, 0.3);
}

TEST(MeasureRing, BlankImageAndZeroContrast) {
    const std::vector<std::uint8_t> white(std::size_t{64} * 64 * 4, 255);
    RingProbe probe{.centre_x = 32,
                    .centre_y = 32,
                    .radius = 20,
                    .band = 3,
                    .bins = 16,
                    .contrast_vs_lighter = 10,
                    .contrast_vs_darker = 10};
    const auto none = measure_ring(white, 64, 64, probe);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->bins_on_image, 16u);
    EXPECT_EQ(none->stroke_px, 0u);
    EXPECT_EQ(none->ring_coverage, 0);
    EXPECT_EQ(none->mean_r, 0);
    EXPECT_EQ(none->stroke_lum, 0);
    EXPECT_EQ(none->darkest_lum, 0);

    // With no contrast asked, a band pixel at the threshold (the background itself) is stroke.
    probe.contrast_vs_lighter = probe.contrast_vs_darker = 0;
    const auto all = measure_ring(white, 64, 64, probe);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->bins_with_stroke, 16u);
    EXPECT_GT(all->stroke_px, 0u);
    EXPECT_NEAR(all->stroke_lum, 255, 1e-9);
}

TEST(MeasureRing, CentreOffTheImageOrNotFiniteIsRefusedByItsBins) {
    const std::vector<std::uint8_t> white(std::size_t{64} * 64 * 4, 255);
    const RingProbe base{.centre_x = 32, .centre_y = 32, .radius = 20, .band = 3, .bins = 16};
    struct Case {
        double cx, cy, band;
        const char* error;
    };
    const Case cases[] = {
        {500, 32, 3,
         "measure_ring: only 0 of 16 bins are on the image; the ring at (500.0,32.0) r=20.0 does not fit in "
         "64x64"},
        {kNaN, 32, 3,
         "measure_ring: only 0 of 16 bins are on the image; the ring at (NaN,32.0) r=20.0 does not fit in "
         "64x64"},
        {32, -kInf, 3,
         "measure_ring: only 0 of 16 bins are on the image; the ring at (32.0,-inf) r=20.0 does not fit "
         "in 64x64"},
        {32, 32, kNaN,
         "measure_ring: only 0 of 16 bins are on the image; the ring at (32.0,32.0) r=20.0 does not fit in "
         "64x64"},
    };
    for (const Case& c : cases) {
        RingProbe probe = base;
        probe.centre_x = c.cx;
        probe.centre_y = c.cy;
        probe.band = c.band;
        const auto r = measure_ring(white, 64, 64, probe);
        ASSERT_FALSE(r.has_value()) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
    // A centre too far out for any integer pixel index.
    RingProbe far = base;
    far.centre_x = far.centre_y = 1e300;
    const auto r = measure_ring(white, 64, 64, far);
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().starts_with("measure_ring: only 0 of 16 bins are on the image;")) << r.error();
}

TEST(MeasureRing, TextForm) {
    const RingMetrics m{.max_radial_deviation_px = 0.5,
                        .max_centerline_deviation_px = 0.125,
                        .ring_coverage = 0.75,
                        .darkest_excess = 0.01,
                        .stroke_lum = 12.25,
                        .darkest_lum = 9.75,
                        .bins_on_image = 32,
                        .bins_with_stroke = 24,
                        .stroke_px = 410,
                        .mean_r = 29.996};
    EXPECT_EQ(ring_metrics_text(m),
              "max_radial_deviation_px=0.50 max_centerline_deviation_px=0.12 ring_coverage=0.7500 "
              "darkest_excess=0.0100 (stroke_lum=12.2 darkest_lum=9.8, 24/32 bins, 410 px, mean_r=30.00)");
}

}  // namespace
}  // namespace cad::ui
