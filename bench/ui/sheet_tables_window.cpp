// The Sheet Metal Tables window loading a CSV file of 16 MiB less two bytes (the largest it
// reads), in a headless interface over a real application state with the accessibility table on:
// - bad_rows: 8,388,607 rows "x", each a gauge row error;
// - one_field: a single field of 16 MiB, one row whose error quotes it.
// Each iteration is one load through the window's Load button (the file dialog armed), from the
// press until the outcome is shown. Counters: `file_mib`; `peak_growth_mib`, how far the load
// raised the process's high-water mark of resident memory above what it held before (the mark is
// reset first), beside `peak_goal_mib`, four times the file and 64 MiB; `frame_before_ms` and
// `frame_after_ms`, the median frame of the window before the load and while its outcome is shown,
// beside `frame_goal_ms`, twice the one before and 20 ms.
//
//   build/bench/bench_ui --benchmark_filter=BM_sheet_tables_csv_load --benchmark_repetitions=3
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "bench_app_state.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/sheet_metal_tables_window.h"
#include "ui/shell/document_tab_strip.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kFileBytes = 16u * 1024u * 1024u - 2u;

bool write_csv(const fs::path& path, bool one_field) {
    std::ofstream out(path, std::ios::binary);
    if (one_field) {
        const std::string chunk(1u << 20, 'x');
        for (int k = 0; k < 16; ++k) out << chunk;
    } else {
        std::string rows;
        for (std::size_t k = 0; k < 4096; ++k) rows += "x\n";
        for (int k = 0; k < 2048; ++k) out << rows;
    }
    out.close();
    std::error_code ec;
    fs::resize_file(path, kFileBytes, ec);
    return !ec;
}

// The process's resident memory now and its high-water mark, in MiB.
double status_mib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field)) return std::stod(line.substr(std::string_view(field).size())) / 1024.0;
    return 0.0;
}

// Lowers the high-water mark to what the process holds now.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double median_frame_ms(TestUi& ui, AppState& app, int frames) {
    std::vector<double> times;
    for (int k = 0; k < frames; ++k) {
        const auto start = std::chrono::steady_clock::now();
        ui.frame([&](UiContext& ctx) { sheet_metal_tables_window(app, ctx); });
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::ranges::sort(times);
    return times[times.size() / 2];
}

void BM_sheet_tables_csv_load(benchmark::State& bench, bool one_field) {
    const bench::ScratchFolder scratch("korvex-bench-csv");
    const fs::path file = scratch.path() / "table.csv";
    if (scratch.path().empty() || !write_csv(file, one_field)) {
        bench.SkipWithError("the CSV file was not written");
        return;
    }
    double growth = 0.0;
    double before = 0.0;
    double after = 0.0;
    for (auto _ : bench) {
        bench.PauseTiming();
        AppState state = bench_app_state();
        state.active_session().part.sheet_params = SheetParams{1.0, 1.0, 0.44, Relief::Rect, 1.0, 1.0};
        state.active_session().part.sheet_bodies.insert(BodyId::new_id());
        TestUi ui(true, {1440, 900});
        install_fonts(ui.ctx());
        open_sheet_metal_tables(PartContext{state});
        before = median_frame_ms(ui, state, 21);
        reset_peak();
        const double held = status_mib("VmRSS:");
        arm_file_dialog(FileDialogContext{state}, platform::DialogKind::Open, file);
        bench.ResumeTiming();

        load_sheet_metal_tables_file(state);
        finish_sheet_table_parse(PartContext{state}, true);
        ui.frame([&](UiContext& ctx) { sheet_metal_tables_window(state, ctx); });

        bench.PauseTiming();
        growth = status_mib("VmHWM:") - held;
        if (sheet_metal_tables_state(PartContext{state}).error_rows == 0)
            bench.SkipWithError("the file read without errors");
        after = median_frame_ms(ui, state, 21);
        bench.ResumeTiming();
    }
    const double file_mib = static_cast<double>(kFileBytes) / (1024.0 * 1024.0);
    bench.counters["file_mib"] = file_mib;
    bench.counters["peak_growth_mib"] = growth;
    bench.counters["peak_goal_mib"] = 4.0 * file_mib + 64.0;
    bench.counters["frame_before_ms"] = before;
    bench.counters["frame_after_ms"] = after;
    bench.counters["frame_goal_ms"] = 2.0 * before + 20.0;
}
BENCHMARK_CAPTURE(BM_sheet_tables_csv_load, bad_rows, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_sheet_tables_csv_load, one_field, true)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace cad::ui
