// Residual rows of the relations, arcs, hold rows and drag rows.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "sketch/solver.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;

// Evaluates the residual rows that a sketch gives the solver, at the geometry as drawn and without
// solving. `rows` builds a new system from the current entities and relations on each call,
// appends the hold rows and passes the drag on, so a test can change geometry or clear relations
// between two calls. The expected numbers fix the sign of each residual, the order of the blocks
// and the fallbacks for degenerate or mismatched input.
struct Equations : SketchFixture {
    Eigen::VectorXd rows(bool signed_form = false, std::optional<DragTarget> drag = std::nullopt,
                         std::vector<HoldRow> holds = {}) {
        SolverSystem sys = build_solver_system(s.entities, s.constraints);
        sys.hold_rows = std::move(holds);
        return constraint_equations(sys, initial_variables(sys), drag, signed_form);
    }
    double only_row(bool signed_form = false) {
        Eigen::VectorXd r = rows(signed_form);
        EXPECT_EQ(r.size(), 1);
        // The size check above does not stop the test, so an empty vector must not be indexed. NAN
        // then fails any near comparison in the caller.
        return r.size() ? r[0] : NAN;
    }
};

TEST_F(Equations, EmptySketchHasNoRowsExceptDrag) {
    EXPECT_EQ(rows().size(), 0);
    SketchEntityId missing = SketchEntityId::new_id();
    // The dragged point is not in the sketch, yet the drag still adds its two rows.
    EXPECT_EQ(rows(false, DragTarget{pos(missing), {1, 2}}).size(), 2);
}

TEST_F(Equations, RowCountsPerKindAndBlockOrder) {
    SketchEntityId l = add(line({0, 0}, {1, 0}));
    add(arc({0, 0}, {1, 0}, {0, 2}, true));
    rel(Coincident{start(l), end(l)});    // 2 rows
    rel(Parallel{l, l});                  // 1 row
    rel(Symmetric{start(l), end(l), l});  // 2 rows
    // The blocks come in a set order: relations in rows 0 to 4, the arc in 5, holds in 6 to 10 as
    // listed, and the drag last in 11 and 12. The drag rows are point minus target, (1, 0) - (1,
    // 1), scaled by 0.001. In `HoldOnLine` the second vector acts as the normal: taken as a
    // direction, (0, 1) would leave the end 1 away instead of 0.
    Eigen::VectorXd r = rows(false, DragTarget{end(l), {1, 1}},
                             {HoldPoint{start(l), {0, 0}}, HoldDistance{start(l), end(l), 1}, HoldParam{l, 2, 0.5},
                              HoldOnLine{end(l), {0, 0}, {0, 1}}});
    ASSERT_EQ(r.size(), 5 + 1 + 2 + 1 + 1 + 1 + 2);
    EXPECT_DOUBLE_EQ(r[5], -1.0);  // the fixed arc's own row: radius 1 at the start, 2 at the end
    EXPECT_DOUBLE_EQ(r[6], 0.0);   // HoldPoint x
    EXPECT_DOUBLE_EQ(r[8], 0.0);   // HoldDistance
    EXPECT_DOUBLE_EQ(r[9], 0.5);   // HoldParam: end x 1 minus 0.5
    EXPECT_DOUBLE_EQ(r[10], 0.0);  // HoldOnLine: end y 0 on the x axis
    EXPECT_DOUBLE_EQ(r[11], 0.0);  // drag rows: 0.001 times the offset
    EXPECT_DOUBLE_EQ(r[12], -0.001);
}

TEST_F(Equations, MissingPointReadsAsOrigin) {
    SketchEntityId p = add(point({3, 4}));
    SketchEntityId gone = add(point({1, 1}));
    rel(Coincident{pos(p), pos(gone)});
    // Erasing straight from the map leaves the relation pointing at a missing entity. The rows
    // become (3, 4) - (0, 0), not (3, 4) - (1, 1).
    s.entities.erase(gone);
    Eigen::VectorXd r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_DOUBLE_EQ(r[0], 3);
    EXPECT_DOUBLE_EQ(r[1], 4);
}

