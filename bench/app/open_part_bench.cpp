// Opening a part in the real program as the user waits for it, beside the rebuild of the same part
// alone, and the program's memory over an open, a close and a second open of the part. The parts
// are the dense plates of bench/features/plate_part.h (a rounded plate and one Hole feature of 200
// or 500 through holes), saved once. Each iteration is one round: the rebuild alone in this
// process (the rebuild the program's worker runs, on a kernel of its own), then a new program in
// test mode on a fresh private folder, in which the part is opened (timed from the open command
// until the program has settled: the part read, rebuilt, its display meshes made and drawn),
// closed and opened again. The two timings of a round run one right after the other, so a load
// that changes during the run weighs on both; the counters are medians over the rounds:
// - open_ms, rebuild_ms and open_over_rebuild: the first open until settled, the rebuild alone,
//   their ratio;
// - shown_ms and shown_over_rebuild: the first open until the window first presented a frame that
//   drew the model (the test mode's state report says when, on the clock both processes share);
// - reopen_ms: the second open;
// - rss_start_mb, rss_open_mb, rss_closed_mb, rss_reopen_mb and reopen_over_open: the program's
//   resident memory settled before the first open, after it, after the close and after the second
//   open; rss_fifth_reopen_mb and fifth_reopen_over_open after four more closes and opens.
// CAD_BENCH_LOG=1 lets the programs' log through (the worker logs each rebuild's time and its
// rebuild part). Needs a display (run under xvfb-run on a machine without one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../bench_stats.h"
#include "../features/plate_part.h"
#include "../scratch_folder.h"
#include "../test_mode_program.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench::median;
using bench::ms_since;
using bench::resident_mb;

// The rebuild alone, as the worker runs it, timed into `times`; its shapes are released afterwards
// (untimed). False, with the benchmark stopped, when the part does not build.
bool rebuild_alone(benchmark::State& st, const Document& original, GeometryKernel& kernel, std::vector<double>& times) {
    Document doc = original;
    RebuildState state = new_rebuild_state();
    const auto start = Clock::now();
    const RebuildReport report = rebuild_part(doc, kernel, feature_evaluator(), state);
    times.push_back(ms_since(start));
    for (ShapeHandle shape : referenced_shapes(state)) kernel.release_shape(shape);
    if (report.errors.empty()) return true;
    st.SkipWithError(report.errors.front().message.c_str());
    return false;
}

// False, with the benchmark stopped, without a display or a scratch folder for the part's file.
bool can_run(benchmark::State& st, const bench::ScratchFolder& scratch) {
    if (!std::getenv("DISPLAY")) {
        st.SkipWithError("no display: run under xvfb-run");
        return false;
    }
    if (scratch.path().empty()) {
        st.SkipWithError("no scratch folder");
        return false;
    }
    return true;
}

constexpr const char* kSettleLong = R"({"timeout_ms":600000})";

void BM_open_part(benchmark::State& st, int holes) {
    const bench::ScratchFolder scratch("cad-open-part-bench");
    if (!can_run(st, scratch)) return;
    const fs::path part = scratch.path() / fmt::format("plate{}.cadpart", holes);
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    const Document original = bench_plate::plate_part(*kernel, bench_plate::dense_plate(holes));
    if (!save_part_file(original, part)) {
        st.SkipWithError("the part was not saved");
        return;
    }
    const std::string open_args = fmt::format(R"({{"path":"{}"}})", part.string());

    std::vector<double> open, shown, reopen, rebuild, rss_start, rss_open, rss_closed, rss_reopen, rss_fifth;
    int round = 0;
    for (auto _ : st) {
        // The rebuild alone, as the worker runs it.
        if (!rebuild_alone(st, original, *kernel, rebuild)) return;

        const fs::path qa = scratch.path() / fmt::format("qa{}", round++);
        fs::create_directory(qa);
        fs::permissions(qa, fs::perms::owner_all, fs::perm_options::replace);
        bench::TestModeProgram program(qa, {.files = {}, .env = {}, .quiet = !std::getenv("CAD_BENCH_LOG")});
        const auto step = [&](const char* verb, const std::string& args) {
            return program.ok() && program.call(verb, args, std::chrono::seconds(600)).has_value();
        };
        bool ok = step("resize", R"({"width":1280,"height":800})") && step("settle", kSettleLong);
        const double before_open = ok ? resident_mb(program.pid()) : 0;
        auto start = Clock::now();
        ok = ok && step("open", open_args) && step("settle", kSettleLong);
        const double first = ms_since(start);
        const double after_open = ok ? resident_mb(program.pid()) : 0;
        const std::optional<double> shown_ns =
            ok && step("state", "{}") ? program.answer_number("model_shown_ns") : std::nullopt;
        if (ok && !shown_ns) {
            st.SkipWithError("the state report does not say when the model was shown");
            return;
        }
        const double first_shown =
            ok ? *shown_ns / 1e6 - std::chrono::duration<double, std::milli>(start.time_since_epoch()).count() : 0;
        ok = ok && step("close_session", R"({"discard":true})") && step("settle", kSettleLong);
        const double after_close = ok ? resident_mb(program.pid()) : 0;
        start = Clock::now();
        ok = ok && step("open", open_args) && step("settle", kSettleLong);
        const double second = ms_since(start);
        const double after_reopen = ok ? resident_mb(program.pid()) : 0;
        // Four more closes and opens: what the program keeps of each grows nothing.
        for (int again = 0; again < 4 && ok; ++again)
            ok = step("close_session", R"({"discard":true})") && step("settle", kSettleLong) &&
                 step("open", open_args) && step("settle", kSettleLong);
        const double after_fifth = ok ? resident_mb(program.pid()) : 0;
        if (!ok) {
            st.SkipWithError(program.error().c_str());
            return;
        }
        open.push_back(first);
        shown.push_back(first_shown);
        rss_start.push_back(before_open);
        reopen.push_back(second);
        rss_open.push_back(after_open);
        rss_closed.push_back(after_close);
        rss_reopen.push_back(after_reopen);
        rss_fifth.push_back(after_fifth);
        st.SetIterationTime(first / 1000.0);
    }
    st.counters["open_ms"] = median(open);
    st.counters["reopen_ms"] = median(reopen);
    st.counters["rebuild_ms"] = median(rebuild);
    st.counters["open_over_rebuild"] = median(open) / median(rebuild);
    st.counters["shown_ms"] = median(shown);
    st.counters["shown_over_rebuild"] = median(shown) / median(rebuild);
    st.counters["rss_start_mb"] = median(rss_start);
    st.counters["rss_open_mb"] = median(rss_open);
    st.counters["rss_closed_mb"] = median(rss_closed);
    st.counters["rss_reopen_mb"] = median(rss_reopen);
    st.counters["reopen_over_open"] = median(rss_reopen) / median(rss_open);
    st.counters["rss_fifth_reopen_mb"] = median(rss_fifth);
    st.counters["fifth_reopen_over_open"] = median(rss_fifth) / median(rss_open);
}

