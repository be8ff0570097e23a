// The search for the mates a refused mate conflicts with, as Apply and the editor's preview run
// it: a stack of 12 blocks of one saved part, the first grounded at the assembly origin, each
// other seated on the one below (its bottom face on that block's top face, their right faces
// flush): 22 mates. The new mate holds the top block 5 mm off the one below, which its seat
// forbids. BM_mate_conflict_search/components:12/mates:23 is one search: a solve of the
// assembly with each other mate left out in turn.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "../scratch_folder.h"
#include "document/assembly_doc.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "support/block_feature.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_drag_solve.h"
#include "ui/assembly/mate_commands.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_mode_state.h"

namespace cad::ui {
namespace {

constexpr int kComponents = 12;

struct ConflictBench {
    cad::bench::ScratchFolder folder{"mate-conflict"};
    AppState state = make_state();
    AssemblyDoc trial;
    MateId apart = new_mate_id();

    AppState make_state() {
        WorkerServices services;
        services.kernel = new_occt_kernel();
        services.builder =
            std::shared_ptr<const FeatureBuilder>(std::shared_ptr<const FeatureBuilder>{}, &feature_evaluator());
        return new_app_state(std::move(services), (folder.path() / "appdata").string());
    }

    static EntityRef face(const ComponentEntityCache& entities, const ComponentId& id, double offset,
                          const Vec3& normal) {
        for (const MateEntityGeometry& e : entities.at(id))
            if (e.plane && e.plane->normal == normal && std::abs(dot(e.plane->origin, normal) - offset) < 1e-9)
                return {e.kind, e.signature};
        return {};
    }

    ConflictBench() {
        Document part = new_part_document("Block");
        cad::test::add_block(part, {0, 0}, {10, 10}, 5);
        (void)save_part_file(part, folder.path() / "block.cadpart");
        AssemblyDoc assembly = new_assembly_document("Stack");
        std::vector<ComponentId> ids;
        for (int i = 0; i < kComponents; ++i) {
            ids.push_back(new_component_instance(assembly, "B" + std::to_string(i), RelativePath{"block.cadpart"}));
            find_component(assembly, ids.back())->transform.translation = {0, 0, 5.0 * i};
        }
        find_component(assembly, ids[0])->fixed = true;
        state.active_session().editor_mode = EditorMode::Assembly;
        state.active_session().file_path = folder.path() / "stack.cadasm";
        state.active_session().assembly = std::move(assembly);
        mark_assembly_changed(state.active_session());
        refresh_assembly(state);

        const ComponentEntityCache entities = component_entity_cache(state.active_session());
        std::vector<MateDef>& mates = state.active_session().assembly.mates;
        const auto mate = [&](const ComponentId& below, const ComponentId& above, MateKind kind, const EntityRef& a,
                              const EntityRef& b) {
            MateDef m;
            m.id = new_mate_id();
            m.name = "M" + std::to_string(mates.size() + 1);
            m.kind = kind;
            m.a = {below, a};
            m.b = {above, b};
            return m;
        };
        for (int i = 1; i < kComponents; ++i) {
            mates.push_back(mate(ids[i - 1], ids[i], mate_kind::Coincident{}, face(entities, ids[i - 1], 5, {0, 0, 1}),
                                 face(entities, ids[i], 0, {0, 0, -1})));
            mates.push_back(mate(ids[i - 1], ids[i], mate_kind::Coincident{}, face(entities, ids[i - 1], 10, {1, 0, 0}),
                                 face(entities, ids[i], 10, {1, 0, 0})));
        }
        trial = state.active_session().assembly;
        MateDef off = mate(ids[kComponents - 2], ids[kComponents - 1], mate_kind::Distance{5},
                           face(entities, ids[kComponents - 2], 5, {0, 0, 1}),
                           face(entities, ids[kComponents - 1], 0, {0, 0, -1}));
        off.id = apart;
        trial.mates.push_back(off);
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
