// What the Trim tool's hover costs a frame of sketch mode: one whole frame of the sketch input
// with the Trim tool and the pointer over the view (pointer ray, nearest curve, the span under
// the pointer, painting into a recorder), for a lattice of 500 crossing lines, 250 each way, so
// that every line is cut 250 times. The pointer runs along one line and then steps to the next,
// as a user sweeping over the sketch does. The cold run is the same sweep with the sketch's
// revision changing every frame.

#include <benchmark/benchmark.h>

#include "bench_app_state.h"
#include "document/history.h"
#include "document/undo.h"
#include "ui/kit/painter.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/sketch_input.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_point_keys.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/viewport_panel.h"
#include "viewport/camera.h"

namespace cad::ui {
namespace {

constexpr double kSpacing = 4.0;  // mm between neighbouring lines

sketch::Sketch lattice_sketch(std::size_t lines) {
    sketch::Sketch s = new_sketch_for_node();
    const std::size_t each = lines / 2;
    const double extent = kSpacing * static_cast<double>(each);
    for (std::size_t i = 0; i < each; ++i) {
        const double at = kSpacing * (static_cast<double>(i) + 0.5);
        s.entities[SketchEntityId::new_id()] = {sketch::Line{{0, at}, {extent, at}}};
        s.entities[SketchEntityId::new_id()] = {sketch::Line{{at, 0}, {at, extent}}};
    }
    return s;
}

// `cold`: every frame follows a recorded edit, so nothing the hover found before can be reused
// and each frame finds the hovered line's crossings anew.
void trim_hover_frames(benchmark::State& st, bool cold) {
    const std::size_t lines = static_cast<std::size_t>(st.range(0));
    AppState state = bench_app_state();
    const double extent = kSpacing * static_cast<double>(lines / 2);
    const SketchId sketch = open_bench_sketch(state, lattice_sketch(lines), {extent / 2, extent / 2, 0}, extent);
    sketch_mode(state.active_session()).active_tool = SketchTool::Trim;

    TestUi ui(false, {1600, 1000});
    const Rect view{{0, 0}, {1600, 1000}};
    const Plane frame = *sketch_plane_frame(state.active_session(), sketch);
    RecordingPainter painter;
    double x = 0, y = kSpacing * 0.5;
    std::size_t hovered = 0;
    for (auto _ : st) {
        if (cold) ++state.active_session().part_history().current_revision;
        x += 0.37;
        if (x > extent) {
            x = 0;
            y = y + kSpacing > extent ? kSpacing * 0.5 : y + kSpacing;
        }
        ui.move(*sketch_to_screen(state.active_session().camera, view, frame, {x, y}));
        ViewportResponse response;
        response.rect = view;
        response.hovered = true;
        ui.frame([&](UiContext& ctx) { sketch_input(ctx, painter, view, response, state, sketch); });
        hovered += sketch_tab_state(state.active_session()).modify.trim_hover.has_value();
        painter = RecordingPainter{};
    }
    st.counters["hovered"] = benchmark::Counter(static_cast<double>(hovered), benchmark::Counter::kAvgIterations);
}
void BM_trim_hover_frame(benchmark::State& st) { trim_hover_frames(st, false); }
void BM_trim_hover_frame_cold(benchmark::State& st) { trim_hover_frames(st, true); }
BENCHMARK(BM_trim_hover_frame)->ArgName("entities")->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_trim_hover_frame_cold)->ArgName("entities")->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
