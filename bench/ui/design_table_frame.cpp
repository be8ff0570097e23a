// One frame of the Design Table window over a part of 50 configurations, each replacing all of
// 50 globals, drawn headless with the accessibility table off as in ordinary frames: the table
// data and the base values are worked out again, the typed-text bookkeeping is checked, and only
// the cells in view are drawn.
//
//   build/bench/bench_ui --benchmark_filter=BM_design_table_frame
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "bench_app_state.h"
#include "document/configurations.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/design_table_window.h"
#include "ui/part/part_tab_state.h"

namespace {

using namespace cad;
using namespace cad::ui;

void BM_design_table_frame(benchmark::State& state) {
    const int configurations = static_cast<int>(state.range(0));
    const int globals = static_cast<int>(state.range(1));
    AppState app = bench_app_state();
    for (int g = 0; g < globals; ++g)
        app.active_session().part.globals[fmt::format("g{:02}", g)] =
            g == 0 ? "10" : fmt::format("g{:02} * 1.5 + 1", g - 1);
    for (int c = 0; c < configurations; ++c) {
        const std::string name = fmt::format("Config{:02}", c);
        (void)new_configuration(app.active_session().part, name);
        for (int g = 0; g < globals; ++g)
            (void)set_design_table_cell(app.active_session().part, name, fmt::format("g{:02}", g),
                                        fmt::format("{}", c + g));
    }
    part_tab_state(app.active_session()).design_table.open = true;
    TestUi ui(false, {1920, 1080});
    install_fonts(ui.ctx());
    const auto frame = [&] { ui.frame([&](UiContext& ctx) { design_table_window(ctx, PartContext{app}); }); };
    frame();
    frame();
    for (auto _ : state) frame();
    state.counters["typed_cells"] = static_cast<double>(part_tab_state(app.active_session()).design_table.cells.size());
}
BENCHMARK(BM_design_table_frame)
    ->ArgNames({"configurations", "globals"})
    ->Args({50, 50})
    ->Unit(benchmark::kMillisecond);

}  // namespace
