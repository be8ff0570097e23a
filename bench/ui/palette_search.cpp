// What one frame of the open command palette costs for its search: the entry list built from
// the state (157 registry rows with their predicates, 50 part templates, 20 configurations; the
// 10 recent files are added by hand until the state keeps that list), the ranking context, the
// fuzzy match of a three-letter query over every entry and the sort of the results. Nothing is
// cached between frames, so this is the palette's whole search work per frame; it must stay well
// under a millisecond.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>

#include "bench_app_state.h"
#include "ui/commands/command_palette.h"
#include "ui/commands/command_palette_state.h"

namespace cad::ui {
namespace {

AppState bench_state() {
    AppState app = bench_app_state();
    for (int i = 0; i < 50; ++i) app.template_files.push_back(fmt::format("/t/template-{:02}.cadpart", i));
    for (int i = 0; i < 20; ++i) app.active_session().part.configurations[fmt::format("Config {:02}", i)] = {};
    app.active_session().part.active_config = "Config 03";
    command_palette(app).recent_commands = {CommandKind::BeginExtrude, CommandKind::Undo, CommandKind::ZoomToFit};
    return app;
}

std::vector<PaletteEntry> entries_with_recent_files(const AppState& app) {
    std::vector<PaletteEntry> entries = build_palette_entries(app);
    for (std::uint64_t i = 0; i < 10; ++i) {
        entries.push_back(PaletteEntry{.title = fmt::format("Open Recent: /home/user/work/bracket-{}.cadpart", i),
                                       .keywords = "open recent file load mru",
                                       .command = command::open_recent(i),
                                       .available = true});
    }
    return entries;
}

void BM_palette_search(benchmark::State& state) {
    const AppState app = bench_state();
    std::size_t results = 0, entries = 0;
    for (auto _ : state) {
        const std::vector<PaletteEntry> list = entries_with_recent_files(app);
        const std::vector<PaletteEntry> rows = palette_search("ext", list, palette_ranking_context(app));
        results = rows.size();
        entries = list.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["results"] = static_cast<double>(results);
}
BENCHMARK(BM_palette_search)->Name("BM_palette_search/entries:237/query_chars:3")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
