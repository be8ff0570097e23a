// What an edit costs the user against opening the file: the plate of tests/support/featured_plate.h
// (120 x 80 x 10, rounded corners, four holes in "Hole1" early in its history, a patterned boss and
// a chamfer after it), saved, in an application state on the OpenCASCADE kernel whose worker does
// the work as the program's does. Each iteration is one round, its parts one right after the
// other so that a load that changes during the run weighs on all of them:
// - open_ms: the file read and the tab pushed until the worker settled (rebuild from scratch and
//   display meshes): the anchor;
// - preview_ms: Edit Feature on Hole1, Diameter 13, until its preview came;
// - accept_ms and accept_over_open: Accept of that preview until the model shows it (goal 1.0x);
// - rebuilt_accept_ms: the same edit accepted under a new name, which the preview did not see, so
//   the worker rebuilds from Hole1 on as every Accept did before the preview was kept.
// The counters are medians over the rounds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "../bench_stats.h"
#include "../scratch_folder.h"
#include "file_io/part_file.h"
#include "support/featured_plate.h"
#include "support/rebuilt_block.h"
#include "ui/part/feature_edit.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/profile_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

using Clock = std::chrono::steady_clock;
using bench::median;
using bench::ms_since;

// The hole's page opened with a new diameter and its preview waited for; false when it failed.
bool preview_hole(AppState& app, const FeatureId& hole, double diameter) {
    if (!edit_feature_from_tree(PartContext{app}, hole)) return false;
    FeatureEdit& edit = *part_live_tab(app.active_session().wings).open_edit();
    std::get<hole_kind::Through>(std::get<Hole>(edit.definition).kind).diameter = diameter;
    preview_feature_edit(PartContext{app}, hole, edit.definition);
    return cad::test::settle(app) && app.active_session().preview_display() &&
           app.active_session().preview_display()->mesh;
}

void BM_edit_accept(benchmark::State& bench_state) {
    cad::bench::ScratchFolder folder{"edit-accept"};
    const cad::test::FeaturedPlate plate = cad::test::featured_plate();
    const std::filesystem::path path = folder.path() / "plate.cadpart";
    if (!save_part_file(plate.part, path)) {
        bench_state.SkipWithError("the plate was not saved");
        return;
    }
    std::vector<double> open, preview, accept, rebuilt;
    int round = 0;
    for (auto _ : bench_state) {
        AppState state =
            new_app_state(cad::test::occt_services(), (folder.path() / ("appdata" + std::to_string(round++))).string());
        auto start = Clock::now();
        auto part = load_part_file(path);
        if (!part) {
            bench_state.SkipWithError("the plate was not read");
            return;
        }
        push_session_tab(state, std::move(*part), EditorMode::Part, std::nullopt, path);
        if (!cad::test::settle(state) || !state.active_session().rebuild_errors.empty() ||
            state.active_session().rebuild_result().bodies.size() != 1) {
            bench_state.SkipWithError("the plate did not rebuild into one body");
            return;
        }
        open.push_back(ms_since(start));

        start = Clock::now();
        if (!preview_hole(state, plate.hole, 13)) {
            bench_state.SkipWithError("no preview");
            return;
        }
        preview.push_back(ms_since(start));
        start = Clock::now();
        if (!commit_feature_edit(PartContext{state}, plate.hole) || !cad::test::settle(state)) {
            bench_state.SkipWithError("the edit was not accepted");
            return;
        }
        accept.push_back(ms_since(start));

        if (!preview_hole(state, plate.hole, 12)) {
            bench_state.SkipWithError("no second preview");
            return;
        }
        part_live_tab(state.active_session().wings).open_edit()->name = "Hole" + std::to_string(round);
        start = Clock::now();
        if (!commit_feature_edit(PartContext{state}, plate.hole) || !cad::test::settle(state)) {
            bench_state.SkipWithError("the renamed edit was not accepted");
            return;
        }
        rebuilt.push_back(ms_since(start));
        bench_state.SetIterationTime(accept.back() / 1000.0);
    }
    bench_state.counters["open_ms"] = median(open);
    bench_state.counters["preview_ms"] = median(preview);
    bench_state.counters["accept_ms"] = median(accept);
    bench_state.counters["accept_over_open"] = median(accept) / median(open);
    bench_state.counters["rebuilt_accept_ms"] = median(rebuilt);
}

BENCHMARK(BM_edit_accept)
    ->Name("BM_edit_accept/featured_plate")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

}  // namespace
}  // namespace cad::ui
