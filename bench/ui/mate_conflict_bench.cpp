// The search for the mates a refused mate conflicts with, as Apply and the editor's preview run
// it: a stack of 12 blocks of one saved part, the first grounded at the assembly origin, each
// other seated on the one below (its bottom face on that block's top face, their right faces
// flush): 22 mates. The new mate holds the top block 5 mm off the one below, which its seat
// forbids. BM_mate_conflict_search/components:12/mates:23 is one search: a solve of the
// assembly with each other mate left out in turn.

#include <benchmark/benchmark.h>

#include <string>

#include "../scratch_folder.h"
#include "bench_block_stack.h"
#include "ui/assembly/mate_commands.h"

namespace cad::ui {
namespace {

constexpr int kComponents = 12;

struct ConflictBench {
    cad::bench::ScratchFolder folder{"mate-conflict"};
    AppState state = occt_bench_state(folder.path());
    AssemblyDoc trial;
    MateId apart;

    ConflictBench() {
        const std::vector<ComponentId> ids =
            show_block_stack(state, folder.path(), kComponents, [](int) { return 0.0; });
        const MateCandidates entities = component_entity_cache(state.active_session());
        std::vector<MateDef>& mates = state.active_session().assembly().mates;
        for (int i = 1; i < kComponents; ++i) seat_block(mates, entities, ids[i - 1], ids[i]);
        trial = state.active_session().assembly();
        const ComponentId& below = ids[kComponents - 2];
        const ComponentId& top = ids[kComponents - 1];
        MateDef off = block_mate(mates, below, top, mate_kind::Distance{5}, block_face(entities, below, 5, {0, 0, 1}),
                                 block_face(entities, top, 0, {0, 0, -1}));
        apart = off.id;
        trial.mates.push_back(std::move(off));
    }
};

void BM_mate_conflict_search(benchmark::State& bench_state) {
    ConflictBench bench;
    std::vector<std::string> names;
    for (auto _ : bench_state) {
        names = mates_in_conflict_with(bench.state.active_session(), bench.trial, bench.apart);
        benchmark::DoNotOptimize(names.data());
    }
    bench_state.counters["conflicts"] = static_cast<double>(names.size());
    bench_state.SetLabel(names.empty() ? std::string("none") : names.front());
}

BENCHMARK(BM_mate_conflict_search)
    ->Name("BM_mate_conflict_search/components:12/mates:23")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
