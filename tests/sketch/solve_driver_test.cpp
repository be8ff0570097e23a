// The plain solve from the entry point down: known results of whole solves.

#include <gtest/gtest.h>

#include "sketch/solve_entry.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;
using Driver = SketchFixture;

TEST_F(Driver, HorizontalPullsBothEndsToTheMiddle) {
    SketchEntityId l = add(line({0, 0}, {10, 1}));
    rel(Horizontal{start(l), end(l)});
    SolveReport r = solve_sketch_after_edit(s);
    // The correction is shared equally: the heights 0 and 1 meet at 0.5 and neither x changes.
    // Four coordinates less one equation leave the three freedoms expected below.
    expect_near(geo<Line>(l).start, {0, 0.5});
    expect_near(geo<Line>(l).end, {10, 0.5});
    EXPECT_EQ(r.state, ConstraintState(UnderConstrained{3}));
    EXPECT_EQ(r.free_entities, std::vector<SketchEntityId>{l});
    EXPECT_EQ(s.solve_state.state, r.state);
    EXPECT_LE(r.residual_norm, 1e-5);
}

// Coincident ends, a horizontal pair and a point on a fixed one share their coordinates while
// the solve runs, so they come out equal to the last bit and the fixed point's value exactly,
// however far apart they started.
TEST_F(Driver, TiedCoordinatesComeOutEqualToTheBit) {
    // The pin is fixed, so every coordinate tied to it must take its value, not an average with
    // the drawn positions.
    SketchEntityId pin = add(point({1, 2}, true));
    SketchEntityId a = add(line({1.1, 2.05}, {10.7, 2.4}));
    SketchEntityId b = add(line({10.9, 2.2}, {6.2, 9.1}));
    SketchEntityId c = add(line({6.0, 8.8}, {0.8, 1.9}));
    rel(Coincident{pos(pin), start(a)});
    rel(Coincident{end(a), start(b)});
    rel(Coincident{end(b), start(c)});
    rel(Coincident{end(c), start(a)});
    rel(Horizontal{start(a), end(a)});
    rel(Distance{start(a), end(a), 10});
    rel(Distance{start(b), end(b), 8});
    const SolveReport r = solve_sketch_after_edit(s);
    // Three lines have 12 coordinates. Four coincidences remove 8, the horizontal 1 and the two
    // distances 2, which leaves one freedom: the second line can still swing about its start.
    EXPECT_EQ(r.state, ConstraintState(UnderConstrained{1}));
    EXPECT_EQ(geo<Line>(a).start, (Vec2{1, 2}));
    EXPECT_EQ(geo<Line>(c).end, (Vec2{1, 2}));
    // Exact comparison is intended here and would fail if tied coordinates were solved as separate
    // variables that merely converge. The lengths further down come from the iteration and get a
    // tolerance.
    EXPECT_EQ(geo<Line>(a).end, geo<Line>(b).start);
    EXPECT_EQ(geo<Line>(b).end, geo<Line>(c).start);
    EXPECT_EQ(geo<Line>(a).end[1], 2.0);
    EXPECT_NEAR(geo<Line>(a).end[0], 11.0, 1e-9);
    EXPECT_NEAR(norm(geo<Line>(b).end - geo<Line>(b).start), 8.0, 1e-9);
}

TEST_F(Driver, UnreachableDistanceIsInconsistentAndLeavesGeometry) {
    SketchEntityId p0 = add(point({0, 0}, true));
    SketchEntityId p1 = add(point({10, 0}, true));
    SketchEntityId l = add(line({0, 0}, {10, 0}));
    rel(Coincident{pos(p0), start(l)});
    rel(Coincident{pos(p1), end(l)});
    ConstraintId d = rel(Distance{start(l), end(l), 12});
    const Sketch before = s;
    SolveReport r = solve_sketch_after_edit(s);
    EXPECT_EQ(r.state, ConstraintState(Inconsistent{}));
    EXPECT_EQ(r.iterations, 120u);
    // The fixed points are 10 apart and the length asks for 12, so 2 units cannot be met. Spread
    // evenly over the two coincidences and the distance, that is 2/3 in each of three rows, with a
    // norm of 2/3 times the root of 3, about 1.1547.
    EXPECT_NEAR(r.residual_norm, 1.1547, 1e-3);
    EXPECT_EQ(s.entities, before.entities);
    EXPECT_EQ(s.solve_state.state, ConstraintState(Inconsistent{}));
    // Only membership is checked, since the coincidences share the error and may be marked as
    // well.
    EXPECT_NE(std::find(r.marked_relations.begin(), r.marked_relations.end(), d), r.marked_relations.end());
}

