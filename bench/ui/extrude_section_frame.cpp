// One frame of the extrude section of a boss whose sketch holds 200 circles (so 200 contours in
// the contour list), drawn headless with the accessibility table off as in ordinary frames. The
// profile is extracted once per sketch revision: a frame where nothing changed reads the cache.
//
//   build/bench/bench_ui --benchmark_filter=BM_extrude_section_frame
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "bench_app_state.h"
#include "document/history.h"
#include "sketch/edit.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/extrude_sections.h"

namespace {

using namespace cad;
using namespace cad::ui;

void BM_extrude_section_frame(benchmark::State& state) {
    AppState app = bench_app_state();
    sketch::Sketch s = sketch::new_sketch();
    const int circles = static_cast<int>(state.range(0));
    for (int i = 0; i < circles; ++i)
        sketch::add_entity(s, sketch::Entity{sketch::Circle{{3.0 * (i % 20), 3.0 * (i / 20)}, 1.0}});
    const SketchId id = add_sketch(app.active_session().part,
                                   SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    ExtrudeBoss boss;
    boss.sketch = id;
    boss.distance = 10;
    TestUi ui(false);
    install_fonts(ui.ctx());
    bool changed = false;
    const auto frame = [&] {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(260, 800));
            ImGui::Begin("page");
            changed = extrude_page_section(ctx, PartContext{app}, boss).changed || changed;
            ImGui::End();
        });
    };
    frame();
    for (auto _ : state) frame();
    if (changed) state.SkipWithError("a frame without input changed the definition");
}
BENCHMARK(BM_extrude_section_frame)->ArgName("circles")->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
