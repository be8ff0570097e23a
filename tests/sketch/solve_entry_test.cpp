// The plain solve entry points: driven dimensions, write-back, the check, the preview and scopes.

#include <gtest/gtest.h>

#include "sketch/solve_entry.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;
using Entry = SketchFixture;

TEST_F(Entry, DrivenDimensionIsLeftOutAndThenMeasured) {
    SketchEntityId l = add(line({0, 0}, {10, 1}));
    rel(Horizontal{start(l), end(l)});
    ConstraintId d = rel(Distance{start(l), end(l), 3});
    // The value 3 contradicts the drawn length. Once driven, the dimension must neither shorten
    // the line nor use up a freedom, so the state is the same as with the horizontal alone.
    ASSERT_TRUE(set_dimension_driven(s, d, true).value());
    SolveReport r = solve_sketch_after_edit(s);
    EXPECT_EQ(r.state, ConstraintState(UnderConstrained{3}));
    // The drawn line is about 10.05 long and the levelled one 10, so this value proves that the
    // measurement happens after the geometry has moved.
    EXPECT_NEAR(std::get<Distance>(s.constraints.at(d)).value, 10.0, 1e-9);
    expect_near(geo<Line>(l).end, {10, 0.5});
}

TEST_F(Entry, InconsistentSolveKeepsGeometryButRecordsTheVerdict) {
    SketchEntityId a = add(point({0, 0}, true));
    SketchEntityId b = add(point({4, 0}, true));
    // Both points are fixed 4 apart, so a length of 5 cannot be reached. The second distance is
    // driven and must not appear among the marked relations, although its stored value of 1 is
    // wrong too.
    ConstraintId d = rel(Distance{pos(a), pos(b), 5});
    ConstraintId ref = rel(Distance{pos(a), pos(b), 1});
    ASSERT_TRUE(set_dimension_driven(s, ref, true).value());
    const EntityMap before = s.entities;
    SolveReport r = solve_sketch_after_edit(s);
    EXPECT_EQ(r.state, ConstraintState(Inconsistent{}));
    EXPECT_EQ(s.entities, before);
    EXPECT_EQ(s.solve_state.state, ConstraintState(Inconsistent{}));
    EXPECT_EQ(s.solve_state.marked_relations, std::vector<ConstraintId>{d});
    // Driven values are refreshed also after a failed solve.
    EXPECT_EQ(std::get<Distance>(s.constraints.at(ref)).value, 4.0);
}

// A typed value reports what the whole sketch's analysis would say, re-measures the driven
// dimensions, and at a degenerate value (two points made one) asks the analysis again.
TEST_F(Entry, ATypedValueReportsTheVerdictOfTheWholeSketch) {
    SketchEntityId l = add(line({0, 0}, {10, 0}));
    rel(Horizontal{start(l), end(l)});
    ConstraintId d = rel(Distance{start(l), end(l), 10});
    SketchEntityId p = add(point({20, 5}));
    SketchEntityId q = add(point({23, 9}));
    ConstraintId gap = rel(Distance{pos(p), pos(q), 5});
    ConstraintId ref = rel(Distance{start(l), pos(p), 1});
    ASSERT_TRUE(set_dimension_driven(s, ref, true).value());
    solve_sketch_after_edit(s);
    // Analyses a copy, because refreshing the sketch itself would overwrite the recorded state
    // that the loop compares with the returned one.
    const auto whole_sketch_verdict = [&] {
        Sketch copy = s;
        refresh_solve_state(copy);
        return *copy.solve_state.state;
    };
    // The first value only lengthens the line. The second merges two points drawn 5 apart, and at
    // distance 0 there is no direction between them left to work with, which is the degenerate
    // case.
    for (const auto& [dimension, value] : {std::pair{d, 20.0}, std::pair{gap, 0.0}}) {
        auto r = set_dimension_value(s, dimension, value);
        ASSERT_TRUE(r) << r.error().text();
        EXPECT_EQ(r->state, whole_sketch_verdict()) << value;
        EXPECT_EQ(s.solve_state.state, r->state);
    }
    EXPECT_NEAR(norm(geo<Line>(l).end - geo<Line>(l).start), 20.0, 1e-9);
    EXPECT_NEAR(std::get<Distance>(s.constraints.at(ref)).value, norm(geo<Point>(p).pos - geo<Line>(l).start), 1e-9)
        << "the driven dimension measures the moved geometry";
}

