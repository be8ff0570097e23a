// The refresh of a drawing page after its part changed: the 200 x 100 x 10 plate with 20 through
// holes of the geometry benchmarks, every edge rounded r1, in front, top, right and isometric
// views carrying 40 dimensions. One refresh re-projects the four views through the kernel and
// hands them to the view refresh, which regenerates them and re-attaches every dimension. The
// whole refresh must stay within 1.1 times the four kernel projections made directly; the
// second benchmark times those alone, the third the refresh on projections made beforehand. The
// fourth times what a refresh of a standard sheet adds after it: the plate's four projections on
// New Drawing's grid with a bill of materials, the front view grown half as large again into its
// neighbours, and the row and column beside it moved clear.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <vector>

#include "../geometry/holed_plate.h"
#include "drawing/drawing_layout.h"
#include "drawing/grown_views.h"
#include "drawing/standard_views.h"
#include "drawing/view_refresh.h"
#include "geometry/occt/occt_kernel.h"

namespace {

using namespace cad;

struct Workload {
    std::shared_ptr<GeometryKernel> kernel;
    ShapeHandle plate{};
    std::vector<HlrView> views;
    DrawingSheetPage page;
};

std::map<ViewId, RegeneratedView> project(Workload& w) {
    std::map<ViewId, RegeneratedView> out;
    for (std::size_t k = 0; k < w.views.size(); ++k) {
        auto edges = w.kernel->hlr_project_many({w.plate}, w.views[k]);
        if (!edges) return {};
        regenerated_view::Edges e;
        e.polylines.reserve(edges->size());
        for (const HlrPolyline& line : *edges) {
            ProjectedPolyline p{{}, line.hidden};
            p.points.reserve(line.points.size());
            for (const Vec2& v : line.points) p.points.push_back({v[0], v[1]});
            e.polylines.push_back(std::move(p));
        }
        out.emplace(static_cast<ViewId>(k + 1), std::move(e));
    }
    return out;
}

// The page as the first projection placed it, with ten dimensions per view between the ends of
// neighbouring edges.
Workload& workload() {
    static Workload w = [] {
        Workload out;
        out.kernel = new_occt_kernel();
        const ShapeHandle body = bench::holed_plate(*out.kernel);
        const IndexList edges = bench::all_edges(*out.kernel, body);
        const auto plate = out.kernel->fillet(body, edges, std::vector<double>(edges.size(), 1.0));
        if (!plate) return out;
        out.plate = *plate;
        const double s = 1 / std::sqrt(3.0);
        out.views = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                     {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
                     {{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
                     {{0, 0, 0}, {1, -1, 0}, {-s, s, -s}}};
        const Point2 origins[] = {{20, 20}, {20, 160}, {250, 20}, {420, 150}};
        for (std::size_t k = 0; k < out.views.size(); ++k) {
            const auto id = static_cast<ViewId>(k + 1);
            out.page.views.push_back(DrawingView{.id = id, .name = "View " + std::to_string(id)});
            out.page.view_origins[id] = origins[k];
        }
        auto first = refresh_drawing_views(out.page, project(out));
        if (!first) return Workload{};
        out.page = std::move(first->page);
        for (const DrawingView& view : out.page.views)
            for (std::uint64_t d = 0; d < 10 && view.edges.size() > 20; ++d) {
                const std::uint64_t e = d * (view.edges.size() / 11);
                out.page.dimensions.push_back(Dimension{dimension_kind::Linear{{view.id, e, 0}, {view.id, e + 1, 0}}});
            }
        return out;
    }();
    return w;
}

void BM_RefreshStandardViews(benchmark::State& state) {
    Workload& w = workload();
    if (w.page.views.empty()) return state.SkipWithError("the plate did not build");
    std::uint64_t unresolved = 0;
    for (auto _ : state) {
        auto refreshed = refresh_drawing_views(w.page, project(w));
        if (!refreshed) return state.SkipWithError(refreshed.error().to_string().c_str());
        unresolved = refreshed->unresolved;
        benchmark::DoNotOptimize(refreshed);
    }
    state.counters["dimensions"] = static_cast<double>(w.page.dimensions.size());
    state.counters["unresolved"] = static_cast<double>(unresolved);
}

void BM_HlrOfStandardViews(benchmark::State& state) {
    Workload& w = workload();
    if (w.page.views.empty()) return state.SkipWithError("the plate did not build");
    for (auto _ : state) benchmark::DoNotOptimize(project(w));
}

// The refresh's own share: the same projections made once, outside the loop.
void BM_RefreshOfProjectedViews(benchmark::State& state) {
    Workload& w = workload();
    if (w.page.views.empty()) return state.SkipWithError("the plate did not build");
    const std::map<ViewId, RegeneratedView> projected = project(w);
    for (auto _ : state) {
        auto refreshed = refresh_drawing_views(w.page, projected);
        if (!refreshed) return state.SkipWithError(refreshed.error().to_string().c_str());
        benchmark::DoNotOptimize(refreshed);
    }
}

void BM_GrownViewsMovedClear(benchmark::State& state) {
    Workload& w = workload();
    if (w.page.views.empty()) return state.SkipWithError("the plate did not build");
    const StandardViewOrientation cells[] = {StandardViewOrientation::Front, StandardViewOrientation::Top,
                                             StandardViewOrientation::Right, StandardViewOrientation::Isometric};
    std::vector<TypedView> typed;
    for (std::size_t k = 0; k < w.views.size(); ++k) {
        TypedView view{"view " + std::to_string(k), {}, cells[k]};
        for (const ViewEdge& edge : w.page.views[k].edges) view.edges.push_back({edge.points, !edge.visible});
        typed.push_back(std::move(view));
    }
    auto grid = create_standard_views(typed, false, false, std::nullopt, 1);
    if (!grid) return state.SkipWithError(grid.error().to_string().c_str());
    DrawingSheetPage before;
    before.sheet = grid->sheet;
    before.views = grid->views;
    before.standard_views = grid->standard_views;
    BomRow row;
    row.index = 1;
    row.component_name = row.part_file_stem = "plate";
    row.quantity = 1;
    before.bom = DrawingBom{{row}, {}, Point2{600, 400}, BomSource::Assembly};
    DrawingSheetPage grown = before;
    DrawingView& front = grown.views.front();
    const auto box = view_extents(front);
    if (!box) return state.SkipWithError("the front view has no box");
    for (ViewEdge& edge : front.edges)
        for (Point2& p : edge.points)
            p = {box->min.x + 1.5 * (p.x - box->min.x), box->min.y + 1.5 * (p.y - box->min.y)};
    std::size_t moved = 0;
    for (auto _ : state) {
        DrawingSheetPage page = grown;
        moved = move_grown_views_clear(before, page).size();
        benchmark::DoNotOptimize(page);
    }
    state.counters["moved"] = static_cast<double>(moved);
}

BENCHMARK(BM_RefreshStandardViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrownViewsMovedClear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HlrOfStandardViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshOfProjectedViews)->Unit(benchmark::kMillisecond);

}  // namespace
