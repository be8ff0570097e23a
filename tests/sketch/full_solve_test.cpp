// The full solve and its steps: the weighted minimum-norm step, the second pass under holds,
// and the entry points that type dimension values.

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "sketch/full_solve.h"
#include "sketch/solve_entry.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace cad::sketch::test;

// Two free points; the hand-made linearisation below stands for one relation row.
struct TwoPoints : SketchFixture {
    // The system has four unknowns: columns 0 and 1 are the x and y of p, columns 2 and 3 those of
    // q. The weights in these tests use key 0 for p and key 1 for q.
    SketchEntityId p, q;
    SolverSystem system;
    void SetUp() override {
        p = add(point({0, 0}));
        q = add(point({1, 0}));
        system = build_solver_system(s.entities, s.constraints);
    }
    // Builds a linearisation from literal numbers, one inner list per row. Each inner list needs
    // exactly four values and b needs one value per row, because resize leaves the Eigen storage
    // uninitialised. A step dx is right when jacobian * dx + residual is zero, so a residual of -1
    // asks the row to grow by 1.
    SolveLinearisation rows(std::initializer_list<std::initializer_list<double>> a, std::initializer_list<double> b) {
        SolveLinearisation lin;
        lin.jacobian.resize(static_cast<Eigen::Index>(a.size()), 4);
        Eigen::Index r = 0;
        for (auto row : a) {
            Eigen::Index c = 0;
            for (double v : row) lin.jacobian(r, c++) = v;
            ++r;
        }
        lin.residual.resize(static_cast<Eigen::Index>(b.size()));
        r = 0;
        for (double v : b) lin.residual[r++] = v;
        return lin;
    }
    static bool soft(const SketchEntityId&) { return false; }
};

// The step minimises the sum of squared weight times motion. With weights 1 and 100 each point
// moves in proportion to 1 / weight^2, so p moves by about -0.9999 and q by about 0.0001, a ratio
// of -10000.
TEST_F(TwoPoints, StepSharesMotionInInverseProportionToSquaredWeights) {
    // x_q - x_p must grow by 1.
    const SolveLinearisation lin = rows({{-1, 0, 1, 0}}, {-1});
    const auto dx = dense_least_squares_step(system, lin, {{0, 1.0}, {1, 100.0}}, {}, soft);
    ASSERT_TRUE(dx);
    EXPECT_NEAR((*dx)[2] - (*dx)[0], 1.0, 1e-12);
    EXPECT_NEAR((*dx)[0] / (*dx)[2], -1e4, 1e-6);
    // No row mentions either y, so the minimum-norm step leaves both at exactly zero.
    EXPECT_EQ((*dx)[1], 0.0);
    EXPECT_EQ((*dx)[3], 0.0);
}

// An entity without a weight is frozen: its columns cannot move. A step exists only if every row
// can still reach zero with the columns that are left.
TEST_F(TwoPoints, StepOutcomes) {
    struct Case {
        const char* what;
        SolveLinearisation lin;
        EntityWeights weights;
        bool has_step;
    };
    // In the first two cases only q has a weight, so the second row, which acts on p's y alone,
    // cannot change. It blocks the step when its residual is 0.5 and does no harm when it is 0. A
    // repeated row is accepted, but the same row asked to grow by both 1 and 2 has no answer.
    const Case cases[] = {
        {"row only on a frozen entity must change", rows({{-1, 0, 1, 0}, {0, 1, 0, 0}}, {0, 0.5}), {{1, 1.0}}, false},
        {"row on a frozen entity already holds", rows({{-1, 0, 1, 0}, {0, 1, 0, 0}}, {-1, 0}), {{1, 1.0}}, true},
        {"identical rows", rows({{-1, 0, 1, 0}, {-1, 0, 1, 0}}, {-1, -1}), {{0, 1.0}, {1, 1.0}}, true},
        {"contradictory rows", rows({{-1, 0, 1, 0}, {-1, 0, 1, 0}}, {-1, -2}), {{0, 1.0}, {1, 1.0}}, false},
        {"no weights", rows({{-1, 0, 1, 0}}, {-1}), {}, false},
    };
    for (const Case& c : cases) {
        const auto dx = dense_least_squares_step(system, c.lin, c.weights, {}, soft);
        EXPECT_EQ(dx.has_value(), c.has_step) << c.what;
        if (!dx) continue;
        // The residual predicted by the linear model after the step. It is checked on all rows, so
        // a step that merely compromises between them would fail here.
        const Eigen::VectorXd after = c.lin.jacobian * *dx + c.lin.residual;
        EXPECT_LT(after.cwiseAbs().maxCoeff(), 1e-12) << c.what;
    }
}

