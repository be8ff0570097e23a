// Transform of a whole sketch: a chain of dimensioned rectangles with every entity selected, moved
// in place, and copied under a scale (the copy also carries every relation and driver). Each
// iteration works on the copying form, so the benchmarked sketch stays as it is and the figure
// includes the copy of the sketch that a preview makes. Counters: entities, relations.
//
//   build/bench/bench_sketch --benchmark_filter='BM_transform/.*entities:2000'

#include <benchmark/benchmark.h>

#include "sketch/transform.h"
#include "sketch_families.h"

namespace {

using namespace cad;
using namespace cad::sketch;

template <bool Copy>
void BM_transform_all(benchmark::State& state) {
    const Sketch s = bench::rectangle_chain(static_cast<int>(state.range(0))).sketch;
    std::vector<SketchEntityId> all;
    for (const auto& [id, e] : s.entities)
        if (id != s.origin) all.push_back(id);
    const SketchTransform t =
        Copy ? SketchTransform{transform::Scale{2, 1, 1}} : SketchTransform{transform::Move{3, 4}};
    for (auto _ : state) {
        auto r = transform_entities(s, all, t, Copy);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.counters["entities"] = static_cast<double>(all.size());
    state.counters["relations"] = static_cast<double>(s.constraints.size());
}

}  // namespace

BENCHMARK(BM_transform_all<false>)
    ->Name("BM_transform/move_in_place")
    ->ArgName("entities")
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_transform_all<true>)
    ->Name("BM_transform/scale_copy")
    ->ArgName("entities")
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
