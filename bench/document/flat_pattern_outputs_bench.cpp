// The material region and its triangles are recomputed whenever the flat-pattern display shows a
// new pattern; a plate full of round holes is the common heavy case.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "sheet_metal/flat_pattern_outputs.h"

namespace cad {
namespace {

// Loop 0 is the plate's outline; each hole then adds one loop, which its hole record and the
// cutout list refer to by index.
FlatPattern plate_with_holes(std::size_t count) {
    const std::size_t columns = 20;
    // Rounds up so that a partly filled last row still fits: 200 holes give 10 rows and a 210 by
    // 110 plate, 201 give 11 rows.
    const std::size_t rows = (count + columns - 1) / columns;
    FlatPattern p;
    const double width = 10.0 * columns + 10;
    const double height = 10.0 * rows + 10;
    p.loops.push_back(FlatLoop{{{0, 0}, {width, 0}, {width, height}, {0, height}}, true});
    p.outline_loop_count = 1;
    for (std::size_t i = 0; i < count; ++i) {
        // A pitch of 10 with radius 3 leaves 4 between neighbouring holes and 7 to the nearest
        // plate edge, so no loops touch.
        const Vec2 c{10.0 + 10.0 * static_cast<double>(i % columns), 10.0 + 10.0 * static_cast<double>(i / columns)};
        FlatLoop loop;
        for (int k = 0; k < 64; ++k) {
            const double a = 2 * std::numbers::pi * k / 64;
            loop.points.push_back({c[0] + 3 * std::cos(a), c[1] + 3 * std::sin(a)});
        }
        // The index is read before the loop is pushed, so it names the slot the loop is about to
        // take: 1 for the first hole.
        p.holes.push_back(FlatHole{c, p.loops.size(), 3});
        p.cutout_loops.push_back(p.loops.size());
        p.loops.push_back(std::move(loop));
    }
    return p;
}

void BM_flat_pattern_outputs(benchmark::State& state) {
    // Built once outside the timed loop, so only the region and its triangles are measured.
    const FlatPattern pattern = plate_with_holes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto region = flat_pattern_material(pattern);
        if (!region) {
            state.SkipWithError(region.error().to_string().c_str());
            return;
        }
        auto triangles = flat_region_triangles(*region);
        if (!triangles) {
            state.SkipWithError(triangles.error().to_string().c_str());
            return;
        }
        benchmark::DoNotOptimize(triangles->data());
    }
}
BENCHMARK(BM_flat_pattern_outputs)->ArgName("holes")->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
