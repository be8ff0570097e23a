#pragma once
// The application in this test process, in its own main window under the X server of the test
// run: the window tests drive it frame by frame and reach it as a second X11 client would.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "features/evaluator.h"
#include "geometry/occt/occt_kernel.h"
#include "support/temp_dir.h"
#include "ui/cad_app.h"
#include "ui/frame_update.h"
#include "x11_client.h"

namespace cad {

#define SKIP_WITHOUT_DISPLAY()                                                          \
  if (!test::display_expected()) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)"

// The application in this process, in its own main window.
class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    auto opened = ui::WindowShell::open(ui::main_window_options());
    ASSERT_TRUE(opened) << opened.error();
    shell = std::move(*opened);
    ui::WorkerServices services;
    services.kernel = new_occt_kernel();
    services.builder =
        std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
    ui::AppState state = ui::new_app_state(std::move(services), (dir / "appdata").string());
    ui::CreationContext context{shell->ui(), &shell->gpu(), shell->native(), nullptr};
    app = std::make_unique<ui::CadApp>(ui::cad_app_new(std::move(state), context));
    control = std::make_unique<ui::ShellWindowControl>(*shell);
  }
  void TearDown() override {
    app.reset();  // before the window
    shell.reset();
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
  std::optional<Window> x_window(const test::X11Client& x) const {
    return x.wait_for_window("Part1 - Korvex CAD", getpid(), std::chrono::seconds(10));
  }

  test::TempDir dir;
  std::unique_ptr<ui::WindowShell> shell;
  std::unique_ptr<ui::CadApp> app;
  std::unique_ptr<ui::ShellWindowControl> control;
  std::shared_ptr<const ui::ColorImage> screenshot;
  bool always_focused = true;
  std::optional<ui::Pos2> hover;
};

}  // namespace cad
