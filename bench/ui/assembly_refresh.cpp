// What the assembly refresh costs with 100 components made of 10 distinct part files (ten
// components per part), on the OpenCASCADE kernel and the feature evaluator:
// - BM_part_rebuilds/parts:10: the ten parts read, rebuilt and tessellated at 0.1 mm one after
//   another, the work their own tabs would do;
// - BM_assembly_refresh/components:100/parts:10/first_load: the refresh with an empty model
//   cache (loads and rebuilds the ten parts, the distinct ones side by side);
// - BM_assembly_refresh/components:100/parts:10/after_move: the refresh after one component
//   moved, which rebuilds no part.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../scratch_folder.h"
#include "document/assembly_doc.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_release.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

constexpr int kRefreshParts = 10;
constexpr int kRefreshComponents = 100;

// Three blocks stacked into one body, sized by the part's number.
Document sample_part(int n) {
    Document part = new_part_document("Bench");
    const double w = 10.0 + n;
    cad::test::add_block(part, {0, 0}, {w, 2 * w}, 5.0);
    cad::test::add_block(part, {1, 1}, {w - 1, 2 * w - 1}, 10.0);
    cad::test::add_block(part, {2, 2}, {w - 2, 2 * w - 2}, 15.0);
    return part;
}

struct RefreshBench {
    cad::bench::ScratchFolder folder{"assembly-refresh"};
    std::shared_ptr<OcctKernel> kernel = new_occt_kernel();
    AppState state = make_state();
    AssemblyDoc assembly = new_assembly_document("Bench");

    AppState make_state() {
        WorkerServices services;
        services.kernel = kernel;
        services.builder =
            std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
        return new_app_state(std::move(services), (folder.path() / "appdata").string());
    }

    RefreshBench() {
        for (int n = 0; n < kRefreshParts; ++n) (void)save_part_file(sample_part(n), part_path(n));
        for (int c = 0; c < kRefreshComponents; ++c) {
            const ComponentId id =
                new_component_instance(assembly, "C" + std::to_string(c),
                                       RelativePath{"part" + std::to_string(c % kRefreshParts) + ".cadpart"});
            find_component(assembly, id)->transform.translation = {40.0 * (c % 10), 40.0 * (c / 10), 0};
        }
        state.active_session().editor_mode = EditorMode::Assembly;
        state.active_session().file_path = folder.path() / "bench.cadasm";
    }

    std::filesystem::path part_path(int n) const { return folder.path() / ("part" + std::to_string(n) + ".cadpart"); }
};

void BM_part_rebuilds(benchmark::State& bench_state) {
    RefreshBench bench;
    for (auto _ : bench_state) {
        for (int n = 0; n < kRefreshParts; ++n) {
            auto part = load_part_file(bench.part_path(n));
            RebuildState rebuild = new_rebuild_state();
            rebuild_part(*part, *bench.kernel, feature_evaluator(), rebuild);
            for (const BodyEntry& entry : rebuild.bodies) {
                auto mesh = bench.kernel->tessellate(entry.shape, 0.1);
                benchmark::DoNotOptimize(mesh);
            }
            release_rebuild_state(*bench.kernel, rebuild);
        }
    }
}
BENCHMARK(BM_part_rebuilds)->Name("BM_part_rebuilds/parts:10")->Unit(benchmark::kMillisecond);

void BM_assembly_refresh_first_load(benchmark::State& bench_state) {
    RefreshBench bench;
    for (auto _ : bench_state) {
        reset_assembly_caches(bench.state.active_session(), bench.assembly);
        refresh_assembly(bench.state);
        if (!assembly_tab_state(bench.state.active_session()).component_errors.empty())
            bench_state.SkipWithError(
                assembly_tab_state(bench.state.active_session()).component_errors[0].message.c_str());
    }
}
BENCHMARK(BM_assembly_refresh_first_load)
    ->Name("BM_assembly_refresh/components:100/parts:10/first_load")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_assembly_refresh_after_move(benchmark::State& bench_state) {
    RefreshBench bench;
    reset_assembly_caches(bench.state.active_session(), bench.assembly);
    refresh_assembly(bench.state);
    double x = 0;
    for (auto _ : bench_state) {
        bench.state.active_session().assembly().components[7].transform.translation[0] = (x += 1.0);
        mark_assembly_changed(bench.state.active_session());
        refresh_assembly(bench.state);
    }
}
BENCHMARK(BM_assembly_refresh_after_move)
    ->Name("BM_assembly_refresh/components:100/parts:10/after_move")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
