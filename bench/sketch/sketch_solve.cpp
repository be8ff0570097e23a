// Plain sketch solves against sketch size: the solve after an edit, and one preview solve of a
// drag, over chains of dimensioned rectangles (counted in rectangles) and over polylines held
// by Equal and Parallel (counted in entities).
// Counters: entities, passes of the last solve, whether it solved.
//
//   build/bench/bench_sketch --benchmark_filter='BM_(after_edit|preview_drag)/.*rectangles:(10|50|100)$'

#include <benchmark/benchmark.h>

#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "sketch_families.h"
#include "support/seeded_ids.h"

namespace {

using namespace cad;
using namespace cad::sketch;

using namespace cad::sketch::bench;

template <Workload (*Make)(int)>
void BM_after_edit(benchmark::State& state) {
    const Workload w = Make(static_cast<int>(state.range(0)));
    SolveReport last;
    for (auto _ : state) {
        Sketch copy = w.sketch;
        last = solve_sketch_after_edit(copy);
        benchmark::DoNotOptimize(copy.entities);
    }
    state.counters["entities"] = static_cast<double>(w.sketch.entities.size());
    state.counters["passes"] = static_cast<double>(last.iterations);
    state.counters["solved"] = std::holds_alternative<Inconsistent>(last.state) ? 0 : 1;
}

template <Workload (*Make)(int)>
void BM_preview_drag(benchmark::State& state) {
    Workload w = Make(static_cast<int>(state.range(0)));
    solve_sketch_after_edit(w.sketch);
    SolveReport last;
    for (auto _ : state) {
        Sketch copy = w.sketch;
        last = solve_sketch_preview(copy, DragTarget{w.dragged, w.drag_to});
        benchmark::DoNotOptimize(copy.entities);
    }
    state.counters["entities"] = static_cast<double>(w.sketch.entities.size());
    state.counters["passes"] = static_cast<double>(last.iterations);
    state.counters["solved"] = std::holds_alternative<Inconsistent>(last.state) ? 0 : 1;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("entities");
    for (int n : {10, 50, 100, 200, 500}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

void rectangles(benchmark::internal::Benchmark* b) {
    b->ArgName("rectangles");
    for (int n : {10, 50, 100, 200}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

// The chain counted in rectangles (four lines each) rather than entities.
Workload chain_of_rectangles(int rectangles) { return rectangle_chain(4 * rectangles); }

BENCHMARK(BM_after_edit<chain_of_rectangles>)->Name("BM_after_edit/rectangle_chain")->Apply(rectangles);
BENCHMARK(BM_after_edit<equal_parallel_polyline>)->Name("BM_after_edit/equal_parallel_polyline")->Apply(sizes);
BENCHMARK(BM_preview_drag<chain_of_rectangles>)->Name("BM_preview_drag/rectangle_chain")->Apply(rectangles);
BENCHMARK(BM_preview_drag<equal_parallel_polyline>)->Name("BM_preview_drag/equal_parallel_polyline")->Apply(sizes);

}  // namespace
