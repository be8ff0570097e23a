// Plain sketch solves against sketch size: the solve after an edit, and one preview solve of a
// drag, over chains of dimensioned rectangles (counted in rectangles), over polylines held by
// Equal and Parallel and over a rounded polygon of lines and fillet arcs (counted in entities). Each workload is built
// several times over, each time with fresh identifiers as the program draws them, and the iterations take the copies in
// turn: the solver walks its maps in identifier order, and one draw alone can be a lucky or an
// unlucky one.
// BM_drag_step is one frame of a live point drag as the Select tool runs it: the coupled
// entities only, from where the last frame left them, without the freedom analysis; the pointer
// sways along the free width so that every frame has somewhere to go, for a second's worth of
// frames on one draw before the next draw's sketch is dragged.
// Counters: entities, passes of the last solve, whether it solved.
//
//   build/bench/bench_sketch --benchmark_filter='BM_(after_edit|preview_drag|drag_step)/.*rectangles:(10|50|100)$'

#include <benchmark/benchmark.h>

#include <cmath>

#include "sketch/drag_solve.h"
#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "sketch_families.h"

namespace {

using namespace cad;
using namespace cad::sketch;

using namespace cad::sketch::bench;

// How many draws of identifiers each workload is built with.
constexpr int kDraws = 6;
// The frames of one drag, at 60 frames a second.
constexpr std::size_t kFramesPerDrag = 60;

template <Workload (*Make)(int)>
std::vector<Workload> draws(int size) {
    std::vector<Workload> out;
    for (int d = 0; d < kDraws; ++d) out.push_back(Make(size));
    return out;
}

template <Workload (*Make)(int)>
void BM_after_edit(benchmark::State& state) {
    const std::vector<Workload> ws = draws<Make>(static_cast<int>(state.range(0)));
    SolveReport last;
    std::size_t turn = 0;
    for (auto _ : state) {
        Sketch copy = ws[turn++ % ws.size()].sketch;
        last = solve_sketch_after_edit(copy);
        benchmark::DoNotOptimize(copy.entities);
    }
    state.counters["entities"] = static_cast<double>(ws.front().sketch.entities.size());
    state.counters["passes"] = static_cast<double>(last.iterations);
    state.counters["solved"] = std::holds_alternative<Inconsistent>(last.state) ? 0 : 1;
}

template <Workload (*Make)(int)>
void BM_preview_drag(benchmark::State& state) {
    std::vector<Workload> ws = draws<Make>(static_cast<int>(state.range(0)));
    for (Workload& w : ws) solve_sketch_after_edit(w.sketch);
    SolveReport last;
    std::size_t turn = 0;
    for (auto _ : state) {
        const Workload& w = ws[turn++ % ws.size()];
        Sketch copy = w.sketch;
        last = solve_sketch_preview(copy, DragTarget{w.dragged, w.drag_to});
        benchmark::DoNotOptimize(copy.entities);
    }
    state.counters["entities"] = static_cast<double>(ws.front().sketch.entities.size());
    state.counters["passes"] = static_cast<double>(last.iterations);
    state.counters["solved"] = std::holds_alternative<Inconsistent>(last.state) ? 0 : 1;
}

template <Workload (*Make)(int)>
void BM_drag_step(benchmark::State& state) {
    std::vector<Workload> ws = draws<Make>(static_cast<int>(state.range(0)));
    std::vector<Vec2> from;
    for (Workload& w : ws) {
        solve_sketch_after_edit(w.sketch);
        from.push_back(*entity_point_by_role(w.sketch.entities.at(w.dragged.entity).geo, w.dragged.role));
    }
    DragSolveOutcome last;
    std::size_t turn = 0;
    for (auto _ : state) {
        // A drag is a second of frames on one sketch; then the next draw's sketch is dragged.
        const std::size_t i = (turn / kFramesPerDrag) % ws.size();
        const Vec2 to = from[i] + Vec2{0.25 * static_cast<double>(turn % 8), 0.0};
        ++turn;
        last = solve_sketch_drag(ws[i].sketch, DragTarget{ws[i].dragged, to}, {});
        benchmark::DoNotOptimize(ws[i].sketch.entities);
    }
    state.counters["entities"] = static_cast<double>(ws.front().sketch.entities.size());
    state.counters["passes"] = static_cast<double>(last.passes);
    state.counters["solved"] = last.solved ? 1 : 0;
}

void solve_sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("entities");
    for (int n : {10, 50, 100, 200, 500}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

void rectangles(benchmark::internal::Benchmark* b) {
    b->ArgName("rectangles");
    for (int n : {10, 50, 100, 200}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

// Every point of a sketch moved up to 0.5 off where it was, as after an edit that the whole
// cluster follows: the solve takes several passes before the analysis.
void move_off_solution(Sketch& sketch) {
    double k = 0.0;
    auto nudge = [&](Vec2& p) {
        k += 1.0;
        p = p + Vec2{0.5 * std::sin(k), 0.5 * std::cos(1.7 * k)};
    };
    for (auto& [id, entity] : sketch.entities) {
        if (auto* line = std::get_if<Line>(&entity.geo)) {
            nudge(line->start);
            nudge(line->end);
        } else if (auto* arc = std::get_if<Arc>(&entity.geo)) {
            nudge(arc->center);
            nudge(arc->start);
            nudge(arc->end);
        }
    }
}

Workload moved_rounded_polygon(int entities) {
    Workload w = rounded_polygon(entities);
    move_off_solution(w.sketch);
    return w;
}

// Each line's length held by a Distance between its ends, at the length it has; then every point
// moved off the solution.
Workload with_line_lengths_moved(Workload w) {
    std::vector<std::pair<SketchEntityId, double>> lengths;
    for (const auto& [id, entity] : w.sketch.entities) {
        if (const auto* line = std::get_if<Line>(&entity.geo))
            lengths.emplace_back(id, std::hypot(line->end[0] - line->start[0], line->end[1] - line->start[1]));
    }
    for (const auto& [line, length] : lengths) add_constraint(w.sketch, Distance{S(line), E(line), length});
    move_off_solution(w.sketch);
    return w;
}

// The rounded polygon with its dimensions as a user gives them, each arc's Radius and each line's
// length, moved off its solution in the same way.
Workload moved_dimensioned_rounded_polygon(int entities) { return with_line_lengths_moved(rounded_polygon(entities)); }

// The rounded polygon a user draws and then constrains: radius 2, every arc Equal to the first
// and the first's Radius given, each line's length fixed, every point moved off its solution.
Workload moved_equal_radius_polygon(int entities) {
    return with_line_lengths_moved(rounded_polygon_of(entities, 2.0, true));
}

// The chain counted in rectangles (four lines each) rather than entities.
Workload chain_of_rectangles(int rectangles) { return rectangle_chain(4 * rectangles); }

BENCHMARK(BM_after_edit<chain_of_rectangles>)->Name("BM_after_edit/rectangle_chain")->Apply(rectangles);
BENCHMARK(BM_after_edit<equal_parallel_polyline>)->Name("BM_after_edit/equal_parallel_polyline")->Apply(solve_sizes);
// Counted in entities, lines and fillet arcs; compare 200 with 400 in one run to read how the
// whole solve grows.
BENCHMARK(BM_after_edit<moved_rounded_polygon>)->Name("BM_after_edit/rounded_polygon")->Apply([](auto* b) {
    b->ArgName("entities")->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);
});
BENCHMARK(BM_after_edit<moved_dimensioned_rounded_polygon>)
    ->Name("BM_after_edit/dimensioned_rounded_polygon")
    ->Apply([](auto* b) { b->ArgName("entities")->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond); });
BENCHMARK(BM_after_edit<moved_equal_radius_polygon>)
    ->Name("BM_after_edit/equal_radius_rounded_polygon")
    ->Apply([](auto* b) { b->ArgName("entities")->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond); });
BENCHMARK(BM_preview_drag<chain_of_rectangles>)->Name("BM_preview_drag/rectangle_chain")->Apply(rectangles);
BENCHMARK(BM_drag_step<chain_of_rectangles>)->Name("BM_drag_step/rectangle_chain")->Apply(rectangles);
BENCHMARK(BM_preview_drag<equal_parallel_polyline>)
    ->Name("BM_preview_drag/equal_parallel_polyline")
    ->Apply(solve_sizes);

}  // namespace
