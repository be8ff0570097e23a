// The viewport's per-frame work on a sheet-metal part, folded and with Flat Pattern on: the plus
// plate of the test parts with six edge flanges and 200 holes, rebuilt once by the real kernel
// before timing. Each frame asks whether the flat pattern needs building again and makes the
// scene it draws; with Flat Pattern on that is one mesh in place of the folded body. The counter
// "unfolds" is how often the timed frames ran the unfold (0: frames reuse the built display).
// Beside them, the frame that turns Flat Pattern on: the unfold and its display mesh.
//
//   build/bench/bench_ui --benchmark_filter='BM_(folded_part|flat_pattern)_frame|BM_flat_pattern_on'
//   --benchmark_min_time=0.1
#include <benchmark/benchmark.h>

#include "support/rebuilt_block.h"
#include "support/sheet_part.h"
#include "ui/part/flat_pattern_display.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {
namespace {

AppState* flanged_plate_state() {
    static std::optional<AppState> state = [] {
        Document part;
        test::add_flanged_plate(part, 6, 200);
        auto rebuilt = test::rebuilt_state("/nonexistent/korvex-bench", std::move(part));
        if (rebuilt) complete_display_meshes(ViewContext{*rebuilt});
        return rebuilt;
    }();
    return state ? &*state : nullptr;
}

void run_frames(benchmark::State& bench, bool flat) {
    AppState* state = flanged_plate_state();
    if (!state) return bench.SkipWithError("the rebuild did not settle");
    state->active_session().flat_pattern = {};
    if (flat) {
        toggle_flat_pattern(PartContext{*state});
        if (!state->active_session().flat_pattern.mesh) return bench.SkipWithError(state->status_text.c_str());
    }
    const std::uint64_t unfolds = state->active_session().flat_pattern.unfolds;
    std::size_t triangles = 0;
    for (auto _ : bench) {
        refresh_flat_pattern_display(PartContext{*state});
        ViewportScene scene = part_viewport_scene(ConstViewContext{*state});
        triangles = 0;
        for (const SceneInstance& instance : scene.instances)
            if (instance.mesh) triangles += instance.mesh->triangle_count();
        benchmark::DoNotOptimize(scene);
    }
    bench.counters["unfolds"] = static_cast<double>(state->active_session().flat_pattern.unfolds - unfolds);
    bench.counters["triangles"] = static_cast<double>(triangles);
}

void BM_folded_part_frame(benchmark::State& bench) { run_frames(bench, false); }
void BM_flat_pattern_frame(benchmark::State& bench) { run_frames(bench, true); }

BENCHMARK(BM_folded_part_frame)->Name("BM_folded_part_frame/flanges:6/holes:200")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_flat_pattern_frame)->Name("BM_flat_pattern_frame/flanges:6/holes:200")->Unit(benchmark::kMicrosecond);

void BM_flat_pattern_on(benchmark::State& bench) {
    AppState* state = flanged_plate_state();
    if (!state) return bench.SkipWithError("the rebuild did not settle");
    for (auto _ : bench) {
        state->active_session().flat_pattern = {};
        toggle_flat_pattern(PartContext{*state});
        if (!state->active_session().flat_pattern.mesh) return bench.SkipWithError(state->status_text.c_str());
        benchmark::DoNotOptimize(state->active_session().flat_pattern.mesh);
    }
    bench.counters["triangles"] = static_cast<double>(state->active_session().flat_pattern.mesh->triangle_count());
}
BENCHMARK(BM_flat_pattern_on)->Name("BM_flat_pattern_on/flanges:6/holes:200")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
