// One frame of the Hole Wizard's positions page on its Type step (the step tabs, the standard
// rows, the type row, the end condition, a counterbore's length rows and the summary) over a
// positions sketch of 200 centres, drawn headless with the accessibility table off as in ordinary
// frames.
//
//   build/bench/bench_ui --benchmark_filter=BM_hole_wizard_page_frame
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "bench_app_state.h"
#include "document/history.h"
#include "sketch/edit.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/hole_wizard.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/part_mode_state.h"

namespace {

using namespace cad;
using namespace cad::ui;

void BM_hole_wizard_page_frame(benchmark::State& state) {
    AppState app = bench_app_state();
    sketch::Sketch s = sketch::new_sketch();
    const int centres = static_cast<int>(state.range(0));
    for (int i = 0; i < centres; ++i)
        sketch::add_entity(s, sketch::Entity{sketch::Point{{3.0 * (i % 20), 3.0 * (i / 20)}}});
    const SketchId id = add_sketch(app.active_session().part,
                                   SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    part_tab_state(app.active_session()).hole_wizard.hole_type = 2;
    part_tab_state(app.active_session()).hole_wizard.depth = 8;
    app.active_session().part_mode->hole_positions_step = false;
    TestUi ui(false);
    install_fonts(ui.ctx());
    const HoleWizardState before = part_tab_state(app.active_session()).hole_wizard;
    const auto frame = [&] {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(260, 900));
            ImGui::Begin("page");
            hole_positions_page(ctx, app, id);
            ImGui::End();
        });
    };
    frame();
    for (auto _ : state) frame();
    if (!(part_tab_state(app.active_session()).hole_wizard == before))
        state.SkipWithError("a frame without input changed the hole");
}
BENCHMARK(BM_hole_wizard_page_frame)->ArgName("centers")->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
