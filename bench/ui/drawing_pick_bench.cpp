// The edge picks of drawing mode, which run on every click and on every pointer move of the
// Dimension tool: one pick_edge and one pick_straight_edge against a sheet of 10,000 visible
// edges in ten views (per view 100 tessellated holes of 64 points, 700 straight edges and 200
// bent polylines of 8 points), and the Dimension tool's snap, which runs both. The pointer steps
// across the sheet so that some picks find an end, an edge or a circle and some nothing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "drawing/drawing_dimension_picks.h"
#include "drawing/drawing_edge_picks.h"

namespace cad::ui {
namespace {

ViewEdge visible(std::vector<Point2> points) { return ViewEdge{std::move(points), true, std::nullopt, std::nullopt}; }

// Ten views side by side, each 100 mm wide, with 1,000 edges each.
std::vector<DrawingView> sheet_of_edges() {
    std::vector<DrawingView> views;
    for (int v = 0; v < 10; ++v) {
        DrawingView view;
        view.id = static_cast<ViewId>(v + 1);
        const double x0 = 110.0 * v;
        for (int h = 0; h < 100; ++h) {
            const Point2 c{x0 + 5 + 10.0 * (h % 10), 5 + 10.0 * (h / 10)};
            std::vector<Point2> points;
            for (int k = 0; k <= 64; ++k) {
                const double a = 2 * std::numbers::pi * k / 64;
                points.push_back({c.x + 2 * std::cos(a), c.y + 2 * std::sin(a)});
            }
            view.edges.push_back(visible(std::move(points)));
        }
        for (int l = 0; l < 700; ++l) {
            const double y = 0.15 * l;
            view.edges.push_back(visible({{x0 + (l % 7) * 14.0, y}, {x0 + (l % 7) * 14.0 + 12, y + 0.4}}));
        }
        for (int b = 0; b < 200; ++b) {
            const Point2 o{x0 + (b % 20) * 5.0, (b / 20) * 10.0 + 2};
            std::vector<Point2> points;
            for (int k = 0; k < 8; ++k) points.push_back({o.x + k * 0.6, o.y + (k % 2) * 0.8});
            view.edges.push_back(visible(std::move(points)));
        }
        views.push_back(std::move(view));
    }
    return views;
}

// The pointer's walk over the sheet, a diagonal sweep of 1,100 by 100 mm.
Point2 pointer_at(double& t) {
    t = t > 1100 ? 0 : t + 0.83;
    return {t, std::fmod(t * 0.37, 100.0)};
}

void BM_pick_edge(benchmark::State& st) {
    const auto views = sheet_of_edges();
    std::size_t found = 0;
    double t = 0;
    for (auto _ : st) {
        const Point2 p = pointer_at(t);
        const auto pick = pick_edge(views, p.x, p.y, 4);
        found += pick.has_value();
        benchmark::DoNotOptimize(pick);
    }
    st.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_pick_edge)->Name("BM_pick_edge/edges:10000")->Unit(benchmark::kMicrosecond);

void BM_pick_straight_edge(benchmark::State& st) {
    const auto views = sheet_of_edges();
    std::size_t found = 0;
    double t = 0;
    for (auto _ : st) {
        const Point2 p = pointer_at(t);
        const auto pick = pick_straight_edge(views, p.x, p.y, 4);
        found += pick.has_value();
        benchmark::DoNotOptimize(pick);
    }
    st.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_pick_straight_edge)->Name("BM_pick_straight_edge/edges:10000")->Unit(benchmark::kMicrosecond);

void BM_snap_dimension_target(benchmark::State& st) {
    const auto views = sheet_of_edges();
    std::size_t found = 0;
    double t = 0;
    for (auto _ : st) {
        const Point2 p = pointer_at(t);
        const auto pick = snap_dimension_target(views, p, 4);
        found += pick.has_value();
        benchmark::DoNotOptimize(pick);
    }
    st.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_snap_dimension_target)->Name("BM_snap_dimension_target/edges:10000")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cad::ui
