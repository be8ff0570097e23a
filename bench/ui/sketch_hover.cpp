// What hover costs a frame of sketch mode over a large sketch: one whole frame of the sketch
// input with the pointer over the view (pointer ray, hover pick, painting into a recorder), and
// the hover pick alone, for a sketch of 2,000 lines, circles, arcs, splines and ellipses laid out
// on a grid with the pointer sweeping across it.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_app_state.h"
#include "document/history.h"
#include "ui/kit/painter.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/sketch_input.h"
#include "ui/sketch/sketch_selection.h"
#include "ui/view3d/viewport_panel.h"
#include "viewport/camera.h"

namespace cad::ui {
namespace {

using cad::operator+;

// Entities 10 mm apart on a grid 50 wide, every fifth kind in turn.
sketch::Sketch grid_sketch(std::size_t n) {
    sketch::Sketch s = new_sketch_for_node();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 c{10.0 * static_cast<double>(i % 50), 10.0 * static_cast<double>(i / 50)};
        sketch::EntityGeo geo;
        switch (i % 5) {
            case 0: geo = sketch::Line{c, c + Vec2{6, 3}}; break;
            case 1: geo = sketch::Circle{c, 3}; break;
            case 2: geo = sketch::Arc{c, c + Vec2{3, 0}, c + Vec2{0, 3}}; break;
            case 3: geo = sketch::Spline{{c, c + Vec2{2, 3}, c + Vec2{4, -3}, c + Vec2{6, 0}}}; break;
            default: geo = sketch::Ellipse{c, {4, 1}, 2}; break;
        }
        s.entities[SketchEntityId::new_id()] = {geo};
    }
    return s;
}

struct HoverScene {
    AppState state = bench_app_state();
    SketchId sketch;
    HoverScene(std::size_t n) { sketch = open_bench_sketch(state, grid_sketch(n), {245, 195, 0}, 600); }
};

void BM_sketch_hover_frame(benchmark::State& st) {
    HoverScene scene(static_cast<std::size_t>(st.range(0)));
    TestUi ui(false, {1600, 1000});
    const Rect view{{0, 0}, {1600, 1000}};
    RecordingPainter painter;
    float x = 0;
    for (auto _ : st) {
        x = x > 1590 ? 0 : x + 7.3f;
        ui.move({x, 500 + 0.3f * x});
        ViewportResponse response;
        response.rect = view;
        response.hovered = true;
        ui.frame([&](UiContext& ctx) { sketch_input(ctx, painter, view, response, scene.state, scene.sketch); });
        painter = RecordingPainter{};
    }
}
BENCHMARK(BM_sketch_hover_frame)->ArgName("entities")->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_sketch_hover_pick(benchmark::State& st) {
    HoverScene scene(static_cast<std::size_t>(st.range(0)));
    const sketch::Sketch& s = scene.state.active_session().part.sketches.at(scene.sketch).sketch;
    double x = 0;
    for (auto _ : st) {
        x = x > 500 ? 0 : x + 0.77;
        benchmark::DoNotOptimize(pick_sketch_hit(s, PickFilter::All, {x, 0.4 * x}, 1.0));
    }
}
BENCHMARK(BM_sketch_hover_pick)->ArgName("entities")->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
