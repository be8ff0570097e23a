// What the dimension labels cost a frame of sketch mode: 200 lengths on a tight grid of short
// lines, none with a stored label place, so that every label is placed automatically against the
// ones before it. The label pass (layout, painting into a recorder, interaction) in one frame,
// and the layout alone.
//
//   build/bench/bench_ui --benchmark_filter=BM_dimension_label_

#include <benchmark/benchmark.h>

#include "bench_app_state.h"
#include "document/history.h"
#include "sketch/edit.h"
#include "ui/kit/painter.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/sketch_dimension_labels.h"
#include "ui/sketch/sketch_tab_state.h"
#include "viewport/camera.h"

namespace cad::ui {
namespace {

using cad::operator+;

struct LabelScene {
    AppState state = bench_app_state();
    SketchId sketch;
    Plane frame;
    const Rect view{{0, 0}, {1600, 1000}};
    explicit LabelScene(std::size_t n) {
        sketch::Sketch s = new_sketch_for_node();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 c{10.0 * static_cast<double>(i % 20), 8.0 * static_cast<double>(i / 20)};
            const SketchEntityId l = sketch::add_entity(s, {sketch::Line{c, c + Vec2{6, 0}}});
            sketch::add_constraint(
                s, sketch::Distance{{l, sketch::PointRoleKind::Start}, {l, sketch::PointRoleKind::End}, 6});
        }
        sketch = open_bench_sketch(state, std::move(s), {95, 36, 0}, 250);
    }
};

void BM_dimension_label_frame(benchmark::State& st) {
    LabelScene scene(static_cast<std::size_t>(st.range(0)));
    TestUi ui(false, {1600, 1000});
    RecordingPainter painter;
    ui.move({800, 500});
    for (auto _ : st) {
        ui.frame([&](UiContext& ctx) {
            dimension_label_pass(ctx, painter, SketchContext{scene.state}, scene.view, scene.frame, scene.sketch);
        });
        painter = RecordingPainter{};
    }
    st.counters["labels"] =
        static_cast<double>(sketch_tab_state(scene.state.active_session()).dimensions.label_rects.size());
}
BENCHMARK(BM_dimension_label_frame)->ArgName("labels")->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_dimension_label_layout(benchmark::State& st) {
    LabelScene scene(static_cast<std::size_t>(st.range(0)));
    const LabelTextMeasure measure = [](std::string_view text) {
        return Pos2{7.0f * static_cast<float>(text.size()), 15.6f};
    };
    for (auto _ : st)
        benchmark::DoNotOptimize(
            layout_dimension_labels(ConstSketchContext{scene.state}, scene.view, scene.frame, scene.sketch, measure));
}
BENCHMARK(BM_dimension_label_layout)->ArgName("labels")->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
