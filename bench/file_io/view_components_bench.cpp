// Tagging the edges of a large assembly view with their components (every edge's midpoint
// against every component's outline), and the automatic balloons of such a view.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <vector>

#include "drawing/view_components.h"

namespace {

using namespace cad;

// `components` parts on a grid of 60 mm cells, each outline `per_component` short polylines
// round its cell's rim and across it; the view's edges are those polylines again.
struct Assembly {
    std::vector<ComponentOutline> outlines;
    std::vector<ViewEdge> edges;
};

Assembly assembly(int components, int per_component) {
    Assembly a;
    const int columns = static_cast<int>(std::ceil(std::sqrt(components)));
    for (int c = 0; c < components; ++c) {
        UuidBytes bytes{};
        bytes[0] = static_cast<std::uint8_t>(c);
        bytes[1] = static_cast<std::uint8_t>(c >> 8);
        ComponentOutline outline{ComponentId(bytes), {}};
        const double x0 = 60.0 * (c % columns), y0 = 60.0 * (c / columns);
        for (int k = 0; k < per_component; ++k) {
            const double t = 6.283185307179586 * k / per_component;
            const double r = 20 + 8 * std::sin(5 * t);
            std::vector<Point2> polyline;
            for (int j = 0; j < 6; ++j) {
                const double u = t + 0.002 * j;
                polyline.push_back({x0 + 30 + r * std::cos(u), y0 + 30 + r * std::sin(u)});
            }
            a.edges.push_back(ViewEdge{polyline, k % 3 != 0, std::nullopt, std::nullopt});
            outline.polylines.push_back(std::move(polyline));
        }
        a.outlines.push_back(std::move(outline));
    }
    return a;
}

void BM_assign_view_edge_components(benchmark::State& state) {
    Assembly a = assembly(static_cast<int>(state.range(0)), 250);
    for (auto _ : state) {
        assign_view_edge_components(a.edges, a.outlines, 0.05);
        benchmark::DoNotOptimize(a.edges.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.edges.size()));
}
BENCHMARK(BM_assign_view_edge_components)->ArgName("components")->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_auto_balloon_layout(benchmark::State& state) {
    Assembly a = assembly(static_cast<int>(state.range(0)), 250);
    assign_view_edge_components(a.edges, a.outlines, 0.05);
    DrawingView view{.id = 1, .name = "Assembly", .scale = 1};
    view.edges = a.edges;
    std::map<ComponentId, std::uint64_t> items;
    for (std::size_t k = 0; k < a.outlines.size(); ++k) items.emplace(a.outlines[k].component, k + 1);
    for (auto _ : state) {
        auto placed = auto_balloon_layout(view, items, {}, 1);
        benchmark::DoNotOptimize(placed);
    }
}
BENCHMARK(BM_auto_balloon_layout)->ArgName("components")->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
