// One frame of the command manager bar on the Features tab of an empty part, headless: the
// registry rows gathered into groups, every button's availability, icon and label, the group
// captions and separators, and the tab strip, inside one toolkit window 1440 points wide. The
// atlas loader is installed, so two-colour icons come from the atlas texture as in the program.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "geometry/null_kernel.h"
#include "ui/commands/command_manager.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/symbol_assets.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

void BM_command_manager_frame(benchmark::State& bench) {
    WorkerServices services;
    services.kernel = std::make_shared<NullKernel>();
    AppState state = new_app_state(services, std::string("/nonexistent/korvex-bench"));
    state.command_manager_tab = CommandTab::Features;
    TestUi ui(false, {1440, 900});
    install_fonts(ui.ctx());
    install_atlas_loader(ui.ctx());
    auto body = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1440, 100));
        ImGui::Begin("ribbon", nullptr, ImGuiWindowFlags_NoDecoration);
        command_manager_bar(ctx, state, Rect{{0, 0}, {1440, 100}});
        ImGui::End();
    };
    ui.frame(body);
    for (auto _ : bench) ui.frame(body);
}
BENCHMARK(BM_command_manager_frame)->Name("BM_command_manager_frame/tab:Features");

}  // namespace
}  // namespace cad::ui
