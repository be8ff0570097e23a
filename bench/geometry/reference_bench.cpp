// Resolving fillet edge selections on a prism with many edges: every edge's reference, made on
// the body, is resolved against the body as it is and against a copy moved a little, as a
// rebuild does after an upstream change; and every edge of the prism looked for again on its
// line in the moved copy, as the rebuild's follower does for a feature whose topology changed.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/occt/occt_kernel.h"
#include "geometry/reference_resolve.h"
#include "prism_topology.h"

namespace cad {
namespace {

using bench::prism;

// The prism of `edges` edges as it is and moved, and a reference to every edge made on it.
struct MovedPrism {
    TopologyDescription here, there;
    std::vector<GeometryRef> refs;
};

std::optional<MovedPrism> moved_prism(benchmark::State& state, std::int64_t edges) {
    auto kernel = new_occt_kernel();
    MovedPrism out{
        prism(*kernel, static_cast<int>(edges / 3), 0), prism(*kernel, static_cast<int>(edges / 3), 0.05), {}};
    if (static_cast<std::int64_t>(out.here.edges.size()) != edges || out.there.edges.size() != out.here.edges.size()) {
        state.SkipWithError("the prism did not give the expected edges");
        return std::nullopt;
    }
    for (std::uint32_t i = 0; i < out.here.edges.size(); ++i) {
        out.refs.push_back(GeometryRef{
            .owning_feature = {}, .kind = TopoKind::Edge, .hint = *topology_hint(out.here, TopoKind::Edge, i)});
    }
    return out;
}

void BM_resolve_edge_selections(benchmark::State& state) {
    const auto edges = state.range(0);
    const auto moved = moved_prism(state, edges);
    if (!moved) return;
    const auto& [here, there, refs] = *moved;
    std::int64_t resolved = 0;
    for (auto _ : state) {
        for (const TopologyDescription* topology : {&here, &there}) {
            for (const GeometryRef& ref : refs) {
                const auto index = resolve_geometry_ref(ref, *topology);
                resolved += index.has_value();
                benchmark::DoNotOptimize(index);
            }
        }
    }
    if (resolved != static_cast<std::int64_t>(state.iterations()) * 2 * edges) {
        state.SkipWithError("a selection did not resolve");
    }
    state.SetItemsProcessed(state.iterations() * 2 * edges);
}
BENCHMARK(BM_resolve_edge_selections)->ArgName("edges")->Arg(120)->Arg(1206)->Unit(benchmark::kMillisecond);

void BM_find_edges_again(benchmark::State& state) {
    const auto edges = state.range(0);
    const auto moved = moved_prism(state, edges);
    if (!moved) return;
    const auto& [here, there, refs] = *moved;
    std::int64_t found = 0;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < refs.size(); ++i) {
            const ElementAgain again = find_element_again(here, i, there, refs[i]);
            found += again.kind == ElementAgain::Kind::Found;
            benchmark::DoNotOptimize(again);
        }
    }
    // Only an edge along x stays on its line; the others moved off theirs.
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * edges);
}
BENCHMARK(BM_find_edges_again)->ArgName("edges")->Arg(120)->Arg(1206)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
