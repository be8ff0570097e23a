// Costs of component patterns: the placements of every instance of a large pattern (the display
// and the bill of materials ask for them on every refresh) and finding the seed behind an
// instance id among many patterns (each mate side that names an instance).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "assembly/assembly_patterns.h"
#include "assembly/placement.h"

namespace cad {
namespace {

// The seed sits turned and away from the origin, so every product does full work.
Matrix4 seed_placement() {
    Transform t;
    t.rotation = {0.1, 0.2, 0.3, 0.9};
    t.translation = {12, -4, 30};
    return transform_matrix(t);
}

ComponentPatternKind kind_of(std::int64_t which, std::uint32_t count) {
    if (which == 0) return LinearPatternDef{{1, 2, 0}, 7.5, count};
    return CircularPatternDef{{10, 0, 0}, {0, 1, 1}, 360, count};
}

void BM_pattern_instance_placements(benchmark::State& state) {
    const auto count = static_cast<std::uint32_t>(state.range(1));
    const ComponentPatternKind kind = kind_of(state.range(0), count);
    const Matrix4 seed = seed_placement();
    for (auto _ : state) {
        std::vector<Matrix4> placements = pattern_instance_placements(kind, seed);
        benchmark::DoNotOptimize(placements.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * (count - 1));
}
BENCHMARK(BM_pattern_instance_placements)->ArgNames({"circular", "instances"})->Args({0, 1000})->Args({1, 1000});

// The id looked up is the last instance of the last pattern: every pattern before it is passed over.
void BM_pattern_seed_of_instance(benchmark::State& state) {
    const auto pattern_count = static_cast<std::size_t>(state.range(0));
    std::vector<ComponentPattern> patterns;
    patterns.reserve(pattern_count);
    for (std::size_t i = 0; i < pattern_count; ++i) {
        patterns.push_back(new_component_pattern("P", ComponentId::new_id(), kind_of(0, 1000)));
    }
    const ComponentId wanted = pack_ref_key({patterns.back().id, 999});
    for (auto _ : state) {
        auto seed = pattern_seed_of_instance(patterns, wanted);
        benchmark::DoNotOptimize(seed);
    }
}
BENCHMARK(BM_pattern_seed_of_instance)->ArgName("patterns")->Arg(100);

}  // namespace
}  // namespace cad
