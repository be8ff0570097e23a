// Edits as the user waits for them in the real window, the program in test mode, a new process on
// a fresh private folder each round:
// - BM_edit_accept_window/featured_plate: the plate of tests/support/featured_plate.h opened from
//   its file until settled (`open_ms`, the anchor), Edit Feature on Hole1 with Diameter 13 until
//   its preview came, then Accept until settled (`accept_ms`; `accept_over_open`, goal 1.0x);
// - BM_pattern_page_window/instances:100000: the plate of tests/support/one_hole_plate.h, its
//   hole's Circular Pattern page about the Z axis with 100000 typed into Number of Instances (read
//   as 500): until the preview settles (`typed_ms`, goal 20 s), then OK until settled (`accept_ms`;
//   `total_ms` the two, goal 10 s); Cancel of the page while such a preview runs, until settled
//   (`cancel_ms`, goal 2 s); and the 200-hole dense plate opened into a second tab while the first
//   rebuilds the 500 instances (OK while the preview ran), until that tab settles (`beside_ms`),
//   over the same open with nothing else running (`alone_ms`; `beside_over_alone`).
// The counters are medians over the rounds. Needs a display (run under xvfb-run on a machine
// without one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "../bench_stats.h"
#include "../features/plate_part.h"
#include "../scratch_folder.h"
#include "../test_mode_program.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/featured_plate.h"
#include "support/one_hole_plate.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench::median;
using bench::ms_since;

constexpr const char* kSettleLong = R"({"timeout_ms":600000})";

// One program in test mode on a fresh folder below `scratch`, its window at the size the other
// window benchmarks use and settled.
class Round {
public:
    Round(const fs::path& scratch, int number, const std::vector<std::string>& files) {
        const fs::path qa = scratch / fmt::format("qa{}", number);
        fs::create_directory(qa);
        fs::permissions(qa, fs::perms::owner_all, fs::perm_options::replace);
        program_.emplace(
            qa, bench::TestModeProgram::Options{.files = files, .env = {}, .quiet = !std::getenv("CAD_BENCH_LOG")});
        ok_ = program_->ok() && step("resize", R"({"width":1280,"height":800})") && settle();
    }
    std::string error() const { return program_->error(); }
    // Runs one command; false, and every later step too, once one was not answered ok.
    bool step(const std::string& verb, const std::string& args) {
        ok_ = ok_ && program_->call(verb, args, std::chrono::seconds(600)).has_value();
        return ok_;
    }
    bool settle() { return step("settle", kSettleLong); }
    // The milliseconds from the first step to the end of the last, all answered ok; none otherwise.
    std::optional<double> timed(const std::function<bool()>& steps) {
        const auto start = Clock::now();
        if (!steps()) return std::nullopt;
        return ms_since(start);
    }

private:
    std::optional<bench::TestModeProgram> program_;
    bool ok_ = true;
};

bool skip_without_display(benchmark::State& st) {
    if (std::getenv("DISPLAY")) return false;
    st.SkipWithError("no display: run under xvfb-run");
    return true;
}

void BM_edit_accept_window(benchmark::State& st) {
    if (skip_without_display(st)) return;
    bench::ScratchFolder scratch("cad-edit-accept-window");
    const fs::path part = scratch.path() / "plate.cadpart";
    if (scratch.path().empty() || !save_part_file(test::featured_plate().part, part)) {
        st.SkipWithError("the plate was not saved");
        return;
    }
    std::vector<double> open, accept;
    int round = 0;
    for (auto _ : st) {
        Round r(scratch.path(), round++, {});
        const auto opened =
            r.timed([&] { return r.step("open", fmt::format(R"({{"path":"{}"}})", part.string())) && r.settle(); });
        const bool previewed = opened &&
                               r.step("click", R"({"role":"TreeItem","name":"Hole1","button":"secondary"})") &&
                               r.step("click", R"({"role":"Button","name":"Edit feature"})") &&
                               r.step("set_value", R"({"name":"Diameter","value":"13"})") && r.settle();
        const auto accepted =
            previewed
                ? r.timed([&] { return r.step("click", R"({"role":"Button","name":"Accept feature"})") && r.settle(); })
                : std::nullopt;
        if (!accepted) {
            st.SkipWithError(r.error().c_str());
            return;
        }
        open.push_back(*opened);
        accept.push_back(*accepted);
        st.SetIterationTime(*accepted / 1000.0);
    }
    st.counters["open_ms"] = median(open);
    st.counters["accept_ms"] = median(accept);
    st.counters["accept_over_open"] = median(accept) / median(open);
}
BENCHMARK(BM_edit_accept_window)
    ->Name("BM_edit_accept_window/featured_plate")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The Circular Pattern page of the plate's hole about the Z axis, the count typed without waiting.
