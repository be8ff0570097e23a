// The program's memory over repeated Edit Part cycles in the real window, the program in test mode:
// an assembly of two components of the plate of tests/support/featured_plate.h, the first
// selected; each cycle is Edit Part on it, a change, Exit Edit Part and "Save" in the prompt that
// follows (the part's file written, the assembly shown from it again). The change is
// - hole_diameter: Edit Feature on Hole1 with another diameter (11 to 14 mm in turn), Accept;
// - new_feature: the round the cycle before added deleted, and a new one of 1 to 3 mm put on the
//   plate's front top edge, so that each cycle hands the tab's worker a feature it never saw.
// The resident memory is read from the process's status file after every tenth cycle, the
// program settled:
// - rss_start_mb: after the first ten cycles (what the caches settle at);
// - rss_end_mb: after the last;
// - kb_per_cycle: (rss_end_mb - rss_start_mb) over the cycles between, in KiB;
// - rss_closed_mb: after the assembly's tab was closed.
// CAD_BENCH_CYCLES changes the cycle count (50 by default, at least 20); CAD_BENCH_LOG=1 lets the
// program's log through and prints each reading. Needs a display (run under xvfb-run on a machine
// without one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "../scratch_folder.h"
#include "../test_mode_program.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "support/featured_plate.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using bench::resident_mb;

constexpr const char* kSettleLong = R"({"timeout_ms":600000})";

int cycle_count() {
    const char* text = std::getenv("CAD_BENCH_CYCLES");
    const int n = text ? std::atoi(text) : 0;
    return n >= 20 ? n : 50;
}

enum class Change { HoleDiameter, NewFeature };

void BM_edit_part_cycles(benchmark::State& st, Change change) {
    if (!std::getenv("DISPLAY")) {
        st.SkipWithError("no display: run under xvfb-run");
        return;
    }
    bench::ScratchFolder scratch("cad-edit-part-cycles");
    if (scratch.path().empty() || !save_part_file(test::featured_plate().part, scratch.path() / "plate.cadpart")) {
        st.SkipWithError("the plate was not saved");
        return;
    }
    AssemblyDoc assembly = new_assembly_document("Pair");
    new_component_instance(assembly, "Near", RelativePath{"plate.cadpart"});
    const ComponentId far = new_component_instance(assembly, "Far", RelativePath{"plate.cadpart"});
    find_component(assembly, far)->transform.translation = {0, 200, 0};
    const fs::path assembly_path = scratch.path() / "pair.cadasm";
    if (!save_assembly_file(assembly, assembly_path)) {
        st.SkipWithError("the assembly was not saved");
        return;
    }
    const bool verbose = std::getenv("CAD_BENCH_LOG") != nullptr;
    const int cycles = cycle_count();
    std::vector<double> start_mb, end_mb, per_cycle_kb, closed_mb;
    int round = 0;
    for (auto _ : st) {
        const fs::path qa = scratch.path() / fmt::format("qa{}", round++);
        fs::create_directory(qa);
        fs::permissions(qa, fs::perms::owner_all, fs::perm_options::replace);
        bench::TestModeProgram program(qa, {.files = {}, .env = {}, .quiet = !verbose});
        bool ok = program.ok();
        const auto step = [&](const std::string& verb, const std::string& args) {
            ok = ok && program.call(verb, args, std::chrono::seconds(600)).has_value();
            return ok;
        };
        step("resize", R"({"width":1280,"height":800})");
        step("open", fmt::format(R"({{"path":"{}"}})", assembly_path.string()));
        step("settle", kSettleLong);
        step("standard_view", R"({"name":"top"})");
        step("command", R"({"name":"Zoom to Fit"})");
        step("settle", kSettleLong);
        step("pick_world", R"({"x":0,"y":-35,"z":10})");
        std::string added;
        double first = 0;
        double last = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int cycle = 1; cycle <= cycles && ok; ++cycle) {
            step("command", R"({"name":"Edit Part"})");
            step("settle", kSettleLong);
            if (change == Change::NewFeature) {
                // A new feature each cycle, the one added the cycle before deleted first.
                if (!added.empty()) {
                    step("click", fmt::format(R"({{"role":"TreeItem","name":"{}"}})", added));
                    step("command", R"({"name":"Delete"})");
                    step("click", R"({"role":"Button","name":"Yes"})");
                    step("settle", kSettleLong);
                }
                step("pick_world", R"({"x":0,"y":-40,"z":10})");
                step("command", R"({"name":"Fillet"})");
                step("set_value", fmt::format(R"({{"name":"Radius","value":"{}"}})", 1 + cycle % 3));
                step("click", R"({"role":"Button","name":"Accept feature"})");
                step("settle", kSettleLong);
                step("state", "{}");
                if (ok) {
                    const auto answer = nlohmann::json::parse(program.last_answer(), nullptr, false);
                    if (answer.is_object() && answer["data"]["features"].is_array() &&
                        !answer["data"]["features"].empty())
                        added = answer["data"]["features"].back()["name"].get<std::string>();
                }
            } else {
                step("click", R"({"role":"TreeItem","name":"Hole1","button":"secondary"})");
                step("click", R"({"role":"Button","name":"Edit feature"})");
                step("set_value", fmt::format(R"({{"name":"Diameter","value":"{}"}})", 11 + cycle % 4));
                step("click", R"({"role":"Button","name":"Accept feature"})");
                step("settle", kSettleLong);
            }
            step("click", R"({"role":"Button","name":"Exit Edit Part"})");
            step("click", R"({"role":"Button","name":"Save"})");
            step("settle", kSettleLong);
            if (cycle % 10 != 0 || !ok) continue;
            const double now = resident_mb(program.pid());
            if (cycle == 10) first = now;
            last = now;
            if (verbose)
                std::fprintf(stderr, "cycle %d rss_mb %.1f elapsed_s %.1f\n", cycle, now,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        step("close_session", R"({"discard":true})");
        step("settle", kSettleLong);
        const double closed = ok ? resident_mb(program.pid()) : 0;
        if (!ok) {
            st.SkipWithError(program.error().c_str());
            return;
        }
        if (verbose) std::fprintf(stderr, "closed rss_mb %.1f\n", closed);
        start_mb.push_back(first);
        end_mb.push_back(last);
        per_cycle_kb.push_back((last - first) * 1024.0 / (cycles - 10));
        closed_mb.push_back(closed);
    }
    const auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    };
    st.counters["rss_start_mb"] = mean(start_mb);
    st.counters["rss_end_mb"] = mean(end_mb);
    st.counters["kb_per_cycle"] = mean(per_cycle_kb);
    st.counters["rss_closed_mb"] = mean(closed_mb);
}
BENCHMARK_CAPTURE(BM_edit_part_cycles, hole_diameter, Change::HoleDiameter)
    ->Name("BM_edit_part_cycles/featured_plate/hole_diameter")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_edit_part_cycles, new_feature, Change::NewFeature)
    ->Name("BM_edit_part_cycles/featured_plate/new_feature")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace cad
