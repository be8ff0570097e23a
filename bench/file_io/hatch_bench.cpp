// Section hatching at its limits: a 60 mm wide cut face with a round hole, 50 loop points in all,
// hatched at a spacing that gives exactly the largest number of scan lines (100,000) and so the
// largest amount of work (points x lines = 5,000,000) the hatching accepts.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "drawing/hatching.h"

namespace {

using namespace cad;

constexpr double kHeight = 99.9995;  // with the spacing below: floor(h / s - 0.5) + 1 = 100,000 lines
constexpr double kSpacing = 0.001;

std::vector<std::vector<Point2>> cut_face() {
    std::vector<Point2> outer;
    // The rectangle's sides in 25 points, counter-clockwise.
    for (int i = 0; i < 7; ++i) outer.push_back({60.0 * i / 7, 0});
    for (int i = 0; i < 6; ++i) outer.push_back({60, kHeight * i / 6});
    for (int i = 0; i < 6; ++i) outer.push_back({60 - 60.0 * i / 6, kHeight});
    for (int i = 0; i < 6; ++i) outer.push_back({0, kHeight - kHeight * i / 6});
    std::vector<Point2> hole;
    for (int i = 0; i < 25; ++i) {
        const double a = 2 * std::numbers::pi * i / 25;
        hole.push_back({30 + 12 * std::cos(a), kHeight / 2 + 12 * std::sin(a)});
    }
    return {outer, hole};
}

void BM_section_hatch_at_line_limit(benchmark::State& state) {
    const auto loops = cut_face();
    std::size_t count = 0;
    for (auto _ : state) {
        auto lines = section_hatch_lines(loops, kSpacing, 0);
        if (!lines) return state.SkipWithError(lines.error().c_str());
        count = lines->size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["segments"] = static_cast<double>(count);
}
BENCHMARK(BM_section_hatch_at_line_limit)->Unit(benchmark::kMillisecond);

}  // namespace
