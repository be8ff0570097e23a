// What a 3D sketch costs a frame in the view: the pointer's point (snapping against every end
// point, then the working plane) and the painting of the sketch, its rubber band and the hover
// ring, into a recording painter. A 3D sketch of 2,000 segments in a spiral, a line waiting.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_app_state.h"
#include "document/part_edits.h"
#include "sketch/edit.h"
#include "ui/kit/painter.h"
#include "ui/sketch/sketch3d_input.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_tab_state.h"

namespace cad::ui {
namespace {

void BM_sketch3d_frame(benchmark::State& st) {
    AppState state = bench_app_state();
    const SketchId id = *cmd_new_3d_sketch(SketchContext{state});
    auto& entities = state.active_session().part.sketches_3d.at(id).sketch.entities;
    const auto segments = static_cast<int>(st.range(0));
    auto at = [](int i) { return Vec3{0.1 * i * std::cos(0.05 * i), 0.1 * i * std::sin(0.05 * i), 0.01 * i}; };
    for (int i = 0; i < segments; ++i) sketch::add_line_3d(entities, at(i), at(i + 1));
    state.active_session().camera.distance = 600;
    sketch_tab_state(state.active_session()).sketch3d.tool = Sketch3dTool::Line;
    sketch_tab_state(state.active_session()).sketch3d.line_start = Vec3{0, 0, 0};
    const Rect view{{0, 0}, {1600, 900}};
    Sketch3dFrameInput in;
    in.hovered = true;
    in.pointer = Pos2{1000, 300};
    RecordingPainter painter;
    for (auto _ : st) {
        painter.clear();
        sketch3d_frame(state, painter, view, in);
        benchmark::DoNotOptimize(painter.commands().data());
    }
}
BENCHMARK(BM_sketch3d_frame)->ArgName("segments")->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
