// One headless frame of the open Revolve command's page in a part of 200 features and 100
// closed sketches (a rectangle and a centerline each), the first one the profile with its
// pre-selected centerline: the frame syncs the draft, draws the Profile box with the other 99
// sketches as candidates, the Axis of Revolution box and the direction rows, and syncs again.
// Once the page has settled nothing changes between frames, so no sketch's profile is built
// again; the counter "kernel_calls" stays 0.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "bench_app_state.h"
#include "bench_page_frame.h"
#include "document/history.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/counting_kernel.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_revolve.h"
#include "ui/state/part_context.h"

namespace cad::ui {
namespace {

void BM_revolve_page_frame(benchmark::State& bench) {
    auto kernel = std::make_shared<cad::test::CountingKernel>(std::make_shared<NullKernel>());
    WorkerServices services;
    services.kernel = kernel;
    AppState state = new_app_state(services, std::string("/nonexistent/korvex-bench"));
    std::vector<SketchId> sketches;
    for (int i = 0; i < 100; ++i) {
        sketch::Sketch s = sketch::new_sketch();
        sketch::add_corner_rectangle(s, {5, 0}, {15, 10.0 + i});
        sketch::add_entity(s, sketch::Entity{sketch::Line{{0, 0}, {0, 10}}, true, false});
        sketches.push_back(add_sketch(
            state.active_session().part,
            SketchNode{"Sketch" + std::to_string(i + 1), std::move(s), plane_ref::Reference{RefPlane::XZ}, true}));
    }
    // Half the sketches carry a feature of their own; the rest of the 200 features are fillets.
    for (int i = 0; i < 50; ++i) {
        Revolve r;
        r.sketch = sketches[50 + i];
        r.axis_dir = {0, 1};
        r.angle = 3.0;
        insert_feature_node(state.active_session().part, "Revolve" + std::to_string(i + 1), r);
    }
    for (int i = 0; i < 150; ++i)
        insert_feature_node(state.active_session().part, "Fillet" + std::to_string(i + 1), Fillet{});
    if (!open_revolve_for_sketch(PartContext{state}, sketches.front(), false)) {
        bench.SkipWithError("the command did not open");
        return;
    }

    time_page_frames(bench, *kernel, [&](UiContext& ctx) { show_pm_command_page(ctx, PartContext{state}); });
}
BENCHMARK(BM_revolve_page_frame)->Name("BM_revolve_page_frame/features:200")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
