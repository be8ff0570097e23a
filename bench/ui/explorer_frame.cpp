// One headless frame of the explorer over a 1,000 x 800 central area with 50 recent documents:
// closed (the rail alone, the disk never asked), open on the full Home page (its recent lists
// kept from the frame that opened it), and open on the History page of 128 undo entries.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_app_state.h"
#include "document/undo.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/shell/core/shell_app_state.h"
#include "ui/shell/explorer_panel.h"
#include "ui/state/recent_files.h"

namespace cad::ui {
namespace {

AppState explorer_bench_state() {
    AppState state = bench_app_state();
    for (int i = 0; i < 50; ++i) {
        state.recent_files().paths.push_back("/nonexistent/korvex-bench/folder" + std::to_string(i % 7) + "/part" +
                                             std::to_string(i) + ".cadpart");
    }
    for (int i = 0; i < 128; ++i) {
        record_undo_and_apply(state.active_session().part_history(), "edit " + std::to_string(i),
                              state.active_session().part, [&](Document& d) { d.globals["w"] = std::to_string(i); });
    }
    return state;
}

void run(benchmark::State& bench, std::uint8_t open, std::uint8_t tab) {
    AppState state = explorer_bench_state();
    explorer_state(state).open = open;
    explorer_state(state).tab = tab;
    TestUi ui(false, {1440, 900});
    install_fonts(ui.ctx());
    const Rect central{{300, 100}, {1300, 900}};
    auto body = [&](UiContext& ctx) { explorer_panel(ctx, state, central); };
    ui.frame(body);
    ui.frame(body);
    for (auto _ : bench) ui.frame(body);
}

void BM_explorer_frame_closed(benchmark::State& bench) { run(bench, 0, 0); }
void BM_explorer_frame_home(benchmark::State& bench) { run(bench, 1, 0); }
void BM_explorer_frame_history(benchmark::State& bench) { run(bench, 1, 2); }

BENCHMARK(BM_explorer_frame_closed)->Name("BM_explorer_frame/closed/recent:50")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_explorer_frame_home)->Name("BM_explorer_frame/home/recent:50")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_explorer_frame_history)->Name("BM_explorer_frame/history/entries:128")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
