// Placing a composed drawing on a large (A0) engineering sheet: the common case that the largest
// free rectangle holds it, the worst case that only the raster scan of the drawing's outline
// finds room, and free positions for a box over the whole sheet.

#include <benchmark/benchmark.h>

#include <vector>

#include "drawing/free_area.h"

namespace {

using namespace cad;

// The blocks an engineering format reserves: title, tolerances, approvals, revisions, notes band.
PlacementArea a0_area() {
    return {{{989, 0, 1179, 60}, {889, 0, 989, 40}, {789, 0, 889, 40}, {989, 781, 1179, 831}, {10, 0, 300, 20}},
            {10, 10, 1179, 831}};
}

// Four views of small entity boxes each, as the composer hands them over.
std::vector<SheetRect> view_entities(int per_view) {
    std::vector<SheetRect> items;
    const double origins[4][2] = {{0, 0}, {300, 0}, {0, 250}, {300, 250}};
    for (const auto& o : origins)
        for (int i = 0; i < per_view; ++i) {
            const double x = o[0] + (i * 37 % 200), y = o[1] + (i * 53 % 180);
            items.push_back({x, y, x + 8, y + 3});
        }
    return items;
}

void BM_place_content_free_rectangle(benchmark::State& state) {
    const auto area = a0_area();
    const auto items = view_entities(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto offset = place_content_in_free_area(area, items);
        if (!offset) state.SkipWithError("no placement");
        benchmark::DoNotOptimize(offset);
    }
}
BENCHMARK(BM_place_content_free_rectangle)->ArgName("entities_per_view")->Arg(1000)->Unit(benchmark::kMicrosecond);

// Three tall views 1000 mm across with a full-height block that only fits between the first two
// at an offset no edge candidate gives.
void BM_place_content_raster_scan(benchmark::State& state) {
    PlacementArea area{{{355, -10, 455, 851}}, {0, 0, 1189, 841}};
    const std::vector<SheetRect> items{{0, 0, 200, 500}, {360, 0, 560, 500}, {800, 0, 1000, 500}};
    for (auto _ : state) {
        auto offset = place_content_in_free_area(area, items);
        if (!offset) state.SkipWithError("no placement");
        benchmark::DoNotOptimize(offset);
    }
}
BENCHMARK(BM_place_content_raster_scan)->Unit(benchmark::kMicrosecond);

void BM_free_positions_a0(benchmark::State& state) {
    const auto area = a0_area();
    const std::vector<SheetRect> reserved{{100, 100, 500, 400}, {600, 300, 900, 600}};
    for (auto _ : state) {
        auto positions = free_positions(area, reserved, 120, 80, {594, 420}, 50, 16);
        benchmark::DoNotOptimize(positions);
    }
}
BENCHMARK(BM_free_positions_a0)->Unit(benchmark::kMillisecond);

}  // namespace
