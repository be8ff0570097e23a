// One headless frame of the Linear Pattern page in a part of 200 features (100 extrudes, 50
// reference axes, 50 reference planes), the features box active so that its list offers every
// extrude not yet a seed, Direction 2 on: the page builds its reference and feature lists, resolves
// both directions and draws every row. The frame's own preview sync is part of the cost. The
// counter "kernel_calls" stays 0: drawing the page never asks the kernel.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "bench_page_frame.h"
#include "document/history.h"
#include "geometry/null_kernel.h"
#include "support/counting_kernel.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/test_context.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/part/pm_mirror_pattern.h"
#include "ui/state/app_state.h"
#include "ui/state/part_context.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

void BM_pattern_page_frame(benchmark::State& bench) {
    auto kernel = std::make_shared<cad::test::CountingKernel>(std::make_shared<NullKernel>());
    WorkerServices services;
    services.kernel = kernel;
    AppState state = new_app_state(services, std::string("/nonexistent/korvex-bench"));
    std::vector<FeatureId> extrudes, axes;
    for (int i = 0; i < 200; ++i) {
        const std::string n = std::to_string(i + 1);
        if (i % 4 < 2)
            extrudes.push_back(insert_feature_node(state.active_session().part, "Extrude" + n, ExtrudeBoss{}));
        else if (i % 4 == 2)
            axes.push_back(insert_feature_node(state.active_session().part, "Axis" + n, ReferenceAxis{}));
        else insert_feature_node(state.active_session().part, "Plane" + n, ReferencePlane{});
    }
    for (const FeatureId& a : axes)
        state.active_session().rebuild_result().feature_results[a].axis = ReferenceAxisValue{{0, 0, 0}, {1, 0, 0}};
    state.active_session().selection = {SelectionItem::feature(extrudes[0]), SelectionItem::feature(extrudes[1])};
    begin_linear_pattern(PartContext{state});
    LinearPatternPm* page = open_linear_pattern_state(part_live_tab(state.active_session().wings));
    page->direction_1 = PatternDirectionRef{.kind = PatternDirectionRef::Kind::AxisFeature, .feature = axes[0]};
    page->direction_2_enabled = true;
    page->direction_2 = PatternDirectionRef{.kind = PatternDirectionRef::Kind::StandardPlane, .plane = RefPlane::XZ};
    page->active_box = 2;

    time_page_frames(bench, *kernel, [&](UiContext& ctx) { show_pm_command_page(ctx, PartContext{state}); });
}
BENCHMARK(BM_pattern_page_frame)->Name("BM_pattern_page_frame/features:200")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
