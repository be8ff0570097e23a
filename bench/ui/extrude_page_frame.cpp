// One headless frame of the create page of a boss extrude whose sketch holds 200 circles, in a
// part of 200 features, after the page has settled: the page copies and checks the draft, draws
// the extrude section and finds its preview current. The counter "kernel_calls" stays 0: a frame
// in which nothing changed makes no kernel call.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "bench_app_state.h"
#include "bench_page_frame.h"
#include "document/history.h"
#include "sketch/edit.h"
#include "support/counting_kernel.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/create_page.h"
#include "ui/part/feature_commit.h"

namespace cad::ui {
namespace {

void BM_extrude_page_frame(benchmark::State& bench) {
    auto kernel = std::make_shared<cad::test::CountingKernel>(std::make_shared<NullKernel>());
    WorkerServices services;
    services.kernel = kernel;
    AppState state = new_app_state(services, std::string("/nonexistent/korvex-bench"));
    sketch::Sketch circles = sketch::new_sketch();
    for (int i = 0; i < 200; ++i)
        sketch::add_entity(circles,
                           sketch::Entity{sketch::Circle{{(i % 20) * 10.0, (i / 20) * 10.0}, 3}, false, false});
    const SketchId sketch =
        add_sketch(state.active_session().part,
                   SketchNode{"Sketch1", std::move(circles), plane_ref::Reference{RefPlane::XY}, true});
    for (int i = 0; i < 200; ++i)
        insert_feature_node(state.active_session().part, "Fillet" + std::to_string(i + 1), Fillet{});
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = 10;
    open_property_manager(PartContext{state}, boss, "Extrude1");

    time_page_frames(bench, *kernel, [&](UiContext& ctx) { feature_pm_page_b(ctx, state); });
}
BENCHMARK(BM_extrude_page_frame)->Name("BM_extrude_page_frame/features:200")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
