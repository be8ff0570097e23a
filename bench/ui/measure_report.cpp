// The Measure panel on a part of 20 separate blocks rebuilt on the real kernel, nothing picked:
// - BM_measure_report: the report recomputed (the whole part's mass: one kernel measurement per
//   body, the box over every body's mesh);
// - BM_measure_unchanged_frame: one headless frame of the open panel whose inputs did not change,
//   which hashes the inputs and draws the stored rows without asking the kernel.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "document/history.h"
#include "sketch/builders.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/kit/test_context.h"
#include "ui/state/session_results.h"
#include "ui/view3d/measure_panel.h"

namespace cad::ui {
namespace {

constexpr int kBlocks = 20;

AppState& bench_part() {
    static cad::test::TempDir dir;
    static std::optional<AppState> state = [] {
        Document part = new_part_document("Part1");
        for (int i = 0; i < kBlocks; ++i) {
            const FeatureId block = cad::test::add_block(part, {i * 20.0, 0}, {i * 20.0 + 10, 10}, 5 + i);
            for (FeatureNode& node : part.features)
                if (node.id == block) std::get<ExtrudeBoss>(node.def).merge_result = false;
        }
        return cad::test::rebuilt_state(dir.path() / "appdata", std::move(part));
    }();
    if (!state || state->active_session().rebuild_result().bodies.size() != kBlocks) std::abort();
    return *state;
}

void BM_measure_report(benchmark::State& bench) {
    const AppState& state = bench_part();
    for (auto _ : bench) benchmark::DoNotOptimize(measure_panel(ConstViewContext{state}));
}
BENCHMARK(BM_measure_report)->Name("BM_measure_report/bodies:20")->Unit(benchmark::kMicrosecond);

void BM_measure_unchanged_frame(benchmark::State& bench) {
    AppState& state = bench_part();
    TestUi ui(false);
    ui.frame([&](UiContext& ctx) { assembly_measure_panel(ctx, ViewContext{state}); });
    for (auto _ : bench) ui.frame([&](UiContext& ctx) { assembly_measure_panel(ctx, ViewContext{state}); });
}
BENCHMARK(BM_measure_unchanged_frame)->Name("BM_measure_unchanged_frame/bodies:20")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
