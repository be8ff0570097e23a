// Dimensions of a busy page: four views of 1,250 edges each (5,000 in all, a mix of two-point
// outline segments and 36-point circles), with 100 or 1,000 dimensions of every single kind and
// some baseline sets spread over the views. Measures drawing them all into the page's DIMENSIONS
// layer (measurement, clearance search, text lifting and line cutting) and the automatic
// dimensions of the same page.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "drawing/dimension_auto.h"
#include "drawing/dimension_render.h"

namespace {

using namespace cad;
namespace dk = dimension_kind;

// Builds a synthetic page and times two operations on it: rendering a given list of dimensions,
// and finding automatic dimensions beside an existing list. busy_views() lays out the edges and
// many_dimensions() refers to them by view id and edge index alone, so the two must agree on the
// numbering and on which indices are circles. Both are pure arithmetic with no random input, so
// every run measures the same page.
constexpr int kViews = 4;
constexpr int kEdgesPerView = 1250;

std::vector<DrawingView> busy_views() {
    std::vector<DrawingView> views;
    for (int v = 0; v < kViews; ++v) {
        DrawingView view;
        // Ids start at 1, matching the i % kViews + 1 in many_dimensions().
        view.id = static_cast<ViewId>(v + 1);
        view.scale = 0.5;
        // Places the views in a 2 x 2 grid: view index 3 starts at (170, 130).
        const double ox = 20 + 150 * (v % 2), oy = 20 + 110 * (v / 2);
        for (int e = 0; e < kEdgesPerView; ++e) {
            ViewEdge edge;
            edge.visible = true;
            // Every tenth edge, from index 0, is a circle of radius 3, giving 125 circles and
            // 1,125 segments per view. many_dimensions() relies on this rule. The 36 points stop
            // at 350 degrees; the first is not repeated.
            if (e % 10 == 0) {
                const double cx = ox + (e % 97), cy = oy + (e % 83);
                for (int i = 0; i < 36; ++i) {
                    const double a = 2 * std::numbers::pi * i / 36;
                    edge.points.push_back({cx + 3 * std::cos(a), cy + 3 * std::sin(a)});
                }
            } else {
                // The factors 7 and 13 scatter the starting points over the view instead of lining
                // them up. Edge 1 starts at (ox + 7, oy + 13) and ends 6 further right and 1
                // higher in y.
                const double x = ox + (e * 7 % 100), y = oy + (e * 13 % 90);
                edge.points = {{x, y}, {x + 5 + e % 11, y + (e % 3)}};
            }
            view.edges.push_back(std::move(edge));
        }
        views.push_back(std::move(view));
    }
    return views;
}

std::vector<Dimension> many_dimensions(int count) {
    std::vector<Dimension> dims;
    for (int i = 0; i < count; ++i) {
        const ViewId view = static_cast<ViewId>(i % kViews + 1);
        const std::uint64_t e = static_cast<std::uint64_t>(i * 7 % kEdgesPerView);
        const std::uint64_t line = e % 10 == 0 ? e + 1 : e;
        const std::uint64_t circle = e / 10 * 10;
        Dimension d;
        // Even i gives a negative offset and odd i a positive one, with sizes from 5 to 17.
        d.offset = (i % 2 ? 1 : -1) * (5 + i % 13);
        switch (i % 8) {
            case 0: d.kind = dk::Linear{{view, line, 0}, {view, line, 1}}; break;
            case 1: d.kind = dk::Horizontal{{view, line, 0}, {view, (line + 2) % kEdgesPerView | 1, 1}}; break;
            case 2: d.kind = dk::Vertical{{view, line, 0}, {view, (line + 4) % kEdgesPerView | 1, 1}}; break;
            case 3: d.kind = dk::Diameter{{view, circle, 0}}; break;
            case 4: d.kind = dk::Radial{{view, circle, 0}}; break;
            case 5: d.kind = dk::Overall{view, StandardViewOrientation::Front, OverallAxis::Width}; break;
            case 6:
                d.kind = dk::Baseline{{view, line, 0},
                                      {{view, line, 1}, {view, (line + 2) % kEdgesPerView | 1, 1}},
                                      BaselineAxis::Horizontal,
                                      7};
                break;
            default: d.kind = dk::Overall{view, StandardViewOrientation::Front, OverallAxis::Height}; break;
        }
        dims.push_back(std::move(d));
    }
    return dims;
}

void BM_render_page_dimensions(benchmark::State& state) {
    const auto views = busy_views();
    const auto dims = many_dimensions(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A fresh sheet per pass keeps the drawn dimensions from accumulating.
        DrawingSheet sheet;
        auto values = render_page_dimensions(sheet, views, dims, 1);
        if (!values) state.SkipWithError(values.error().c_str());
        benchmark::DoNotOptimize(sheet);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_render_page_dimensions)
    ->Name("BM_render_page_dimensions/edges:5000")
    ->ArgName("dimensions")
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

void BM_auto_dimensions(benchmark::State& state) {
    const auto views = busy_views();
    // The added dimensions are never merged into this list, so each pass faces the same starting
    // state; argument 0 makes it empty.
    const auto existing = many_dimensions(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto added = auto_dimension_views(views, existing, 1);
        if (!added) state.SkipWithError(added.error().c_str());
        benchmark::DoNotOptimize(added);
    }
}
BENCHMARK(BM_auto_dimensions)
    ->Name("BM_auto_dimensions/edges:5000")
    ->ArgName("existing")
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
