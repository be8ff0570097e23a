// The window requests of the test mode on the real window: a zoom factor gives the frames fewer,
// larger points (and the pointer's platform positions follow), an inner-size request is
// applied in those points after the frame, and a zoom factor of 1 gives the platform's back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ui/kit/font_setup.h"
#include "ui/shell/window_shell.h"

namespace cad::ui {
namespace {

bool have_display() {
    const char* display = std::getenv("DISPLAY");
    const char* ci = std::getenv("CI");
    return (display && *display) || (ci && std::strcmp(ci, "true") == 0);
}

// Runs frames until the frame's size in points is `want` (the platform answers frames later).
bool frames_until_size(WindowShell& shell, Pos2 want) {
    for (int i = 0; i < 120; ++i) {
        shell.run_frame({});
        const Pos2 got = shell.ui().input().screen_size();
        if (got.x == want.x && got.y == want.y) return true;
    }
    return false;
}

TEST(WindowRequests, ZoomFactorAndInnerSizeInPoints) {
    if (!have_display()) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    auto opened = WindowShell::open({.title = "Korvex CAD", .width = 640, .height = 400});
    ASSERT_TRUE(opened) << opened.error();
    WindowShell& shell = **opened;
    UiContext& ui = shell.ui();
    install_fonts(ui);
    ASSERT_TRUE(frames_until_size(shell, {640, 400}));
    const float platform = ui.input().pixels_per_point();

    ui.set_zoom_factor(2.0f);
    ASSERT_TRUE(frames_until_size(shell, {320, 200}));
    EXPECT_FLOAT_EQ(ui.input().pixels_per_point(), platform * 2.0f);

    ui.request_inner_size(300, 150);
    EXPECT_TRUE(frames_until_size(shell, {300, 150})) << "the request is in the zoomed points";

    ui.set_zoom_factor(1.0f);
    EXPECT_TRUE(frames_until_size(shell, {600, 300}));
    EXPECT_FLOAT_EQ(ui.input().pixels_per_point(), platform);
}

}  // namespace
}  // namespace cad::ui
