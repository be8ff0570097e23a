// Typing a dimension value: the solve of what the dimension couples, as a drag solves it, over the
// sketch families of the plain solve benchmark (chains of dimensioned rectangles, polylines held
// by Equal and Parallel). Each types a new value into one length: one the family carries, or a
// new one on its first line.
// Counters: entities, passes of the last solve, whether it solved.
//
//   build/bench/bench_sketch --benchmark_filter='BM_set_dimension_value/.*/entities:(10|50)$'

#include <benchmark/benchmark.h>

#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "sketch_families.h"
#include "support/seeded_ids.h"

namespace {

using namespace cad;
using namespace cad::sketch;

// The same families as the plain solve benchmark, so that the two can be compared.
using namespace cad::sketch::bench;

// A solved workload with a driving length on its first line and the value to type into it.
struct Typed {
    Sketch sketch;
    ConstraintId dimension;
    double value = 0.0;
};

template <Workload (*Make)(int)>
Typed typed(int entities) {
    Workload w = Make(entities);
    Sketch& s = w.sketch;
    solve_sketch_after_edit(s);
    Typed t;
    // A length the family already carries, else a new one on its first line.
    for (const auto& [id, c] : s.constraints)
        if (const Distance* d = std::get_if<Distance>(&c)) {
            t.dimension = id;
            t.value = d->value * 1.1;
            t.sketch = std::move(s);
            return t;
        }
    SketchEntityId first;
    for (const auto& [id, e] : s.entities)
        if (std::holds_alternative<Line>(e.geo)) {
            first = id;
            break;
        }
    const Line& l = std::get<Line>(s.entities.at(first).geo);
    const double length = norm(l.end - l.start);
    t.dimension = add_constraint(s, Distance{S(first), E(first), length});
    solve_sketch_after_edit(s);
    t.value = length * 1.1;
    t.sketch = std::move(s);
    return t;
}

template <Workload (*Make)(int)>
void BM_set_dimension_value(benchmark::State& state) {
    const Typed t = typed<Make>(static_cast<int>(state.range(0)));
    SolveReport last;
    for (auto _ : state) {
        Sketch copy = t.sketch;
        auto r = set_dimension_value(copy, t.dimension, t.value);
        if (r) last = std::move(*r);
        benchmark::DoNotOptimize(copy.entities);
    }
    state.counters["entities"] = static_cast<double>(t.sketch.entities.size());
    state.counters["passes"] = static_cast<double>(last.iterations);
    state.counters["solved"] = std::holds_alternative<Inconsistent>(last.state) ? 0 : 1;
}

void edit_sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("entities");
    for (int n : {10, 50, 100, 200}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_set_dimension_value<rectangle_chain>)->Name("BM_set_dimension_value/rectangle_chain")->Apply(edit_sizes);
BENCHMARK(BM_set_dimension_value<equal_parallel_polyline>)
    ->Name("BM_set_dimension_value/equal_parallel_polyline")
    ->Apply(edit_sizes);

}  // namespace
