// The main window under the X server of the test run: the program itself opened and closed as a
// user would, and the application driven in this process through real window events.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include "document/history.h"
#include "document/undo.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "main_window_fixture.h"
#include "sketch/builders.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "ui/kit/symbol_prebuild.h"
#include "ui/shell/cad_app.h"
#include "ui/shell/frame_update.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"
#include "ui/view3d/viewport_panel.h"
#include "x11_client.h"

#include <X11/keysym.h>

namespace cad {
namespace {

std::map<std::string, std::string> window_env(const test::TempDir& dir) {
    std::map<std::string, std::string> env{{"HOME", (dir / "home").string()},
                                           {"LOCALAPPDATA", (dir / "local").string()},
                                           {"APPDATA", (dir / "roaming").string()},
                                           {"PATH", "/usr/bin:/bin"}};
    for (const char* name : {"DISPLAY", "XAUTHORITY"}) {
        if (const char* v = std::getenv(name)) env[name] = v;
    }
    return env;
}

TEST(ProgramWindow, OpensAsPart1AndEndsWithCodeZeroWhenClosed) {
    SKIP_WITHOUT_DISPLAY();
    test::TempDir dir;
    // The shell tells the program's process id before it becomes the program.
    const auto pid_file = dir / "pid";
    const std::string program = (test::bin_dir() / "korvex-cad").string();
    auto run = std::async(std::launch::async, [&] {
        return test::run_process("/bin/sh", {"-c", "echo $$ > \"$0\" && exec \"$1\"", pid_file.string(), program},
                                 window_env(dir), true);
    });
    X11Client x;
    ASSERT_TRUE(x) << "cannot reach the X server";
    pid_t pid = 0;
    for (int i = 0; i < 600 && pid == 0; ++i) {
        std::ifstream in(pid_file);
        if (!(in >> pid)) {
            pid = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ASSERT_NE(pid, 0) << "the program did not start";
    auto window = x.wait_for_window("Part1 - Korvex CAD", pid, std::chrono::seconds(60));
    if (!window) {
        const auto r = run.get();
        FAIL() << "no window titled \"Part1 - Korvex CAD\"; exit " << r.exit_code << "\n" << r.out << r.err;
    }
    EXPECT_EQ(x.size_of(*window), (std::pair<int, int>{1440, 900}));
    EXPECT_EQ(x.class_of(*window), "cad");

    x.request_close(*window);
    ASSERT_EQ(run.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the window did not close";
    const auto r = run.get();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("starting Korvex CAD kernel=opencascade"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("window opened"), std::string::npos) << "the window's own events are warnings only";
    EXPECT_FALSE(std::filesystem::exists(dir / "local" / "cad")) << "the log folder waits for a panic";
}

struct Rgb {
    int r, g, b;
};

// The program decodes the first frame's atlas images on a thread while its window opens: that
// first frame takes them all and shows exactly what a first frame decoding them itself shows.
TEST_F(MainWindow, FirstFrameShowsTheIconsDecodedWhileTheWindowOpened) {
    auto first_frame = [&] {
        screenshot.reset();
        shell->ui().request_screenshot(std::any(1));
        frames(2);  // the picture of a frame arrives with the next one
        return screenshot;
    };
    const auto decoding_itself = first_frame();
    ASSERT_TRUE(decoding_itself);

    TearDown();
    const auto images = ui::start_up_atlas_images(false);
    const ui::AtlasPrebuildScope prebuild = ui::start_atlas_prebuild(images);
    SetUp();
    const auto decoded_ahead = first_frame();
    ASSERT_TRUE(decoded_ahead);
    for (const auto& image : images)
        EXPECT_FALSE(ui::take_prebuilt_atlas_image(image.uri, image.bytes)) << image.uri << " was left undrawn";
    ASSERT_EQ(decoded_ahead->width, decoding_itself->width);
    ASSERT_EQ(decoded_ahead->height, decoding_itself->height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < decoded_ahead->rgba.size(); ++i)
        differing += decoded_ahead->rgba[i] != decoding_itself->rgba[i];
    EXPECT_EQ(differing, 0u);
}

TEST_F(MainWindow, EmptyPartShowsTheGridAndTheTriad) {
    frames(3);
    X11Client x;
    ASSERT_TRUE(x);
    // The first frame gave the window the active document's title.
    ASSERT_TRUE(x_window(x));
    int w = 0, h = 0;
    glfwGetWindowSize(shell->native(), &w, &h);
    EXPECT_EQ(w, 1440);
    EXPECT_EQ(h, 900);

    shell->ui().request_screenshot(std::any(1));
    for (int i = 0; i < 5 && !screenshot; ++i) frames(1);
    ASSERT_TRUE(screenshot);
    const ui::ColorImage& img = *screenshot;
    ASSERT_EQ(img.width, 1440);
    ASSERT_EQ(img.height, 900);
    auto at = [&](int px, int py) {
        const std::uint8_t* p = img.rgba.data() + (static_cast<std::size_t>(py) * img.width + px) * 4;
        return Rgb{p[0], p[1], p[2]};
    };

    // The view lies between the feature panel (240 wide), the Properties panel (260 wide, open on
    // an empty part), the menu panel and the ribbon (32 and 100 high) and the status bar.
    int red = 0, green = 0, blue = 0, grid = 0;
    for (int py = 132; py < 880; ++py) {
        // The light theme's background, top to bottom.
        const double bg = 212.0 - 24.0 * (py - 132) / 748.0;
        for (int px = 240; px < 1180; ++px) {
            const Rgb c = at(px, py);
            if (c.r - std::max(c.g, c.b) > 60) ++red;
            if (c.g - std::max(c.r, c.b) > 50) ++green;
            if (c.b - std::max(c.r, c.g) > 60) ++blue;
            const int spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
            if (spread < 30 && c.r < bg - 8) ++grid;
        }
    }
    EXPECT_GT(red, 20) << "the triad's X axis";
    EXPECT_GT(green, 20) << "the triad's Y axis";
    EXPECT_GT(blue, 20) << "the triad's Z axis";
    EXPECT_GT(grid, 2000) << "the floor grid's lines";
    // The view's corners show the background gradient itself (left of the explorer's rail along
    // the view's right edge, which the Properties panel puts at x = 1180).
    const Rgb top = at(1120, 136), bottom = at(1120, 876);
    EXPECT_NEAR(top.r, 212, 3);
    EXPECT_NEAR(bottom.r, 188, 3);
}

TEST_F(MainWindow, MiddleDragOrbitsAndTheWheelZooms) {
    frames(3);
    X11Client x;
    ASSERT_TRUE(x);
    const auto found = x_window(x);
    ASSERT_TRUE(found);
    const Window w = *found;
    const ui::AppState& state = app->state;
    const Camera start = state.active_session().camera;
    const int cx = 840, cy = 490;  // the middle of the view

    // Other tests' windows open on the same display and may take the focus or cover this one for
    // a moment; a gesture they disturbed is repeated.
    bool disturbed = true;
    std::string status_while_dragging, status_after;
    Camera after_drag;
    for (int attempt = 0; attempt < 5 && disturbed; ++attempt) {
        app->state.active_session().camera = start;
        x.raise_and_focus(w);
        x.move_pointer(w, cx, cy);
        frames(3);
        always_focused = true;
        x.button(w, cx, cy, Button2, true);
        frames(2);
        for (int step = 1; step <= 5; ++step) {
            x.move_pointer(w, cx + 10 * step, cy + 4 * step);
            frames(2);
        }
        status_while_dragging = state.status_text;
        x.button(w, cx + 50, cy + 20, Button2, false, Button2Mask);
        frames(3);
        status_after = state.status_text;
        after_drag = state.active_session().camera;
        // One wheel notch towards the view.
        x.button(w, cx + 50, cy + 20, Button4, true);
        x.button(w, cx + 50, cy + 20, Button4, false);
        frames(3);
        disturbed = !always_focused || hover != ui::Pos2{cx + 50.0f, cy + 20.0f};
    }
    ASSERT_FALSE(disturbed) << "other windows kept taking the pointer or the focus";
    EXPECT_EQ(status_while_dragging, "Orbiting viewport");
    EXPECT_NEAR(after_drag.yaw, start.yaw - 0.01 * 50, 1e-9) << "0.01 radian per pixel";
    EXPECT_NEAR(after_drag.pitch, start.pitch + 0.01 * 20, 1e-9);
    EXPECT_EQ(after_drag.distance, start.distance);
    EXPECT_EQ(status_after, "Ready");
    EXPECT_NEAR(state.active_session().camera.distance, start.distance * 0.9, 1e-9) << "0.9 per notch";
}

TEST_F(MainWindow, TheStandardViewKeyRunsItsCommand) {
    OPEN_WINDOW_FOR_KEYS(x, found);
    const ui::AppState& state = app->state;
    ASSERT_EQ(state.active_session().camera.projection, Projection::Perspective);
    x.key(*found, XK_F5, true);
    frames(2);
    x.key(*found, XK_F5, false);
    frames(2);
    Camera top = default_camera();
    camera_set_standard_view(top, StandardView::Top);
    EXPECT_EQ(state.active_session().camera.projection, Projection::Orthographic) << "F5 runs StandardView(Top)";
    EXPECT_EQ(state.active_session().camera.yaw, top.yaw);
    EXPECT_EQ(state.active_session().camera.pitch, top.pitch);

    // Ctrl+O reaches the dispatcher too; the fixture refuses a dialog the test did not prepare.
    x.key(*found, XK_Control_L, true);
    x.key(*found, XK_o, true, ControlMask);
    frames(2);
    x.key(*found, XK_o, false, ControlMask);
    x.key(*found, XK_Control_L, false, ControlMask);
    frames(2);
    EXPECT_EQ(state.status_text, "The open dialog could not be opened: no prepared answer for the open dialog");
}

TEST_F(MainWindow, AnEditIsRebuiltOnTheWorkerAndDrawn) {
    frames(3);
    X11Client x;
    ASSERT_TRUE(x);
    const auto found = x_window(x);
    ASSERT_TRUE(found);
    shell->ui().request_screenshot(std::any(1));
    for (int i = 0; i < 5 && !screenshot; ++i) frames(1);
    ASSERT_TRUE(screenshot);
    const auto empty = screenshot;
    screenshot.reset();

    // A block of 120 x 80 x 40 mm on the top plane, added as one undoable edit. The worker rebuilds
    // and tessellates; the frames apply its result when it arrives.
    add_block_and_rebuild();
    ui::AppState& state = app->state;
    ASSERT_EQ(state.active_session().body_mesh_cache().size(), 1u) << state.status_text;
    EXPECT_EQ(state.active_session().rebuild_result().bodies.size(), 1u);
    EXPECT_EQ(ui::part_viewport_scene(ui::ConstViewContext{state}).instances.size(), 1u);
    EXPECT_TRUE(state.active_session().rebuild_errors.empty());
    EXPECT_TRUE(x.wait_for_window("Part1 * - Korvex CAD", getpid(), std::chrono::seconds(10)))
        << "the title marks the unsaved edit";

    shell->ui().request_screenshot(std::any(2));
    for (int i = 0; i < 5 && !screenshot; ++i) frames(1);
    ASSERT_TRUE(screenshot);
    // The block covers the middle of the view, where the empty part showed the floor.
    int changed = 0;
    for (int py = 390; py < 590; ++py) {
        for (int px = 740; px < 940; ++px) {
            const std::size_t i = (static_cast<std::size_t>(py) * empty->width + px) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(empty->rgba[i + c] - screenshot->rgba[i + c]);
            if (d > 24) ++changed;
        }
    }
    EXPECT_GT(changed, 200 * 200 / 2);
}

}  // namespace
}  // namespace cad
