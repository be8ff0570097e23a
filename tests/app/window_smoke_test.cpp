/*
 * Drives one real window through a click and a screenshot, with a single frame body passed to each
 * run_frame call. The body counts clicks, paints a marker once a click has been counted and moves
 * finished screenshots into a list the test reads afterwards. The click must therefore come before
 * the screenshot request, or the marker would be absent from the image.
 */
#include "ui/kit/context_services.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/widgets.h"
#include "ui/shell/window_shell.h"

#include <imgui.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "support/frame_captures.h"

namespace cad::ui {
namespace {

using cad::test::ChannelScreenshotTag;
using cad::test::collect_channel_screenshots;
using cad::test::CollectedScreenshots;

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The real window under the X server of the test run: a button clicked through the
// accessibility table, then the window read back as a screenshot.
TEST(WindowSmoke, ClickThroughTheTableAndReadTheScreenshotBack) {
    // With CI set to "true" the test goes on even without DISPLAY, so there the window has to
    // open.
    if (!env_set("DISPLAY") && !(std::getenv("CI") && std::strcmp(std::getenv("CI"), "true") == 0)) {
        GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    }
    auto opened = WindowShell::open({.title = "Korvex CAD", .width = 640, .height = 400});
    ASSERT_TRUE(opened) << opened.error();
    WindowShell& shell = **opened;
    EXPECT_FALSE(shell.gl_renderer().empty());
    shell.set_clear_color(0.0f, 0.0f, 0.0f);
    UiContext& ui = shell.ui();
    // Switched on before the first frame, since the button is later looked up by its label in this
    // table.
    ui.access().set_enabled(true);
    install_fonts(ui);

    int clicks = 0;
    const Rect marker{{500, 300}, {600, 380}};
    CollectedScreenshots shots;
    auto body = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(20, 20));
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        ImGui::Begin("Smoke");
        if (button(ctx, "Press me").clicked) ++clicks;
        ImGui::End();
        if (clicks > 0) {
            DrawListPainter p(ctx, ImGui::GetForegroundDrawList());
            p.rect_filled(marker, 0.0f, kCornerNone, Color32{255, 0, 255, 255});
        }
        for (auto& s : collect_channel_screenshots(ctx)) shots.push_back(std::move(s));
    };

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(shell.run_frame(body));
    const AccessNode* node = ui.access().find_by_label("Press me");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role, AccessRole::Button);
    ASSERT_TRUE(node->bounds);
    EXPECT_GT(node->bounds->left, 20.0);
    ui.access().push_request({node->id, AccessAction::Click, {}});
    shell.run_frame(body);
    EXPECT_EQ(clicks, 1);

    ui.request_screenshot(ChannelScreenshotTag{42});
    // The image may arrive some frames after the request; the loop stops at the first one, within
    // three frames.
    for (int i = 0; i < 3 && shots.empty(); ++i) shell.run_frame(body);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].first, 42u);
    const ColorImage& img = *shots[0].second;
    ASSERT_GT(img.width, 0);
    // Converts points to image pixels: an image 1280 wide gives 2, so point (550, 340) is read at
    // pixel (1100, 680).
    const float scale = static_cast<float>(img.width) / 640.0f;
    auto pixel = [&](float x, float y) {
        const int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
        const std::uint8_t* p = img.rgba.data() + (static_cast<std::size_t>(py) * img.width + px) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // This is the marker's centre. With the rows upside down, y 340 of 400 would read near y 60,
    // outside the marker.
    EXPECT_EQ(pixel(550, 340), (std::array<int, 3>{255, 0, 255})) << "the marker, rows top to bottom";
    EXPECT_EQ(pixel(620, 20), (std::array<int, 3>{0, 0, 0})) << "the cleared background";

    // Sixty frames stay well within a second's budget each.
    for (int i = 0; i < 60; ++i) shell.run_frame(body);
    // The one click request must not be replayed by later frames.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace cad::ui
