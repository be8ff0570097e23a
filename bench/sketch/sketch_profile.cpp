// Profile extraction against the number of pieces: a row of separate squares (every loop found
// at depth 4) and one long polygon (one loop at the deepest depth limit).
//
//   build/bench/bench_sketch --benchmark_filter='BM_Profile.*/pieces:(40|400)$'

#include <benchmark/benchmark.h>

#include <cmath>

#include "sketch/edit.h"
#include "sketch/profile_extract.h"
#include "support/seeded_ids.h"

namespace {

using namespace cad;
using namespace cad::sketch;

Sketch squares(int pieces) {
    cad::test::SeededIds ids(11);
    Sketch s;
    // Integer division drops a remainder: 40 pieces give 10 squares, but 42 would too, so sizes
    // should be multiples of 4.
    for (int k = 0; k < pieces / 4; ++k) {
        // A pitch of 3 against a side of 2 leaves a gap of 1, so neighbouring squares share no
        // corner and stay separate loops.
        const double x = 3.0 * k;
        const Vec2 a{x, 0}, b{x + 2, 0}, c{x + 2, 2}, d{x, 2};
        for (auto [p, q] : {std::pair{a, b}, {b, c}, {c, d}, {d, a}}) add_entity(s, Entity{Line{p, q}, false, false});
    }
    return s;
}

Sketch polygon(int pieces) {
    cad::test::SeededIds ids(12);
    Sketch s;
    auto at = [&](int k) {
        const double a = 6.283185307179586 * k / pieces;
        return Vec2{100 * std::cos(a), 100 * std::sin(a)};
    };
    // Neighbouring lines get identical corners from the same call to at(); the last end,
    // at(pieces), meets at(0) only to within rounding, about 1e-14 at radius 100.
    for (int k = 0; k < pieces; ++k) add_entity(s, Entity{Line{at(k), at(k + 1)}, false, false});
    return s;
}

// The caller builds the sketch before the loop starts, so only the extraction is timed.
void run(benchmark::State& state, const Sketch& s) {
    for (auto _ : state) {
        auto p = sketch_profile(s, Plane::xy());
        if (!p) state.SkipWithError(p.error().to_string().c_str());
        benchmark::DoNotOptimize(p);
    }
    state.counters["pieces"] = static_cast<double>(s.entities.size());
}

void BM_ProfileSquares(benchmark::State& state) { run(state, squares(static_cast<int>(state.range(0)))); }
void BM_ProfilePolygon(benchmark::State& state) { run(state, polygon(static_cast<int>(state.range(0)))); }

BENCHMARK(BM_ProfileSquares)->ArgName("pieces")->Arg(8)->Arg(40)->Arg(400);
BENCHMARK(BM_ProfilePolygon)->ArgName("pieces")->Arg(8)->Arg(40)->Arg(400);

}  // namespace
