// Degrees of freedom, redundant relations and free entities of solved sketches.

#include <gtest/gtest.h>

#include <algorithm>

#include "dense_orientation_signs.h"
#include "sketch/solve_entry.h"
#include "sketch/solver.h"
#include "sketch_test_util.h"
#include "support/signed_measures.h"

namespace cad::sketch {
namespace {

using namespace test;

// Builds a sketch through the fixture's helpers and examines it without solving, so expected
// counts can be worked out by hand as variables minus independent rows. Each call builds a new
// system from the sketch, so a test may add entities or relations between calls.
struct Analysis : SketchFixture {
    // Classifies the current geometry (it must already satisfy the relations).
    ConstraintDiagnosis classify() {
        SolverSystem sys = build_solver_system(s.entities, s.constraints);
        Eigen::VectorXd x = initial_variables(sys);
        return classify_constraint_state(sys, x, three_point_jacobian(sys, x, std::nullopt));
    }
    // Lists the entities that can still move, from the same system and Jacobian that classify()
    // uses.
    std::vector<SketchEntityId> free_now() {
        SolverSystem sys = build_solver_system(s.entities, s.constraints);
        Eigen::VectorXd x = initial_variables(sys);
        return find_free_entities(sys, x, three_point_jacobian(sys, x, std::nullopt));
    }
    bool listed(const std::vector<ConstraintId>& list, ConstraintId id) {
        // Exactly one match is required, so an id reported twice fails as well as a missing one.
        return std::count(list.begin(), list.end(), id) == 1;
    }
};

TEST_F(Analysis, OnlyFixedGeometryIsFullyConstrained) {
    add(line({0, 0}, {1, 0}, true));
    add(point({3, 3}, true));
    ConstraintDiagnosis d = classify();
    // Fixed entities bring no variables, so nothing is left to move even without a relation.
    EXPECT_EQ(d.state, ConstraintState(FullyConstrained{}));
    EXPECT_TRUE(d.marked_relations.empty());
    EXPECT_TRUE(d.redundant_relations.empty());
}

TEST_F(Analysis, FreeEntitiesWithoutRelations) {
    add(line({0, 0}, {1, 0}));
    // A free line has four coordinates.
    EXPECT_EQ(classify().state, ConstraintState(UnderConstrained{4}));
    add(arc({0, 0}, {5, 0}, {0, 5}));
    // The arc adds six coordinates less its own equal-radius row, so 4 + 6 - 1 = 9.
    EXPECT_EQ(classify().state, ConstraintState(UnderConstrained{9}));
}

TEST_F(Analysis, FreeArcAloneHasFiveFreedoms) {
    add(arc({0, 0}, {5, 0}, {0, 5}));
    EXPECT_EQ(classify().state, ConstraintState(UnderConstrained{5}));
}

TEST_F(Analysis, LineWithHorizontalAndLengthThenPinned) {
    SketchEntityId l = add(line({0, 0}, {10, 0}));
    rel(Horizontal{start(l), end(l)});
    rel(Distance{start(l), end(l), 10});
    // Four coordinates less two independent rows leave 2: the line can still slide in x and y.
    EXPECT_EQ(classify().state, ConstraintState(UnderConstrained{2}));
    // The line is listed once although it has two freedoms left.
    EXPECT_EQ(free_now(), std::vector<SketchEntityId>{l});

    SketchEntityId p = add(point({0, 0}, true));
    // Coincidence with a fixed point adds two rows, which use up the last two freedoms.
    rel(Coincident{pos(p), start(l)});
    EXPECT_EQ(classify().state, ConstraintState(FullyConstrained{}));
}

TEST_F(Analysis, IdenticalRelationsAreBothRedundant) {
    SketchEntityId l = add(line({0, 0}, {10, 0}));
    ConstraintId h1 = rel(Horizontal{start(l), end(l)});
    ConstraintId h2 = rel(Horizontal{start(l), end(l)});
    ConstraintDiagnosis d = classify();
    EXPECT_EQ(d.state, ConstraintState(OverConstrained{}));
    // Either row can be removed without losing rank, so both relations are reported, not just the
    // one added later.
    EXPECT_EQ(d.redundant_relations.size(), 2u);
    EXPECT_TRUE(listed(d.redundant_relations, h1));
    EXPECT_TRUE(listed(d.redundant_relations, h2));
    EXPECT_EQ(d.marked_relations, d.redundant_relations);
}

TEST_F(Analysis, MoreRowsThanVariablesCompletesTheLeftNullSpace) {
    // The free point has two variables, while the coincidence gives two rows and the horizontal
    // one. The rank is 2, so one combination of the three rows vanishes. A thin decomposition
    // would return just two left vectors and miss it.
    SketchEntityId fixed = add(point({0, 0}, true));
    SketchEntityId p = add(point({0, 0}));
    ConstraintId co = rel(Coincident{pos(fixed), pos(p)});
    ConstraintId h = rel(Horizontal{pos(fixed), pos(p)});
    ConstraintDiagnosis d = classify();
    EXPECT_EQ(d.state, ConstraintState(OverConstrained{}));
    EXPECT_TRUE(listed(d.redundant_relations, co));
    EXPECT_TRUE(listed(d.redundant_relations, h));
}

// An arc's own row (both ends at one radius) can be implied by relations. Counting freedoms as
// variables minus free arcs minus the rank of the relation rows alone gives 3 here, and a
// negative (wrapped) count once the arc is pinned; the rank is taken over both kinds of rows.
TEST_F(Analysis, ArcRowImpliedByRelations) {
    SketchEntityId a = add(arc({0, 0}, {5, 0}, {0, 5}));
    ConstraintId ds = rel(Distance{center(a), start(a), 5});
    // Six coordinates less the arc's row and one distance row leave 4.
    EXPECT_EQ(classify().state, ConstraintState(UnderConstrained{4}));

    // Both distances together imply that the ends share one radius. The three rows have rank 2, so
    // the sketch is over-constrained although the arc can still move and neither distance repeats
    // the other.
    ConstraintId de = rel(Distance{center(a), end(a), 5});
    ConstraintDiagnosis d = classify();
    EXPECT_EQ(d.state, ConstraintState(OverConstrained{}));
    EXPECT_TRUE(listed(d.redundant_relations, ds));
    EXPECT_TRUE(listed(d.redundant_relations, de));
}

TEST_F(Analysis, PinnedArcIsNotAWrappedFreedomCount) {
    SketchEntityId a = add(arc({0, 0}, {5, 0}, {0, 5}));
    SketchEntityId pc = add(point({0, 0}, true));
    SketchEntityId ps = add(point({5, 0}, true));
    SketchEntityId pe = add(point({0, 5}, true));
    rel(Coincident{pos(pc), center(a)});
    rel(Coincident{pos(ps), start(a)});
    rel(Coincident{pos(pe), end(a)});
    // Goes through the full solve instead of classify(), so the count is checked as an edit would
    // report it. Six coincidence rows and the arc's row act on six variables: seven rows of rank
    // 6, whereas 6 - 1 - 6 would give -1.
    SolveReport r = solve_sketch_after_edit(s);
    EXPECT_EQ(r.state, ConstraintState(OverConstrained{}));
    EXPECT_FALSE(r.redundant_relations.empty());
}

TEST_F(Analysis, FixedArcRowDoesNotCountAsARelation) {
    SketchEntityId a = add(arc({0, 0}, {5, 0}, {0, 5}, true));
    SketchEntityId l = add(line({5, 0}, {5, 5}));
    rel(Coincident{start(a), start(l)});
    // The fixed arc has no variables, so its row is all zeros. Treated as a relation it would look
    // redundant; instead the line's four coordinates less two coincidence rows leave 2.
    EXPECT_EQ(classify().state, ConstraintState(UnderConstrained{2}));
}

TEST_F(Analysis, PinnedEntityIsNotFree) {
    SketchEntityId fixed = add(point({1, 1}, true));
    SketchEntityId p = add(point({1, 1}));
    SketchEntityId l = add(line({0, 0}, {3, 4}));
    rel(Coincident{pos(fixed), pos(p)});
    // The second point is not marked fixed but is held by the coincidence, so only the line is
    // listed.
    EXPECT_EQ(free_now(), std::vector<SketchEntityId>{l});
    EXPECT_EQ(classify().state, ConstraintState(UnderConstrained{4}));
}

TEST_F(Analysis, RowMapFollowsRelationRowsThenArcs) {
    // The geometry does not satisfy the relations below, which is harmless because only the row
    // layout is read.
    SketchEntityId l = add(line({0, 0}, {1, 0}));
    add(arc({0, 0}, {1, 0}, {0, 1}, true));
    ConstraintId c1 = rel(Coincident{start(l), end(l)});
    ConstraintId c2 = rel(Horizontal{start(l), end(l)});
    SolverSystem sys = build_solver_system(s.entities, s.constraints);
    // Hold rows are not part of the sketch's relations, so they are appended to the system by
    // hand.
    sys.hold_rows.push_back(HoldPoint{start(l), {0, 0}});
    std::vector<RowRecord> rows = relation_row_map(sys);
    // Two rows for the coincidence, one for the horizontal, two for the held point and one for the
    // arc make six. The arc keeps its row even when fixed.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_TRUE(rows[0].is_relation && rows[0].relation == c1);
    EXPECT_TRUE(rows[1].is_relation && rows[1].relation == c1);
    EXPECT_TRUE(rows[2].is_relation && rows[2].relation == c2);
    // The last three rows belong to no relation, so a dependency found there must not be blamed on
    // one.
    EXPECT_FALSE(rows[3].is_relation);
    EXPECT_FALSE(rows[4].is_relation);
    EXPECT_FALSE(rows[5].is_relation);
}

TEST_F(Analysis, ThreePointJacobianIsAccurate) {
    SketchEntityId l = add(line({0, 0}, {3, 4}));
    rel(Distance{start(l), end(l), 5});
    SolverSystem sys = build_solver_system(s.entities, s.constraints);
    Eigen::MatrixXd J = three_point_jacobian(sys, initial_variables(sys), std::nullopt);
    ASSERT_EQ(J.rows(), 1);
    // The line (3, 4) has length 5, so moving its end changes the length by (0.6, 0.8) per unit
    // and moving its start by the opposite. Columns run start x, start y, end x, end y.
    EXPECT_NEAR(J(0, 0), -0.6, 1e-9);
    EXPECT_NEAR(J(0, 1), -0.8, 1e-9);
    EXPECT_NEAR(J(0, 2), 0.6, 1e-9);
    EXPECT_NEAR(J(0, 3), 0.8, 1e-9);
}

}  // namespace
}  // namespace cad::sketch

