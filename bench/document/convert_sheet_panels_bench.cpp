// The wall search of a conversion: every face of a thin-walled body looks for the wall behind it.
// A shelled comb is the heavy case, its many tooth walls all parallel and facing one another, so
// that every face has dozens of opposed faces behind it.

#include <benchmark/benchmark.h>

#include <cstddef>

#include "sheet_metal/convert_sheet_panels.h"
#include "support/thin_walled.h"

namespace cad {
namespace {

void BM_wall_behind(benchmark::State& state) {
    const auto teeth = static_cast<std::size_t>(state.range(0));
    const test::ThinWalledBody comb = test::shelled_comb(teeth);
    const auto faces = static_cast<std::uint32_t>(comb.topology.faces.size());
    if (faces == 0) {
        state.SkipWithError("the comb could not be built");
        return;
    }
    std::size_t walls = 0;
    for (auto _ : state) {
        PanelFaceCache cache(comb.topology);
        walls = 0;
        for (std::uint32_t f = 0; f < faces; ++f) walls += wall_behind(cache, f).has_value() ? 1 : 0;
        benchmark::DoNotOptimize(walls);
    }
    state.counters["faces"] = faces;
    state.counters["walls"] = static_cast<double>(walls);
}
// 37 teeth: 371 faces.
BENCHMARK(BM_wall_behind)->ArgName("teeth")->Arg(37)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cad
