// One pointer move of a drawing tool over a large body lying on the sketch plane: the sketch
// picker, the model snap, the vertex links of the tool's defining points and the alignment
// guides, as the hover runs them every frame. The body's plane index is built by the first move
// and reused by the rest, as it is while the pointer moves between rebuilds.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench_app_state.h"
#include "document/document.h"
#include "sketch/sketch.h"
#include "ui/sketch/sketch_tool_input.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// A square grid of line edges in z = 0, 1 mm apart, with about `edges` edges.
TopologyDescription grid_topology(std::size_t edges) {
    const auto n = static_cast<std::uint32_t>(std::sqrt(static_cast<double>(edges) / 2.0)) + 1;
    TopologyDescription t;
    for (std::uint32_t j = 0; j < n; ++j)
        for (std::uint32_t i = 0; i < n; ++i) t.vertices.push_back({double(i), double(j), 0.0});
    auto edge = [&](std::uint32_t a, std::uint32_t b) {
        EdgeInfo e;
        e.curve = CurveKind::Line;
        e.vertices = {a, b};
        t.edges.push_back(e);
    };
    for (std::uint32_t j = 0; j < n; ++j)
        for (std::uint32_t i = 0; i < n; ++i) {
            if (i + 1 < n) edge(j * n + i, j * n + i + 1);
            if (j + 1 < n) edge(j * n + i, (j + 1) * n + i);
        }
    return t;
}

void BM_model_snap(benchmark::State& st) {
    AppState state = bench_app_state();
    const SketchId sketch = SketchId::new_id();
    state.active_session().part.sketches[sketch] = SketchNode{"Sketch1", sketch::new_sketch(), {}, true};
    state.active_session().active_sketch = sketch;
    state.active_session().editor_mode = EditorMode::Sketch;
    sketch_mode(state.active_session()).active_tool = SketchTool::Line;
    const FeatureId owner = FeatureId::new_id();
    FeatureNode node;
    node.id = owner;
    node.name = "Boss";
    node.def = ExtrudeBoss{};
    state.active_session().part.features.push_back(std::move(node));
    const UuidBytes key = random_uuid_v4();
    state.active_session().rebuild_result().bodies.push_back(BodyEntry{key, BodyId::new_id(), ShapeHandle{}});
    state.active_session().rebuild_result().body_owners[key] = owner;
    FeatureOutcome outcome;
    outcome.topology =
        std::make_shared<const TopologyDescription>(grid_topology(static_cast<std::size_t>(st.range(0))));
    state.active_session().rebuild_result().feature_results[owner] = outcome;
    sketch_mode(state.active_session()).anchor_points = {{3.0, 40.2}, {60.4, 7.0}};
    st.counters["edges"] = static_cast<double>(outcome.topology->edges.size());

    double t = 0.0;
    for (auto _ : st) {
        // The pointer wanders between grid lines, near vertices and midpoints in turn.
        t += 0.37;
        const SketchPoint p{50.0 + 40.0 * std::sin(t), 50.0 + 40.0 * std::cos(1.3 * t)};
        const PointPick first =
            pick_with_model_snap(ConstSketchContext{state}, sketch, p, SketchPoint{1.5, 2.5}, 0.2, false);
        auto guided =
            snap_to_anchor_guides(ConstSketchContext{state}, sketch, p, SketchPoint{1.5, 2.5}, 0.2, false, first);
        benchmark::DoNotOptimize(guided);
    }
}
BENCHMARK(BM_model_snap)->ArgName("edges")->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad::ui
