// What an autosave pass costs the user-interface thread on a 200-feature part: the pass itself
// (serialising the part, the bookkeeping and starting the writer thread), against serialising
// alone; the writer's work (the atomic write of the backup) is measured apart, as the thread it
// runs on pays it. Each pass waits for its writer outside the timing, so writers never pile up.

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

#include "../scratch_folder.h"
#include "bench_app_state.h"
#include "bench_sample_part.h"
#include "cad_core/log.h"
#include "document/undo.h"
#include "file_io/part_file.h"
#include "platform/atomic_file.h"
#include "ui/shell/core/autosave.h"

namespace cad::ui {
namespace {

// A folder of its own for the backups, removed afterwards.
struct BackupFolder : bench::ScratchFolder {
    BackupFolder() : ScratchFolder("korvex-autosave-bench") {}
};

AppState dirty_state(std::uint32_t features, const std::filesystem::path& folder) {
    AppState app = bench_app_state();
    app.autosave_dir = folder;
    app.active_session().part = sample_part(features);
    app.active_session().part_history().current_revision = 1;  // unsaved
    return app;
}

void BM_autosave_pass(benchmark::State& state) {
    BackupFolder folder;
    if (folder.path().empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    AppState app = dirty_state(static_cast<std::uint32_t>(state.range(0)), folder.path());
    const std::vector<AutosaveCandidate> jobs{{{DocumentKind::Part}, 0}};
    double backups = 0;
    for (auto _ : state) {
        auto started = autosave_pass(app, jobs);
        state.PauseTiming();
        if (!started) {
            state.SkipWithError(started.error().c_str());
            break;
        }
        backups += static_cast<double>(started->written.get().written.size());
        state.ResumeTiming();
    }
    state.counters["backups_written"] = benchmark::Counter(backups, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_autosave_pass)->ArgName("features")->Arg(200)->Unit(benchmark::kMillisecond);

void BM_autosave_serialize(benchmark::State& state) {
    const Document part = sample_part(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        auto text = serialize_part_file(part);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_autosave_serialize)->ArgName("features")->Arg(200)->Unit(benchmark::kMillisecond);

void BM_autosave_writer_write(benchmark::State& state) {
    BackupFolder folder;
    if (folder.path().empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const auto text = serialize_part_file(sample_part(static_cast<std::uint32_t>(state.range(0))));
    if (!text) {
        state.SkipWithError(text.error().to_string().c_str());
        return;
    }
    const auto target = folder.path() / "unsaved-1.cadpart";
    for (auto _ : state) {
        auto written = write_file_atomically(*text, target);
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}
BENCHMARK(BM_autosave_writer_write)->ArgName("features")->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
