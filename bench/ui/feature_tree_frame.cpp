// One headless frame of the left panel showing the tree of a part with 1,000 features (200 of
// which consume one of the part's 200 sketches, half of those expanded), 20 rebuilt bodies, a
// selection of two features and warnings on a few: the panel lists, numbers and paints every
// row, registers its hit target and, in the second variant, its accessibility node.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "bench_app_state.h"
#include "document/history.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/feature_tree_panel.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

AppState tree_part() {
    AppState state = bench_app_state();
    std::vector<SketchId> sketches;
    for (int i = 0; i < 200; ++i) {
        SketchNode node;
        node.name = "Sketch" + std::to_string(i + 1);
        sketches.push_back(add_sketch(state.active_session().part, std::move(node)));
    }
    for (int i = 0; i < 1000; ++i) {
        FeatureId id;
        if (i % 5 == 0) {
            ExtrudeBoss boss;
            boss.sketch = sketches[static_cast<std::size_t>(i / 5)];
            id = insert_feature_node(state.active_session().part, "Boss-Extrude" + std::to_string(i + 1), boss);
            if (i % 10 == 0) part_live_tab(state.active_session().wings).tree.expanded_features.insert(id);
        } else {
            id = insert_feature_node(state.active_session().part, "Fillet" + std::to_string(i + 1), Fillet{});
        }
        if (i < 20) state.active_session().rebuild_result().bodies.push_back({{}, BodyId(id.bytes()), {}});
        if (i % 100 == 7)
            state.active_session().rebuild_warnings.emplace_back(id, std::string("gauge table has no row for 2 mm"));
    }
    for (FeatureNode& node : state.active_session().part.features) node.status = feature_status::Ok{};
    state.active_session().selection = {SelectionItem::feature(state.active_session().part.features[3].id),
                                        SelectionItem::feature(state.active_session().part.features[640].id)};
    return state;
}

void run(benchmark::State& bench, bool accessibility) {
    AppState state = tree_part();
    TestUi ui(accessibility, {1440, 900});
    install_fonts(ui.ctx());
    auto body = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 900));
        ImGui::Begin("feature_tree", nullptr, ImGuiWindowFlags_NoDecoration);
        feature_manager_panel(ctx, state, Rect{{0, 0}, {300, 900}});
        ImGui::End();
    };
    ui.frame(body);
    ui.frame(body);
    for (auto _ : bench) ui.frame(body);
}

void BM_feature_tree_frame(benchmark::State& bench) { run(bench, false); }
BENCHMARK(BM_feature_tree_frame)->Name("BM_feature_tree_frame/features:1000")->Unit(benchmark::kMillisecond);

void BM_feature_tree_frame_accessible(benchmark::State& bench) { run(bench, true); }
BENCHMARK(BM_feature_tree_frame_accessible)
    ->Name("BM_feature_tree_frame/features:1000/accessibility")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
