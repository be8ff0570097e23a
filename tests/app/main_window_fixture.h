#pragma once
// The application of the test process in its own main window under the test run's X server:
// the real start-up path with the OpenCASCADE kernel and the feature evaluator, per-user folders
// in a private folder, and frames driven one by one through the window shell. Window tests of
// tests/app share it.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <unistd.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "document/history.h"
#include "document/undo.h"
#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"
#include "ui/shell/cad_app.h"
#include "ui/shell/frame_update.h"
#include "ui/view3d/hover.h"
#include "ui/view3d/normal_to.h"
#include "ui/state/requests.h"
#include "block_part.h"
#include "x11_client.h"

namespace cad::test {

#define SKIP_WITHOUT_DISPLAY() \
    if (!cad::test::display_expected()) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)"

// The application in this process, in its own main window.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_DISPLAY();
        ui::WindowOptions options = ui::main_window_options();
        // As in the test mode: under Xvfb the window renders in software, where a multisampled
        // window is most of a frame's cost and adds nothing the checks look at (the toolkit
        // anti-aliases its shapes, the 3D view resolves its own multisampled picture).
        options.samples = 0;
        auto opened = ui::WindowShell::open(options);
        ASSERT_TRUE(opened) << opened.error();
        shell = std::move(*opened);
        ui::WorkerServices services;
        services.kernel = new_occt_kernel();
        services.builder =
            std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
        ui::AppState state = ui::new_app_state(std::move(services), (dir / "appdata").string());
        // A file dialog the test did not prepare an answer for is refused, never left waiting.
        state.dialog_answers->dialogs_must_be_armed = true;
        ui::CreationContext context{shell->ui(), &shell->gpu(), shell->native(), nullptr};
        app = std::make_unique<ui::CadApp>(ui::cad_app_new(std::move(state), context));
        // The 3D view one sample per pixel as well, as in the test mode.
        if (shell->gpu().viewport) shell->gpu().viewport->set_view_samples(0);
        control = std::make_unique<ui::ShellWindowControl>(*shell);
    }
    void TearDown() override {
        app.reset();  // before the window
        shell.reset();
    }
    // Adds the sketch on Top, opens it for editing and looks straight down onto it, at once.
    SketchId open_sketch_on_top(sketch::Sketch sketch, std::string name = "Sketch1") {
        ui::AppState& state = app->state;
        const SketchId id = add_sketch(
            state.part, SketchNode{std::move(name), std::move(sketch), plane_ref::Reference{RefPlane::XY}, true});
        state.editor_mode = ui::EditorMode::Sketch;
        state.active_sketch = id;
        ui::cmd_normal_to_sketch(state, id);
        state.camera.animation.reset();
        return id;
    }
    // A sketch on Top with a line along X through the origin, from -100 to 100, opened for editing
    // and seen from above.
    struct LineSketch {
        SketchId sketch;
        SketchEntityId line;
    };
    LineSketch open_line_sketch_on_top() {
        sketch::Sketch s = sketch::new_sketch();
        const SketchEntityId line = SketchEntityId::new_id();
        s.entities[line] = {sketch::Line{{-100, 0}, {100, 0}}};
        return {open_sketch_on_top(std::move(s)), line};
    }
    // The sum of a pixel's red, green and blue.
    static int pixel_sum(const ui::ColorImage& img, int px, int py) {
        const auto* p = &img.rgba[(static_cast<std::size_t>(py) * img.width + px) * 4];
        return p[0] + p[1] + p[2];
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            shell->run_frame([&](ui::UiContext& ctx) {
                ui::cad_app_update(*app, ctx, *control);
                for (const auto& e : ctx.input().events()) {
                    if (const auto* s = std::get_if<ui::ScreenshotEvent>(&e)) screenshot = s->image;
                }
                always_focused = always_focused && ctx.input().focused();
                hover = ctx.input().hover_pos();
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // This process's main window as the X server knows it.
    std::optional<Window> x_window(const X11Client& x) const {
        return x.wait_for_window("Part1 - Korvex CAD", getpid(), std::chrono::seconds(10));
    }
    // The same window after a few frames, raised and focused, with the pointer over the view where
    // the frame reads its shortcut keys.
    std::optional<Window> window_ready_for_keys(const X11Client& x) {
        frames(3);
        const auto w = x_window(x);
        if (!w) return w;
        x.raise_and_focus(*w);
        x.move_pointer(*w, 840, 490);
        frames(2);
        return w;
    }

    // The 3D view's rectangle in window pixels: the central panel, which the view fills.
    ui::Rect view_rect() const {
        const ImGuiWindow* central = ImGui::FindWindowByName("central");
        EXPECT_NE(central, nullptr);
        if (!central) return {};
        return ui::Rect::from_min_size({central->Pos.x, central->Pos.y}, {central->Size.x, central->Size.y});
    }
    // The window points of a pointer search in the order to try them: by the key, smallest first,
    // and in their own order where keys are equal. Every point the real pointer visits costs a few
    // frames; a key from the program's own projection and pick math puts the point sought near the
    // front, while what the window answers at each point still decides.
    template <class Key>
    static std::vector<std::pair<int, int>> likeliest_first(std::vector<std::pair<int, int>> points, Key key) {
        std::vector<std::pair<double, std::pair<int, int>>> keyed;
        for (const auto& p : points) keyed.emplace_back(key(p.first, p.second), p);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) points[i] = keyed[i].second;
        return points;
    }

    // The accessibility node with that label in the last frame (the table must be enabled).
    const ui::AccessNode* node(std::string_view label) { return shell->ui().access().find_by_label(label); }

    // A left click (or another button's) at the middle of the widget with that label, as the user
    // makes it; false when the widget is not there.
    bool click(const X11Client& x, Window w, std::string_view label, unsigned button = Button1) {
        return click(x, w, node(label), button);
    }
    // The same for a node found otherwise.
    bool click(const X11Client& x, Window w, const ui::AccessNode* n, unsigned button = Button1) {
        if (!n || !n->bounds) return false;
        const int cx = static_cast<int>((n->bounds->left + n->bounds->right) / 2);
        const int cy = static_cast<int>((n->bounds->top + n->bounds->bottom) / 2);
        x.raise_and_focus(w);
        x.move_pointer(w, cx, cy);
        frames(3);
        x.button(w, cx, cy, button, true);
        frames(2);
        x.button(w, cx, cy, button, false, Button1Mask << (button - Button1));
        frames(3);
        return true;
    }

    // Adds a block of 120 x 80 x 40 mm on the top plane as one undoable edit and runs frames until
    // the worker's rebuild of it is applied (at most a minute).
    void add_block_and_rebuild() {
        ui::AppState& state = app->state;
        record_undo_and_apply(state.part_history, "add feature", state.part,
                              [](Document& part) { test::add_block(part); });
        ui::request_rebuild(state);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (state.body_mesh_cache.empty() && std::chrono::steady_clock::now() < end) frames(1);
    }

    // The pointer moved to (px, py) of the window, and three frames for the view to answer.
    void move(const X11Client& x, Window w, int px, int py) {
        x.move_pointer(w, px, py);
        frames(3);
    }
    // A point of the window over the Top plane alone, found by hovering: the three planes cross
    // at the origin in the middle of the view and Top lies flat around it. The points the view's
    // pick expects over Top are tried first; what the window hovers decides.
    std::optional<std::pair<int, int>> point_over_top(const X11Client& x, Window w) {
        const ui::SelectionItem top = ui::SelectionItem::reference_plane(0);
        ui::AppState& state = app->state;
        const ui::Rect view = view_rect();
        std::vector<std::pair<int, int>> points;
        for (int dy = 0; dy <= 240; dy += 40)
            for (int px = 500; px <= 1200; px += 40) points.emplace_back(px, 500 + dy);
        points = likeliest_first(points, [&](int px, int py) {
            const auto item = ui::plane_item_at(state, {px - view.min.x, py - view.min.y}, view.size());
            return item && ui::same_selection_item(*item, top) ? 0.0 : 1.0;
        });
        for (const auto& [px, py] : points) {
            move(x, w, px, py);
            if (state.hovered && ui::same_selection_item(*state.hovered, top)) return std::pair{px, py};
        }
        return std::nullopt;
    }
    // The window's picture after the next frames; none when no screenshot came.
    std::shared_ptr<const ui::ColorImage> capture() {
        screenshot.reset();
        shell->ui().request_screenshot(std::any(1));
        for (int i = 0; i < 5 && !screenshot; ++i) frames(1);
        return screenshot;
    }

    TempDir dir;
    std::unique_ptr<ui::WindowShell> shell;
    std::unique_ptr<ui::CadApp> app;
    std::unique_ptr<ui::ShellWindowControl> control;
    std::shared_ptr<const ui::ColorImage> screenshot;
    bool always_focused = true;
    std::optional<ui::Pos2> hover;
};

// The main window with its accessibility table on, for tests that find widgets by their labels.
class AccessibleMainWindow : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        shell->ui().access().set_enabled(true);
        frames(3);
    }
};

}  // namespace cad::test