TEST_F(Entry, RefreshRecordsTheStateWithoutMoving) {
    SketchEntityId l = add(line({0, 2}, {5, 2}));
    rel(Horizontal{start(l), end(l)});
    const EntityMap before = s.entities;
    refresh_solve_state(s);
    EXPECT_EQ(s.entities, before);
    EXPECT_EQ(s.solve_state.state, ConstraintState(UnderConstrained{3}));
    EXPECT_EQ(s.solve_state.free_entities, std::vector<SketchEntityId>{l});

    // Writes the geometry directly, past the solver, so the horizontal is off by 1. The refresh
    // must report that and leave the end at (5, 3) instead of repairing it.
    std::get<Line>(s.entities.at(l).geo).end = {5, 3};
    refresh_solve_state(s);
    EXPECT_EQ(s.entities.at(l).geo, (EntityGeo{Line{{0, 2}, {5, 3}}}));
    EXPECT_EQ(s.solve_state.state, ConstraintState(Inconsistent{}));
}

TEST_F(Entry, PreviewFollowsTheDrag) {
    SketchEntityId fixed = add(point({0, 0}, true));
    SketchEntityId l = add(line({0, 0}, {5, 0}));
    rel(Coincident{pos(fixed), start(l)});
    rel(Horizontal{start(l), end(l)});
    SolveReport r = solve_sketch_preview(s, DragTarget{end(l), {7, 2}});
    EXPECT_EQ(r.state, ConstraintState(UnderConstrained{1}));
    // The end follows the target only as far as the relations allow: x reaches 7, while the
    // horizontal through the fixed start keeps y at 0 instead of 2.
    expect_near(geo<Line>(l).end, {7, 0}, 1e-4);
    EXPECT_EQ(s.solve_state.state, r.state);
}

TEST_F(Entry, WriteBackCopiesTheReportAndMeasuresDriven) {
    SketchEntityId c = add(circle({0, 0}, 2.5));
    ConstraintId dia = rel(Diameter{c, 1});
    // An id without a constraint behind it. Measuring the driven dimensions must skip it; a lookup
    // that inserts missing keys would create an entry, which the last check rules out.
    ConstraintId gone = ConstraintId::new_id();
    s.driven = {dia, gone};
    // The verdict is invented and does not come from a solve, so finding it in the sketch shows
    // that the write-back copies the report and does not analyse again.
    SolveReport report{OverConstrained{}, {dia}, {dia}, {}, 3, 0.0};
    write_solution_back(s, report);
    EXPECT_EQ(s.solve_state.state, ConstraintState(OverConstrained{}));
    EXPECT_EQ(s.solve_state.redundant_relations, std::vector<ConstraintId>{dia});
    // The radius of 2.5 gives a diameter of 5, replacing the stored 1.
    EXPECT_EQ(std::get<Diameter>(s.constraints.at(dia)).value, 5.0);
    EXPECT_FALSE(s.constraints.contains(gone));
}

TEST_F(Entry, ScopeOfSingleRelations) {
    SketchEntityId c = add(circle({0, 0}, 1));
    SketchEntityId l1 = add(line({0, 0}, {1, 0}));
    SketchEntityId l2 = add(line({0, 1}, {1, 2}));
    ConstraintId r = rel(Radius{c, 2});
    ConstraintId p = rel(Parallel{l1, l2});
    SolveScope radius = collect_solve_scope(s, {r});
    // The four lists are, in order, primary, companions, reshapable and reorientable. A radius
    // changes the circle's size, so the circle is both primary and reshapable; a parallel turns
    // its second line and keeps the first as companion.
    EXPECT_EQ(radius, (SolveScope{{c}, {}, {c}, {}}));
    SolveScope parallel = collect_solve_scope(s, {p});
    EXPECT_EQ(parallel, (SolveScope{{l2}, {l1}, {}, {l2}}));
    // An unknown relation id contributes nothing and is not an error.
    SolveScope missing = collect_solve_scope(s, {ConstraintId::new_id()});
    EXPECT_EQ(missing, SolveScope{});
}

