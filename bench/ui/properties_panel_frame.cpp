// One headless frame of the Properties panel with one feature selected in a part of 1,000
// features (extrudes of 200 sketches, fillets between them), after the panel has settled: what
// the left panel edits is derived, the head drawn with the document's title-block rows open (the
// feature's page is the left panel's). The counter "kernel_calls" stays 0: a frame in which
// nothing changed makes no kernel call.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include <string>

#include "bench_page_frame.h"
#include "document/history.h"
#include "geometry/null_kernel.h"
#include "sketch/edit.h"
#include "support/counting_kernel.h"
#include "ui/shell/properties_panel.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

void BM_properties_panel_frame(benchmark::State& bench) {
    auto kernel = std::make_shared<cad::test::CountingKernel>(std::make_shared<NullKernel>());
    WorkerServices services;
    services.kernel = kernel;
    AppState state = new_app_state(services, std::string("/nonexistent/korvex-bench"));
    FeatureId selected;
    for (int i = 0; i < 1000; ++i) {
        const std::string n = std::to_string(i + 1);
        if (i % 5 == 0) {
            sketch::Sketch sk = sketch::new_sketch();
            sketch::add_entity(sk, sketch::Entity{sketch::Circle{{i * 1.0, 0}, 3}, false, false});
            const SketchId id =
                add_sketch(state.active_session().part,
                           SketchNode{"Sketch" + n, std::move(sk), plane_ref::Reference{RefPlane::XY}, true});
            ExtrudeBoss boss;
            boss.sketch = id;
            boss.distance = 10;
            const FeatureId f = insert_feature_node(state.active_session().part, "Boss-Extrude" + n, boss);
            if (i == 500) selected = f;
        } else {
            insert_feature_node(state.active_session().part, "Fillet" + n, Fillet{});
        }
    }
    state.active_session().part.custom_properties = {{"Author", "Bench"}, {"Customer", "ACME"}, {"Weight", "12 kg"}};
    state.active_session().selection = {SelectionItem::feature(selected)};
    // The document's rows drawn as well, as with the section opened by the user.
    time_page_frames(bench, *kernel, [&](UiContext& ctx) {
        ImGui::GetStateStorage()->SetInt(ImGui::GetID("Document properties"), 1);
        properties_panel(ctx, state);
    });
}
BENCHMARK(BM_properties_panel_frame)->Name("BM_properties_panel_frame/features:1000")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
