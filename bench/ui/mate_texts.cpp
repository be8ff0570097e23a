// What naming every mate of an assembly costs, as the mates list does each frame: the name with
// its state, the kind with its limits and current value, and both sides with their entities
// looked up among the components' candidates. Components carry as many candidates as a detailed
// part offers (the edge and vertex lists are capped at 1500 each); every mate has limits so that
// its current value is measured.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_app_state.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_texts.h"

namespace cad::ui {
namespace {

MateEntityGeometry plane_candidate(std::size_t k) {
    MateEntityGeometry e;
    e.kind = MateEntityKind::Plane;
    e.plane = MatePlane{{0, 0, static_cast<double>(k)}, {0, 0, 1}};
    e.signature = "plane:0,0," + std::to_string(k) + ";0,0,1";
    e.label = "Plane " + std::to_string(k + 1) + " (Top)";
    return e;
}

AppState bench_state(std::size_t components, std::size_t mates, std::size_t candidates) {
    AppState app = bench_app_state();
    app.active_session().editor_mode = EditorMode::Assembly;
    std::vector<ComponentId> ids;
    for (std::size_t i = 0; i < components; ++i) {
        ids.push_back(new_component_instance(app.active_session().assembly(), "Part", RelativePath{"part.cadpart"}));
        std::vector<MateEntityGeometry>& list = assembly_tab_state(app.active_session()).mate_candidates[ids.back()];
        for (std::size_t k = 0; k < candidates; ++k) list.push_back(plane_candidate(k));
    }
    for (std::size_t m = 0; m < mates; ++m) {
        MateDef mate;
        mate.id = MateId::new_id();
        mate.name = "Distance" + std::to_string(m + 1);
        mate.kind = mate_kind::Distance{10};
        mate.min = 5;
        mate.max = 20;
        // Sides deep in the lists: the lookups run far before they match.
        mate.a = {ids[m % components], {MateEntityKind::Plane, plane_candidate(candidates - 1 - m % 7).signature}};
        mate.b = {ids[(m + 1) % components], {MateEntityKind::Plane, plane_candidate(candidates - 2).signature}};
        app.active_session().assembly().mates.push_back(std::move(mate));
    }
    return app;
}

std::size_t name_every_mate(const MateTextIndex& names, const AppState& app) {
    std::size_t length = 0;
    for (const MateDef& mate : app.active_session().assembly().mates) {
        length += mate_name_text(names, mate.id, mate.name, mate.suppressed).size();
        length += mate_kind_limits_text(names, mate).size();
        length += mate_side_text(names, mate.kind, mate.a).size();
        length += mate_side_text(names, mate.kind, mate.b).size();
    }
    return length;
}

AppState bench_state(const benchmark::State& state) {
    return bench_state(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)),
                       static_cast<std::size_t>(state.range(2)));
}

// Through one index made for the frame.
void BM_mate_list_texts_indexed(benchmark::State& state) {
    const AppState app = bench_state(state);
    for (auto _ : state) {
        const MateTextIndex index(app.active_session());
        benchmark::DoNotOptimize(name_every_mate(index, app));
    }
}

// Through an index kept while nothing changes, its candidate tables already made.
void BM_mate_list_texts_kept_index(benchmark::State& state) {
    const AppState app = bench_state(state);
    const MateTextIndex index(app.active_session());
    name_every_mate(index, app);
    for (auto _ : state) benchmark::DoNotOptimize(name_every_mate(index, app));
}

// A mid-sized and a large assembly, each with detailed parts and with parts of a few entities.
void assembly_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"components", "mates", "candidates"});
    for (const auto& [components, mates] : {std::pair{100, 300}, std::pair{500, 1000}}) {
        b->Args({components, mates, components == 100 ? 3000 : 600});
        b->Args({components, mates, 10});
    }
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_mate_list_texts_indexed)->Apply(assembly_sizes);
BENCHMARK(BM_mate_list_texts_kept_index)->Apply(assembly_sizes);

}  // namespace
}  // namespace cad::ui
