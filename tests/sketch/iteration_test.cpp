// The damped least-squares loop: pass counts, the orientation guard and the damping schedule.

#include <gtest/gtest.h>

#include "dense_orientation_signs.h"
#include "sketch/solver.h"
#include "sketch_test_util.h"

namespace cad::sketch {
namespace {

using namespace test;

// run() builds a new system from the sketch as it stands at that moment, so a second call in one
// test sees whatever was added in between. Tests that change or inspect the system build it
// themselves.
struct Iteration : SketchFixture {
    IterationResult run() {
        SolverSystem sys = build_solver_system(s.entities, s.constraints);
        return levenberg_marquardt_solve(sys, std::nullopt);
    }
};

// Both points are fixed, so the solver has no variables and stops with a count of 0, not 1. The
// residual is still evaluated: Coincident fills two rows, x then y, as first point minus second,
// so row 0 is 0 - 1 = -1.
TEST_F(Iteration, NoVariablesReturnsAtOnce) {
    SketchEntityId a = add(point({0, 0}, true));
    SketchEntityId b = add(point({1, 0}, true));
    rel(Coincident{pos(a), pos(b)});
    IterationResult r = run();
    EXPECT_EQ(r.iterations, 0u);
    EXPECT_EQ(r.solution.size(), 0);
    ASSERT_EQ(r.residual.size(), 2);
    EXPECT_EQ(r.residual[0], -1.0);
}

// With variables present, the count is 1 even when there is no constraint row, or when the only
// relation already holds.
TEST_F(Iteration, NothingToSolveTakesOnePass) {
    add(point({3, 4}));
    IterationResult none = run();
    EXPECT_EQ(none.iterations, 1u);
    EXPECT_EQ(none.residual.size(), 0);

    SketchEntityId l = add(line({0, 2}, {5, 2}));
    rel(Horizontal{start(l), end(l)});
    SolverSystem sys = build_solver_system(s.entities, s.constraints);
    IterationResult held = levenberg_marquardt_solve(sys, std::nullopt);
    EXPECT_EQ(held.iterations, 1u);
    // Exact equality is intended: a line that starts horizontal has to come back with its
    // variables untouched, not merely close to them.
    EXPECT_EQ(held.solution, initial_variables(sys));
}

// A signed distance of 0 has no side to stay on, so the orientation guard must not hold p at
// negative x. It moves from -3 to 0.
TEST_F(Iteration, ZeroValuedHorizontalDistanceMayCrossZero) {
    SketchEntityId fixed = add(point({0, 0}, true));
    SketchEntityId p = add(point({-3, 1}));
    rel(HorizontalDistance{pos(fixed), pos(p), 0});
    IterationResult r = run();
    EXPECT_LT(r.residual.norm(), 1e-5);
    EXPECT_NEAR(r.solution[0], 0.0, 1e-5);
    // No relation involves y, so the starting value 1 has to survive exactly.
    EXPECT_EQ(r.solution[1], 1.0);
}

TEST_F(Iteration, GuardedAngleStaysOnItsSide) {
    // Line b starts clockwise of a (negative signed angle); a 30 degree angle is met at -30, not +30.
    SketchEntityId a = add(line({0, 0}, {10, 0}, true));
    SketchEntityId b = add(line({0, 0}, {10, -1}));
    SketchEntityId o = add(point({0, 0}, true));
    rel(Coincident{pos(o), start(b)});
    rel(Distance{start(b), end(b), 10});
    // The value is 30 degrees in radians. Line b starts at about -5.7 degrees, so -30 is the
    // solution on its own side.
    rel(Angle{a, b, 0.5235987755982988});
    IterationResult r = run();
    EXPECT_LT(r.residual.norm(), 1e-5);
    EXPECT_LT(r.solution[3], 0.0);  // end y of b stays below the x axis
    // Line a and point o are fixed and add no variables, so the solution holds b's start x, start
    // y, end x and end y. With length 10 at -30 degrees, end y is 10 * -0.5 = -5.
    EXPECT_NEAR(r.solution[3], -5.0, 1e-5);
}

TEST_F(Iteration, UniformDampingStillSolves) {
    SketchEntityId l = add(line({0, 0}, {10, 1}));
    rel(Horizontal{start(l), end(l)});
    SolverSystem sys = build_solver_system(s.entities, s.constraints);
    sys.uniform_damping = true;
    IterationResult r = levenberg_marquardt_solve(sys, std::nullopt);
    EXPECT_LT(r.residual.norm(), 1e-9);
    // Index 1 is the start's y. The ends begin at y 0 and 1 and the relation pulls them equally in
    // opposite directions, so with equal damping they meet at 0.5.
    EXPECT_NEAR(r.solution[1], 0.5, 1e-6);
}

TEST(Damping, ScheduleRisesFallsAndRestarts) {
    double lambda = kInitialDamping;
    for (int i = 0; i < 16; ++i) lambda = damping_after_rejection(lambda);
    // Neighbouring doubles near 1e12 are about 1.2e-4 apart, so this tolerance allows just a few
    // units of rounding from the repeated steps.
    EXPECT_NEAR(lambda, 1e12, 1e-3);
    // One more rejection at the top of the range starts the schedule again at 0.01 instead of
    // growing further.
    EXPECT_EQ(damping_after_rejection(lambda), 0.01);
    lambda = kInitialDamping;
    for (int i = 0; i < 100; ++i) lambda = damping_after_acceptance(lambda);
    // A hundred reductions by 0.3 would go far below 1e-12, so this shows the lower limit is
    // reached and held.
    EXPECT_EQ(lambda, 1e-12);
    EXPECT_DOUBLE_EQ(damping_after_acceptance(1.0), 0.3);
}

// There is one sign per constraint but one matrix row per equation, so the two counts drift apart
// after a Coincident: sign 1 belongs to row 2. The row numbers noted below depend on the map
// visiting the ids in this order.
TEST(OrientationSigns, RowOffsetsFollowTheRowCounts) {
    ConstraintMap m;
    const ConstraintId ids[3] = {ConstraintId(cad::test::SeededIds::nth(9, 0)),
                                 ConstraintId(cad::test::SeededIds::nth(9, 1)),
                                 ConstraintId(cad::test::SeededIds::nth(9, 2))};
    m.emplace(ids[0], Coincident{});                     // rows 0, 1
    m.emplace(ids[1], HorizontalDistance{{}, {}, 1.0});  // row 2
    m.emplace(ids[2], Distance{{}, {}, 1.0});            // row 3: never re-signed
    // Filling the matrix with ones makes a re-signed row show up as -1. The Coincident rows stay
    // at 1 although their sign is -1 too.
    Eigen::MatrixXd J = Eigen::MatrixXd::Ones(4, 2);
    apply_orientation_signs(m, J, {-1.0, -1.0, -1.0});
    EXPECT_EQ(J(0, 0), 1.0);
    EXPECT_EQ(J(1, 0), 1.0);
    EXPECT_EQ(J(2, 0), -1.0);
    EXPECT_EQ(J(2, 1), -1.0);
    EXPECT_EQ(J(3, 0), 1.0);
}

}  // namespace
}  // namespace cad::sketch