// The part read again into its own tab, as File > Open of its file does once another program has
// changed it and the user picks Reload: the tab's document replaced three times, each time by the
// same plate with one custom property changed (so that the file differs from what the tab holds).
// Timed from the click to settled; the memory is that after the first open and after the third
// reload, settled:
// - reload_ms and reload_over_rebuild: the third reload until settled, beside the rebuild alone;
// - rss_open_mb, rss_reloaded_mb and reloaded_over_open: the resident memory after the first open
//   and after the third reload, and their ratio.
void BM_reopen_part_in_tab(benchmark::State& st, int holes) {
    const bench::ScratchFolder scratch("cad-reopen-in-tab-bench");
    if (!can_run(st, scratch)) return;
    const fs::path part = scratch.path() / fmt::format("plate{}.cadpart", holes);
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    Document original = bench_plate::plate_part(*kernel, bench_plate::dense_plate(holes));
    const auto save_version = [&](int version) {
        original.custom_properties["Version"] = std::to_string(version);
        return save_part_file(original, part).has_value();
    };
    if (!save_version(0)) {
        st.SkipWithError("the part was not saved");
        return;
    }
    const std::string open_args = fmt::format(R"({{"path":"{}"}})", part.string());

    std::vector<double> reload, rebuild, rss_open, rss_reloaded;
    int round = 0;
    for (auto _ : st) {
        if (!rebuild_alone(st, original, *kernel, rebuild)) return;
        const fs::path qa = scratch.path() / fmt::format("qa{}", round++);
        fs::create_directory(qa);
        fs::permissions(qa, fs::perms::owner_all, fs::perm_options::replace);
        bench::TestModeProgram program(qa, {.files = {}, .env = {}, .quiet = !std::getenv("CAD_BENCH_LOG")});
        const auto step = [&](const char* verb, const std::string& args) {
            return program.ok() && program.call(verb, args, std::chrono::seconds(600)).has_value();
        };
        bool ok = step("resize", R"({"width":1280,"height":800})") && step("settle", kSettleLong) &&
                  step("open", open_args) && step("settle", kSettleLong);
        const double after_open = ok ? resident_mb(program.pid()) : 0;
        double last = 0;
        for (int again = 1; again <= 3 && ok; ++again) {
            ok = save_version(again) && step("open", open_args);
            const auto start = Clock::now();
            ok = ok && step("click", R"({"role":"Button","name":"Reload"})") && step("settle", kSettleLong);
            last = ms_since(start);
        }
        const double after_reloads = ok ? resident_mb(program.pid()) : 0;
        if (!ok) {
            st.SkipWithError(program.error().c_str());
            return;
        }
        reload.push_back(last);
        rss_open.push_back(after_open);
        rss_reloaded.push_back(after_reloads);
        st.SetIterationTime(last / 1000.0);
    }
    st.counters["reload_ms"] = median(reload);
    st.counters["rebuild_ms"] = median(rebuild);
    st.counters["reload_over_rebuild"] = median(reload) / median(rebuild);
    st.counters["rss_open_mb"] = median(rss_open);
    st.counters["rss_reloaded_mb"] = median(rss_reloaded);
    st.counters["reloaded_over_open"] = median(rss_reloaded) / median(rss_open);
}

BENCHMARK_CAPTURE(BM_open_part, dense_plate_200, 200)
    ->Name("BM_open_part/dense_plate/holes:200")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_open_part, dense_plate_500, 500)
    ->Name("BM_open_part/dense_plate/holes:500")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_reopen_part_in_tab, dense_plate_200, 200)
    ->Name("BM_reopen_part_in_tab/dense_plate/holes:200")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace cad
