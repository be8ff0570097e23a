// Live drags and the paint of the sketch being edited.
// - BM_preview_drag: one frame of a point drag on a chain of dimensioned rectangles (the free
//   corner of the last one follows the pointer), as the Select tool runs it; the _plain variant
//   is the whole-sketch preview solve with its freedom analysis, for comparison.
// - BM_sketch_paint: one paint of a sketch of lines, arcs and circles, some of them selected.
// Counters: entities; painter calls per paint.
//
//   build/bench/bench_ui --benchmark_filter='BM_preview_drag.*entities:500'
#include <benchmark/benchmark.h>

#include "../sketch/sketch_families.h"
#include "bench_app_state.h"
#include "sketch/solve_entry.h"
#include "support/seeded_ids.h"
#include "support/top_view_camera.h"
#include "ui/sketch/sketch_drag.h"
#include "ui/sketch/sketch_paint.h"

namespace {

using namespace cad;
using namespace cad::ui;

const Rect kView{{0, 0}, {1600, 900}};

// A state in sketch mode on one sketch.
struct SketchSession {
    AppState state = bench_app_state();
    SketchId id = SketchId::new_id();

    explicit SketchSession(sketch::Sketch s) {
        state.active_session().part.sketches.emplace(
            id, SketchNode{.name = "Sketch1", .sketch = std::move(s), .visible = true});
        state.active_session().editor_mode = EditorMode::Sketch;
        state.active_session().active_sketch = id;
        state.active_session().camera = cad::test::two_mm_top_view({0, 0, 0});
    }
    sketch::Sketch& sketch() { return state.active_session().part.sketches.at(id).sketch; }
};

// The pointer sways to and fro along the free width, so every frame has somewhere to go.
Vec2 sway(const Vec2& from, std::int64_t frame) { return from + Vec2{0.25 * static_cast<double>(frame % 8), 0.0}; }

void BM_preview_drag(benchmark::State& state) {
    sketch::bench::Workload w = sketch::bench::rectangle_chain(static_cast<int>(state.range(0)));
    sketch::solve_sketch_after_edit(w.sketch);
    SketchSession session(w.sketch);
    const Vec2 from = *sketch::entity_point_by_role(session.sketch().entities.at(w.dragged.entity).geo, w.dragged.role);
    begin_sketch_drag(SketchContext{session.state}, session.id, DragPoint{w.dragged});
    std::int64_t frame = 0;
    for (auto _ : state) move_sketch_drag(SketchContext{session.state}, session.id, sway(from, ++frame));
    state.counters["entities"] = static_cast<double>(w.sketch.entities.size());
}

void BM_preview_drag_plain(benchmark::State& state) {
    sketch::bench::Workload w = sketch::bench::rectangle_chain(static_cast<int>(state.range(0)));
    sketch::solve_sketch_after_edit(w.sketch);
    const Vec2 from = *sketch::entity_point_by_role(w.sketch.entities.at(w.dragged.entity).geo, w.dragged.role);
    std::int64_t frame = 0;
    for (auto _ : state) sketch::solve_sketch_preview(w.sketch, sketch::DragTarget{w.dragged, sway(from, ++frame)});
    state.counters["entities"] = static_cast<double>(w.sketch.entities.size());
}

// Counts the calls; drawing itself is the toolkit's cost, not the painter's.
class CountingPainter final : public Painter {
public:
    std::size_t calls = 0;
    void line(Pos2, Pos2, Stroke) override { ++calls; }
    void circle_filled(Pos2, float, Color32) override { ++calls; }
    void circle_stroke(Pos2, float, Stroke) override { ++calls; }
    void path(const std::vector<Pos2>&, bool, Stroke) override { ++calls; }
    void convex_fill(const std::vector<Pos2>&, Color32) override { ++calls; }
    void rect_filled(const Rect&, float, std::uint8_t, Color32) override { ++calls; }
    void rect_stroke(const Rect&, float, std::uint8_t, Stroke) override { ++calls; }
    void image(TextureId, const Rect&, UvRect, Color32) override { ++calls; }
    Rect text(Pos2 pos, TextAlign, std::string_view, const FontRequest&, Color32) override {
        ++calls;
        return {pos, pos};
    }
};

// A grid of cells, each a line (every seventh one construction), an arc and a circle.
sketch::Sketch paint_workload(int entities) {
    cad::test::SeededIds ids(3);
    sketch::Sketch s = sketch::new_sketch();
    for (int i = 0; 3 * i < entities; ++i) {
        const double x = 20.0 * (i % 40) - 400.0, y = 20.0 * (i / 40) - 200.0;
        sketch::add_entity(s, {sketch::Line{{x, y}, {x + 15, y + 5}}, i % 7 == 0, false});
        sketch::add_entity(s, {sketch::Arc{{x + 5, y + 10}, {x + 9, y + 10}, {x + 5, y + 14}}, false, false});
        sketch::add_entity(s, {sketch::Circle{{x + 12, y + 12}, 3.0}, false, false});
    }
    return s;
}

void BM_sketch_paint(benchmark::State& state) {
    SketchSession session(paint_workload(static_cast<int>(state.range(0))));
    // Some lines selected, so the selection is searched for every entity.
    for (const auto& [id, e] : session.sketch().entities)
        if (std::holds_alternative<sketch::Line>(e.geo) &&
            sketch_mode(session.state.active_session()).sketch_selection.size() < 60)
            sketch_mode(session.state.active_session()).sketch_selection.push_back(id);
    CountingPainter painter;
    for (auto _ : state) {
        painter.calls = 0;
        paint_sketch(painter, ConstSketchContext{session.state}, kView, Plane::xy(), session.id);
    }
    state.counters["entities"] = static_cast<double>(session.sketch().entities.size());
    state.counters["calls"] = static_cast<double>(painter.calls);
}

void drag_sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("entities")->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_preview_drag)->Name("BM_preview_drag/rectangle_chain")->Apply(drag_sizes);
BENCHMARK(BM_preview_drag_plain)->Name("BM_preview_drag_plain/rectangle_chain")->Apply(drag_sizes);
BENCHMARK(BM_sketch_paint)->ArgName("entities")->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