bool pattern_typed(Round& r, const std::string& count) {
    return r.step("click", R"({"role":"TreeItem","name":"Hole"})") &&
           r.step("command", R"({"name":"Circular Pattern"})") &&
           r.step("click", R"({"role":"Button","name":"Origin Z axis"})") &&
           r.step("set_value", fmt::format(R"({{"name":"Number of Instances","value":"{}","settle":false}})", count));
}

void BM_pattern_page_window(benchmark::State& st) {
    if (skip_without_display(st)) return;
    bench::ScratchFolder scratch("cad-pattern-window");
    const fs::path plate = scratch.path() / "plate.cadpart";
    const fs::path dense = scratch.path() / "dense200.cadpart";
    std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    if (scratch.path().empty() || !save_part_file(test::one_hole_plate(), plate) ||
        !save_part_file(bench_plate::plate_part(*kernel, bench_plate::dense_plate(200)), dense)) {
        st.SkipWithError("the plates were not saved");
        return;
    }
    const std::string open_dense = fmt::format(R"({{"path":"{}"}})", dense.string());
    std::vector<double> typed, accept, total, cancel, beside, alone;
    int round = 0;
    for (auto _ : st) {
        Round r(scratch.path(), round++, {plate.string()});
        // Typed, previewed, accepted.
        const auto previewed = r.timed([&] { return pattern_typed(r, "100000") && r.settle(); });
        const auto accepted =
            previewed
                ? r.timed([&] { return r.step("click", R"({"role":"Button","name":"Accept feature"})") && r.settle(); })
                : std::nullopt;
        // Undone, then typed again and cancelled while the preview runs.
        const bool again = accepted && r.step("command", R"({"name":"Undo"})") && r.settle() && pattern_typed(r, "500");
        if (again) std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto cancelled =
            again
                ? r.timed([&] { return r.step("click", R"({"role":"Button","name":"Cancel feature"})") && r.settle(); })
                : std::nullopt;
        // The dense plate opened alone, closed, and opened again beside a rebuild of 500 instances.
        const auto by_itself =
            cancelled ? r.timed([&] { return r.step("open", open_dense) && r.settle(); }) : std::nullopt;
        const bool rebuilding = by_itself && r.step("close_session", R"({"discard":true})") && r.settle() &&
                                pattern_typed(r, "500") &&
                                r.step("click", R"({"role":"Button","name":"Accept feature","settle":false})");
        if (rebuilding) std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto opened_beside =
            rebuilding ? r.timed([&] { return r.step("open", open_dense) && r.settle(); }) : std::nullopt;
        if (!opened_beside) {
            st.SkipWithError(r.error().c_str());
            return;
        }
        typed.push_back(*previewed);
        accept.push_back(*accepted);
        total.push_back(*previewed + *accepted);
        cancel.push_back(*cancelled);
        alone.push_back(*by_itself);
        beside.push_back(*opened_beside);
        st.SetIterationTime((*previewed + *accepted) / 1000.0);
    }
    st.counters["typed_ms"] = median(typed);
    st.counters["accept_ms"] = median(accept);
    st.counters["total_ms"] = median(total);
    st.counters["cancel_ms"] = median(cancel);
    st.counters["alone_ms"] = median(alone);
    st.counters["beside_ms"] = median(beside);
    st.counters["beside_over_alone"] = median(beside) / median(alone);
}
BENCHMARK(BM_pattern_page_window)
    ->Name("BM_pattern_page_window/instances:100000")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace cad
