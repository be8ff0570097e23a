// The interface thread's work of Hole Callouts on the standard drawing of the test plate with its
// Hole feature of 200 through holes (10 rows of 20, 5 mm apart), rebuilt once by the real kernel
// before timing: the Hole features read and a callout placed clear of the sheet's content for each.
//
//   build/bench/bench_ui --benchmark_filter=BM_hole_callouts
#include <benchmark/benchmark.h>

#include <optional>

#include "support/holed_plate.h"
#include "support/rebuilt_block.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/model_drawing.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

// The test plate with its Hole feature's points replaced by 200: 10 rows of 20, 5 mm apart, 3 mm wide.
Document plate_of_200_holes() {
    test::HoledPlate plate = test::holed_plate();
    Document& part = plate.part;
    for (FeatureNode& node : part.features) {
        auto* hole = std::get_if<Hole>(&node.def);
        if (!hole) continue;
        hole->kind = hole_kind::Through{.diameter = 3};
        sketch::Sketch points = sketch::new_sketch();
        for (int i = 0; i < 200; ++i)
            sketch::add_entity(points,
                               sketch::Entity{.geo = sketch::Point{{-47.5 + 5 * (i % 20), -22.5 + 5 * (i / 20)}}});
        part.sketches.at(hole->sketch).sketch = std::move(points);
    }
    return part;
}

AppState* holed_plate_drawing() {
    static std::optional<AppState> state = []() -> std::optional<AppState> {
        auto rebuilt = test::rebuilt_state("/nonexistent/korvex-bench", plate_of_200_holes());
        if (!rebuilt) return std::nullopt;
        open_model_drawing(*rebuilt);
        if (rebuilt->active_session().editor_mode != EditorMode::Drawing) return std::nullopt;
        return rebuilt;
    }();
    return state ? &*state : nullptr;
}

void BM_hole_callouts(benchmark::State& bench) {
    AppState* state = holed_plate_drawing();
    if (!state) return bench.SkipWithError("the drawing was not made");
    const DrawingModeState made = drawing_mode_state(state->active_session());
    for (auto _ : bench) {
        bench.PauseTiming();
        drawing_mode_state(state->active_session()) = made;
        bench.ResumeTiming();
        cmd_drawing_hole_callouts(DrawingContext{*state});
    }
    bench.SetLabel(state->status_text);
}
BENCHMARK(BM_hole_callouts)->Name("BM_hole_callouts/holes:200")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
