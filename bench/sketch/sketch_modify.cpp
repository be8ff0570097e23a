// Trim, extend and offset on 2,000-entity sketches, each on a fresh copy of the sketch as sketch
// mode hands it over (the copy is timed with the tool):
//   - a free grid of full-length lines, 1,000 each way: trimming one line cuts it at 1,000 places
//     and ties every new end; a short line that two neighbours cross;
//   - a row of 500 rectangles with their relations, all satisfied: trim a side, extend a stray
//     line into one, offset one closed rectangle (plain and committed with its repair and
//     dimension); every verdict of these tools solves a copy of the whole sketch;
//   - the offset of a closed 2,000-sided polygon, whose self-intersection test is quadratic.
//
//   build/bench/bench_sketch --benchmark_filter='BM_(SolveRectangleChain|Trim|Extend|Offset)'

#include <benchmark/benchmark.h>

#include <cmath>

#include "sketch/builders.h"
#include "sketch/chains.h"
#include "sketch/edit.h"
#include "sketch/extend.h"
#include "sketch/solve_entry.h"
#include "sketch/trim.h"
#include "support/seeded_ids.h"

namespace {

using namespace cad;
using namespace cad::sketch;

Entity line(Vec2 a, Vec2 b) { return Entity{Line{a, b}, false, false}; }

// `per_side` horizontal and as many vertical lines, 1 apart, each running the whole grid.
struct Grid {
    Sketch sketch;
    SketchEntityId middle_row;
};
Grid full_grid(int per_side) {
    cad::test::SeededIds ids(21);
    Grid g;
    const double span = per_side;
    for (int k = 0; k < per_side; ++k) {
        const SketchEntityId row = add_entity(g.sketch, line({-0.5, k + 0.5}, {span, k + 0.5}));
        if (k == per_side / 2) g.middle_row = row;
        add_entity(g.sketch, line({k + 0.25, -0.5}, {k + 0.25, span}));
    }
    return g;
}

// A grid of cells, each with its own short lines: a row piece crosses only its two neighbours.
Grid tiled_grid(int entities) {
    cad::test::SeededIds ids(22);
    Grid g;
    const int cells = entities / 2;
    const int width = static_cast<int>(std::sqrt(cells));
    for (int c = 0; c < cells; ++c) {
        const double x = c % width, y = c / width;
        const SketchEntityId row = add_entity(g.sketch, line({x - 0.2, y}, {x + 1.2, y}));
        if (c == cells / 2) g.middle_row = row;
        add_entity(g.sketch, line({x, y - 0.2}, {x, y + 0.3}));
    }
    return g;
}

void BM_TrimFullGridRow(benchmark::State& state) {
    const Grid g = full_grid(static_cast<int>(state.range(0)) / 2);
    for (auto _ : state) {
        Sketch s = g.sketch;
        auto r = trim_entities(s, g.middle_row, 10.4, 0);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.counters["entities"] = static_cast<double>(g.sketch.entities.size());
}

void BM_TrimTiledGridPiece(benchmark::State& state) {
    const Grid g = tiled_grid(static_cast<int>(state.range(0)));
    const Line& row = std::get<Line>(g.sketch.entities.at(g.middle_row).geo);
    const Vec2 pick = row.start + (row.end - row.start) * 0.05;
    for (auto _ : state) {
        Sketch s = g.sketch;
        auto r = trim_entities(s, g.middle_row, pick[0], pick[1]);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.counters["entities"] = static_cast<double>(g.sketch.entities.size());
}

// A row of rectangles held by their corner, level and upright relations, exactly satisfied, plus a
// stray line pointing at the first rectangle's left side.
struct Chain {
    Sketch sketch;
    std::vector<SketchEntityId> first_rectangle;
    SketchEntityId stray;
};
Chain related_rectangle_row(int entities) {
    Chain c;
    cad::test::SeededIds ids(23);
    for (int r = 0; r < entities / 4; ++r) {
        const std::vector<SketchEntityId> sides = add_corner_rectangle(c.sketch, {12.0 * r, 0}, {12.0 * r + 10, 6});
        if (r == 0) c.first_rectangle = sides;
    }
    c.stray = add_entity(c.sketch, line({-20, 3}, {-5, 3}));
    return c;
}

void BM_TrimRectangleChainSide(benchmark::State& state) {
    const Chain c = related_rectangle_row(static_cast<int>(state.range(0)));
    // The stray line, extended, would cross the bottom; trim the left side against a crossing one.
    Sketch base = c.sketch;
    cad::test::SeededIds ids(24);
    add_entity(base, line({-1, 3}, {1, 3}));
    for (auto _ : state) {
        Sketch s = base;
        auto r = trim_entities(s, c.first_rectangle[3], 0, 1);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.counters["entities"] = static_cast<double>(base.entities.size());
}

void BM_ExtendIntoRectangleChain(benchmark::State& state) {
    const Chain c = related_rectangle_row(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Sketch s = c.sketch;
        auto r = extend_entity_to(s, c.stray, -6, 3);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.counters["entities"] = static_cast<double>(c.sketch.entities.size());
}

void BM_OffsetRectangleInChain(benchmark::State& state) {
    const Chain c = related_rectangle_row(static_cast<int>(state.range(0)));
    const bool committed = state.range(1) != 0;
    for (auto _ : state) {
        Sketch s = c.sketch;
        if (committed) {
            auto r = add_chain_entities(s, c.first_rectangle, -1, true);
            if (!r) state.SkipWithError(r.error().to_string().c_str());
            benchmark::DoNotOptimize(r);
        } else {
            auto r = offset_chain(s, c.first_rectangle, -1);
            if (!r) state.SkipWithError(r.error().to_string().c_str());
            benchmark::DoNotOptimize(r);
        }
    }
    state.counters["entities"] = static_cast<double>(c.sketch.entities.size());
}

void BM_OffsetPolygon(benchmark::State& state) {
    cad::test::SeededIds ids(25);
    const int sides = static_cast<int>(state.range(0));
    std::vector<Vec2> points;
    for (int k = 0; k <= sides; ++k) {
        const double a = 6.283185307179586 * (k % sides) / sides;
        points.push_back({100 * std::cos(a), 100 * std::sin(a)});
    }
    Sketch base;
    const std::vector<SketchEntityId> lines = entities_from_segments(base, points);
    for (auto _ : state) {
        Sketch s = base;
        auto r = offset_chain(s, lines, 1);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.counters["entities"] = static_cast<double>(base.entities.size());
}

void BM_SolveRectangleChain(benchmark::State& state) {
    const Chain c = related_rectangle_row(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Sketch s = c.sketch;
        benchmark::DoNotOptimize(solve_sketch_after_edit(s));
    }
}

BENCHMARK(BM_SolveRectangleChain)->ArgName("entities")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimFullGridRow)->ArgName("entities")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimTiledGridPiece)->ArgName("entities")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimRectangleChainSide)->ArgName("entities")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtendIntoRectangleChain)->ArgName("entities")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetRectangleInChain)
    ->ArgNames({"entities", "committed"})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetPolygon)->ArgName("sides")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
