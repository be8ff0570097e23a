// The GLB and STEP exports of an assembly as the user waits for them in the real program, beside
// the library's own writers on the same placed bodies (../library_writers.h). The assembly is a
// stack of 100 blocks of one saved 10 x 10 x 5 part, 5 mm apart, opened once in a program in test
// mode on a fresh private folder and settled; each iteration then exports it to a new file
// through the test mode's export verb (the File menu's post-dialog writer), timed from the
// command until its answer, and writes the library's file in this process just before. Every
// command comes after a tenth of a second at rest.
// Counters, medians over the iterations: `export_ms`, `library_ms`, `over_library` (the export's
// time over the library's), and `ping_ms`, a ping's round trip in the same program, which every
// answer of the test mode waits too. Needs a display (run under xvfb-run on a machine without one).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "../bench_stats.h"
#include "../library_writers.h"
#include "../scratch_folder.h"
#include "../test_mode_program.h"
#include "document/assembly_doc.h"
#include "document/history.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "support/block_feature.h"

namespace cad {
namespace {

namespace fs = std::filesystem;

constexpr int kBlocks = 100;
constexpr std::chrono::milliseconds kRest{100};

// The block part and the assembly of the stack, saved in `root`; the assembly's path, or none.
std::optional<fs::path> save_stack(const fs::path& root) {
    Document part = new_part_document("Block");
    test::add_block(part, {0, 0}, {10, 10}, 5);
    if (!save_part_file(part, root / "block.cadpart")) return std::nullopt;
    AssemblyDoc assembly = new_assembly_document("Stack");
    for (int i = 0; i < kBlocks; ++i) {
        const ComponentId id = new_component_instance(assembly, "B" + std::to_string(i), RelativePath{"block.cadpart"});
        find_component(assembly, id)->transform.translation = {0, 0, 5.0 * i};
    }
    const fs::path path = root / "stack.cadasm";
    if (!save_assembly_file(assembly, path)) return std::nullopt;
    return path;
}

std::vector<gp_Trsf> stack_placements() {
    std::vector<gp_Trsf> out;
    for (int i = 0; i < kBlocks; ++i) {
        gp_Trsf t;
        t.SetTranslation(gp_Vec(0, 0, 5.0 * i));
        out.push_back(t);
    }
    return out;
}

void assembly_export_frames(benchmark::State& st, std::string_view format, std::string_view extension, bool glb) {
    if (!std::getenv("DISPLAY")) {
        st.SkipWithError("no display: run under xvfb-run");
        return;
    }
    bench::ScratchFolder scratch("cad-assembly-export-bench");  // first: it goes after the program quits
    const fs::path qa = scratch.path() / "qa";
    fs::create_directory(qa);
    fs::permissions(qa, fs::perms::owner_all, fs::perm_options::replace);
    const std::optional<fs::path> stack = save_stack(scratch.path());
    if (!stack) {
        st.SkipWithError("the assembly was not saved");
        return;
    }
    const bench::LibraryBoxWriters library(stack_placements());
    bench::TestModeProgram program(qa, {.files = {}, .env = {}, .quiet = true});
    if (program.ok())
        program.call("open", fmt::format(R"({{"path":"{}"}})", stack->string()), std::chrono::seconds(600));
    if (program.ok()) program.call("settle", R"({"timeout_ms":600000})", std::chrono::seconds(600));
    if (!program.ok()) {
        st.SkipWithError(program.error().c_str());
        return;
    }
    std::vector<double> exported, anchored, pinged;
    int n = 0;
    for (auto _ : st) {
        ++n;
        const double anchor = glb ? library.glb_ms(scratch.path() / fmt::format("library{}.glb", n))
                                  : library.step_ms(scratch.path() / fmt::format("library{}.step", n));
        const fs::path path = scratch.path() / fmt::format("export{}.{}", n, extension);
        // Each command comes to a program at rest, as a user's would.
        std::this_thread::sleep_for(kRest);
        const auto ping = program.call("ping", "{}");
        std::this_thread::sleep_for(kRest);
        const auto answered =
            program.call("export", fmt::format(R"({{"format":"{}","path":"{}"}})", format, path.string()));
        if (anchor < 0 || !answered || !ping) {
            st.SkipWithError(anchor < 0 ? "the library's writer failed" : program.error().c_str());
            return;
        }
        exported.push_back(*answered);
        anchored.push_back(anchor);
        pinged.push_back(*ping);
    }
    st.counters["export_ms"] = bench::median(exported);
    st.counters["library_ms"] = bench::median(anchored);
    st.counters["over_library"] = bench::median(exported) / std::max(bench::median(anchored), 1e-9);
    st.counters["ping_ms"] = bench::median(pinged);
}

void BM_assembly_glb_export_window(benchmark::State& st) { assembly_export_frames(st, "glb", "glb", true); }
void BM_assembly_step_export_window(benchmark::State& st) {
    assembly_export_frames(st, "step_assembly", "json", false);
}

BENCHMARK(BM_assembly_glb_export_window)
    ->Name("BM_assembly_glb_export_window/components:100")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(15);
BENCHMARK(BM_assembly_step_export_window)
    ->Name("BM_assembly_step_export_window/components:100")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(15);

}  // namespace
}  // namespace cad
