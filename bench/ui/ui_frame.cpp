// Per-frame cost of the user-interface layer without a renderer: a panel of buttons with the
// accessibility table off (ordinary frames) and on (test mode), the shortcut queries, and the
// table's JSON snapshot.
#include "ui/kit/input_queries.h"
#include "ui/kit/test_context.h"
#include "ui/kit/widgets.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

namespace {

using namespace cad::ui;

void panel(UiContext& ctx, int buttons) {
    ImGui::Begin("Panel");
    for (int i = 0; i < buttons; ++i) {
        // Each label is formatted anew in every frame, so a timed frame of 200 buttons also pays
        // for 200 string builds.
        const auto label = fmt::format("Command {}", i);
        button(ctx, label);
    }
    ImGui::End();
}

void BM_frame(benchmark::State& state) {
    const int buttons = static_cast<int>(state.range(0));
    // The second argument switches the accessibility table: {200, 1} gives true, {200, 0} false.
    TestUi ui(state.range(1) != 0);
    // One untimed frame first, so that the window's first-appearance work in ImGui stays out of
    // the loop.
    ui.frame([&](UiContext& ctx) { panel(ctx, buttons); });
    for (auto _ : state) {
        ui.frame([&](UiContext& ctx) { panel(ctx, buttons); });
    }
}
BENCHMARK(BM_frame)->ArgNames({"buttons", "accessibility"})->Args({200, 0})->Args({200, 1});

void BM_shortcut_queries(benchmark::State& state) {
    TestUi ui(false);
    ui.frame();
    for (auto _ : state) {
        // Input is fed again in each iteration, ahead of the frame whose queries read it, so
        // feeding it is timed too.
        ui.key(Key::Tab, Modifiers::with_ctrl()).text("x");
        ui.frame([](UiContext& ctx) {
            benchmark::DoNotOptimize(ctx_frame_input_a(ctx, false, false));
            benchmark::DoNotOptimize(ctx_frame_input_b(ctx, false, false, false));
            benchmark::DoNotOptimize(ctx_undo_redo_keys(ctx));
            benchmark::DoNotOptimize(ctx_tab_cycle_keys(ctx, 0));
            benchmark::DoNotOptimize(ctx_typed_text(ctx));
        });
    }
}
BENCHMARK(BM_shortcut_queries)->Name("BM_shortcut_queries/frame_with_events:2");

void BM_snapshot(benchmark::State& state) {
    TestUi ui(true);
    // The snapshot reads what this single frame recorded; the loop draws nothing, so it times only
    // building the JSON and dumping it to a string.
    ui.frame([&](UiContext& ctx) { panel(ctx, static_cast<int>(state.range(0))); });
    for (auto _ : state) benchmark::DoNotOptimize(ui.access().snapshot().dump());
}
BENCHMARK(BM_snapshot)->ArgName("nodes")->Arg(200);

}  // namespace