TEST_F(Equations, MismatchedKindsGiveZeroRows) {
    SketchEntityId c = add(circle({1, 1}, 2));
    SketchEntityId l1 = add(line({0, 0}, {1, 0}));
    SketchEntityId l2 = add(line({0, 1}, {1, 3}));
    rel(Concentric{c, l1});
    rel(Tangent{l1, l2});
    Eigen::VectorXd r = rows();
    // A relation that cannot apply keeps its usual row count, two for `Concentric` and one for
    // `Tangent`, so the rows after it do not shift.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(r[1], 0.0);
    EXPECT_EQ(r[2], 0.0);
}

TEST_F(Equations, CircleTangencyTakesTheNearerCondition) {
    SketchEntityId a = add(circle({0, 0}, 5));
    SketchEntityId b = add(circle({3, 0}, 2));
    // Radii 5 and 2 touch from inside at centre distance 3 and from outside at 7. At distance 8
    // the residuals would be 5 and 1, and the smaller one is taken.
    rel(Tangent{a, b});
    EXPECT_NEAR(only_row(), 0.0, 1e-12);
    std::get<Circle>(s.entities.at(b).geo).center = {7, 0};
    EXPECT_NEAR(only_row(), 0.0, 1e-12);
    std::get<Circle>(s.entities.at(b).geo).center = {8, 0};
    EXPECT_NEAR(only_row(), 1.0, 1e-12);
}

TEST_F(Equations, LineArcTangencyUsesTheCoincidentEnd) {
    SketchEntityId l = add(line({0, 0}, {10, 0}));
    SketchEntityId a = add(arc({5, 3}, {8, 3}, {2, 3}));
    rel(Tangent{l, a});
    // The centre is 3 from the line and the radius is 3, which gives 0. The touching point (5, 0)
    // is not on this upper half arc, so the whole circle counts. The arc adds a row of its own,
    // which rules out `only_row` here.
    EXPECT_NEAR(rows()[0], 0.0, 1e-12);
    rel(Coincident{end(a), start(l)});
    Eigen::VectorXd r = rows();
    // Relation order follows the ids: Tangent first, then the Coincident.
    EXPECT_NEAR(r[0], 2.0 - 5.0, 1e-12);
}

TEST_F(Equations, AngleAndHorizontalDistanceSignedAndUnsigned) {
    SketchEntityId a = add(line({0, 0}, {1, 0}));
    SketchEntityId b = add(line({0, 0}, {0, 1}));
    ConstraintId ab = rel(Angle{a, b, std::numbers::pi / 2});
    EXPECT_NEAR(only_row(false), 0.0, 1e-12);
    // Swapped, the angle is -pi/2. Unsigned, its size less pi/2 is 0; signed, -pi/2 - pi/2 is -pi.
    // The horizontal distance below does the same with -10: 10 - 10 against -10 - 10.
    s.constraints.at(ab) = Angle{b, a, std::numbers::pi / 2};
    EXPECT_NEAR(only_row(false), 0.0, 1e-12);
    EXPECT_NEAR(only_row(true), -std::numbers::pi, 1e-12);

    s.constraints.clear();
    SketchEntityId p = add(point({0, 0}));
    SketchEntityId q = add(point({-10, 0}));
    rel(HorizontalDistance{pos(p), pos(q), 10});
    EXPECT_NEAR(only_row(false), 0.0, 1e-12);
    EXPECT_NEAR(only_row(true), -20.0, 1e-12);
}

TEST_F(Equations, DegenerateLinesAreGuarded) {
    SketchEntityId zero = add(line({1, 1}, {1, 1}));
    SketchEntityId p = add(point({4, 5}));
    SketchEntityId q = add(point({7, 1}));
    rel(PointOnLine{pos(p), zero});
    EXPECT_NEAR(only_row(), 5.0, 1e-12);  // distance to the start
    s.constraints.clear();
    rel(Symmetric{pos(p), pos(q), zero});
    Eigen::VectorXd r = rows();
    EXPECT_NEAR(r[0], -3.0, 1e-12);  // compared without mirroring
    EXPECT_NEAR(r[1], 4.0, 1e-12);
    s.constraints.clear();
    rel(LineDistance{zero, q, 2.5});
    // No distance can be measured here, so it counts as 0 and the row is 0 - 2.5.
    EXPECT_DOUBLE_EQ(only_row(), -2.5);
}

