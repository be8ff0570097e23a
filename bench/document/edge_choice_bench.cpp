// Matching one projected sketch source against the edges of a rebuilt body: scoring every
// edge record and choosing the best, as the sketch refresh does once per projected entity.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "document/rebuild_bookkeeping.h"

namespace cad {
namespace {

// The edge records of a prism on a regular polygon: the bottom and top sides (straight) and
// the uprights (straight too, but of another length).
std::vector<EdgeCandidate> prism_edges(int sides) {
    std::vector<EdgeCandidate> out;
    const double side = 2 * 50 * std::sin(std::numbers::pi / sides);
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * std::numbers::pi * (i + 0.5) / sides;
        const Vec3 mid{50 * std::cos(a), 50 * std::sin(a), 0};
        out.push_back({0, mid, side});
        out.push_back({0, Vec3{mid[0], mid[1], 20}, side});
        out.push_back(
            {0, Vec3{50 * std::cos(a - std::numbers::pi / sides), 50 * std::sin(a - std::numbers::pi / sides), 10},
             20});
    }
    return out;
}

GeometryRef source_at(const EdgeCandidate& edge) {
    GeometryRef ref;
    ref.kind = TopoKind::Edge;
    ref.hint.point = edge.point + Vec3{0.01, 0, 0};
    ref.hint.measure = edge.measure;
    return ref;
}

// Choosing among scores already made: the part that used to sort.
void BM_choose_edge_candidate(benchmark::State& state) {
    const auto edges = prism_edges(static_cast<int>(state.range(0) / 3));
    const GeometryRef ref = source_at(edges[edges.size() / 2]);
    const std::vector<EdgeScore> scores = score_edge_candidates(edges, 0, ref);
    for (auto _ : state) {
        auto chosen = choose_edge_candidate(scores);
        if (!chosen) state.SkipWithError("the source edge did not resolve");
        benchmark::DoNotOptimize(chosen);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(scores.size()));
}
BENCHMARK(BM_choose_edge_candidate)->ArgName("edges")->Arg(300)->Arg(1206)->Unit(benchmark::kMicrosecond);

// Scoring and choosing together, per projected source.
void BM_match_projected_edge(benchmark::State& state) {
    const auto edges = prism_edges(static_cast<int>(state.range(0) / 3));
    const GeometryRef ref = source_at(edges[edges.size() / 2]);
    for (auto _ : state) {
        auto chosen = choose_edge_candidate(score_edge_candidates(edges, 0, ref));
        if (!chosen) state.SkipWithError("the source edge did not resolve");
        benchmark::DoNotOptimize(chosen);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(edges.size()));
}
BENCHMARK(BM_match_projected_edge)->ArgName("edges")->Arg(300)->Arg(1206)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad
