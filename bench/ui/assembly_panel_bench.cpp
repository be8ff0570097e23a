// One headless frame of the assembly task panel in the left panel: an assembly of many
// components chained by mates (every fourth a distance mate with limits, whose text reads the
// current value), the Mates section open, every mate listed with its row. The mate texts come
// from the mates index, so a frame in which nothing changed only lays the rows out; the counter
// "kernel_calls" shows that such a frame asks the kernel nothing.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include <string>

#include "bench_page_frame.h"
#include "document/assembly_doc.h"
#include "geometry/null_kernel.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

AppState chained_assembly(std::shared_ptr<GeometryKernel> kernel, int components, int mates) {
    WorkerServices services;
    services.kernel = std::move(kernel);
    AppState state = new_app_state(services, std::string("/nonexistent/korvex-bench"));
    state.active_session().editor_mode = EditorMode::Assembly;
    state.active_session().assembly() = new_assembly_document("Bench");
    std::vector<ComponentId> ids;
    for (int i = 0; i < components; ++i)
        ids.push_back(new_component_instance(state.active_session().assembly(), "Part" + std::to_string(i + 1),
                                             RelativePath{"part" + std::to_string(i % 7) + ".cadpart"}));
    for (int i = 0; i < mates; ++i) {
        MateDef mate;
        mate.id = MateId::new_id();
        mate.name = "Mate" + std::to_string(i + 1);
        const ComponentId& a = ids[static_cast<std::size_t>(i % components)];
        const ComponentId& b = ids[static_cast<std::size_t>((i + 1 + i / components) % components)];
        mate.a = {a, EntityRef{MateEntityKind::Plane, "plane:0"}};
        mate.b = {b, EntityRef{MateEntityKind::Plane, "plane:1"}};
        if (i % 4 == 0) {
            mate.kind = mate_kind::Distance{12.5};
            mate.min = 5.0;
            mate.max = 20.0;
        } else {
            mate.kind = mate_kind::Coincident{};
        }
        mate.suppressed = i % 13 == 0;
        state.active_session().assembly().mates.push_back(std::move(mate));
    }
    return state;
}

void BM_assembly_panel(benchmark::State& bench) {
    auto kernel = std::make_shared<cad::test::CountingKernel>(std::make_shared<NullKernel>());
    AppState state = chained_assembly(kernel, static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
    time_page_frames(bench, *kernel, [&](UiContext& ctx) { explode_steps_panel(ctx, state); });
}
BENCHMARK(BM_assembly_panel)
    ->ArgNames({"components", "mates"})
    ->Args({100, 300})
    ->Args({500, 1000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