TEST_F(Entry, ScopeAddsDrivenEntitiesAfterTheRelation) {
    SketchEntityId a = add(point({0, 0}));
    SketchEntityId b = add(point({1, 0}));
    SketchEntityId driven = add(circle({0, 0}, 1));
    ConstraintId d = rel(Distance{pos(a), pos(b), 3});
    s.dimension_drivers[driven] = d;
    // The relation is passed twice, yet each entity appears once. The order matters too: the
    // relation's own moving entity comes first, then the circle it drives, which also counts as
    // reshapable.
    SolveScope scope = collect_solve_scope(s, {d, d});
    EXPECT_EQ(scope.primary, (std::vector<SketchEntityId>{b, driven}));
    EXPECT_EQ(scope.companions, std::vector<SketchEntityId>{a});
    EXPECT_EQ(scope.reshapable, std::vector<SketchEntityId>{driven});
    EXPECT_TRUE(scope.reorientable.empty());
}

TEST(Scope, MovingEntityByRelationKind) {
    // No sketch is needed, since the scope is derived from the relation alone. The entities have
    // no type here, so the same id can serve as a line in one case and as a point in another.
    const SketchEntityId a(cad::test::SeededIds::nth(5, 0));
    const SketchEntityId b(cad::test::SeededIds::nth(5, 1));
    struct Case {
        Constraint relation;
        SolveScope expected;
    };
    // As a rule the entity named second moves and the first is its companion. When both points
    // belong to one entity, it moves alone and is reorientable for a horizontal or reshapable for
    // a distance. In a midpoint the point moves and the line stays, whatever their order, and the
    // symmetric case lists its companion once although the relation names it twice.
    const std::vector<Case> cases = {
        {Coincident{pos(a), pos(b)}, {{b}, {a}, {}, {}}},
        {Horizontal{start(a), end(a)}, {{a}, {}, {}, {a}}},
        {Vertical{start(a), pos(b)}, {{b}, {a}, {}, {}}},
        {Tangent{a, b}, {{b}, {a}, {}, {}}},
        {Equal{a, b}, {{b}, {a}, {b}, {}}},
        {Angle{a, b, 1}, {{b}, {a}, {}, {b}}},
        {Midpoint{pos(b), a}, {{b}, {a}, {}, {}}},
        {Symmetric{pos(a), pos(b), a}, {{b}, {a}, {}, {}}},
        {HorizontalDistance{start(a), end(a), 2}, {{a}, {}, {a}, {}}},
        {VerticalDistance{pos(a), pos(b), 2}, {{b}, {a}, {}, {}}},
        {Diameter{a, 2}, {{a}, {}, {a}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kConstraintNames[c.relation.index()]);
        SolveScope scope;
        add_relation_to_scope(scope, c.relation);
        EXPECT_EQ(scope, c.expected);
    }
}

// A typed value is met exactly, not to the iteration's tolerance: geometry drawn by pointer (a
// circle of radius 4.9999878, a level line of 119.9999974, one end on a fixed point) takes the
// typed diameter and length to the last bit.
TEST_F(Entry, ATypedValueIsMetExactly) {
    SketchEntityId c = add(circle({12.5, 3.25}, 4.9999878));
    ConstraintId diameter = rel(Diameter{c, 10.0000244});
    SketchEntityId anchor = add(point({0, 0}, true));
    // The drawn length is only 2.6e-6 short of the 120 typed later. That is below the 1e-5
    // accepted as solved, so a solve that stops once within tolerance would leave the line as it
    // is.
    SketchEntityId l = add(line({0, 0}, {119.9999974, 0}));
    rel(Coincident{pos(anchor), start(l)});
    rel(Horizontal{start(l), end(l)});
    ConstraintId length = rel(Distance{start(l), end(l), 119.9999974});
    solve_sketch_after_edit(s);

    ASSERT_TRUE(set_dimension_value(s, diameter, 10));
    // Compared to the last bit on purpose; a near check would also pass for the radius as drawn.
    EXPECT_EQ(geo<Circle>(c).radius, 5.0);
    ASSERT_TRUE(set_dimension_value(s, length, 120));
    EXPECT_EQ(geo<Line>(l).end[0] - geo<Line>(l).start[0], 120.0);
    EXPECT_NEAR(geo<Line>(l).end[1], geo<Line>(l).start[1], 1e-15);
    EXPECT_EQ(geo<Circle>(c).radius, 5.0) << "the other dimension stays met";
}

}  // namespace
}  // namespace cad::sketch