namespace cad::sketch {
namespace {

using namespace test;

// The Jacobian re-evaluates only the rows that read a perturbed entity; this must give exactly
// the numbers of evaluating every row at every step.
TEST_F(Analysis, JacobianMatchesFullEvaluationExactly) {
    // The mix of entities and relations matters more than their values: a row that reads an entity
    // without being registered for it would keep a zero where the full evaluation has a slope. The
    // relations need not hold, since nothing is solved.
    SketchEntityId l1 = add(line({0, 0}, {10, 1}));
    SketchEntityId l2 = add(line({1, 3}, {7, 8}));
    SketchEntityId c = add(circle({4, 4}, 2));
    SketchEntityId a = add(arc({0, 5}, {3, 5}, {0, 8}));
    SketchEntityId e = add(ellipse({9, 9}, {3, 1}, 1.5));
    SketchEntityId k = add(conic({0, 0}, {2, 4}, {5, 1}, 0.8));
    SketchEntityId p = add(point({2, 2}));
    SketchEntityId fixed = add(point({-1, -1}, true));
    SketchEntityId sp = add(spline({{0, 0}, {1, 2}, {3, 3}}));
    SketchEntityId t = add(text({5, 5}, 2.5));
    rel(Coincident{end(l1), start(a)});
    rel(Tangent{l1, a});
    rel(Tangent{c, a});
    rel(Tangent{l2, e});
    rel(Parallel{l1, l2});
    rel(Perpendicular{l1, l2});
    rel(Equal{l1, sp});
    rel(Concentric{c, e});
    rel(PointOnCircle{pos(p), c});
    rel(PointOnCurve{pos(p), k});
    rel(PointOnCurve{{k, PointRole::control(0)}, e});
    // A fixed point has no columns of its own, but its row must still follow the line it refers
    // to.
    rel(PointOnLine{pos(fixed), l2});
    rel(Midpoint{pos(p), l2});
    rel(Collinear{l1, l2});
    rel(Symmetric{pos(p), pos(fixed), l1});
    rel(LineDistance{l1, l2, 3});
    rel(Distance{{t, PointRoleKind::TextTop}, pos(p), 4});
    rel(HorizontalDistance{pos(p), end(l2), 3});
    rel(VerticalDistance{pos(fixed), end(l1), 2});
    rel(Radius{a, 3});
    rel(Diameter{c, 4});
    rel(Angle{l2, l1, 0.5});
    SolverSystem sys = build_solver_system(s.entities, s.constraints);
    // Hold rows and the drag target below are evaluated as well, so their dependencies on entities
    // are covered too.
    sys.hold_rows = {HoldPoint{start(l2), {1, 1}}, HoldDistance{pos(p), center(c), 1}, HoldParam{e, 4, 1.0},
                     HoldOnLine{end(l2), {0, 0}, {0, 1}}};
    const DragTarget drag{{sp, PointRole::control(1)}, {4, 4}};
    const Eigen::VectorXd x = initial_variables(sys);

    const Eigen::MatrixXd J = three_point_jacobian(sys, x, drag);

    // The same differences with every row evaluated in full.
    const SolutionScales sc = solution_scales(sys, x);
    // The comparison at the end is exact, so this step must equal the one inside
    // three_point_jacobian to the last bit. With both scale and length_floor at 1 it is about
    // 6.06e-6.
    const double h = std::cbrt(sc.scale * 2.220446049250313e-16 * sc.length_floor * sc.length_floor);
    const Eigen::VectorXd r0 = constraint_equations(sys, x, drag, true);
    Eigen::MatrixXd ref = Eigen::MatrixXd::Zero(r0.size(), x.size());
    for (Eigen::Index j = 0; j < x.size(); ++j) {
        Eigen::VectorXd x1 = x, x2 = x;
        x1[j] = x[j] + h;
        x2[j] = x[j] + (h + h);
        // Adding the step to x[j] rounds, so the step actually taken is recovered from the stored
        // values and used as the divisor.
        const double h2 = (x2[j] - x[j]) * 0.5;
        const Eigen::VectorXd r1 = constraint_equations(sys, x1, drag, true);
        const Eigen::VectorXd r2 = constraint_equations(sys, x2, drag, true);
        // This one-sided formula is exact for quadratics. For f = x * x at 3 with step 1 the
        // values are 9, 16 and 25, giving (4 * 7 - 16) / 2 = 6.
        ref.col(j) = (4.0 * (r1 - r0) - (r2 - r0)) / (2.0 * h2);
    }
    std::vector<double> signs;
    // One sign per measure: -1 only where the measure applies and is negative, otherwise 1.
    for (const SignedMeasure& m : signed_dimension_measures(sys, x))
        signs.push_back(m.applies && m.value < 0 ? -1.0 : 1.0);
    // three_point_jacobian returns rows with these signs already applied, while the plain
    // differences above lack them, so they are applied to the reference before comparing.
    apply_orientation_signs(*sys.constraints, ref, signs);

    // Sizes are checked first so the loop cannot index outside the reference.
    ASSERT_EQ(J.rows(), ref.rows());
    ASSERT_EQ(J.cols(), ref.cols());
    // Compared without tolerance, since skipping unaffected rows must not change a single bit of
    // the result's value. A NaN would fail too, as it never equals itself.
    for (Eigen::Index i = 0; i < J.rows(); ++i)
        for (Eigen::Index j = 0; j < J.cols(); ++j) ASSERT_EQ(J(i, j), ref(i, j)) << "row " << i << " column " << j;
}

}  // namespace
}  // namespace cad::sketch
