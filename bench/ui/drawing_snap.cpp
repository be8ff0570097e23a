// The snap of the section cutting line, which runs on every pointer move over a view: one
// pointer position snapped against a view of a plate with holes, 200 tessellated circles of 64
// points and 1,800 straight edges, the pointer stepping across the view so that some moves find
// a centre, some an end or a midpoint and some nothing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "drawing/drawing_edge_geometry.h"

namespace cad::ui {
namespace {

DrawingView plate_view(int holes, int lines) {
    DrawingView view;
    view.id = 1;
    const int per_row = static_cast<int>(std::ceil(std::sqrt(holes)));
    for (int h = 0; h < holes; ++h) {
        const Point2 c{10.0 + 12.0 * (h % per_row), 10.0 + 12.0 * (h / per_row)};
        ViewEdge e;
        e.visible = true;
        for (int k = 0; k <= 64; ++k) {
            const double a = 2 * std::numbers::pi * k / 64;
            e.points.push_back({c.x + 3 * std::cos(a), c.y + 3 * std::sin(a)});
        }
        view.edges.push_back(std::move(e));
    }
    for (int l = 0; l < lines; ++l) {
        const double y = 0.1 * l;
        view.edges.push_back(ViewEdge{{{0, y}, {5, y + 0.5}}, true, std::nullopt, std::nullopt});
    }
    return view;
}

void BM_snap_to_view_feature(benchmark::State& st) {
    const std::vector<DrawingView> views{plate_view(200, 1800)};
    std::size_t snapped = 0;
    double x = 0;
    for (auto _ : st) {
        x = x > 180 ? 0 : x + 0.7;
        const ViewSnap snap = snap_to_view_feature(views, 1, {x, 0.37 * x}, 4);
        snapped += snap.kind != ViewSnapKind::None;
        benchmark::DoNotOptimize(snap);
    }
    st.counters["snapped"] = benchmark::Counter(static_cast<double>(snapped), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_snap_to_view_feature)
    ->Name("BM_snap_to_view_feature/circles:200/lines:1800")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