TEST_F(Driver, HorizontalDistanceKeepsTheSideItStartedOn) {
    SketchEntityId p0 = add(point({0, 0}, true));
    SketchEntityId p1 = add(point({-3, 0}));
    rel(HorizontalDistance{pos(p0), pos(p1), 10});
    SolveReport r = solve_sketch_after_edit(s);
    // The point starts at x = -3, left of the fixed one, so the distance of 10 is met at -10 and
    // not at +10. Its height is unconstrained and accounts for the one remaining freedom.
    expect_near(geo<Point>(p1).pos, {-10, 0});
    EXPECT_EQ(r.state, ConstraintState(UnderConstrained{1}));
}

}  // namespace
}  // namespace cad::sketch

namespace cad::sketch {
namespace {

using namespace test;

struct DriverCases : SketchFixture {
    // Builds a new system from the current sketch on each call, so a test may edit a constraint
    // between two solves. The solved geometry is read from the returned outcome, not from the
    // sketch.
    SolveOutcome solve(std::optional<DragTarget> drag = std::nullopt) {
        SolverSystem sys = build_solver_system(s.entities, s.constraints);
        sys.drag = drag;
        return solve_system(sys);
    }
};

TEST_F(DriverCases, WithoutVariablesOnlyTheCheckRuns) {
    SketchEntityId a = add(point({0, 0}, true));
    SketchEntityId b = add(point({0, 0}, true));
    // Both points coincide, so the measured distance is 0 and the residual is 0 - (-1e-5) = 1e-5.
    // Being accepted at exactly that value shows that the limit is inclusive.
    ConstraintId d = rel(Distance{pos(a), pos(b), -1e-5});  // residual exactly at the tolerance
    SolveOutcome ok = solve();
    EXPECT_EQ(ok.report.state, ConstraintState(FullyConstrained{}));
    EXPECT_EQ(ok.report.iterations, 0u);
    EXPECT_EQ(ok.report.residual_norm, 1e-5);

    std::get<Distance>(s.constraints.at(d)).value = 1;
    SolveOutcome bad = solve();
    EXPECT_EQ(bad.report.state, ConstraintState(Inconsistent{}));
    EXPECT_EQ(bad.report.iterations, 0u);
    EXPECT_EQ(bad.report.marked_relations, std::vector<ConstraintId>{d});
    EXPECT_TRUE(bad.report.free_entities.empty());
}

TEST_F(DriverCases, DragPullsAFreePoint) {
    SketchEntityId p = add(point({0, 0}));
    SolveOutcome out = solve(DragTarget{pos(p), {4, 3}});
    // The drag is a pull within the solve, not a relation, so the target is compared with a looser
    // tolerance and the point keeps both of its freedoms.
    expect_near(std::get<Point>(out.entities.at(p).geo).pos, {4, 3}, 1e-4);
    EXPECT_EQ(out.report.state, ConstraintState(UnderConstrained{2}));
    EXPECT_EQ(out.report.free_entities, std::vector<SketchEntityId>{p});
}

TEST_F(DriverCases, DragThatBreaksRelationsFallsBackWithoutIt) {
    SketchEntityId fixed = add(point({0, 0}, true));
    SketchEntityId p = add(point({0.5, 0}));
    rel(Coincident{pos(fixed), pos(p)});
    // The target is 100 away while the coincidence holds the point on the fixed one. The result
    // must be that of a solve without the drag: the point moves from 0.5 to 0 and the state is not
    // Inconsistent.
    SolveOutcome out = solve(DragTarget{pos(p), {100, 0}});
    EXPECT_EQ(out.report.state, ConstraintState(FullyConstrained{}));
    expect_near(std::get<Point>(out.entities.at(p).geo).pos, {0, 0}, 1e-9);
    EXPECT_LE(out.report.residual_norm, 1e-5);
    EXPECT_GE(out.report.iterations, 1u);
}

TEST_F(DriverCases, DragDistanceAloneNeverMakesItInconsistent) {
    SketchEntityId fixed = add(point({0, 0}, true));
    SketchEntityId l = add(line({0, 0}, {5, 0}));
    rel(Coincident{pos(fixed), start(l)});
    rel(Distance{start(l), end(l), 5});
    // The end can only turn about the start; the target lies just beyond its reach.
    SolveOutcome out = solve(DragTarget{end(l), {4.8, 1.4}});
    // Four coordinates less two for the coincidence and one for the length leave the turn about
    // the start; the drag takes no freedom away.
    EXPECT_EQ(out.report.state, ConstraintState(UnderConstrained{1}));
    EXPECT_LE(out.report.residual_norm, 1e-5);
    expect_near(std::get<Line>(out.entities.at(l).geo).end, {4.8, 1.4}, 1e-3);
}

TEST_F(DriverCases, FailedFallbackKeepsTheFirstRun) {
    SketchEntityId a = add(point({0, 0}, true));
    SketchEntityId b = add(point({10, 0}, true));
    SketchEntityId l = add(line({0, 0}, {10, 0}));
    rel(Coincident{pos(a), start(l)});
    rel(Coincident{pos(b), end(l)});
    ConstraintId d = rel(Distance{start(l), end(l), 12});
    // The ends are held 10 apart and the length asks for 12, so dropping the drag cannot rescue
    // this solve and the report must still name the distance.
    SolveOutcome out = solve(DragTarget{end(l), {20, 0}});
    EXPECT_EQ(out.report.state, ConstraintState(Inconsistent{}));
    EXPECT_EQ(out.report.iterations, 120u);
    EXPECT_NE(std::find(out.report.marked_relations.begin(), out.report.marked_relations.end(), d),
              out.report.marked_relations.end());
}

TEST_F(DriverCases, UnsatisfiedRelationsAreTheLargestRows) {
    SketchEntityId p = add(point({0, 0}));
    // Relations between a point and itself are enough here, because the test supplies the
    // residuals by hand and only needs the row layout: rows 0 and 1 for the first relation, 2 for
    // the second, 3 for the arc's own condition, then two more for a drag.
    ConstraintId c1 = rel(Coincident{pos(p), pos(p)});  // two rows
    ConstraintId c2 = rel(Horizontal{pos(p), pos(p)});
    SketchEntityId a = add(arc({0, 0}, {1, 0}, {0, 1}));
    (void)a;
    SolverSystem sys = build_solver_system(s.entities, s.constraints);
    // The vector is taken by value so that the map over its data stays valid for the whole call.
    auto marked = [&](std::vector<double> r, bool drag) {
        return unsatisfied_relations(sys, Eigen::Map<Eigen::VectorXd>(r.data(), static_cast<Eigen::Index>(r.size())),
                                     drag);
    };
    EXPECT_EQ(marked({1.0, 0.0, 0.4, 0.0}, false), std::vector<ConstraintId>{c1});
    // A relation is marked when one of its rows reaches half of the largest absolute value: 0.5
    // against 1.0 counts, while 0.4 in the case before did not. The sign is ignored.
    EXPECT_EQ(marked({1.0, -1.0, 0.5, 0.0}, false), (std::vector<ConstraintId>{c1, c2}));
    EXPECT_EQ(marked({0.0, 0.0, 0.0, 9.0}, false), std::vector<ConstraintId>{});  // an arc row names nothing
    // The two drag rows must not set the scale: measured against 5.0, the 0.2 would be dropped.
    // Against 0.2 the limit is 0.1, so 0.09 stays out, and the NAN row neither marks its relation
    // nor spoils the maximum.
    EXPECT_EQ(marked({0.09, NAN, 0.2, 0.0, 5.0, 5.0}, true), std::vector<ConstraintId>{c2});
}

TEST_F(DriverCases, CheckWithoutSolving) {
    SketchEntityId l = add(line({0, 0}, {10, 1}));
    rel(Horizontal{start(l), end(l)});
    SolverSystem sys = build_solver_system(s.entities, s.constraints);
    SolveReport r = sketch_residual_within_tolerance(sys);
    EXPECT_EQ(r.state, ConstraintState(Inconsistent{}));
    EXPECT_EQ(r.iterations, 0u);
    // The residual is the height difference of the drawn ends, 1 - 0, because nothing has been
    // moved.
    EXPECT_DOUBLE_EQ(r.residual_norm, 1.0);

    Eigen::VectorXd x(4);
    // Values follow the variable order of the line: start x, start y, end x, end y. The 7 is a
    // made-up iteration count that must reach the report unchanged.
    x << 0, 1, 10, 1;
    SolveOutcome fine = report_for_solution(sys, x, 7);
    EXPECT_EQ(fine.report.state, ConstraintState(UnderConstrained{3}));
    EXPECT_EQ(fine.report.iterations, 7u);
    EXPECT_EQ(std::get<Line>(fine.entities.at(l).geo).start, (Vec2{0, 1}));
}

}  // namespace
}  // namespace cad::sketch
