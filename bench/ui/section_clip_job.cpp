// The section view's cut of one body as the worker makes it each time the plane moves: the
// kernel's cut with its history, the cut's mesh, and the mesh told in the body's own numbering.
// The body is a 10 mm plate with a grid of holes, cut half way through its thickness so that the
// cap is pierced by every hole. And a frame of the section view on that plate once its clip came
// (BM_section_view_frame): the part scene drawn and picked, the section's instance with the
// body's vertices the clip keeps; remade:1 also makes those vertices again in each frame, as every
// frame did before they were kept with the clip.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <cstdint>
#include <memory>

#include "document/history.h"
#include "geometry/occt/occt_kernel.h"
#include "geometry/profile.h"
#include "sketch/builders.h"
#include "support/rebuilt_block.h"
#include "ui/state/selection.h"
#include "ui/state/session_results.h"
#include "ui/state/worker_results.h"
#include "ui/view3d/viewport_panel.h"
#include "ui/worker/worker_jobs.h"

namespace cad::ui {
namespace {

// Ten holes of radius 4 a row, 20 mm apart, on a plate 200 mm wide.
ShapeHandle holed_plate(GeometryKernel& kernel, int holes) {
    const int rows = (holes + 9) / 10;
    const double depth = 20.0 * rows;
    Profile plate;
    plate.contours.push_back(Contour{{CurveSeg::Line{{0, 0}, {200, 0}}, CurveSeg::Line{{200, 0}, {200, depth}},
                                      CurveSeg::Line{{200, depth}, {0, depth}}, CurveSeg::Line{{0, depth}, {0, 0}}}});
    for (int i = 0; i < holes; ++i) {
        plate.contours.push_back(Contour{{CurveSeg::Circle{{10.0 + 20.0 * (i % 10), 10.0 + 20.0 * (i / 10)}, 4}}});
    }
    return *kernel.extrude(plate, ExtrudeParams{10, false, false});
}

void BM_section_clip_job(benchmark::State& state) {
    const std::shared_ptr<GeometryKernel> kernel = new_occt_kernel();
    const ShapeHandle plate = holed_plate(*kernel, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SectionClipRequest request;
        request.jobs.push_back(SectionClipJob{nullptr, SectionClipKey{plate, 5.0, 0, false}, false, false});
        SectionClipResult result = run_section_clip_job(std::move(request), kernel);
        if (!result.outcomes.front().mesh) state.SkipWithError("the plate was not sectioned");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_section_clip_job)->ArgName("holes")->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

// The part of one extruded plate with `holes` holes, rebuilt, the section view on at half its
// thickness and its clip come; none when the worker did not settle.
std::optional<AppState> sectioned_plate(int holes) {
    Document part = new_part_document("Plate");
    sketch::Sketch s = sketch::new_sketch();
    const int rows = (holes + 9) / 10;
    sketch::add_corner_rectangle(s, {0, 0}, {200, 20.0 * rows});
    for (int i = 0; i < holes; ++i) {
        s.entities.emplace(SketchEntityId::new_id(),
                           sketch::Entity{.geo = sketch::Circle{{10.0 + 20.0 * (i % 10), 10.0 + 20.0 * (i / 10)}, 4}});
    }
    const SketchId sketch =
        add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    insert_feature_node(part, "Plate", ExtrudeBoss{.sketch = sketch, .distance = 10});
    auto state = test::rebuilt_state("/nonexistent/korvex-bench", std::move(part));
    if (!state) return std::nullopt;
    state->active_session().section_view_enabled = true;
    state->active_session().section_offset = 5;
    request_section_clip(state->active_session());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (state->active_session().section_clip_cache().empty() && std::chrono::steady_clock::now() < end) {
        apply_worker_results(*state);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (state->active_session().section_clip_cache().empty()) return std::nullopt;
    return state;
}

void BM_section_view_frame(benchmark::State& bench) {
    std::optional<AppState> state = sectioned_plate(static_cast<int>(bench.range(0)));
    if (!state) {
        bench.SkipWithError("the plate was not sectioned");
        return;
    }
    const bool remade = bench.range(1) != 0;
    const BodyEntry& body = state->active_session().rebuild_result().bodies.back();
    const FeatureId owner = *body_owner(state->active_session(), body);
    const SectionClipKey key = section_clip_key(state->active_session(), body.shape);
    std::size_t drawn = 0;
    for (auto _ : bench) {
        ViewportScene scene = part_viewport_scene(ConstViewContext{*state});
        drawn = scene.instances.size();
        benchmark::DoNotOptimize(scene);
        if (remade) benchmark::DoNotOptimize(section_vertex_points(state->active_session(), owner, key));
    }
    if (drawn != 1) bench.SkipWithError("the section's instance was not drawn");
    bench.counters["vertices"] =
        static_cast<double>(state->active_session().section_clip_cache().begin()->second.vertex_points->size());
}
BENCHMARK(BM_section_view_frame)
    ->ArgNames({"holes", "remade"})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