TEST_F(TwoPoints, HoldGradientsAreRowsThatMustNotChange) {
    // Holding q's x leaves the whole change to p.
    const SolveLinearisation lin = rows({{-1, 0, 1, 0}}, {-1});
    // The unit vector selects column 2, q's x, and acts as an extra row whose change must be zero.
    // The weights are equal, so without it each point would move by half; with it p takes the full
    // -1.
    const auto dx = dense_least_squares_step(system, lin, {{0, 1.0}, {1, 1.0}}, {unit_vector(4, 2)}, soft);
    ASSERT_TRUE(dx);
    EXPECT_NEAR((*dx)[0], -1.0, 1e-12);
    EXPECT_EQ((*dx)[2], 0.0);
}

// The arc has six unknowns: columns 0 and 1 are the centre, 2 and 3 the start, 4 and 5 the end.
// All belong to one entity with a single weight, so any difference in motion comes from the step's
// own treatment of the centre.
TEST_F(SketchFixture, ArcCentreMotionCostsMoreThanEndpointMotion) {
    const SketchEntityId a = add(arc({0, 0}, {1, 0}, {0, 1}));
    const SolverSystem system = build_solver_system(s.entities, s.constraints);
    SolveLinearisation lin;
    // One row that the centre's x and the start's x can satisfy equally.
    lin.jacobian = Eigen::MatrixXd::Zero(1, 6);
    lin.jacobian(0, 0) = 1.0;
    lin.jacobian(0, 2) = 1.0;
    lin.residual = Eigen::VectorXd::Constant(1, -1.0);
    const auto dx = dense_least_squares_step(system, lin, {{0, 1.0}}, {}, [](const SketchEntityId&) { return false; });
    ASSERT_TRUE(dx);
    // Both columns have coefficient 1, so equal costs would give 0.5 each. A ratio of 10000 means
    // the centre counts as if its weight were 100 times that of the start.
    EXPECT_NEAR((*dx)[2] / (*dx)[0], 1e4, 1e-6);
    (void)a;
}

TEST(FullSolveHelpers, HoldRowsCompareFieldByField) {
    const SketchEntityId e = SketchEntityId::new_id();
    const std::vector<HoldRow> a{HoldParam{e, 2, 1.0}, HoldPoint{{e, PointRoleKind::Start}, {1, 2}}};
    std::vector<HoldRow> b = a;
    // The last argument is how many leading rows to compare. Once the second row differs, the
    // lists are unequal over two rows but still equal over one.
    EXPECT_TRUE(hold_rows_equal(a, b, 2));
    b[1] = HoldPoint{{e, PointRoleKind::End}, {1, 2}};
    EXPECT_FALSE(hold_rows_equal(a, b, 2));
    EXPECT_TRUE(hold_rows_equal(a, b, 1));
    // NaN is unequal to itself, so a list holding one does not even equal itself.
    const std::vector<HoldRow> nan{HoldParam{e, 2, std::numeric_limits<double>::quiet_NaN()}};
    EXPECT_FALSE(hold_rows_equal(nan, nan, 1));
    EXPECT_EQ(unit_vector(3, 1), Eigen::Vector3d(0, 1, 0));
}

// ---- second pass -------------------------------------------------------------------------

struct LineWithLength : SketchFixture {
    // The line measures 10 while its dimension asks for 12, so the system starts out unsatisfied
    // and a pass has real work to do. The unknowns are the line's start in 0 and 1, its end in 2
    // and 3, and the free point in 4 and 5.
    SketchEntityId l, free_point;
    ConstraintId length;
    void SetUp() override {
        l = add(line({0, 0}, {10, 0}));
        free_point = add(point({3, 4}));
        length = rel(Distance{start(l), end(l), 12.0});
    }
};

