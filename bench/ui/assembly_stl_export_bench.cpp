// What an STL export of an assembly costs with 200 components made of 4 distinct part files
// (fifty components per part), on the OpenCASCADE kernel, once the assembly is loaded:
// - BM_assembly_stl_entries/components:200/parts:4/normal: the meshes handed to the writer, each
//   part body tessellated once at 0.1 mm and copied to every placement;
// - BM_assembly_stl_export/components:200/parts:4/binary: the same, then the binary file written
//   through the atomic writer, as Export STL does after its dialog.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../scratch_folder.h"
#include "bench_block_stack.h"
#include "document/assembly_doc.h"
#include "document/history.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/assembly_stl_export.h"
#include "ui/commands/exchange_commands.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

constexpr int kParts = 4;
constexpr int kComponents = 200;

struct LoadedAssembly {
    cad::bench::ScratchFolder folder{"assembly-stl-export"};
    AppState state = occt_bench_state(folder.path());

    LoadedAssembly() {
        AssemblyDoc assembly = new_assembly_document("Bench");
        for (int n = 0; n < kParts; ++n) {
            // A block with a second block on top: one body whose faces are not all boxes.
            Document part = new_part_document("Bench");
            cad::test::add_block(part, {0, 0}, {10.0 + n, 20.0}, 5.0);
            cad::test::add_block(part, {2, 2}, {8.0 + n, 18.0}, 12.0);
            (void)save_part_file(part, folder.path() / ("part" + std::to_string(n) + ".cadpart"));
        }
        for (int c = 0; c < kComponents; ++c) {
            const ComponentId id = new_component_instance(
                assembly, "C" + std::to_string(c), RelativePath{"part" + std::to_string(c % kParts) + ".cadpart"});
            find_component(assembly, id)->transform.translation = {30.0 * (c % 20), 30.0 * (c / 20), 0};
        }
        state.active_session().editor_mode = EditorMode::Assembly;
        state.active_session().file_path = folder.path() / "bench.cadasm";
        reset_assembly_caches(state.active_session(), std::move(assembly));
        refresh_assembly(state);
    }
};

void BM_assembly_stl_entries(benchmark::State& bench_state) {
    LoadedAssembly bench;
    for (auto _ : bench_state) {
        auto entries = assembly_stl_entries(ConstAssemblyContext{bench.state}, ExportQuality::Normal);
        if (!entries) bench_state.SkipWithError(entries.error().c_str());
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_assembly_stl_entries)
    ->Name("BM_assembly_stl_entries/components:200/parts:4/normal")
    ->Unit(benchmark::kMillisecond);

void BM_assembly_stl_export(benchmark::State& bench_state) {
    LoadedAssembly bench;
    const std::filesystem::path path = bench.folder.path() / "bench.stl";
    for (auto _ : bench_state) {
        write_stl_export(bench.state, path);
        if (bench.state.status_text.rfind("Exported ", 0) != 0)
            bench_state.SkipWithError(bench.state.status_text.c_str());
    }
}
BENCHMARK(BM_assembly_stl_export)
    ->Name("BM_assembly_stl_export/components:200/parts:4/binary")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
