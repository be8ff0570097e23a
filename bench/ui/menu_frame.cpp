// One frame of the top menu panel with the File menu open, headless: the menu bar, the quick
// command buttons, the title, and the File drop-down's eighteen rows with each command row's
// availability, icon, shortcut text and width measurement, in a window 1440 points wide.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "geometry/null_kernel.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/panels.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/test_context.h"
#include "ui/shell/top_menu_panel.h"

namespace cad::ui {
namespace {

void BM_frame_file_menu_open(benchmark::State& bench) {
    WorkerServices services;
    services.kernel = std::make_shared<NullKernel>();
    AppState state = new_app_state(services, std::string("/nonexistent/korvex-bench"));
    TestUi ui(true, {1440, 900});
    install_fonts(ui.ctx());
    install_atlas_loader(ui.ctx());
    auto body = [&](UiContext& ctx) {
        PanelLayout layout(Rect{{0, 0}, {1440, 900}});
        top_menu_panel(ctx, state, layout);
    };
    ui.frame(body);
    ui.request_click("File");
    ui.frame(body);
    ui.frame(body);
    if (!ui.access().find_by_label("Save As\u2026")) bench.SkipWithError("the File menu did not open");
    // The program draws without the accessibility table unless the test mode asks for it.
    ui.access().set_enabled(false);
    for (auto _ : bench) ui.frame(body);
}
BENCHMARK(BM_frame_file_menu_open);

}  // namespace
}  // namespace cad::ui
