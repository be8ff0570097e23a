// Opening an assembly as the Open command opens it, beside the library's STEP read of the same
// placed bodies. The assembly is the drag benchmark's stack of blocks of one saved part, seated
// on one another (100 blocks held by 300 mates, the slides limited; 500 by 1,001, seated only),
// saved once with its solved poses. BM_assembly_open/components:N/mates:M is the open of that
// file into the tab until it is in: the file and its part read, the part rebuilt and meshed, the
// mate candidates listed and the mates solved (the status check included). Beside it,
// BM_assembly_step_read_occt/components:N: the library's reader on a STEP file of the same N
// blocks, one box at N solved placements (read, transferred, one shape), written once by the
// library's writer; counter `open_over_step_read` on the open: its time over the read's, measured
// in the same process just before.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Quaternion.hxx>
#include <gp_Trsf.hxx>

#include "../scratch_folder.h"
#include "bench_block_stack.h"
#include "file_io/assembly_file.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/shell/core/app_files.h"

namespace cad::ui {
namespace {

using cad::operator+;

struct OpenBench {
    cad::bench::ScratchFolder folder{"assembly-open"};
    AppState state = occt_bench_state(folder.path());
    std::filesystem::path assembly_path = folder.path() / "stack.cadasm";
    std::filesystem::path step_path = folder.path() / "stack.step";
    bool ready = false;

    OpenBench(int count, bool slides) {
        const std::vector<ComponentId> ids =
            show_block_stack(state, folder.path(), count, [](int i) { return 0.5 * std::sin(i); });
        const MateCandidates entities = component_entity_cache(state.active_session());
        std::vector<MateDef>& mates = state.active_session().assembly().mates;
        for (MateDef& m : mates_to_origin(ids[0], "B0")) mates.push_back(std::move(m));
        for (int i = 1; i < count; ++i) {
            seat_block(mates, entities, ids[i - 1], ids[i]);
            if (!slides) continue;
            MateDef slide = block_mate(mates, ids[i - 1], ids[i], mate_kind::Distance{0},
                                       block_face(entities, ids[i - 1], 0, {0, -1, 0}),
                                       block_face(entities, ids[i], 0, {0, -1, 0}));
            slide.min = -20;
            slide.max = 20;
            mates.push_back(slide);
        }
        mark_assembly_changed(state.active_session());
        cmd_refresh_assembly(AssemblyContext{state});
        const AssemblyDoc& assembly = state.active_session().assembly();
        if (!save_assembly_file(assembly, assembly_path)) return;

        // The same blocks as the library holds them: one 10 x 10 x 5 box placed at each solved
        // placement, written once with a placement per block as the assembly holds its part.
        const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 5).Shape();
        TopoDS_Compound placed;
        BRep_Builder builder;
        builder.MakeCompound(placed);
        for (const ComponentInstance& c : assembly.components) {
            gp_Trsf t;
            const Quat& q = c.transform.rotation;
            t.SetTransformation(
                gp_Quaternion(q[0], q[1], q[2], q[3]),
                gp_Vec(c.transform.translation[0], c.transform.translation[1], c.transform.translation[2]));
            builder.Add(placed, box.Moved(TopLoc_Location(t)));
        }
        STEPControl_Writer writer;
        ready = writer.Transfer(placed, STEPControl_AsIs) == IFSelect_RetDone &&
                writer.Write(step_path.string().c_str()) == IFSelect_RetDone;
    }
};

double step_read_ms(const std::filesystem::path& path) {
    const auto start = std::chrono::steady_clock::now();
    STEPControl_Reader reader;
    if (reader.ReadFile(path.string().c_str()) != IFSelect_RetDone) return 0;
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    benchmark::DoNotOptimize(shape);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void open_assembly(benchmark::State& bench_state, int components, bool slides) {
    OpenBench bench(components, slides);
    if (!bench.ready) {
        bench_state.SkipWithError("the assembly or its STEP file was not written");
        return;
    }
    double open_total = 0, read_total = 0;
    for (auto _ : bench_state) {
        bench_state.PauseTiming();
        read_total += step_read_ms(bench.step_path);
        bench_state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        open_document_file(bench.state, bench.assembly_path, false);
        open_total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const AssemblyTabState& tab = assembly_tab_state(bench.state.active_session());
    if (!tab.mate_solve_report || tab.component_meshes.size() != static_cast<std::size_t>(components))
        bench_state.SkipWithError("the open did not solve the mates or mesh every component");
    bench_state.counters["step_read_ms"] = read_total / static_cast<double>(bench_state.iterations());
    bench_state.counters["open_over_step_read"] = open_total / std::max(read_total, 1e-9);
    bench_state.SetLabel(bench.state.status_text);
}

void step_read(benchmark::State& bench_state, int components, bool slides) {
    OpenBench bench(components, slides);
    if (!bench.ready) {
        bench_state.SkipWithError("the STEP file was not written");
        return;
    }
    for (auto _ : bench_state) benchmark::DoNotOptimize(step_read_ms(bench.step_path));
}

void BM_assembly_open(benchmark::State& s) { open_assembly(s, 100, true); }
void BM_assembly_open_tall(benchmark::State& s) { open_assembly(s, 500, false); }
void BM_assembly_step_read_occt(benchmark::State& s) { step_read(s, 100, true); }
void BM_assembly_step_read_occt_tall(benchmark::State& s) { step_read(s, 500, false); }

BENCHMARK(BM_assembly_open)->Name("BM_assembly_open/components:100/mates:300")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_assembly_open_tall)->Name("BM_assembly_open/components:500/mates:1001")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_assembly_step_read_occt)->Name("BM_assembly_step_read_occt/components:100")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_assembly_step_read_occt_tall)
    ->Name("BM_assembly_step_read_occt/components:500")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
