// What the sketch measures cost over a large sketch: the size and the outline points of every
// entity of a 2,000-entity sketch (lines, circles, arcs, ellipses and splines in turn), and the
// fit points of a long polyline in progress; and a frame's worth of screen directions, one per
// entity, as marks laid out along entities ask for them.

#include <benchmark/benchmark.h>

#include "bench_app_state.h"
#include "ui/sketch/sketch_measures.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/view3d/reference_planes.h"

namespace cad::ui {
namespace {

sketch::EntityGeo entity(int i) {
    const double x = i;
    switch (i % 5) {
        case 0: return sketch::Line{{x, 0}, {x + 3, 4}};
        case 1: return sketch::Circle{{x, 0}, 2};
        case 2: return sketch::Arc{{x, 0}, {x + 2, 0}, {x, 2}};
        case 3: return sketch::Ellipse{{x, 0}, {3, 0}, 1};
        default: return sketch::Spline{{{x, 0}, {x + 1, 2}, {x + 2, 0}, {x + 3, 1}}};
    }
}

void BM_sketch_measures(benchmark::State& st) {
    const auto count = static_cast<int>(st.range(0));
    std::vector<sketch::EntityGeo> entities;
    for (int i = 0; i < count; ++i) entities.push_back(entity(i));
    AppState state = bench_app_state();
    for (int i = 0; i < 500; ++i) sketch_mode(state.active_session()).polyline_points.push_back({1.0 * i, 0.5 * i});
    for (auto _ : st) {
        double total = 0;
        std::size_t points = 0;
        for (const sketch::EntityGeo& geo : entities) {
            total += entity_size(geo).value_or(0.0);
            points += entity_outline_points(geo).size();
        }
        points += sketch_fit_points(ConstSketchContext{state}).size();
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(BM_sketch_measures)->ArgName("entities")->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_screen_directions(benchmark::State& st) {
    const auto count = static_cast<int>(st.range(0));
    AppState state = bench_app_state();
    state.active_session().camera.distance = 600;
    const Rect view{{0, 0}, {1600, 900}};
    const Plane frame = Plane::xy();
    for (auto _ : st) {
        // As the badges are placed: one projector for the frame, each start point projected once.
        const ViewProjector project(state.active_session().camera, view);
        const double step = screen_direction_step(ConstSketchContext{state});
        float total = 0;
        for (int i = 0; i < count; ++i) {
            const Vec2 p{0.1 * i, 0.05 * i};
            const std::optional<Pos2> at = project(frame.to_3d(p));
            if (!at) continue;
            if (auto v = screen_direction_at(project, frame, step, *at, p, {0.6, 0.8})) total += v->x;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_screen_directions)->ArgName("points")->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
