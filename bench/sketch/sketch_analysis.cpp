// The analysis of a solved sketch, as a verdict refresh runs it: the Jacobian at the solution,
// the rank of the relation rows (degrees of freedom, redundant relations) and, when the sketch is
// under-defined, which entities can still move. The rounded polygon is one cluster of a
// hundred or more lines and arcs with as many degrees of freedom as entities, the rectangle
// chain a dimensioned cluster with one; compare a size with its double in one run to read how
// the analysis grows.
// Counters: entities, degrees of freedom, free entities.
//
//   build/bench/bench_sketch --benchmark_filter='BM_solution_analysis/rounded_polygon/entities:(200|400)$'

#include <benchmark/benchmark.h>

#include "sketch/solve_entry.h"
#include "sketch_families.h"

namespace {

using namespace cad;
using namespace cad::sketch;
using namespace cad::sketch::bench;

template <Workload (*Make)(int)>
void BM_solution_analysis(benchmark::State& state) {
    Workload w = Make(static_cast<int>(state.range(0)));
    solve_sketch_after_edit(w.sketch);
    for (auto _ : state) {
        refresh_solve_state(w.sketch);
        benchmark::DoNotOptimize(w.sketch.solve_state);
    }
    const auto* under =
        w.sketch.solve_state.state ? std::get_if<UnderConstrained>(&*w.sketch.solve_state.state) : nullptr;
    state.counters["entities"] = static_cast<double>(w.sketch.entities.size() - 1);
    state.counters["dof"] = under ? under->dof : 0;
    state.counters["free"] = static_cast<double>(w.sketch.solve_state.free_entities.size());
}

void analysis_sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("entities");
    for (int n : {100, 200, 400, 800}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_solution_analysis<rounded_polygon>)->Name("BM_solution_analysis/rounded_polygon")->Apply(analysis_sizes);
BENCHMARK(BM_solution_analysis<rectangle_chain>)->Name("BM_solution_analysis/rectangle_chain")->Apply(analysis_sizes);

}  // namespace
