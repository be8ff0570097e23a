// One headless frame of the Plane page open on the last of 200 reference planes, each offset from
// the one before, with no rebuild results: the page draws its boxes and its list of 200 planes,
// the frame syncs the draft around it, and the view asks for the preview, which resolves the
// plane through the whole chain. The counter "kernel_calls" stays 0: the page's check runs on the
// null kernel.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "bench_app_state.h"
#include "document/history.h"
#include "support/counting_kernel.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_reference.h"
#include "ui/state/part_context.h"

namespace cad::ui {
namespace {

void BM_reference_plane_page_frame(benchmark::State& bench) {
    auto kernel = std::make_shared<cad::test::CountingKernel>(std::make_shared<NullKernel>());
    WorkerServices services;
    services.kernel = kernel;
    AppState state = new_app_state(services, std::string("/nonexistent/korvex-bench"));
    PlaneRef previous = plane_ref::Reference{RefPlane::XY};
    FeatureId last;
    for (int i = 0; i < 200; ++i) {
        last = insert_feature_node(state.active_session().part, "Plane" + std::to_string(i + 1),
                                   ReferencePlane{plane_ref::Offset{Box<PlaneRef>(previous), 1.0}});
        previous = plane_ref::Datum{last};
    }
    state.active_session().selection = {SelectionItem::feature(last)};
    if (!begin_reference_plane(PartContext{state})) bench.SkipWithError(state.status_text.c_str());

    TestUi ui(false, {1440, 900});
    install_fonts(ui.ctx());
    auto body = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 900));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
        show_pm_command_page(ctx, PartContext{state});
        ImGui::End();
        benchmark::DoNotOptimize(reference_geometry_preview(ConstPartContext{state}));
    };
    ui.frame(body);
    ui.frame(body);
    const std::size_t calls = kernel->total_calls();
    for (auto _ : bench) ui.frame(body);
    bench.counters["kernel_calls"] = static_cast<double>(kernel->total_calls() - calls);
}
BENCHMARK(BM_reference_plane_page_frame)
    ->Name("BM_reference_plane_page_frame/planes:200")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