TEST_F(LineWithLength, SecondPassFreezesAndHolds) {
    const SolverSystem system = build_solver_system(s.entities, s.constraints);
    const SolveLinearisation lin = linearise_for_full_solve(system, initial_variables(system));

    // With every entity fixed nothing can lengthen the line. The pass gives up before its first
    // iteration, hence the count of zero.
    HoldCandidate all;
    all.fixed = {l, free_point};
    EXPECT_FALSE(hold_candidate_feasible(system, lin, all));
    const SecondPassResult none = solve_sketch_second_pass(system, all);
    EXPECT_FALSE(none.solution);
    EXPECT_EQ(none.iterations, 0u);

    // The point frozen, an unknown id ignored, the start held: only the end moves.
    HoldCandidate local;
    local.fixed = {free_point, SketchEntityId::new_id()};
    local.holds = {HoldPoint{start(l), {0, 0}}};
    // Gradients are the linear form of the holds and must describe the same conditions. A held
    // point takes two rows, one for x and one for y; the held distance further down takes one.
    local.hold_gradients = {unit_vector(6, 0), unit_vector(6, 1)};
    ASSERT_TRUE(hold_candidate_feasible(system, lin, local));
    const SecondPassResult pass = solve_sketch_second_pass(system, local);
    ASSERT_TRUE(pass.solution);
    const Eigen::VectorXd& x = *pass.solution;
    // The solve is nonlinear, so the length is checked on the final coordinates and not on a
    // linear prediction.
    EXPECT_NEAR(std::hypot(x[2], x[3]), 12.0, 1e-7);
    EXPECT_NEAR(x[0], 0.0, 1e-9);
    // Exact equality is right for a frozen entity, whose unknowns are not touched, whereas the
    // held start above is only kept to within a tolerance.
    EXPECT_EQ(x[4], 3.0);
    EXPECT_EQ(x[5], 4.0);

    // Holding the length the dimension changes cannot succeed.
    HoldCandidate contradict;
    contradict.holds = {HoldDistance{start(l), end(l), 10.0}};
    contradict.hold_gradients = {Eigen::VectorXd::Zero(6)};
    // The derivative of the line's length at (0, 0) to (10, 0): it grows as the end's x grows and
    // shrinks as the start's x grows. The dimension needs this same combination to change by 2 and
    // the hold needs it to change by 0.
    contradict.hold_gradients[0] << -1, 0, 1, 0, 0, 0;
    EXPECT_FALSE(hold_candidate_feasible(system, lin, contradict));
    const SecondPassResult failed = solve_sketch_second_pass(system, contradict);
    EXPECT_FALSE(failed.solution);
    // Unlike the case with everything fixed, this one has free unknowns, so it iterates before it
    // fails.
    EXPECT_GT(failed.iterations, 0u);
}

// ---- full solve --------------------------------------------------------------------------

TEST_F(SketchFixture, TypedRadiusMovesOnlyTheCircle) {
    // The circle rests on the line y = 0 with centre (5, 5) and radius 5. At radius 6 tangency can
    // be kept by raising the centre to (5, 6), so the line need not move.
    const SketchEntityId l = add(line({0, 0}, {10, 0}));
    const SketchEntityId c = add(circle({5, 5}, 5));
    rel(Tangent{l, c});
    const ConstraintId r = rel(Radius{c, 5.0});
    const Line before = geo<Line>(l);

    const auto report = set_dimension_value(s, r, 6.0);
    ASSERT_TRUE(report) << report.error().text();
    EXPECT_EQ(geo<Line>(l), before);  // bit for bit
    expect_near(geo<Circle>(c).center, {5, 6}, 1e-6);
    EXPECT_NEAR(geo<Circle>(c).radius, 6.0, 1e-9);
    // The line has 4 unknowns and the circle 3; tangency and radius remove one each, which leaves
    // 5.
    EXPECT_EQ(report->state, ConstraintState(UnderConstrained{5}));
    EXPECT_EQ(s.solve_state.state, report->state);
    EXPECT_EQ(std::get<Radius>(s.constraints.at(r)).value, 6.0);
}

