// One frame of dragging a component with its mates kept, on an assembly of 100 blocks of one
// saved part (the OpenCASCADE kernel and the feature evaluator load it once): a stack, the first
// grounded and held to the assembly origin by three mates, each other block seated on the one
// below (its bottom face on that block's top face, their right faces flush) and free to slide
// up to 20 mm either way along Y from it (a limited distance between their front faces): 300
// mates. The top block is grabbed and pulled to and fro along Y on a vertical drag plane.
// BM_assembly_drag_frame/components:100/mates:300 is the frame's work besides drawing: the
// pointer ray turned into a drag target, the full solve toward it, the solved poses written into
// the assembly and the placement of every component's drawn meshes made again from its pose.
// .../components:500/mates:1001 is a taller stack of blocks seated without the limits. Counters:
// `slowest_frame_ms`, the slowest frame of the run, and `release_ms`, the solve of the release
// that ends the drag (each run's drag ends once, after its frames).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "../scratch_folder.h"
#include "assembly/mate_rules.h"
#include "assembly/placement.h"
#include "bench_block_stack.h"
#include "document/assembly_doc.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/component_drag_solve.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

using cad::operator+;

struct Bench {
    cad::bench::ScratchFolder folder{"assembly-drag"};
    AppState state = occt_bench_state(folder.path());
    ComponentId tip;
    int components;

    Bench(int count, bool slides) : components(count) {
        const std::vector<ComponentId> ids =
            show_block_stack(state, folder.path(), count, [](int i) { return 0.5 * std::sin(i); });
        const MateCandidates entities = component_entity_cache(state.active_session());
        std::vector<MateDef>& mates = state.active_session().assembly().mates;
        for (MateDef& m : mates_to_origin(ids[0], "B0")) mates.push_back(std::move(m));
        for (int i = 1; i < count; ++i) {
            const ComponentId& below = ids[i - 1];
            const ComponentId& above = ids[i];
            seat_block(mates, entities, below, above);
            if (!slides) continue;
            MateDef slide =
                block_mate(mates, below, above, mate_kind::Distance{0}, block_face(entities, below, 0, {0, -1, 0}),
                           block_face(entities, above, 0, {0, -1, 0}));
            slide.min = -20;
            slide.max = 20;
            mates.push_back(slide);
        }
        tip = ids.back();
        const Vec3 grab =
            find_component(state.active_session().assembly(), tip)->transform.translation + Vec3{10, 5, 2.5};
        begin_active_body_drag(AssemblyContext{state}, tip, grab, {1, 0, 0});
    }
};

void drag_frames(benchmark::State& bench_state, int components, bool slides) {
    Bench bench(components, slides);
    AppState& state = bench.state;
    const double z = 5.0 * (bench.components - 1) + 2.5;
    std::vector<Matrix4> placements;
    std::uint64_t frame = 0;
    double slowest = 0;
    for (auto _ : bench_state) {
        const auto start = std::chrono::steady_clock::now();
        // To and fro along Y, a few millimetres a frame, as a hand moves.
        const double y = 5 + 15 * std::sin(0.2 * static_cast<double>(frame++));
        active_body_drag(AssemblyContext{state}, PointerRay{{-200, y, z}, {1, 0, 0}});
        placements.clear();
        for (const ComponentInstance& component : state.active_session().assembly().components)
            for (std::size_t k = 0;
                 k < assembly_tab_state(state.active_session()).component_meshes[component.id].size(); ++k)
                placements.push_back(transform_matrix(component.transform));
        benchmark::DoNotOptimize(placements.data());
        slowest = std::max(slowest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    bench_state.counters["slowest_frame_ms"] = slowest;
    const AssemblySolveReport& report = *assembly_tab_state(state.active_session()).mate_solve_report;
    bench_state.counters["status"] = mate_solve_status(report);
    bench_state.counters["residual"] = report.residual_norm;
    bench_state.counters["tip_y"] =
        find_component(state.active_session().assembly(), bench.tip)->transform.translation[1];
    bench_state.SetLabel(state.status_text);
    const auto release = std::chrono::steady_clock::now();
    drag_component_command(AssemblyContext{state});
    bench_state.counters["release_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - release).count();
}

void BM_assembly_drag_frame(benchmark::State& bench_state) { drag_frames(bench_state, 100, true); }
void BM_assembly_drag_frame_tall(benchmark::State& bench_state) { drag_frames(bench_state, 500, false); }

BENCHMARK(BM_assembly_drag_frame)
    ->Name("BM_assembly_drag_frame/components:100/mates:300")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_assembly_drag_frame_tall)
    ->Name("BM_assembly_drag_frame/components:500/mates:1001")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
