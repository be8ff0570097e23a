// One headless frame of the open Sweep page (its Path box active, so both boxes and the "Paths:"
// list are drawn) and of the open Loft page, in a part of 200 features and 100 sketches (half
// circles, half open paths), after the pages have settled: the frame re-checks the command,
// rebuilds its candidate lists from the remembered contour counts and finds the preview current.
// The counter "kernel_calls" stays 0: a frame in which nothing changed makes no kernel call.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "bench_app_state.h"
#include "document/history.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/counting_kernel.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_loft.h"
#include "ui/part/pm_sweep.h"
#include "ui/state/part_context.h"

namespace cad::ui {
namespace {

struct PagePart {
    std::shared_ptr<cad::test::CountingKernel> kernel =
        std::make_shared<cad::test::CountingKernel>(std::make_shared<NullKernel>());
    AppState state;
    std::vector<SketchId> circles;

    PagePart() : state(new_app_state(services(kernel), std::string("/nonexistent/korvex-bench"))) {
        for (int i = 0; i < 100; ++i) {
            sketch::Sketch s = sketch::new_sketch();
            if (i % 2 == 0) {
                sketch::add_entity(s, sketch::Entity{sketch::Circle{{0, 0}, 3}, false, false});
            } else {
                sketch::entities_from_segments(s, {{0, 0}, {0, 10.0 + i}, {5, 20.0 + i}});
            }
            const PlaneRef plane =
                plane_ref::Offset{Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), 5.0 * i};
            const SketchId id = add_sketch(state.active_session().part,
                                           SketchNode{"Sketch" + std::to_string(i + 1), std::move(s), plane, true});
            if (i % 2 == 0) circles.push_back(id);
        }
        for (int i = 0; i < 200; ++i)
            insert_feature_node(state.active_session().part, "Fillet" + std::to_string(i + 1), Fillet{});
    }
    static WorkerServices services(std::shared_ptr<GeometryKernel> k) {
        WorkerServices s;
        s.kernel = std::move(k);
        return s;
    }
};

void run_page_frames(benchmark::State& bench, PagePart& part) {
    TestUi ui(false, {1440, 900});
    install_fonts(ui.ctx());
    auto body = [&](UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(300, 900));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration);
        show_pm_command_page(ctx, PartContext{part.state});
        ImGui::End();
    };
    ui.frame(body);
    ui.frame(body);
    const std::size_t calls = part.kernel->total_calls();
    for (auto _ : bench) ui.frame(body);
    bench.counters["kernel_calls"] = static_cast<double>(part.kernel->total_calls() - calls);
}

void BM_sweep_page_frame(benchmark::State& bench) {
    PagePart part;
    part.state.active_session().selection = {SelectionItem::sketch(part.circles.front())};
    if (!begin_sweep(part.state)) bench.SkipWithError("Sweep did not open");
    run_page_frames(bench, part);
}
BENCHMARK(BM_sweep_page_frame)->Name("BM_sweep_page_frame/features:200")->Unit(benchmark::kMicrosecond);

void BM_loft_page_frame(benchmark::State& bench) {
    PagePart part;
    if (!begin_loft_with_sketches(PartContext{part.state}, {part.circles[0], part.circles[1], part.circles[2]}))
        bench.SkipWithError("Loft did not open");
    run_page_frames(bench, part);
}
BENCHMARK(BM_loft_page_frame)->Name("BM_loft_page_frame/features:200")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