// A 10 by 6 rectangle whose lower left corner is tied to a fixed point. The four lines have 16
// unknowns; five coincidences remove 10, the four alignments 4 and the two distances 2, so nothing
// stays free.
TEST_F(SketchFixture, TypedWidthMovesOnlyTheFarSide) {
    const SketchEntityId o = add(point({0, 0}, true));
    const SketchEntityId bottom = add(line({0, 0}, {10, 0}));
    const SketchEntityId right = add(line({10, 0}, {10, 6}));
    const SketchEntityId top = add(line({10, 6}, {0, 6}));
    const SketchEntityId left = add(line({0, 6}, {0, 0}));
    rel(Coincident{pos(o), start(bottom)});
    rel(Coincident{end(bottom), start(right)});
    rel(Coincident{end(right), start(top)});
    rel(Coincident{end(top), start(left)});
    rel(Coincident{end(left), start(bottom)});
    rel(Horizontal{start(bottom), end(bottom)});
    rel(Horizontal{start(top), end(top)});
    rel(Vertical{start(left), end(left)});
    rel(Vertical{start(right), end(right)});
    const ConstraintId width = rel(Distance{start(bottom), end(bottom), 10.0});
    rel(Distance{start(right), end(right), 6.0});
    const Line left_before = geo<Line>(left);

    const auto report = set_dimension_value(s, width, 14.0);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->state, ConstraintState(FullyConstrained{}));
    // The left side already meets its relations at the new width, so it must stay exactly as it
    // was and not merely close.
    EXPECT_EQ(geo<Line>(left), left_before);
    expect_near(geo<Line>(right).start, {14, 0});
    expect_near(geo<Line>(right).end, {14, 6});
    expect_near(geo<Line>(top).start, {14, 6});
}

TEST_F(SketchFixture, FullSolveFallsBackToThePlainSolveWhereItHasNothingToDo) {
    const SketchEntityId l = add(line({0, 0}, {10, 0}));
    rel(Distance{start(l), end(l), 10.0});
    const SolveScope scope{{l}, {}, {l}, {}};
    // Iteration counts are compared as well as geometry, so the full solve must take the plain
    // solve's path and not just arrive at a similar answer.
    auto same = [](const SolveOutcome& a, const SolveOutcome& b) {
        EXPECT_EQ(a.entities, b.entities);
        EXPECT_EQ(a.report.state, b.report.state);
        EXPECT_EQ(a.report.iterations, b.report.iterations);
    };
    {  // already satisfied
        const SolverSystem system = build_solver_system(s.entities, s.constraints);
        same(solve_sketch(system, scope), solve_system(system));
    }
    // The line still measures 10, so from here on the dimension is violated and only the drag
    // target or the hold rows can explain the fallback. Each block builds its system anew to pick
    // up this value.
    std::get<Distance>(s.constraints.begin()->second).value = 14.0;
    {  // a drag target
        SolverSystem system = build_solver_system(s.entities, s.constraints);
        system.drag = DragTarget{end(l), {3, 3}};
        same(solve_sketch(system, scope), solve_system(system));
    }
    {  // hold rows
        SolverSystem system = build_solver_system(s.entities, s.constraints);
        system.hold_rows = {HoldPoint{start(l), {0, 0}}};
        same(solve_sketch(system, scope), solve_system(system));
    }
}

// The points must coincide and also lie 5 apart. The call still succeeds: the typed value is kept,
// the geometry stays as it was, and the conflict is reported through the state and the marked
// relations.
TEST_F(SketchFixture, UnsatisfiableValueKeepsGeometryAndReportsInconsistent) {
    const SketchEntityId a = add(point({0, 0}, true));
    const SketchEntityId b = add(point({0, 0}));
    rel(Coincident{pos(a), pos(b)});
    const ConstraintId d = rel(Distance{pos(a), pos(b), 0.0});
    const Sketch before = s;

    const auto report = set_dimension_value(s, d, 5.0);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->state, ConstraintState(Inconsistent{}));
    EXPECT_EQ(s.entities, before.entities);
    EXPECT_EQ(std::get<Distance>(s.constraints.at(d)).value, 5.0);
    EXPECT_EQ(s.solve_state.state, ConstraintState(Inconsistent{}));
    EXPECT_FALSE(s.solve_state.marked_relations.empty());
}

TEST_F(SketchFixture, DrivenDimensionsFollowTheTypedValue) {
    const SketchEntityId l = add(line({0, 0}, {10, 0}, false));
    rel(Horizontal{start(l), end(l)});
    const ConstraintId length = rel(Distance{start(l), end(l), 10.0});
    const ConstraintId ref = rel(HorizontalDistance{start(l), end(l), 10.0});
    // Marked as driven, this dimension reports and does not constrain. Otherwise its old value of
    // 10 would contradict the typed 7 on a horizontal line.
    s.driven.insert(ref);
    const auto report = set_dimension_value(s, length, 7.0);
    ASSERT_TRUE(report);
    EXPECT_NEAR(std::get<HorizontalDistance>(s.constraints.at(ref)).value, 7.0, 1e-6);
}

