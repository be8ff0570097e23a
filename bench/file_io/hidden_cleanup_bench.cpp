// Hidden-line clean-up of a busy composed sheet: 50,000 visible segments (5,000 outlines of ten
// segments each) and 20,000 hidden lines, of which a third lie on visible lines, a third repeat
// or shorten other hidden lines, and a third stand alone. Measures the two coverage steps run
// one after the other, as the composer does, on a fresh copy of the sheet.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "drawing/hidden_cleanup.h"

namespace {

using namespace cad;
using drawing_entity::Line;
using drawing_entity::Polyline;

DrawingSheet busy_sheet() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> where(0, 400);
    std::uniform_real_distribution<double> step(1, 5);
    std::vector<DrawingEntity> visible;
    std::vector<Line> visible_segments;
    for (int i = 0; i < 5000; ++i) {
        Polyline outline;
        Point2 p{where(rng), 0.75 * where(rng)};
        outline.points.push_back(p);
        for (int k = 0; k < 10; ++k) {
            const Point2 q = k % 2 == 0 ? Point2{p.x + step(rng), p.y} : Point2{p.x, p.y + step(rng)};
            visible_segments.push_back({p, q});
            outline.points.push_back(q);
            p = q;
        }
        visible.emplace_back(std::move(outline));
    }
    std::vector<DrawingEntity> hidden;
    std::vector<Line> lone;
    for (int i = 0; i < 20000; ++i) {
        const Line& v = visible_segments[rng() % visible_segments.size()];
        switch (i % 3) {
            case 0: hidden.emplace_back(Line{{v.start.x, v.start.y + 0.0005}, {v.end.x, v.end.y + 0.0005}}); break;
            case 1:
                if (!lone.empty()) {
                    const Line& h = lone[rng() % lone.size()];
                    hidden.emplace_back(Line{h.start, {(h.start.x + h.end.x) / 2, (h.start.y + h.end.y) / 2}});
                    break;
                }
                [[fallthrough]];
            default: {
                const Point2 a{where(rng), 0.75 * where(rng)};
                lone.push_back({a, {a.x + step(rng), a.y + step(rng)}});
                hidden.emplace_back(lone.back());
            }
        }
    }
    return DrawingSheet{{Layer{"VISIBLE", std::move(visible)}, Layer{"HIDDEN", std::move(hidden)}}};
}

void BM_HiddenCleanup(benchmark::State& state) {
    const DrawingSheet sheet = busy_sheet();
    std::size_t left = 0;
    for (auto _ : state) {
        DrawingSheet copy = sheet;
        drop_hidden_under_visible(copy);
        drop_covered_hidden_lines(copy);
        left = copy.layers[1].entities.size();
        benchmark::DoNotOptimize(copy);
    }
    state.counters["hidden_left"] = static_cast<double>(left);
}
BENCHMARK(BM_HiddenCleanup)->Unit(benchmark::kMillisecond);

}  // namespace
