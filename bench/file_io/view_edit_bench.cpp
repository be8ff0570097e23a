// Dragging and deleting views on a busy page: a grid of views, every tenth a projected child of
// the one before, each with polyline edges on "VISIBLE", hatch lines and a label. The drag
// preview asks for the deltas every frame; the drop moves everything the views own; a deletion
// works out the owners of the whole sheet once.

#include <benchmark/benchmark.h>

#include <string>

#include "drawing/view_edit.h"
#include "drawing/view_labels.h"

namespace {

using namespace cad;

DrawingSheetPage busy_page(int views, int edges_per_view) {
    DrawingSheetPage page;
    for (int i = 0; i < views; ++i) {
        const double x = (i % 10) * 120.0, y = (i / 10) * 120.0;
        DrawingView v;
        v.id = static_cast<ViewId>(i);
        v.name = "View " + std::to_string(i);
        if (i % 10 != 0) v.projected = ProjectedViewSpec{static_cast<ViewId>(i - 1), ProjectionSide::Right};
        for (int e = 0; e < edges_per_view; ++e) {
            const double t = e * 100.0 / edges_per_view;
            v.edges.push_back({{{x + t, y}, {x + t, y + 50}, {x + 100 - t, y + 100}}, e % 3 != 0});
        }
        add_edge_polylines(page.sheet, v.edges);
        Layer& hatch = page.sheet.layers.emplace_back(Layer{"SECTION_HATCH", {}});
        for (int h = 0; h < 20; ++h)
            hatch.entities.emplace_back(std::in_place_type<drawing_entity::Line>, Point2{x, y + h * 5},
                                        Point2{x + 100, y + h * 5});
        page.sheet.layers.push_back(Layer{"NOTES", {label_text({x, y - 10}, v.name)}});
        page.view_origins[v.id] = {x, y};
        page.views.push_back(std::move(v));
    }
    return page;
}

void BM_view_move_deltas(benchmark::State& state) {
    const DrawingSheetPage page = busy_page(static_cast<int>(state.range(0)), 50);
    for (auto _ : state) benchmark::DoNotOptimize(view_move_deltas(page, 0, 3, 4));
}
BENCHMARK(BM_view_move_deltas)->ArgName("views")->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_move_view(benchmark::State& state) {
    DrawingSheetPage page = busy_page(static_cast<int>(state.range(0)), 50);
    double sign = 1;
    for (auto _ : state) {
        auto moved = move_view(page, 0, 0, sign * 4);
        if (!moved || moved->size() != 10) state.SkipWithError("the row did not move");
        sign = -sign;
    }
}
BENCHMARK(BM_move_view)->ArgName("views")->Arg(100)->Unit(benchmark::kMillisecond);

void BM_delete_drawing_view(benchmark::State& state) {
    const DrawingSheetPage page = busy_page(static_cast<int>(state.range(0)), 50);
    for (auto _ : state) {
        state.PauseTiming();
        DrawingSheetPage copy = page;
        state.ResumeTiming();
        if (!delete_drawing_view(copy, 55)) state.SkipWithError("not deleted");
    }
}
BENCHMARK(BM_delete_drawing_view)->ArgName("views")->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
