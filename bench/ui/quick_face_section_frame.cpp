// One headless frame of the Properties panel's face section with every face of an extrusion of
// 20 separate squares selected (120 faces, rebuilt once by the real kernel before timing): each
// frame resolves the picked faces into references again and builds the Shell, Offset Surface,
// Draft and split line definitions from them, with the accessibility table off as in ordinary
// frames and no preview on show. The counter "kernel_calls" is what the timed frames asked of
// the kernel.
//
//   build/bench/bench_ui --benchmark_filter=BM_quick_face_section_frame
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "document/history.h"
#include "sketch/builders.h"
#include "support/counting_kernel.h"
#include "support/rebuilt_block.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/quick_sections.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

constexpr int kSquares = 20;

void BM_quick_face_section_frame(benchmark::State& bench) {
    Document part = new_part_document("Part1");
    sketch::Sketch s = sketch::new_sketch();
    for (int i = 0; i < kSquares; ++i) sketch::add_corner_rectangle(s, {20.0 * i, 0}, {20.0 * i + 10, 10});
    const SketchId sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    ExtrudeBoss boss;
    boss.sketch = sketch;
    boss.distance = 5;
    const FeatureId owner = insert_feature_node(part, "Boss-Extrude1", std::move(boss));

    auto kernel = std::make_shared<cad::test::CountingKernel>(new_occt_kernel());
    WorkerServices services = cad::test::occt_services();
    services.kernel = kernel;
    AppState state = new_app_state(services, std::string("/nonexistent/korvex-bench"));
    push_session_tab(state, std::move(part), EditorMode::Part, std::nullopt, std::nullopt);
    if (!cad::test::settle(state)) return bench.SkipWithError("the rebuild did not settle");
    const auto& outcome = state.active_session().rebuild_result().feature_results.at(owner);
    if (!outcome.topology) return bench.SkipWithError("no topology");
    for (std::uint32_t i = 0; i < outcome.topology->faces.size(); ++i)
        state.active_session().selection.push_back(SelectionItem::face(owner.bytes(), i));

    TestUi ui(false, {1440, 900});
    install_fonts(ui.ctx());
    const auto body = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 900));
        ImGui::Begin("Properties", nullptr, ImGuiWindowFlags_NoDecoration);
        face_section(ctx, state);
        ImGui::End();
    };
    ui.frame(body);
    ui.frame(body);
    const std::size_t calls = kernel->total_calls();
    for (auto _ : bench) ui.frame(body);
    bench.counters["kernel_calls"] = static_cast<double>(kernel->total_calls() - calls);
    bench.counters["faces"] = static_cast<double>(state.active_session().selection.size());
    if (state.active_session().preview_source) bench.SkipWithError("a frame without input asked for a preview");
}
BENCHMARK(BM_quick_face_section_frame)->Name("BM_quick_face_section_frame/faces:120")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
