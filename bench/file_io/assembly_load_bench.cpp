// The test load of an assembly: the assembly file, then every part its components name, each
// distinct part file read once. 100 components over 10 part files, each part a box held as
// embedded STEP text (what a converted STEP assembly holds), all on disk in a scratch folder.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "../scratch_folder.h"
#include "cad_core/bounded_read.h"
#include "document/assembly_doc.h"
#include "features/eval_utils.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "file_io/step_conversion.h"
#include "geometry/occt/occt_kernel.h"

namespace {

using namespace cad;

// The STEP text of a cube of the given edge, written by the kernel.
std::string box_step_text(GeometryKernel& kernel, const std::filesystem::path& scratch, double size) {
    ExtrudeParams params;
    params.distance = size;
    auto shape = kernel.extrude(rectangle_profile(Plane{}, 0, size, 0, size), params);
    if (!shape) return {};
    const auto written = kernel.export_step({*shape}, scratch);
    kernel.release_shape(*shape);
    if (!written) return {};
    auto text = read_text_file_bounded(scratch, kDocumentReadLimit);
    std::error_code ec;
    std::filesystem::remove(scratch, ec);
    return text.value_or(std::string{});
}

// `parts` part files and an assembly of `components` components using them in turn.
struct BenchAssembly {
    BenchAssembly(int components, int parts) {
        if (folder.path().empty()) {
            ready = false;
            return;
        }
        auto kernel = new_occt_kernel();
        AssemblyDoc assembly = new_assembly_document("Bench");
        for (int p = 0; p < parts; ++p) {
            const std::string name = fmt::format("part-{}", p + 1);
            const std::string text = box_step_text(*kernel, folder.path() / "box.tmp.step", 5.0 + p);
            ready = ready && !text.empty() &&
                    save_part_file(build_imported_part(name, text), folder.path() / (name + ".cadpart")).has_value();
        }
        for (int c = 0; c < components; ++c) {
            new_component_instance(assembly, fmt::format("Box<{}>", c + 1),
                                   RelativePath{fmt::format("part-{}.cadpart", c % parts + 1)});
            assembly.components.back().transform.translation = {20.0 * (c % 10), 20.0 * (c / 10), 0};
        }
        ready = ready && save_assembly_file(assembly, path).has_value();
    }
    bench::ScratchFolder folder{"korvex-assembly-load"};
    std::filesystem::path path = folder.path() / "bench.cadasm";
    bool ready = true;
};

void BM_assembly_test_load(benchmark::State& state) {
    const BenchAssembly fixture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!fixture.ready) {
        state.SkipWithError("could not write the assembly and its parts");
        return;
    }
    for (auto _ : state) {
        auto loaded = load_assembly_with_parts(fixture.path);
        if (!loaded || !loaded->failures.empty()) {
            state.SkipWithError("the test load failed");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_assembly_test_load)->ArgNames({"components", "parts"})->Args({100, 10})->Unit(benchmark::kMillisecond);

}  // namespace
