// What the relation badges cost a frame of sketch mode: a sketch of 2,000 lines on a grid with
// 1,000 relations (level and plumb lines, parallel pairs, points on lines and equal pairs, so
// that some badges share a spot), the whole badge step painted into a recorder with the pointer
// sweeping across the view; the layout alone; and the graphics of 200 dimensions of every kind
// (linear, radial, angle) painted into a recorder, as one frame of labels draws them.

#include <benchmark/benchmark.h>

#include "bench_app_state.h"
#include "document/history.h"
#include "sketch/edit.h"
#include "ui/kit/painter.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/sketch_annotations.h"
#include "ui/sketch/sketch_badges.h"
#include "viewport/camera.h"

namespace cad::ui {
namespace {

using cad::operator+;
using sketch::PointRoleKind;

sketch::Sketch related_sketch(std::size_t entities, std::size_t relations) {
    sketch::Sketch s = new_sketch_for_node();
    std::vector<SketchEntityId> ids;
    for (std::size_t i = 0; i < entities; ++i) {
        const Vec2 c{10.0 * static_cast<double>(i % 50), 10.0 * static_cast<double>(i / 50)};
        const Vec2 d = i % 3 == 0 ? Vec2{6, 0} : (i % 3 == 1 ? Vec2{0, 6} : Vec2{5, 3});
        ids.push_back(sketch::add_entity(s, sketch::Entity{sketch::Line{c, c + d}}));
    }
    for (std::size_t r = 0; r < relations; ++r) {
        const SketchEntityId& a = ids[r % ids.size()];
        const SketchEntityId& b = ids[(r * 7 + 3) % ids.size()];
        switch (r % 4) {
            case 0:
                sketch::add_constraint(s, sketch::Horizontal{{a, PointRoleKind::Start}, {a, PointRoleKind::End}});
                break;
            case 1: sketch::add_constraint(s, sketch::Parallel{a, b}); break;
            case 2: sketch::add_constraint(s, sketch::PointOnLine{{a, PointRoleKind::Start}, b}); break;
            default: sketch::add_constraint(s, sketch::Equal{a, b}); break;
        }
    }
    return s;
}

struct BadgeScene {
    AppState state = bench_app_state();
    SketchId sketch;
    BadgeScene(std::size_t entities, std::size_t relations) {
        sketch = open_bench_sketch(state, related_sketch(entities, relations), {245, 195, 0}, 600);
    }
};

void BM_relation_badges_frame(benchmark::State& st) {
    BadgeScene scene(static_cast<std::size_t>(st.range(0)), static_cast<std::size_t>(st.range(1)));
    TestUi ui(false, {1600, 1000});
    const Rect view{{0, 0}, {1600, 1000}};
    float x = 0;
    for (auto _ : st) {
        x = x > 1590 ? 0 : x + 7.3f;
        ui.move({x, 500 + 0.3f * x});
        RecordingPainter painter;
        ui.frame([&](UiContext& ctx) {
            benchmark::DoNotOptimize(
                relation_badges_step(ctx, painter, SketchContext{scene.state}, view, Plane::xy(), scene.sketch));
        });
    }
}
BENCHMARK(BM_relation_badges_frame)
    ->ArgNames({"entities", "relations"})
    ->Args({2000, 1000})
    ->Unit(benchmark::kMicrosecond);

void BM_relation_badge_layout(benchmark::State& st) {
    BadgeScene scene(static_cast<std::size_t>(st.range(0)), static_cast<std::size_t>(st.range(1)));
    const sketch::Sketch& s = scene.state.active_session().part.sketches.at(scene.sketch).sketch;
    for (auto _ : st) benchmark::DoNotOptimize(relation_badge_layout(s));
}
BENCHMARK(BM_relation_badge_layout)
    ->ArgNames({"entities", "relations"})
    ->Args({2000, 1000})
    ->Unit(benchmark::kMicrosecond);

// A row of line pairs meeting at their start, each pair with a distance, an angle and a circle
// with its radius: a quarter of the dimensions of each kind.
void BM_dimension_graphics_frame(benchmark::State& st) {
    const auto count = static_cast<std::size_t>(st.range(0));
    BadgeScene scene(0, 0);
    sketch::Sketch& s = scene.state.active_session().part.sketches.at(scene.sketch).sketch;
    std::vector<std::pair<sketch::Constraint, Vec2>> dimensions;
    for (std::size_t i = 0; dimensions.size() < count; ++i) {
        const Vec2 o{12.0 * static_cast<double>(i % 40), 12.0 * static_cast<double>(i / 40)};
        const SketchEntityId a = sketch::add_entity(s, sketch::Entity{sketch::Line{o, o + Vec2{8, 0}}});
        const SketchEntityId b = sketch::add_entity(s, sketch::Entity{sketch::Line{o, o + Vec2{4, 7}}});
        const SketchEntityId c = sketch::add_entity(s, sketch::Entity{sketch::Circle{o + Vec2{6, 6}, 2}});
        dimensions.push_back(
            {sketch::Distance{{a, PointRoleKind::Start}, {a, PointRoleKind::End}, 8}, o + Vec2{4, -3}});
        dimensions.push_back(
            {sketch::HorizontalDistance{{a, PointRoleKind::End}, {b, PointRoleKind::End}, 4}, o + Vec2{6, 9}});
        dimensions.push_back({sketch::Angle{a, b, 1.05}, o + Vec2{4, 2}});
        dimensions.push_back({sketch::Radius{c, 2}, o + Vec2{10, 9}});
    }
    dimensions.resize(count);
    const Rect view{{0, 0}, {1600, 1000}};
    const DimensionLook look{
        .label_size = {34, 14}, .arrow = 2.0, .px = 0.5, .stroke = {1.0f, Color32::opaque(200, 200, 200)}};
    RecordingPainter painter;
    for (auto _ : st) {
        painter.clear();
        for (const auto& [dimension, label] : dimensions) {
            const auto centre = paint_dimension_graphics(painter, view, ConstSketchContext{scene.state}, Plane::xy(), s,
                                                         dimension, label, look);
            if (centre)
                paint_dimension_label_box(painter, {800, 500}, "12.5", {34, 14},
                                          FontRequest{13.0f, FontFamily::proportional()}, Color32::opaque(30, 30, 30),
                                          Color32::opaque(240, 240, 240));
        }
        benchmark::DoNotOptimize(painter.commands().size());
    }
}
BENCHMARK(BM_dimension_graphics_frame)->ArgNames({"dimensions"})->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
