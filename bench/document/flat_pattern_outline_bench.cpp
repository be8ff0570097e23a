// Classifying the contours of a flat pattern for its views: every round hole is tested against
// every circle record and against every other contour, so a plate with many holes is the case to
// watch. Views rebuild this whenever the flat pattern changes.

#include <benchmark/benchmark.h>

#include <vector>

#include "sheet_metal/flat_pattern_outline.h"
#include "sheet_metal/sheet_sampling.h"

namespace cad {
namespace {

void BM_classify_view_contours(benchmark::State& state) {
    const auto holes = static_cast<std::size_t>(state.range(0));
    std::vector<FlatContour> contours{{{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 0, true}};
    std::vector<ReferenceContour> references;
    std::vector<ViewCircleRecord> circles;
    std::vector<std::size_t> matchable;
    for (std::size_t i = 0; i < holes; ++i) {
        const Vec2 centre{20.0 + 30.0 * static_cast<double>(i % 30), 20.0 + 30.0 * static_cast<double>(i / 30)};
        auto points = sheet::circle_points(centre, 5, 0, 64);
        contours.push_back({points, 0, true});
        references.push_back({std::move(points), true});
        circles.push_back({centre, i, 5});
        matchable.push_back(i);
    }
    for (auto _ : state) {
        auto classified = classify_view_contours(contours, references, {}, circles, matchable, {});
        benchmark::DoNotOptimize(classified);
    }
}
BENCHMARK(BM_classify_view_contours)->ArgName("holes")->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_chain_outline_points(benchmark::State& state) {
    // A long serrated outline: 4 * n line segments closing on themselves.
    const auto n = state.range(0);
    std::vector<CurveSeg> outline;
    Vec2 last{0, 0};
    auto add = [&](Vec2 next) {
        outline.push_back(CurveSeg::Line{last, next});
        last = next;
    };
    for (std::int64_t i = 0; i < n; ++i) {
        add({last[0] + 1, 0});
        add({last[0], 1});
        add({last[0] + 1, 1});
        add({last[0], 0});
    }
    add({last[0], -10});
    add({0, -10});
    add({0, 0});
    const std::vector<std::vector<CurveSeg>> outlines{outline};
    const OutlineSegmentSampler sample = [](const CurveSeg& segment) -> std::expected<std::vector<Vec2>, CadError> {
        const auto& line = std::get<CurveSeg::Line>(segment.geo);
        return std::vector<Vec2>{line.start, line.end};
    };
    for (auto _ : state) {
        auto loops = chain_outline_points(outlines, sample);
        benchmark::DoNotOptimize(loops);
    }
}
BENCHMARK(BM_chain_outline_points)->ArgName("teeth")->Arg(500);

}  // namespace
}  // namespace cad
