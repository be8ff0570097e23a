// The in-view handles of a selected boss extrude whose sketch holds 200 circles, in a part of 200
// features: computing them from the definition (the profile search the extrude handle needs),
// taking them from the cache as an unchanged frame does, and one frame of the view's handles
// (hover, the cached lookup, projection and painting with the accessible nodes).
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "bench_app_state.h"
#include "document/history.h"
#include "sketch/edit.h"
#include "ui/kit/painter.h"
#include "ui/kit/test_context.h"
#include "ui/part/feature_handles.h"
#include "ui/part/view_handles.h"
#include "ui/view3d/section_handle.h"

namespace cad::ui {
namespace {

// Shared fixture of the three benchmarks below, each of which builds its own, so no session state
// or cache kept in it carries over from one to the next.
struct HandleBench {
    AppState state = bench_app_state();
    FeatureId extrude;

    HandleBench() {
        sketch::Sketch circles = sketch::new_sketch();
        // Centres lie 10 apart in rows of 20 and the radius is 3, so no circles touch: i = 199
        // lands at (190, 90).
        for (int i = 0; i < 200; ++i)
            sketch::add_entity(circles,
                               sketch::Entity{sketch::Circle{{(i % 20) * 10.0, (i / 20) * 10.0}, 3}, false, false});
        const SketchId sketch =
            add_sketch(state.active_session().part,
                       SketchNode{"Sketch1", std::move(circles), plane_ref::Reference{RefPlane::XY}, true});
        ExtrudeBoss boss;
        boss.sketch = sketch;
        boss.distance = 10;
        extrude = insert_feature_node(state.active_session().part, "Boss-Extrude1", boss);
        // With the boss inserted first, 199 fillets bring the part to 200 features.
        for (int i = 0; i < 199; ++i)
            insert_feature_node(state.active_session().part, "Fillet" + std::to_string(i + 1), Fillet{});
        state.active_session().selection = {SelectionItem::feature(extrude)};
        // The target is near the middle of the circle grid, which spans 0 to 190 by 0 to 90
        // between centres, and at half the boss's distance of 10.
        state.active_session().camera.target = {100, 50, 5};
        state.active_session().camera.distance = 400;
    }
    // Looks the feature up by id on each call, so no reference is held across changes to the part.
    // The result is dereferenced unchecked and relies on the constructor having inserted the boss.
    const FeatureDef& definition() const { return find_feature(state.active_session().part, extrude)->def; }
};

void BM_feature_handles_uncached(benchmark::State& bench) {
    HandleBench b;
    for (auto _ : bench)
        benchmark::DoNotOptimize(
            feature_drag_handles(b.state.active_session(), b.extrude, b.definition(), std::nullopt));
}
BENCHMARK(BM_feature_handles_uncached)->Name("BM_feature_handles/uncached/circles:200")->Unit(benchmark::kMicrosecond);

void BM_feature_handles_cached(benchmark::State& bench) {
    HandleBench b;
    // This call also comes before timing, so the loop starts with the handles already computed.
    // After SkipWithError the loop body does not run.
    if (feature_handles(PartContext{b.state}).size() != 1) bench.SkipWithError("the extrude shows no handle");
    for (auto _ : bench) benchmark::DoNotOptimize(feature_handles(PartContext{b.state}).data());
}
BENCHMARK(BM_feature_handles_cached)->Name("BM_feature_handles/cached/circles:200")->Unit(benchmark::kMicrosecond);

void BM_viewport_handles_frame(benchmark::State& bench) {
    HandleBench b;
    TestUi ui;
    const Rect view{{0, 0}, {1280, 800}};
    HandlePointer pointer;
    // The centre of the 1280 x 800 view.
    pointer.pointer = Pos2{640, 400};
    RecordingPainter painter;
    const auto frame = [&](UiContext& ctx) {
        ImGui::Begin("View");
        const FeatureHandleFrame handles = feature_handles_step(PartContext{b.state}, view, pointer);
        // A fresh painter per frame keeps the command list from growing with the iterations;
        // "painted" therefore counts the last frame alone.
        painter = RecordingPainter{};
        paint_feature_handles(ctx, painter, PartContext{b.state}, handles);
        ImGui::End();
    };
    // One untimed frame takes the first-use work out of the measurement.
    ui.frame(frame);
    for (auto _ : bench) ui.frame(frame);
    bench.counters["painted"] = static_cast<double>(painter.commands().size());
}
BENCHMARK(BM_viewport_handles_frame)->Name("BM_viewport_handles_frame/circles:200")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
