/*
 * Captures ImGui frames, some with a 3D view in them, into images off screen and checks single
 * pixels, error texts and colour counts. The first two tests need only sizes and bytes; the others
 * share a fixture that creates a capture device for each test. They hand the GUI's font atlas to
 * that device before NewFrame, record into the background draw list, call Render and pass the draw
 * data to capture_gui_frame.
 */
#include "viewport/offscreen.h"

#include <gtest/gtest.h>

// The extension prototypes first: GLFW's own GL header would otherwise hide them from the units
// that share this one.
#include "viewport/gl.h"

#include <GLFW/glfw3.h>

#include <cmath>

#include "gl_context.h"
#include "support/gui_context.h"
#include "support/top_view_camera.h"
#include "viewport/paint_callback.h"

namespace cad {
namespace {

TEST(CaptureSize, ChecksComeBeforeAnyGpuObject) {
    EXPECT_EQ(check_capture_size(0, 100, 8192).error(), "capture size must be non-zero, got 0x100");
    EXPECT_EQ(check_capture_size(100, 0, 8192).error(), "capture size must be non-zero, got 100x0");
    EXPECT_EQ(check_capture_size(9000, 100, 8192).error(), "capture size 9000x100 exceeds the device limit of 8192");
    EXPECT_TRUE(check_capture_size(8192, 8192, 8192));
    // A row takes 4 bytes per pixel, rounded up to a multiple of 256: 64 pixels fill 256 bytes
    // exactly, 65 need 260 and get 512, 129 need 516 and get 768.
    struct Case {
        std::uint32_t width, padded;
    } rows[] = {{1, 256}, {64, 256}, {65, 512}, {128, 512}, {129, 768}};
    for (auto c : rows) EXPECT_EQ(padded_bytes_per_row(c.width), c.padded) << c.width;
}

TEST(CaptureColors, CountsDistinctPixelValues) {
    CapturedImage empty;
    EXPECT_EQ(count_distinct_colors(empty), 0u);
    CapturedImage one{{9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6}, 3, 1};
    EXPECT_EQ(count_distinct_colors(one), 1u);
    one.pixels.insert(one.pixels.end(), {1, 2, 3});  // a trailing partial pixel is ignored
    EXPECT_EQ(count_distinct_colors(one), 1u);
    // The 16th byte completes a fourth pixel, (1, 2, 3, 4), which now counts beside the repeated
    // (9, 8, 7, 6).
    one.pixels.push_back(4);
    EXPECT_EQ(count_distinct_colors(one), 2u);
}

using test::GuiContext;

class CaptureTest : public ::testing::Test {
protected:
    // A skip or a fatal failure here keeps the test body from running, so the bodies use capture_
    // without a null check.
    void SetUp() override {
        auto c = headless_capture_device();
        if (!c) {
            if (test::may_skip_without_display()) GTEST_SKIP() << c.error();
            FAIL() << c.error();
        }
        capture_ = std::move(*c);
    }
    std::unique_ptr<HeadlessCapture> capture_;
};

struct Px {
    int r, g, b, a;
    friend bool operator==(const Px&, const Px&) = default;
};

// Pixels are tightly packed, rows from the top: in a 1 x 5 image pixel (0, 4) starts at byte (4 *
// 1 + 0) * 4 = 16. Coordinates are not checked, so they must lie inside the image.
Px pixel(const CapturedImage& img, int x, int y) {
    const std::uint8_t* p = &img.pixels[static_cast<std::size_t>((y * static_cast<int>(img.width) + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(CaptureTest, DeviceAndSizeFailures) {
    EXPECT_EQ(capture_->adapter.rfind("OpenGL / ", 0), 0u) << capture_->adapter;
    ASSERT_GT(capture_->max_texture_size, 0);
    // The device's default limit holds even where the driver offers larger textures (16,384 here).
    EXPECT_LE(capture_->max_texture_size, 8192);
    GuiContext gui(64, 64);
    apply_capture_textures(*capture_, *ImGui::GetIO().Fonts);
    ImGui::NewFrame();
    ImGui::Render();
    const ImDrawData& d = *ImGui::GetDrawData();
    auto zero = capture_gui_frame(*capture_, d, {0, 100}, 1.0f);
    ASSERT_FALSE(zero);
    EXPECT_EQ(zero.error(), "capture size must be non-zero, got 0x100");
    auto limit = static_cast<std::uint32_t>(capture_->max_texture_size);
    // The literal text fits only a limit of 8192; the next case builds its text from the reported
    // limit and so runs on every device.
    if (limit == 8192) {
        auto wide = capture_gui_frame(*capture_, d, {9000, 100}, 1.0f);
        ASSERT_FALSE(wide);
        EXPECT_EQ(wide.error(), "capture size 9000x100 exceeds the device limit of 8192");
    }
    auto big = capture_gui_frame(*capture_, d, {limit + 1, 100}, 1.0f);
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error(), "capture size " + std::to_string(limit + 1) + "x100 exceeds the device limit of " +
                               std::to_string(limit));
    // The device stays usable after a failed capture; uncovered pixels are (0, 0, 0, 0).
    auto img = capture_gui_frame(*capture_, d, {1, 5}, 1.0f);
    ASSERT_TRUE(img) << img.error();
    EXPECT_EQ(img->pixels.size(), 20u);
    EXPECT_EQ(count_distinct_colors(*img), 1u);
    EXPECT_EQ(pixel(*img, 0, 4), (Px{0, 0, 0, 0}));
}

TEST_F(CaptureTest, GuiFrameWithTheViewportInItsRectangle) {
    GuiContext gui(320, 200);
    apply_capture_textures(*capture_, *ImGui::GetIO().Fonts);
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    dl->AddRectFilled({10, 10}, {20, 40}, IM_COL32(255, 255, 255, 255));
    Camera cam = default_camera();
    camera_set_standard_view(cam, StandardView::Top);
    cam.projection = Projection::Orthographic;
    // The view is 2 * 400 * tan(fov_y / 2) = 400 mm high over 200 rows. With the target at x = 1,
    // the centre of view column i lies at x = 2 * i - 198, so x = 60 falls on column 129.
    cam.fov_y = 2 * std::atan(0.5);
    cam.distance = 400;
    cam.target = {1, 1, 0};  // 2 mm per pixel, world lines on pixel centres
    ViewportAppearance look;
    look.background = {0.2f, 0.2f, 0.2f};
    look.material = {0.5f, 0.5f, 0.5f};
    look.face_floor = 0.3f;
    look.grid_color = {0, 1, 0, 1};
    add_viewport_callback(dl, {100, 0}, {300, 200}, {}, cam, DisplayMode::ShadedWithEdges, look);
    dl->AddRectFilled({290, 190}, {300, 200}, IM_COL32(0, 0, 255, 255));  // drawn after the view
    ImGui::Render();

    auto img = capture_gui_frame(*capture_, *ImGui::GetDrawData(), {320, 200}, 1.0f);
    ASSERT_TRUE(img) << img.error();
    ASSERT_EQ(img->width, 320u);
    ASSERT_EQ(img->height, 200u);
    EXPECT_EQ(pixel(*img, 15, 20), (Px{255, 255, 255, 255}));  // GUI shape, rows top first
    EXPECT_EQ(pixel(*img, 50, 100), (Px{0, 0, 0, 0}));         // outside the view
    EXPECT_EQ(pixel(*img, 310, 100), (Px{0, 0, 0, 0}));
    // The view's grid line x = 60 lies at column 100 + 129; its triad's +X axis on row 100.
    EXPECT_EQ(pixel(*img, 229, 45), (Px{0, 255, 0, 255}));
    EXPECT_EQ(pixel(*img, 230, 45), (Px{0, 0, 0, 0}));
    EXPECT_EQ(pixel(*img, 205, 100), (Px{220, 80, 80, 255}));
    EXPECT_EQ(pixel(*img, 295, 195), (Px{0, 0, 255, 255}));  // later GUI shapes draw over it
    EXPECT_GE(count_distinct_colors(*img), 4u);
}

TEST_F(CaptureTest, ViewIsClippedLikeAnyDrawCommandAndNeedsARenderer) {
    GuiContext gui(320, 200);
    apply_capture_textures(*capture_, *ImGui::GetIO().Fonts);
    ViewportAppearance look;
    look.grid_color = {0, 1, 0, 1};
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // The clip keeps the left half of the view. It must not shift or rescale the picture, so x =
    // -20 stays at column 100 + 89.
    dl->PushClipRect({100, 0}, {200, 200});
    add_viewport_callback(dl, {100, 0}, {300, 200}, {}, test::two_mm_top_view({1, 1, 0}), DisplayMode::Shaded, look);
    dl->PopClipRect();
    ImGui::Render();
    auto img = capture_gui_frame(*capture_, *ImGui::GetDrawData(), {320, 200}, 1.0f);
    ASSERT_TRUE(img) << img.error();
    EXPECT_EQ(pixel(*img, 189, 45), (Px{0, 255, 0, 255}));  // grid line x = -20 inside the clip
    EXPECT_EQ(pixel(*img, 229, 45), (Px{0, 0, 0, 0}));      // x = 60, clipped away

    // Without a viewport renderer in the capture's resources the callback draws nothing.
    glfwMakeContextCurrent(capture_->window);
    // Any OpenGL call made while the renderer is destroyed needs a current context, hence the
    // calls around this line.
    capture_->resources.viewport.reset();
    glfwMakeContextCurrent(nullptr);
    img = capture_gui_frame(*capture_, *ImGui::GetDrawData(), {320, 200}, 1.0f);
    ASSERT_TRUE(img) << img.error();
    // The same draw data is captured again and holds no shapes besides the view, so one colour
    // means that nothing was painted.
    EXPECT_EQ(count_distinct_colors(*img), 1u);
}

}  // namespace
}  // namespace cad
