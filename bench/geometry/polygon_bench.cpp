// The union of many small rings, as a flat pattern with hundreds of cut-outs and tabs or a
// drawing fill of many islands asks of the polygon adapter: 64-point circles on a grid, every
// other one in the second operand so that neighbours overlap and the result is one region with
// holes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/polygon.h"

namespace cad {
namespace {

PolygonRing circle_ring(Vec2 c, double r) {
    PolygonRing ring;
    ring.reserve(64);
    for (int i = 0; i < 64; ++i) {
        const double t = 2 * std::numbers::pi * i / 64;
        ring.push_back({c[0] + r * std::cos(t), c[1] + r * std::sin(t)});
    }
    return ring;
}

void BM_polygon_union(benchmark::State& state) {
    const int rings = static_cast<int>(state.range(0));
    const int per_row = static_cast<int>(std::ceil(std::sqrt(rings)));
    PolygonSet even, odd;
    for (int i = 0; i < rings; ++i) {
        const int row = i / per_row, col = i % per_row;
        // Spacing 10 mm, radius 6 mm: a ring overlaps its four grid neighbours, which sit in the
        // other operand (a checkerboard), so neither operand overlaps itself.
        PolygonSet& target = (row + col) % 2 == 0 ? even : odd;
        target.push_back(polygon_from_ring(circle_ring({10.0 * col, 10.0 * row}, 6.0)));
    }
    for (auto _ : state) {
        auto region = polygon_union(even, odd);
        if (!region) {
            state.SkipWithError("the union failed");
            return;
        }
        benchmark::DoNotOptimize(region);
    }
    state.SetItemsProcessed(state.iterations() * rings);
}
BENCHMARK(BM_polygon_union)->ArgName("rings")->Arg(1000)->Unit(benchmark::kMillisecond);

// The filled display of such a region: every polygon of the union triangulated with its holes.
void BM_polygon_triangulate(benchmark::State& state) {
    const int rings = static_cast<int>(state.range(0));
    const int per_row = static_cast<int>(std::ceil(std::sqrt(rings)));
    PolygonSet even, odd;
    for (int i = 0; i < rings; ++i) {
        const int row = i / per_row, col = i % per_row;
        ((row + col) % 2 == 0 ? even : odd).push_back(polygon_from_ring(circle_ring({10.0 * col, 10.0 * row}, 6.0)));
    }
    auto region = polygon_union(even, odd);
    if (!region) {
        state.SkipWithError("the union failed");
        return;
    }
    std::size_t holes = 0;
    for (const Polygon& polygon : *region) holes += polygon.holes.size();
    for (auto _ : state) {
        std::size_t triangles = 0;
        for (const Polygon& polygon : *region) {
            auto t = triangulate_polygon(polygon);
            if (!t) {
                state.SkipWithError("a polygon did not triangulate");
                return;
            }
            triangles += t->size();
        }
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["holes"] = static_cast<double>(holes);
}
BENCHMARK(BM_polygon_triangulate)->ArgName("rings")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The validity test of one large polygon: a many-sided disc with a ring of round holes, as a
// thickened profile or a plate with its cut-outs presents it.
void BM_polygon_validity(benchmark::State& state) {
    const int holes = static_cast<int>(state.range(0));
    Polygon plate;
    for (int i = 0; i < 4096; ++i) {
        const double t = 2 * std::numbers::pi * i / 4096;
        plate.exterior.push_back({1000 * std::cos(t), 1000 * std::sin(t)});
    }
    for (int h = 0; h < holes; ++h) {
        const double t = 2 * std::numbers::pi * h / holes;
        PolygonRing hole = circle_ring({700 * std::cos(t), 700 * std::sin(t)}, 5);
        std::reverse(hole.begin(), hole.end());
        plate.holes.push_back(std::move(hole));
    }
    for (auto _ : state) {
        auto reason = polygon_invalid_reason(plate);
        if (reason) {
            state.SkipWithError(reason->c_str());
            return;
        }
        benchmark::DoNotOptimize(reason);
    }
}
BENCHMARK(BM_polygon_validity)->ArgName("holes")->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
