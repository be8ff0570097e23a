// One frame of the Create feature pane of a rectangle sketch in a part of 100 sketches and 100
// extrudes (so the loft, sweep-path and sketch-pattern lists hold a hundred entries each), drawn
// headless with the accessibility table off as in ordinary frames. The lists are rebuilt every
// frame, so a frame is their cost plus the closed-profile test of the shown sketch.
//
//   build/bench/bench_ui --benchmark_filter=BM_create_feature_pane_frame
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <string>

#include "bench_app_state.h"
#include "document/history.h"
#include "sketch/builders.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/create_feature_pane.h"
#include "ui/part/part_live_tab_state.h"

namespace {

using namespace cad;
using namespace cad::ui;

void BM_create_feature_pane_frame(benchmark::State& state) {
    AppState app = bench_app_state();
    const int sketches = static_cast<int>(state.range(0));
    SketchId shown;
    for (int i = 0; i < sketches; ++i) {
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, {0, 0}, {10.0 + i, 5.0});
        const SketchId id = add_sketch(
            app.active_session().part,
            SketchNode{"Sketch" + std::to_string(i + 1), std::move(s), plane_ref::Reference{RefPlane::XY}, true});
        ExtrudeBoss boss;
        boss.sketch = id;
        boss.distance = 5;
        insert_feature_node(app.active_session().part, "Extrude" + std::to_string(i + 1), boss);
        if (i == 0) shown = id;
    }
    app.active_session().selection = {SelectionItem::sketch(shown)};
    TestUi ui(false);
    install_fonts(ui.ctx());
    const auto frame = [&] {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(320, 900));
            ImGui::Begin("Properties");
            create_feature_pane(ctx, app, shown);
            ImGui::End();
        });
    };
    frame();
    const std::size_t features = app.active_session().part.features.size();
    for (auto _ : state) frame();
    if (app.active_session().part.features.size() != features || part_live_tab(app.active_session().wings).draft())
        state.SkipWithError("a frame without input acted");
}
BENCHMARK(BM_create_feature_pane_frame)->ArgName("sketches")->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
