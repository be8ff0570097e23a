// What the view's reference overlays cost a frame: the planes, coordinate systems and sketches a
// part shows, projected and painted every frame into a recording painter. A large part: 100
// reference planes, 100 coordinate systems and 50 visible sketches of a 40-sided polygon, a
// circle and an arc each.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "bench_app_state.h"
#include "document/history.h"
#include "sketch/builders.h"
#include "ui/kit/painter.h"
#include "ui/state/session_results.h"
#include "ui/view3d/reference_overlays.h"
#include "ui/view3d/reference_planes.h"

namespace cad::ui {
namespace {

// Fills the part's sketch map directly, each sketch under a fresh id. The index k shifts the
// polygon and widens the circle, so no two sketches hold the same geometry.
void add_sketches(AppState& app, int count) {
    for (int k = 0; k < count; ++k) {
        sketch::Sketch s = sketch::new_sketch();
        std::vector<Vec2> ring;
        // The bound is inclusive: 41 points give 40 sides, and point 40, at angle 2 pi, falls back
        // on point 0 apart from rounding.
        for (int i = 0; i <= 40; ++i) {
            const double a = 2 * std::numbers::pi * i / 40;
            ring.push_back({50 * std::cos(a) + k, 50 * std::sin(a)});
        }
        sketch::entities_from_segments(s, ring);
        // Radii run from 20 to 69 for 50 sketches.
        s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{sketch::Circle{{0, 0}, 20.0 + k}});
        s.entities.emplace(SketchEntityId::new_id(), sketch::Entity{sketch::Arc{{0, 0}, {30, 0}, {0, 30}}, true});
        // The sketch is moved into its node here, so every entity has to be in s before this line.
        app.active_session().part.sketches.emplace(SketchId::new_id(),
                                                   SketchNode{.name = "Sketch" + std::to_string(k + 1),
                                                              .sketch = std::move(s),
                                                              .plane = plane_ref::Reference{RefPlane::XY},
                                                              .visible = true});
    }
}

void BM_reference_overlays(benchmark::State& st) {
    AppState state = bench_app_state();
    const auto planes = static_cast<int>(st.range(0));
    const auto sketches = static_cast<int>(st.range(1));
    // One count drives both kinds: 100 adds 100 planes and 100 coordinate systems, 200 features in
    // all.
    for (int i = 0; i < planes; ++i) {
        const FeatureId plane =
            insert_feature_node(state.active_session().part, "Plane" + std::to_string(i + 1), ReferencePlane{});
        // No rebuild runs in this benchmark, so the resolved plane is written into the results by
        // hand, under the id just inserted. Origins climb in z from 0 to 198 for 100 planes.
        state.active_session().rebuild_result().feature_results[plane].plane =
            Plane{{0, 0, 2.0 * i}, {1, 0, 0}, {0, 1, 0}};
        const FeatureId cs =
            insert_feature_node(state.active_session().part, "CS" + std::to_string(i + 1), CoordinateSystem{});
        // The frame is likewise filled in by hand, with origins 1 apart along x.
        state.active_session().rebuild_result().feature_results[cs].frame =
            CoordinateSystemValue{{1.0 * i, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    }
    add_sketches(state, sketches);
    state.active_session().part.standard_plane_visibility = {true, true, true};
    state.active_session().camera.distance = 1500;
    const Rect view{{0, 0}, {1600, 900}};
    RecordingPainter painter;
    for (auto _ : st) {
        // The painter outlives the iterations; without this clear, commands would pile up and
        // later frames would not be comparable.
        painter.clear();
        draw_reference_planes(painter, ConstViewContext{state}, view);
        draw_reference_overlays(painter, state, view);
        benchmark::DoNotOptimize(painter.commands().data());
    }
    // Counts the last frame alone, since each iteration starts from an empty painter.
    st.counters["commands"] = static_cast<double>(painter.commands().size());
}
// Args follow the order of range(0) and range(1): planes first, then sketches.
BENCHMARK(BM_reference_overlays)->ArgNames({"planes", "sketches"})->Args({100, 50})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
