// Motion analysis against sketch size: one large coupled cluster (a chain of dimensioned
// rectangles with one free width, solved first) and many small clusters (separate free lines).
// Counters: entities, motions found.
//
//   build/bench/bench_sketch --benchmark_filter='BM_analyse_motion/.*/entities:50$'

#include <benchmark/benchmark.h>

#include "sketch/edit.h"
#include "sketch/motion.h"
#include "sketch/solve_entry.h"
#include "sketch_families.h"
#include "support/seeded_ids.h"

namespace {

using namespace cad;
using namespace cad::sketch;

Sketch solved_rectangle_chain(int entities) {
    Sketch s = bench::rectangle_chain(entities).sketch;
    solve_sketch_after_edit(s);
    return s;
}

Sketch free_lines(int entities) {
    cad::test::SeededIds ids(31);
    Sketch s = new_sketch();
    for (int k = 0; k < entities; ++k) {
        const double x = 3.0 * (k / 4), y = 1.0 + (k % 4) * 0.7;
        add_entity(s, Entity{Line{{x, y}, {x + 1.5, y + 0.2 * (k % 3)}}, false, false});
    }
    return s;
}

template <Sketch (*Make)(int)>
void BM_analyse_motion(benchmark::State& state) {
    const Sketch s = Make(static_cast<int>(state.range(0)));
    std::size_t motions = 0;
    for (auto _ : state) {
        std::vector<SketchMotion> r = analyse_motion(s);
        motions = r.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["entities"] = static_cast<double>(s.entities.size() - 1);
    state.counters["motions"] = static_cast<double>(motions);
}

void motion_sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("entities");
    for (int n : {10, 50, 100}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_analyse_motion<solved_rectangle_chain>)->Name("BM_analyse_motion/rectangle_chain")->Apply(motion_sizes);
BENCHMARK(BM_analyse_motion<free_lines>)->Name("BM_analyse_motion/free_lines")->Apply(motion_sizes);

}  // namespace
