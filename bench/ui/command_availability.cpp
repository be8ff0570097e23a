// What one availability answer costs: from the command's record (a scan of the registry rows to
// see that one offers it, and the record's rule), against the answer that builds every palette
// entry (158 rows with their rules and joined keywords, the templates and the configurations)
// and takes the first match. Menus, buttons and the dispatcher ask many times a frame, so the
// record is the path they use. The workload names the row asked about: 1 is found first, 157 late.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_app_state.h"
#include "ui/commands/command_availability.h"

namespace cad::ui {
namespace {

AppState bench_state() {
    AppState app = bench_app_state();
    app.template_files = {"/t/bracket.cadpart", "/t/plate.cadpart"};
    app.active_session().part.configurations["Light"] = {};
    app.active_session().part.configurations["Heavy"] = {};
    app.active_session().part.active_config = "Heavy";
    return app;
}

AppCommand row_command(const benchmark::State& state) {
    return command_registry()[static_cast<std::size_t>(state.range(0)) - 1].command;
}

void BM_command_available_from_row(benchmark::State& state) {
    const AppState app = bench_state();
    const AppCommand command = row_command(state);
    for (auto _ : state) benchmark::DoNotOptimize(is_command_available(app, command));
}
BENCHMARK(BM_command_available_from_row)->ArgName("row")->Arg(1)->Arg(157);

void BM_command_available_from_palette_entries(benchmark::State& state) {
    const AppState app = bench_state();
    const AppCommand command = row_command(state);
    for (auto _ : state) {
        const std::vector<PaletteEntry> entries = build_palette_entries(app);
        const PaletteEntry* entry = find_palette_entry(entries, command);
        benchmark::DoNotOptimize(entry && entry->available);
    }
}
BENCHMARK(BM_command_available_from_palette_entries)->ArgName("row")->Arg(1)->Arg(157);

}  // namespace
}  // namespace cad::ui
