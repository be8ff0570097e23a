// One frame of the relations panel of a sketch holding 500 relations (250 lines, each level and
// sized), drawn headless with the accessibility table off, as in ordinary frames: the rows come
// from the cache, and the rows off screen only take their room.
//
//   build/bench/bench_ui --benchmark_filter=BM_relations_panel_frame
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "bench_app_state.h"
#include "document/history.h"
#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/relations_panel.h"
#include "ui/sketch/sketch_mode_state.h"

namespace {

using namespace cad;
using namespace cad::ui;

void BM_relations_panel_frame(benchmark::State& state) {
    AppState app = bench_app_state();
    sketch::Sketch s = sketch::new_sketch();
    const int lines = static_cast<int>(state.range(0)) / 2;
    for (int i = 0; i < lines; ++i) {
        const double y = 2.0 * i;
        const SketchEntityId l = sketch::add_entity(s, sketch::Entity{sketch::Line{{0, y}, {10, y}}});
        const PointRef a{l, sketch::PointRoleKind::Start}, b{l, sketch::PointRoleKind::End};
        sketch::add_constraint(s, sketch::Horizontal{a, b});
        sketch::add_constraint(s, sketch::Distance{a, b, 10});
    }
    (void)sketch::solve_sketch_after_edit(s);
    const SketchId id = add_sketch(app.active_session().part,
                                   SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, true});
    app.active_session().editor_mode = EditorMode::Sketch;
    app.active_session().active_sketch = id;
    TestUi ui(false);
    install_fonts(ui.ctx());
    const auto frame = [&] {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(260, 800));
            ImGui::Begin("properties");
            sketch_relations_panel(ctx, SketchContext{app}, id);
            ImGui::End();
        });
    };
    frame();
    for (auto _ : state) frame();
    state.counters["relations"] =
        static_cast<double>(app.active_session().part.sketches.at(id).sketch.constraints.size());
}
BENCHMARK(BM_relations_panel_frame)->ArgName("relations")->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