namespace cad::sketch {
namespace {

TEST(OrientationGuard, StepScaleAtTheEarliestCrossing) {
    auto m = [](double v) { return SignedMeasure{true, v}; };
    const SignedMeasure off{false, 0.0};
    // x holds the measures before the step, c those at the candidate, and z marks the dimensions
    // whose value is zero and which may therefore change sign.
    struct Case {
        const char* name;
        std::vector<SignedMeasure> x, c;
        std::vector<bool> z;
        double scale;
    };
    // A measure crosses zero at the fraction x / (x - c) of the step, and the scale is 0.9 of the
    // earliest such fraction. From 2 to -2 that is 2 / 4 = 0.5, giving 0.45; from -1 to 3 it is
    // 0.25, which wins over 0.5. The 1e-9 case would give about 9e-10 and is raised to the floor
    // of 1e-6.
    const std::vector<Case> cases = {
        {"no crossing", {m(2)}, {m(1)}, {false}, 1.0},
        {"+2 to -2", {m(2)}, {m(-2)}, {false}, 0.45},
        {"earliest of two", {m(2), m(-1)}, {m(-2), m(3)}, {false, false}, 0.9 * 0.25},
        {"tiny fraction floors", {m(1e-9)}, {m(-1)}, {false}, 1e-6},
        {"zero-valued exempt", {m(2)}, {m(-2)}, {true}, 1.0},
        {"measure at zero never limits", {m(0.0)}, {m(-2)}, {false}, 1.0},
        {"not applying", {off}, {off}, {false}, 1.0},
        {"NaN candidate gives no fraction", {m(2)}, {m(NAN)}, {false}, 1.0},
        {"shortest list decides", {m(2), m(2)}, {m(-2), m(-2)}, {false}, 0.45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(orientation_step_scale(c.x, c.c, c.z), c.scale);
    }
}

}  // namespace
}  // namespace cad::sketch
