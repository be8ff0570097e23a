// Transform of a whole sketch: a chain of dimensioned rectangles with every entity selected, moved
// in place, and copied under a scale (the copy also carries every relation and driver). Each
// iteration works on the copying form, so the benchmarked sketch stays as it is and the figure
// includes the copy of the sketch that a preview makes. The chain's pin to the origin is taken off
// first: the origin is never among the selection, and a move in place that would tear the chain
// off it is refused, which would leave nothing to time. Counters: entities, relations.
//
//   build/bench/bench_sketch --benchmark_filter='BM_transform/.*entities:2000'

#include <benchmark/benchmark.h>

#include "sketch/constraint_refs.h"
#include "sketch/transform.h"
#include "sketch_families.h"

namespace {

using namespace cad;
using namespace cad::sketch;

template <bool Copy>
void BM_transform_all(benchmark::State& state) {
    const Sketch s = [&] {
        Sketch chain = bench::rectangle_chain(static_cast<int>(state.range(0))).sketch;
        std::vector<ConstraintId> pins;
        for (const auto& [id, c] : chain.constraints)
            for (const RelationSubject& subject : constraint_point_refs(c)) {
                const auto* p = std::get_if<PointRef>(&subject);
                const auto* e = std::get_if<SketchEntityId>(&subject);
                if ((p && p->entity == chain.origin) || (e && *e == chain.origin)) {
                    pins.push_back(id);
                    break;
                }
            }
        for (const ConstraintId& id : pins) remove_constraint(chain, id);
        return chain;
    }();
    std::vector<SketchEntityId> all;
    for (const auto& [id, e] : s.entities)
        if (id != s.origin) all.push_back(id);
    const SketchTransform t =
        Copy ? SketchTransform{transform::Scale{2, 1, 1}} : SketchTransform{transform::Move{3, 4}};
    for (auto _ : state) {
        auto r = transform_entities(s, all, t, Copy);
        if (!r) return state.SkipWithError(r.error().to_string().c_str());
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
