// One headless frame of a fillet page's selection box listing 200 edges of a rebuilt result of
// 400 edges: every row is numbered and checked against the cached topology (is it still there),
// the box is framed and registered, and the view's pick filter is asked once, as each frame does.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "bench_app_state.h"
#include "document/history.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_boxes.h"
#include "ui/state/part_context.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

AppState fillet_page(int entries) {
    AppState state = bench_app_state();
    const FeatureId block = insert_feature_node(state.active_session().part, "Boss-Extrude1", ExtrudeBoss{});
    auto topology = std::make_shared<TopologyDescription>();
    Fillet fillet;
    fillet.radius = 1;
    for (int e = 0; e < 2 * entries; ++e) {
        EdgeInfo edge;
        edge.midpoint = {static_cast<double>(e), static_cast<double>(e % 7), 0};
        edge.length = 1.0 + e % 5;
        edge.curve = CurveKind::Line;
        topology->edges.push_back(edge);
        if (e % 2 == 0)
            fillet.edges.push_back(
                GeometryRef{block, TopoKind::Edge,
                            TopoHint{edge.midpoint, std::nullopt, edge.length, static_cast<std::uint32_t>(e)}});
    }
    FeatureOutcome& outcome = state.active_session().rebuild_result().feature_results[block];
    outcome.topology = std::move(topology);
    outcome.body_id = BodyId(block.bytes());
    part_live_tab(state.active_session().wings).set_draft();
    part_live_tab(state.active_session().wings).draft()->name = "Fillet1";
    part_live_tab(state.active_session().wings).draft()->definition = fillet;
    return state;
}

void BM_selection_box_frame(benchmark::State& bench) {
    AppState state = fillet_page(static_cast<int>(bench.range(0)));
    TestUi ui(true, {1440, 900});
    install_fonts(ui.ctx());
    auto body = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 900));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
        const BoxTarget target = *selection_box_target(PartContext{state});
        selection_box_section(ctx, PartContext{state}, target, SelectionBox::ItemsToFillet);
        benchmark::DoNotOptimize(
            active_box_pick_filter(state.active_session(), part_live_tab(state.active_session().wings)));
        ImGui::End();
    };
    ui.frame(body);
    ui.frame(body);
    for (auto _ : bench) ui.frame(body);
}
BENCHMARK(BM_selection_box_frame)->ArgName("entries")->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
