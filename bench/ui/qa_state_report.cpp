// The state report the test mode answers for a part of 100 bodies: every body's volume asked of
// the real OpenCASCADE kernel, the final shape's volume and bounds, 100 features, 100 selected
// faces and a mesh cache entry per body. The budget is 50 ms per report.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/history.h"
#include "geometry/occt/occt_kernel.h"
#include "support/scripted_builder.h"
#include "ui/qa/native_qa_report.h"
#include "ui/state/app_state.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

void BM_qa_state_report(benchmark::State& st) {
    WorkerServices services;
    services.kernel = new_occt_kernel();
    AppState state = new_app_state(services, std::string("/nonexistent/korvex-bench"));
    auto mesh = std::make_shared<BodyMesh>();
    mesh->positions.assign(24, Vec3f{1, 2, 3});
    mesh->indices.assign(36, 0);

    const auto bodies = static_cast<std::size_t>(st.range(0));
    for (std::size_t i = 0; i < bodies; ++i) {
        auto box = cad::test::ScriptedBuilder::make_box(*services.kernel, 5.0 + static_cast<double>(i % 7));
        if (!box) {
            st.SkipWithError("the kernel made no box");
            return;
        }
        const FeatureId feature =
            insert_feature_node(state.active_session().part, "Boss-Extrude" + std::to_string(i + 1), ExtrudeBoss{});
        UuidBytes key = feature.bytes();
        key[15] ^= 0x5a;
        state.active_session().rebuild_result().bodies.push_back({key, BodyId(feature.bytes()), *box});
        state.active_session().rebuild_result().shapes.push_back(*box);
        state.active_session().body_mesh_cache().emplace(key, mesh);
        state.active_session().selection.push_back(
            SelectionItem::face(feature.bytes(), static_cast<std::uint32_t>(i % 6)));
    }
    std::vector<UiQaNode> nodes(2);
    nodes[0].role = "Window";
    nodes[0].name = "Options";
    nodes[1].role = "Viewport";
    nodes[1].name = "3D View";

    for (auto _ : st) {
        json::JsonValue report = qa_state_snapshot(state, nodes, UiQaBounds{0, 40, 1440, 820});
        benchmark::DoNotOptimize(report);
    }
    st.counters["bodies"] = static_cast<double>(bodies);
}
BENCHMARK(BM_qa_state_report)->ArgName("bodies")->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