// ---- typed values ------------------------------------------------------------------------

TEST_F(SketchFixture, TypedValuesAreChecked) {
    const SketchEntityId l = add(line({0, 0}, {10, 0}));
    const SketchEntityId l2 = add(line({0, 5}, {10, 8}));
    const SketchEntityId t = add(text({0, 0}, 2.0));
    const ConstraintId coincident = rel(Coincident{end(l), start(l2)});
    const ConstraintId length = rel(Distance{start(l), end(l), 10.0});
    const ConstraintId height = rel(Distance{pos(t), {t, PointRoleKind::TextTop}, 2.0});
    const ConstraintId angle = rel(Angle{l, l2, 0.3});
    const ConstraintId driven = rel(Distance{start(l2), end(l2), 1.0});
    s.driven.insert(driven);
    const ConstraintId missing = ConstraintId::new_id();

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        ConstraintId id;
        double value;
        std::string error;  // empty: accepted
    };
    // The driven case passes NaN on purpose: it must get the driven message, so that check comes
    // before the one for finite values. Zero is refused for the text height but accepted for the
    // line's length, and an angle may be anything from 0 to pi with both ends included, so 3.2 is
    // just too large.
    const Case cases[] = {
        {missing, 1.0, "no constraint " + missing.debug()},
        {coincident, 1.0, "constraint is not dimensional"},
        {driven, nan,
         "this is a driven (reference) dimension — it reports what the geometry measures. Make it driving before "
         "typing a value"},
        {length, nan, "dimension value must be finite"},
        {length, std::numeric_limits<double>::infinity(), "dimension value must be finite"},
        {length, -1.0, "dimension value is outside its valid range"},
        {height, 0.0, "dimension value is outside its valid range"},
        {angle, 3.2, "dimension value is outside its valid range"},
        {angle, -0.1, "dimension value is outside its valid range"},
        {angle, std::numbers::pi, ""},
        {length, 0.0, ""},
    };
    for (const Case& c : cases) {
        // Copied anew for each case, since accepted values change the sketch that later cases
        // start from.
        const Sketch before = s;
        const auto r = set_dimension_value(s, c.id, c.value);
        if (c.error.empty()) {
            EXPECT_TRUE(r) << c.value << ": " << r.error().text();
            EXPECT_EQ(dimension_value(s.constraints.at(c.id)), c.value);
            continue;
        }
        ASSERT_FALSE(r) << c.error;
        EXPECT_EQ(r.error().kind(), CadError::Kind::Other);
        EXPECT_EQ(r.error().to_string(), c.error);
        EXPECT_EQ(s, before) << c.error;
    }
}

// The same call with zero is accepted first and refused afterwards. The only thing set in between
// is the entry that makes this distance the driver of b.
TEST_F(SketchFixture, DistanceDrivingAnEntityMustBePositive) {
    const SketchEntityId a = add(point({0, 0}));
    const SketchEntityId b = add(point({4, 0}));
    const ConstraintId d = rel(Distance{pos(a), pos(b), 4.0});
    EXPECT_TRUE(set_dimension_value(s, d, 0.0));
    s.dimension_drivers[b] = d;
    const auto r = set_dimension_value(s, d, 0.0);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "dimension value is outside its valid range");
}

TEST_F(SketchFixture, SolveForIdsMovesTheEditedEntity) {
    const SketchEntityId fixed_line = add(line({0, 0}, {10, 0}, true));
    const SketchEntityId l1 = add(line({0, 2}, {10, 2}));
    const SketchEntityId l2 = add(line({0, 5}, {10, 6}));
    const Line l1_before = geo<Line>(l1);
    const ConstraintId par = rel(Parallel{l1, l2});
    (void)fixed_line;
    // Both lines could turn to become parallel. Here the relation's first line keeps its place
    // exactly and the second, which rises by 1 over its length, is levelled.
    const SolveReport report = solve_sketch_for_ids(s, {par});
    EXPECT_EQ(geo<Line>(l1), l1_before);
    const Line& moved = geo<Line>(l2);
    EXPECT_NEAR(moved.end[1] - moved.start[1], 0.0, 1e-6);
    EXPECT_NEAR(norm(moved.end - moved.start), std::hypot(10.0, 1.0), 1e-6);  // reoriented, not resized
    EXPECT_TRUE(std::holds_alternative<UnderConstrained>(report.state));
}

}  // namespace
}  // namespace cad::sketch