TEST_F(Equations, PointRelationsOnLines) {
    SketchEntityId l = add(line({0, 0}, {10, 0}));
    SketchEntityId p = add(point({4, 3}));
    SketchEntityId q = add(point({4, -3}));
    rel(PointOnLine{pos(p), l});
    EXPECT_NEAR(only_row(), 3.0, 1e-12);  // signed distance, left of the direction
    s.constraints.clear();
    rel(Symmetric{pos(p), pos(q), l});
    Eigen::VectorXd r = rows();
    EXPECT_NEAR(r[0], 0.0, 1e-12);
    EXPECT_NEAR(r[1], 0.0, 1e-12);
    s.constraints.clear();
    rel(Midpoint{pos(p), l});
    r = rows();
    // The middle of the line is (5, 0), so the rows are (4, 3) - (5, 0).
    EXPECT_NEAR(r[0], -1.0, 1e-12);
    EXPECT_NEAR(r[1], 3.0, 1e-12);
}

TEST_F(Equations, PointOnCurve) {
    SketchEntityId e = add(ellipse({0, 0}, {4, 0}, 2));
    SketchEntityId on = add(point({0, 2}));
    SketchEntityId c = add(point({0, 0}));
    SketchEntityId out = add(point({8, 0}));
    rel(PointOnCurve{pos(on), e});
    EXPECT_NEAR(only_row(), 0.0, 1e-12);
    s.constraints.clear();
    rel(PointOnCurve{pos(c), e});
    // The centre has no direction towards the curve; the row is minus the smaller half axis.
    // Inside is negative and outside positive: (8, 0) gives 8 - 4.
    EXPECT_NEAR(only_row(), -2.0, 1e-12);
    s.constraints.clear();
    rel(PointOnCurve{pos(out), e});
    EXPECT_NEAR(only_row(), 4.0, 1e-12);

    // A conic whose control lies on its chord is measured against the chord line.
    s.constraints.clear();
    SketchEntityId k = add(conic({0, 0}, {5, 0}, {10, 0}, 0.7));
    SketchEntityId p = add(point({3, -2}));
    rel(PointOnCurve{pos(p), k});
    EXPECT_NEAR(only_row(), -2.0, 1e-12);
    // A real conic passes through its own ends.
    std::get<Conic>(s.entities.at(k).geo).control = {5, 5};
    std::get<Point>(s.entities.at(p).geo).pos = {10, 0};
    EXPECT_NEAR(only_row(), 0.0, 1e-12);
}

TEST_F(Equations, SizesAndDimensions) {
    SketchEntityId l = add(line({0, 0}, {3, 4}));
    SketchEntityId a = add(arc({0, 0}, {2, 0}, {0, 2}));
    SketchEntityId sp = add(spline({{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_DOUBLE_EQ(entity_size(s.entities, l), 5.0);
    EXPECT_DOUBLE_EQ(entity_size(s.entities, a), 2.0);
    // This is the length along the control points, 1 + 1, not the straight distance between the
    // ends.
    EXPECT_DOUBLE_EQ(entity_size(s.entities, sp), 2.0);
    EXPECT_DOUBLE_EQ(entity_size(s.entities, SketchEntityId::new_id()), 0.0);
    rel(Equal{l, sp});
    rel(Diameter{a, 3});
    rel(Radius{l, 1});
    Eigen::VectorXd r = rows();
    ASSERT_EQ(r.size(), 4);  // three relations and the arc
    // `Equal` compares sizes, 5 - 2, and `Diameter` takes twice the radius, 4 - 3.
    EXPECT_DOUBLE_EQ(r[0], 3.0);
    EXPECT_DOUBLE_EQ(r[1], 1.0);
    EXPECT_DOUBLE_EQ(r[2], -1.0);  // a line has radius 0
    EXPECT_DOUBLE_EQ(r[3], 0.0);
}

TEST_F(Equations, HoldParamPastTheListIsZero) {
    SketchEntityId p = add(point({1, 2}, true));
    // A point has the parameters 0 and 1, its x and y. Index 1 gives 2 - 5; index 2 is past the
    // end and gives 0 rather than -5, but keeps its row.
    Eigen::VectorXd r = rows(false, std::nullopt, {HoldParam{p, 1, 5}, HoldParam{p, 2, 5}});
    ASSERT_EQ(r.size(), 2);
    EXPECT_DOUBLE_EQ(r[0], -3.0);  // fixed entities still have parameters
    EXPECT_DOUBLE_EQ(r[1], 0.0);
}

}  // namespace
}  // namespace cad::sketch
