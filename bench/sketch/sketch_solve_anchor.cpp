// The anchor of the solver benchmarks: the chains of dimensioned rectangles of sketch_solve.cpp
// solved by the solver library libslvs (Debian's libslvs1-dev), built as the same problem: every
// line with two points of its own in one workplane, corners tied by coincidences, the same
// horizontal, vertical and length relations, the origin held. The library reports the degrees of
// freedom as the program's solve does, so both do the solve and the freedom count. Compiled only
// where the library is installed (the build defines CAD_HAVE_SLVS); elsewhere nothing registers.
// Run it with the program's own solve, interleaved so that both see the same machine load:
// Counters: entities, degrees of freedom, whether it solved.
//
//   build/bench/bench_sketch --benchmark_filter='BM_after_edit(_libslvs)?/rectangle_chain/' \
//       --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#ifdef CAD_HAVE_SLVS

#include <benchmark/benchmark.h>

#include <slvs.h>

#include <map>
#include <vector>

#include "sketch_families.h"

namespace {

using namespace cad;
using namespace cad::sketch;
using namespace cad::sketch::bench;

constexpr Slvs_hGroup kFixedGroup = 1, kSolvedGroup = 2;

// A sketch of lines, points and the relations of the rectangle chains, as the library's system.
struct AnchorSystem {
    std::vector<Slvs_Param> params;
    std::vector<Slvs_Entity> entities;
    std::vector<Slvs_Constraint> constraints;
    bool complete = true;  // false when the sketch holds something this translation does not know
};

AnchorSystem anchor_system(const Sketch& s) {
    AnchorSystem a;
    Slvs_hParam next_param = 1;
    Slvs_hEntity next_entity = 1;
    auto param = [&](Slvs_hGroup g, double v) {
        a.params.push_back(Slvs_MakeParam(next_param, g, v));
        return next_param++;
    };
    // The workplane: the xy plane through the origin, in the fixed group.
    const Slvs_hEntity origin3d = next_entity++;
    a.entities.push_back(
        Slvs_MakePoint3d(origin3d, kFixedGroup, param(kFixedGroup, 0), param(kFixedGroup, 0), param(kFixedGroup, 0)));
    const Slvs_hEntity normal = next_entity++;
    a.entities.push_back(Slvs_MakeNormal3d(normal, kFixedGroup, param(kFixedGroup, 1), param(kFixedGroup, 0),
                                           param(kFixedGroup, 0), param(kFixedGroup, 0)));
    const Slvs_hEntity plane = next_entity++;
    a.entities.push_back(Slvs_MakeWorkplane(plane, kFixedGroup, origin3d, normal));

    // The points of each entity by role, and the line each pair of line points makes.
    std::map<std::pair<SketchEntityId, PointRoleKind>, Slvs_hEntity> points;
    std::map<SketchEntityId, Slvs_hEntity> lines;
    auto point = [&](const SketchEntityId& id, PointRoleKind role, Vec2 at, bool fixed) {
        const Slvs_hGroup g = fixed ? kFixedGroup : kSolvedGroup;
        const Slvs_hEntity h = next_entity++;
        a.entities.push_back(Slvs_MakePoint2d(h, g, plane, param(g, at[0]), param(g, at[1])));
        points[{id, role}] = h;
        return h;
    };
    for (const auto& [id, e] : s.entities) {
        if (const Line* l = std::get_if<Line>(&e.geo)) {
            const Slvs_hEntity p = point(id, PointRoleKind::Start, l->start, e.fixed);
            const Slvs_hEntity q = point(id, PointRoleKind::End, l->end, e.fixed);
            const Slvs_hEntity h = next_entity++;
            a.entities.push_back(Slvs_MakeLineSegment(h, e.fixed ? kFixedGroup : kSolvedGroup, plane, p, q));
            lines[id] = h;
        } else if (const Point* p = std::get_if<Point>(&e.geo)) {
            point(id, PointRoleKind::Position, p->pos, e.fixed);
        } else {
            a.complete = false;
        }
    }
    Slvs_hConstraint next_constraint = 1;
    auto add = [&](int type, double value, const PointRef& p, const PointRef& q) {
        const auto pa = points.find({p.entity, p.role.kind()}), pb = points.find({q.entity, q.role.kind()});
        if (pa == points.end() || pb == points.end()) {
            a.complete = false;
            return;
        }
        a.constraints.push_back(
            Slvs_MakeConstraint(next_constraint++, kSolvedGroup, type, plane, value, pa->second, pb->second, 0, 0));
    };
    // Level and upright relations between the two ends of one line hold that line, as the library
    // states them.
    auto level = [&](int type, const PointRef& p, const PointRef& q) {
        const auto line = lines.find(p.entity);
        if (p.entity != q.entity || line == lines.end()) return add(type, 0, p, q);
        a.constraints.push_back(
            Slvs_MakeConstraint(next_constraint++, kSolvedGroup, type, plane, 0, 0, 0, line->second, 0));
    };
    for (const auto& [id, c] : s.constraints) {
        if (const auto* v = std::get_if<Coincident>(&c)) add(SLVS_C_POINTS_COINCIDENT, 0, v->a, v->b);
        else if (const auto* v = std::get_if<Horizontal>(&c)) level(SLVS_C_HORIZONTAL, v->a, v->b);
        else if (const auto* v = std::get_if<Vertical>(&c)) level(SLVS_C_VERTICAL, v->a, v->b);
        else if (const auto* v = std::get_if<Distance>(&c)) add(SLVS_C_PT_PT_DISTANCE, v->value, v->a, v->b);
        else a.complete = false;
    }
    return a;
}

void BM_after_edit_libslvs(benchmark::State& state) {
    const Workload w = rectangle_chain(4 * static_cast<int>(state.range(0)));
    const AnchorSystem a = anchor_system(w.sketch);
    if (!a.complete) {
        state.SkipWithError("the sketch holds what the anchor translation does not know");
        return;
    }
    std::vector<Slvs_Param> params;
    std::vector<Slvs_Entity> entities = a.entities;
    std::vector<Slvs_Constraint> constraints = a.constraints;
    std::vector<Slvs_hConstraint> failed(constraints.size());
    Slvs_System sys{};
    for (auto _ : state) {
        params = a.params;  // from the same starting geometry every time, as the program's copy
        sys = Slvs_System{};
        sys.param = params.data();
        sys.params = static_cast<int>(params.size());
        sys.entity = entities.data();
        sys.entities = static_cast<int>(entities.size());
        sys.constraint = constraints.data();
        sys.constraints = static_cast<int>(constraints.size());
        sys.failed = failed.data();
        sys.faileds = static_cast<int>(failed.size());
        sys.calculateFaileds = 1;
        Slvs_Solve(&sys, kSolvedGroup);
        benchmark::DoNotOptimize(params.data());
    }
    state.counters["entities"] = static_cast<double>(w.sketch.entities.size());
    state.counters["dof"] = static_cast<double>(sys.dof);
    state.counters["solved"] = sys.result == SLVS_RESULT_OKAY ? 1 : 0;
}

BENCHMARK(BM_after_edit_libslvs)
    ->Name("BM_after_edit_libslvs/rectangle_chain")
    ->ArgName("rectangles")
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace

#endif  // CAD_HAVE_SLVS
