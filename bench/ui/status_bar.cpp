// One headless frame holding only the status bar of a part with 1,000 features, the last of
// which failed: the snapshot walks the whole history, the row lays out the banner, units, work
// state, error button, selection summary and the condensed rebuild line.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_app_state.h"
#include "document/history.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/shell/status_bar.h"

namespace cad::ui {
namespace {

void BM_status_bar(benchmark::State& bench) {
    AppState state = bench_app_state();
    FeatureId last;
    for (int i = 0; i < 1000; ++i)
        last = insert_feature_node(state.active_session().part, "Boss-Extrude" + std::to_string(i + 1), ExtrudeBoss{});
    for (FeatureNode& node : state.active_session().part.features) node.status = feature_status::Ok{};
    find_feature(state.active_session().part, last)->status = feature_status::Error{"no closed profile"};
    state.active_session().rebuild_errors = {{last, "no closed profile"}};
    state.active_session().rebuild_warnings = {{last, "gauge table has no row for 2 mm"}};
    state.status_text = "Rebuilt 1000 feature(s) in 41.2 ms (0 reused) \u2014 Warning: Boss-Extrude1000: gauge";
    state.active_session().selection = {SelectionItem::face(last.bytes(), 1), SelectionItem::face(last.bytes(), 2)};
    state.last_save = LastSave{"/tmp/bracket.cadpart", std::chrono::steady_clock::now()};

    TestUi ui(false, {1440, 900});
    install_fonts(ui.ctx());
    auto body = [&](UiContext& ctx) {
        PanelLayout layout(Rect{{0, 0}, {1440, 900}});
        show_status_bar(ctx, state, layout, state.last_save->at + std::chrono::seconds(1));
    };
    ui.frame(body);
    for (auto _ : bench) ui.frame(body);
}
BENCHMARK(BM_status_bar)->Name("BM_status_bar/features:1000");

// The same frame without the status bar: what the toolkit's frame costs on its own.
void BM_empty_frame(benchmark::State& bench) {
    TestUi ui(false, {1440, 900});
    install_fonts(ui.ctx());
    ui.frame();
    for (auto _ : bench) ui.frame();
}
BENCHMARK(BM_empty_frame)->Name("BM_status_bar/empty_frame");

}  // namespace
}  // namespace cad::ui
