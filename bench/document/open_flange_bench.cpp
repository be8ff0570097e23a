// The open-profile Base Flange section: the chain found in the sketch and thickened with its
// bends and the self-overlap check of the outline. The user interface runs both every frame a
// Base Flange page is open, and the rebuild runs them for the flange and for its bend records,
// so a long zigzag of many bends must stay well under a frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "document/open_flange.h"
#include "sketch/builders.h"

namespace cad {
namespace {

// A zigzag of `corners` right-angle corners, legs 20 mm long.
std::vector<Vec2> zigzag(std::int64_t corners) {
    std::vector<Vec2> points{{0, 0}};
    for (std::int64_t i = 0; i <= corners; ++i) {
        const Vec2 last = points.back();
        points.push_back(i % 2 == 0 ? Vec2{last[0] + 20, last[1]} : Vec2{last[0], last[1] + (i % 4 == 1 ? 20 : -20)});
    }
    return points;
}

void BM_open_flange_profile(benchmark::State& state) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::entities_from_segments(s, zigzag(state.range(0)));
    for (auto _ : state) {
        auto chain = open_flange_profile(s);
        benchmark::DoNotOptimize(chain);
    }
}
BENCHMARK(BM_open_flange_profile)->ArgName("bends")->Arg(4)->Arg(32);

void BM_build_open_profile_flange(benchmark::State& state) {
    sketch::Sketch s = sketch::new_sketch();
    sketch::entities_from_segments(s, zigzag(state.range(0)));
    const auto chain = open_flange_profile(s);
    if (!chain || !*chain) {
        state.SkipWithError("the zigzag is no open chain");
        return;
    }
    for (auto _ : state) {
        auto section = build_open_profile_flange(**chain, 1, 2, false);
        if (!section) {
            state.SkipWithError(section.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(section);
    }
}
BENCHMARK(BM_build_open_profile_flange)->ArgName("bends")->Arg(4)->Arg(32);

}  // namespace
}  // namespace cad
