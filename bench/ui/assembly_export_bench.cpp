// The GLB and STEP exports of an assembly as the File menu writes them after its dialog, beside
// the library's own writers on the same placed bodies (../library_writers.h). The assembly is the
// open benchmark's stack of 100 blocks of one saved 10 x 10 x 5 part, loaded and refreshed once.
// - BM_assembly_glb_export/components:100: Export GLB: each block's mesh once, a node per block
//   at its placement, written through the atomic writer, which forces the file to the disk;
// - BM_assembly_step_export/components:100: Export STEP Assembly: the manifest of 100 placements
//   and the block's part file, both through the atomic writer.
// Counters: `library_ms`, the library's writer measured in the same process just before each
// export, and `over_library`, the export's time over it (wall; the process time of the calling
// thread is the benchmark's CPU column). BM_assembly_{glb,step}_write_occt/components:100 time
// the library's writers alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <gp_Quaternion.hxx>

#include "../library_writers.h"
#include "../scratch_folder.h"
#include "bench_block_stack.h"
#include "ui/commands/exchange_commands.h"

namespace cad::ui {
namespace {

constexpr int kBlocks = 100;

struct ExportBench {
    cad::bench::ScratchFolder folder{"assembly-export"};
    AppState state = occt_bench_state(folder.path());
    std::optional<cad::bench::LibraryBoxWriters> library;
    int written = 0;

    ExportBench() {
        show_block_stack(state, folder.path(), kBlocks, [](int i) { return 0.5 * std::sin(i); });
        std::vector<gp_Trsf> placements;
        for (const ComponentInstance& c : state.active_session().assembly().components) {
            gp_Trsf t;
            const Quat& q = c.transform.rotation;
            t.SetTransformation(
                gp_Quaternion(q[0], q[1], q[2], q[3]),
                gp_Vec(c.transform.translation[0], c.transform.translation[1], c.transform.translation[2]));
            placements.push_back(t);
        }
        library.emplace(std::move(placements));
    }

    // A path no export wrote yet.
    std::filesystem::path next(std::string_view extension) {
        return folder.path() / ("export" + std::to_string(++written) + "." + std::string(extension));
    }
};

using ProgramWriter = void (*)(AppState&, const std::filesystem::path&);
enum class Format : std::uint8_t { Glb, Step };

double library_ms(ExportBench& bench, Format format) {
    return format == Format::Glb ? bench.library->glb_ms(bench.next("glb"))
                                 : bench.library->step_ms(bench.next("step"));
}

void program_export(benchmark::State& state, ProgramWriter write, std::string_view extension, Format format) {
    ExportBench bench;
    double program_total = 0, library_total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double anchor = library_ms(bench, format);
        const std::filesystem::path path = bench.next(extension);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        write(bench.state, path);
        program_total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        library_total += anchor;
        if (anchor < 0 || !bench.state.status_text.starts_with("Exported ")) {
            state.SkipWithError(anchor < 0 ? "the library's writer failed" : bench.state.status_text.c_str());
            return;
        }
    }
    state.counters["library_ms"] = library_total / static_cast<double>(state.iterations());
    state.counters["over_library"] = program_total / std::max(library_total, 1e-9);
}

void library_export(benchmark::State& state, Format format) {
    ExportBench bench;
    for (auto _ : state) {
        if (library_ms(bench, format) < 0) state.SkipWithError("the library's writer failed");
    }
}

void BM_assembly_glb_export(benchmark::State& s) { program_export(s, write_glb_export, "glb", Format::Glb); }
void BM_assembly_step_export(benchmark::State& s) {
    program_export(s, write_step_assembly_export, "json", Format::Step);
}
void BM_assembly_glb_write_occt(benchmark::State& s) { library_export(s, Format::Glb); }
void BM_assembly_step_write_occt(benchmark::State& s) { library_export(s, Format::Step); }

BENCHMARK(BM_assembly_glb_export)->Name("BM_assembly_glb_export/components:100")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_assembly_step_export)->Name("BM_assembly_step_export/components:100")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_assembly_glb_write_occt)->Name("BM_assembly_glb_write_occt/components:100")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_assembly_step_write_occt)
    ->Name("BM_assembly_step_write_occt/components:100")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
