// Fully define on free sketches of separate lines (4 entities per square), the proposals of a
// whole sketch at a time.
//
//   build/bench/bench_sketch --benchmark_filter='BM_FullyDefine/entities:50$'

#include <benchmark/benchmark.h>

#include "sketch/edit.h"
#include "sketch/fully_define.h"
#include "support/seeded_ids.h"

namespace {

using namespace cad;
using namespace cad::sketch;

Sketch squares(int entities) {
    cad::test::SeededIds ids(21);
    Sketch s = new_sketch();
    for (int k = 0; k < entities; ++k) {
        const double x = 3.0 * (k / 4), y = 1.0 + (k % 4) * 0.7;
        add_entity(s, Entity{Line{{x, y}, {x + 1.5, y + 0.2 * (k % 3)}}, false, false});
    }
    return s;
}

void BM_FullyDefine(benchmark::State& state) {
    const Sketch s = squares(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto r = propose_fully_define(s);
        benchmark::DoNotOptimize(r);
    }
    state.counters["entities"] = static_cast<double>(s.entities.size() - 1);
}

BENCHMARK(BM_FullyDefine)->ArgName("entities")->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
