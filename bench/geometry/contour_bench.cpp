// The nesting depths of a perforated plate's profile, as an extrude of a sketch with many holes
// asks them: one square outline around a grid of circles, every depth a containment test of one
// contour's polyline against another's centroid.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "geometry/contour.h"

namespace cad {
namespace {

void BM_contour_nesting_depths(benchmark::State& state) {
    const int holes = static_cast<int>(state.range(0));
    const int per_row = static_cast<int>(std::ceil(std::sqrt(holes)));
    const double side = 10.0 * per_row;
    Profile profile;
    profile.contours.push_back(Contour{{CurveSeg::Line{{0, 0}, {side, 0}}, CurveSeg::Line{{side, 0}, {side, side}},
                                        CurveSeg::Line{{side, side}, {0, side}}, CurveSeg::Line{{0, side}, {0, 0}}}});
    for (int i = 0; i < holes; ++i) {
        const Vec2 centre{10.0 * (i % per_row) + 5, 10.0 * (i / per_row) + 5};
        profile.contours.push_back(Contour{{CurveSeg::Circle{centre, 3}}});
    }
    for (auto _ : state) {
        const std::vector<std::size_t> depths = contour_nesting_depths(profile);
        if (depths.size() != profile.contours.size() || depths.back() != 1) state.SkipWithError("wrong depths");
        benchmark::DoNotOptimize(depths.data());
    }
    state.counters["contours"] = static_cast<double>(profile.contours.size());
}
BENCHMARK(BM_contour_nesting_depths)->ArgName("holes")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
