// The solve of one live drag frame:
// - only entities coupled to what moves take part; the walk stops at fixed entities, and an
//   unrelated entity is left exactly as it was, even when its own relations do not hold;
// - a reachable target is reached with every relation holding, on a 500-entity rectangle chain
//   too (long chains once fell back to no movement);
// - an unreachable target still moves the point as far as the relations let it, in a bounded
//   number of passes;
// - a fixed point does not move.
#include "sketch/drag_solve.h"

#include <gtest/gtest.h>

#include <set>

#include "../../bench/sketch/sketch_families.h"
#include "sketch/constraint_refs.h"
#include "sketch/solve_entry.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

double relation_residual(const Sketch& s) {
    DrivingRelations relations(s);
    const SolverSystem system = build_solver_system(s.entities, relations.map());
    return constraint_equations(system, initial_variables(system), std::nullopt, false).norm();
}

Vec2 point_of(const Sketch& s, const PointRef& p) { return *entity_point_by_role(s.entities.at(p.entity).geo, p.role); }

// The entities a drag of `moving` solves, as the cluster the drag cuts out holds them.
std::set<SketchEntityId> coupled_entities(const Sketch& s, const std::vector<SketchEntityId>& moving) {
    std::set<SketchEntityId> out;
    for (const auto& [id, e] : coupled_sketch(s, moving).entities) out.insert(id);
    return out;
}

struct DragSolve : SketchFixture {};

TEST_F(DragSolve, CouplingStopsAtFixedEntities) {
    const SketchEntityId a = add(line({0, 0}, {10, 0}));
    const SketchEntityId f = add(line({10, 0}, {10, 10}, true));
    const SketchEntityId b = add(line({10, 10}, {0, 10}));
    const SketchEntityId c = add(line({0, 20}, {5, 21}));
    rel(Coincident{end(a), start(f)});
    rel(Coincident{end(f), start(b)});
    rel(Horizontal{start(c), end(c)});  // does not hold, and must stay so
    EXPECT_EQ(coupled_entities(s, {a}), (std::set<SketchEntityId>{a, f}));
    EXPECT_EQ(coupled_entities(s, {b}), (std::set<SketchEntityId>{b, f}));

    const Entity c_before = at(c);
    const DragSolveOutcome out = solve_sketch_drag(s, DragTarget{start(a), {-3, 4}}, {});
    EXPECT_TRUE(out.solved);
    EXPECT_TRUE(out.reached);
    EXPECT_NEAR(geo<Line>(a).start[0], -3, 1e-6);
    EXPECT_NEAR(geo<Line>(a).start[1], 4, 1e-6);
    EXPECT_EQ(at(c), c_before) << "an entity the drag cannot disturb is not solved";
}

TEST_F(DragSolve, LongRectangleChainReachesItsTarget) {
    bench::Workload w = bench::rectangle_chain(500);
    solve_sketch_after_edit(w.sketch);
    ASSERT_LT(relation_residual(w.sketch), kSolveTolerance);
    // Several frames along the pointer's path, each starting where the last one ended.
    const Vec2 from = point_of(w.sketch, w.dragged);
    for (int k = 1; k <= 4; ++k) {
        const Vec2 target = from + Vec2{0.5 * k, 0.0};
        const DragSolveOutcome out = solve_sketch_drag(w.sketch, DragTarget{w.dragged, target}, {});
        ASSERT_TRUE(out.solved) << "frame " << k;
        EXPECT_TRUE(out.reached);
        EXPECT_LT(norm(point_of(w.sketch, w.dragged) - target), 1e-6);
        EXPECT_LT(relation_residual(w.sketch), kSolveTolerance);
    }
}

TEST_F(DragSolve, UnreachableTargetMovesAsFarAsTheRelationsLet) {
    const SketchEntityId o = add(point({0, 0}, true));
    const SketchEntityId l = add(line({0, 0}, {10, 0}));
    rel(Coincident{pos(o), start(l)});
    rel(Distance{start(l), end(l), 10});
    const DragSolveOutcome out = solve_sketch_drag(s, DragTarget{end(l), {0, 100}}, {});
    EXPECT_TRUE(out.solved);
    EXPECT_FALSE(out.reached);
    EXPECT_LT(out.passes, 60u) << "an unreachable pull does not run every pass there is";
    EXPECT_NEAR(geo<Line>(l).end[0], 0.0, 1e-3) << "turned towards the target";
    EXPECT_NEAR(geo<Line>(l).end[1], 10.0, 1e-3);
    EXPECT_LT(relation_residual(s), kSolveTolerance);
}

TEST_F(DragSolve, FixedPointStays) {
    const SketchEntityId p = add(point({1, 2}, true));
    const Sketch before = s;
    const DragSolveOutcome out = solve_sketch_drag(s, DragTarget{pos(p), {5, 5}}, {});
    EXPECT_FALSE(out.reached);
    EXPECT_EQ(s.entities, before.entities);
}

}  // namespace
}  // namespace cad::sketch
