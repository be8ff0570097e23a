// Costs of rebuilding a part: a full rebuild of many features, one after another and in
// parallel waves (each build takes a fixed 1 ms, as a small real feature would; the part is a
// boss every fourth feature with fillets on it, so each wave holds a quarter of it); the
// rebuild after editing the last feature, which must reuse everything before it; and the
// kernel's store over a hundred rebuilds of a part with real solids, which must not grow.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "document/history.h"
#include "document/rebuild.h"
#include "document/rebuild_plan.h"
#include "geometry/null_kernel.h"
#include "geometry/occt/occt_kernel.h"
#include "support/counting_kernel.h"
#include "support/scripted_builder.h"

namespace cad {
namespace {

using namespace std::chrono_literals;

// A kernel without geometry that builds concurrently, so the waves are not serialised; the
// builder below hands out handles of its own.
class ConcurrentNullKernel final : public NullKernel {
public:
    bool supports_concurrent_builds() const override { return true; }
};

// Every build sleeps for `delay` and answers a new handle.
class DelayBuilder final : public FeatureBuilder {
public:
    explicit DelayBuilder(std::chrono::microseconds delay) : delay_(delay) {}
    FeatureBuildResult evaluate_feature(const FeatureBuildContext&, const FeatureNode&) const override {
        std::this_thread::sleep_for(delay_);
        FeatureBuildOutput out;
        out.body = ShapeHandle(next_++);
        return out;
    }

private:
    std::chrono::microseconds delay_;
    mutable std::atomic<std::uint64_t> next_{1};
};

// `n` features: a boss every fourth position, the others fillets on the boss before them, so
// the waves hold about a quarter of the part each.
Document mixed_part(std::int64_t n) {
    Document doc = new_part_document("Bench");
    FeatureId last_boss;
    for (std::int64_t i = 0; i < n; ++i) {
        if (i % 4 == 0) {
            ExtrudeBoss boss;
            boss.merge_result = false;
            last_boss = insert_feature_node(doc, "Boss" + std::to_string(i), boss);
        } else {
            Fillet fillet;
            fillet.edges = {GeometryRef{last_boss, TopoKind::Edge, TopoHint{}}};
            fillet.radius = 1;
            insert_feature_node(doc, "Fillet" + std::to_string(i), fillet);
        }
    }
    return doc;
}

void full_rebuild(benchmark::State& state, bool parallel) {
    const Document part = mixed_part(state.range(0));
    ConcurrentNullKernel kernel;
    const DelayBuilder builder(1ms);
    for (auto _ : state) {
        state.PauseTiming();
        Document doc = part;
        RebuildState rebuild = new_rebuild_state();
        state.ResumeTiming();
        const RebuildReport report = parallel ? rebuild_part(doc, kernel, builder, rebuild)
                                              : rebuild_part_sequential(doc, kernel, builder, rebuild);
        benchmark::DoNotOptimize(report.executed);
    }
    state.counters["features"] = static_cast<double>(state.range(0));
}

void BM_rebuild_full_sequential(benchmark::State& state) { full_rebuild(state, false); }
void BM_rebuild_full_parallel(benchmark::State& state) { full_rebuild(state, true); }
BENCHMARK(BM_rebuild_full_sequential)->ArgName("features")->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rebuild_full_parallel)->ArgName("features")->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// Editing the last feature builds it alone; the time left is the reuse of everything before.
void BM_rebuild_after_editing_last(benchmark::State& state) {
    Document doc = mixed_part(state.range(0));
    ConcurrentNullKernel kernel;
    const DelayBuilder builder(100us);
    RebuildState rebuild = new_rebuild_state();
    rebuild_part(doc, kernel, builder, rebuild);
    std::uint64_t executed = 0;
    for (auto _ : state) {
        doc.features_to_rebuild.insert(doc.features.back().id);
        executed = rebuild_part(doc, kernel, builder, rebuild).executed;
    }
    state.counters["executed"] = static_cast<double>(executed);
}
BENCHMARK(BM_rebuild_after_editing_last)
    ->ArgName("features")
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

// A hundred rebuilds of a part with real solids, each after editing another feature: the
// shapes the kernel holds afterwards must equal those it held after the first build.
void BM_rebuild_live_shapes_over_100_rebuilds(benchmark::State& state) {
    auto kernel = std::make_shared<test::CountingKernel>(new_occt_kernel());
    test::ScriptedBuilder builder;
    Document doc = mixed_part(state.range(0));
    RebuildState rebuild = new_rebuild_state();
    rebuild_part(doc, *kernel, builder, rebuild);
    const auto after_first = static_cast<double>(kernel->live_shapes());
    std::size_t k = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            doc.features_to_rebuild.insert(doc.features[k++ % doc.features.size()].id);
            rebuild_part(doc, *kernel, builder, rebuild);
        }
    }
    state.counters["live_shapes_after_first"] = after_first;
    state.counters["live_shapes_after_all"] = static_cast<double>(kernel->live_shapes());
}
BENCHMARK(BM_rebuild_live_shapes_over_100_rebuilds)
    ->ArgName("features")
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
