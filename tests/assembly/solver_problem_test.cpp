// The solve problem: the layout of free components, parameters to poses and back, the shadow
// switch of the rotation parameters, the residual vector with its drag rows and the drag cost,
// the finite-difference Jacobian (checked bit for bit against evaluating every relation for
// every column), untouched components, rotation kicks, row owners and the active rows of limited
// relations.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "assembly/mate_rows.h"
#include "assembly/solver_problem.h"
#include "solver_test_support.h"
#include "support/fixed_ids.h"

namespace cad::solver {
namespace {

using test::component;
using test::deg;
using test::mate_id;
using test::quat_about;
using test::rodrigues_of;
using test::set_pose;

// Builds small assemblies by hand, turns them into a solve problem and compares the solver's
// answers with worked numbers or with a slower evaluation kept here. A component map and a mate
// map go into build_assembly_problem, initial_parameters reads the poses as one vector with six
// numbers per free component, and apply_parameters writes such a vector back into a map of poses,
// from which residuals are taken. Components are copied into the map, so their geometry and pose
// must be set before that copy. Branch lists and row indices follow the order of the mate map.
void expect_same_rotation(const Quat& a, const Quat& b, double tol = 1e-12) {
    // q and -q are the same rotation, hence the absolute value below. For unit quaternions the
    // product is cos(θ/2), about 1 - θ²/8, so a tolerance of 1e-12 admits an angle of roughly
    // 2.8e-6 rad, not 1e-12 rad.
    const double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    EXPECT_NEAR(std::abs(d), 1.0, tol);
}

// What the Jacobian must equal: every relation evaluated for every perturbed column.
Matrix plain_jacobian(const AssemblyProblem& problem, const ParameterVector& x, bool drag,
                      std::span<const LimitBranch> branches) {
    // The unperturbed poses serve twice: for r0, and as the reference poses handed to each
    // perturbed evaluation. With the same reference on both sides of the difference, a choice made
    // from it cannot change between r0 and r.
    const ComponentMap base = apply_parameters(problem, x);
    const ResidualVector r0 = assembly_residual_vector(problem, base, drag, base, branches);
    Matrix j(r0.size(), x.size());
    for (Eigen::Index col = 0; col < x.size(); ++col) {
        ParameterVector xp = x;
        // The step is relative with a floor: x = -300 gives 3e-5, while 0.5 and 0 both give 1e-7.
        // The results are compared bit for bit, so this expression has to round exactly as the one
        // in finite_difference_jacobian does.
        const double h = std::max(std::abs(x[col]), 1.0) * 1e-7;
        xp[col] = x[col] + h;
        const ResidualVector r = assembly_residual_vector(problem, apply_parameters(problem, xp), drag, base, branches);
        j.col(col) = (r - r0) / h;
    }
    return j;
}

TEST(SolverProblem, LayoutListsFreeComponentsInIdOrder) {
    // The ids are given as 3, 1, 2 to show that insertion order does not matter. The fixed
    // component 1 gets no columns, so component 2 starts at 0 and component 3 at 6, which makes 12
    // parameters.
    const ComponentMap components{
        {component(3).id, component(3)}, {component(1, true).id, component(1, true)}, {component(2).id, component(2)}};
    const MateMap mates;
    const AssemblyProblem problem = build_assembly_problem(components, mates);
    ASSERT_EQ(problem.layout.size(), 2u);
    EXPECT_EQ(problem.layout[0], (LayoutEntry{component(2).id, 0}));
    EXPECT_EQ(problem.layout[1], (LayoutEntry{component(3).id, 6}));
    EXPECT_EQ(problem.parameter_count, 12u);
    EXPECT_FALSE(problem.drag);

    // Parameters go into exactly the layout's components and come back unchanged.
    ParameterVector x(12);
    // The values run from 0.1 to 1.2, so component 3 gets the rotation (1.0, 1.1, 1.2) with
    // squared length 3.65. The exact round trip below therefore also shows that apply_parameters
    // and initial_parameters leave a vector longer than 1 as it is; the shadow switch is a
    // separate step.
    for (int i = 0; i < 12; ++i) x[i] = 0.1 * (i + 1);
    const ComponentMap applied = apply_parameters(problem, x);
    EXPECT_EQ(applied.at(component(2).id).translation, (Vec3{x[0], x[1], x[2]}));
    EXPECT_EQ(applied.at(component(3).id).rotation, (Vec3{x[9], x[10], x[11]}));
    EXPECT_EQ(applied.at(component(1).id), components.at(component(1).id));
    const AssemblyProblem again = build_assembly_problem(applied, mates);
    EXPECT_EQ(initial_parameters(again), x);
}

TEST(SolverProblem, AllFixedGivesAnEmptyLayout) {
    SolverComponent a = component(1, true);
    add_plane(a, {0, 0, 1}, {0, 0, 1});
    // A rotated and shifted pose makes the final comparison meaningful: with no parameters to
    // apply, the fixed poses must come back exactly, without passing through a conversion that
    // could round them.
    set_pose(a, quat_about({1, 0, 0}, 0.3), {1, 2, 3});
    const ComponentMap components{{a.id, a}, {component(2, true).id, component(2, true)}};
    const MateMap mates;
    const AssemblyProblem problem = build_assembly_problem(components, mates);
    EXPECT_TRUE(problem.layout.empty());
    EXPECT_EQ(problem.parameter_count, 0u);
    EXPECT_EQ(initial_parameters(problem).size(), 0);
    EXPECT_EQ(apply_parameters(problem, ParameterVector()), components);
}

TEST(SolverProblem, RotationParametersAndTheirShadow) {
    ParameterVector x = ParameterVector::Zero(6);
    // Zero parameters must give the identity exactly, without rounding.
    EXPECT_EQ(pose_at_column(x, 0).rotation, kIdentityRotation);

    const Quat q = quat_about({1, 2, -1}, 2.0);
    // The rotation parameters are the axis times tan(angle/4), here tan(0.5), about 0.546. That is
    // below 1, so the vector needs no shadow switch and the quaternion comes back with the same
    // sign, which lets the components be compared one by one.
    const Vec3 p = rodrigues_of(q);
    x.segment(3, 3) = Eigen::Vector3d(p[0], p[1], p[2]);
    x.segment(0, 3) = Eigen::Vector3d(4, 5, 6);
    const Pose pose = pose_at_column(x, 0);
    EXPECT_EQ(pose.translation, (Vec3{4, 5, 6}));
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(pose.rotation[k], q[k], 1e-15);

    struct Case {
        Vec3 p, expected;
    };
    // Beyond length 1 the vector p is replaced by -p/|p|², which describes the same rotation: (2,
    // 0, 0) becomes -2/4 = -0.5 along x, and (0, 0, -4) becomes 4/16 = 0.25 along z. Shorter
    // vectors, zero included, must stay bit for bit, so no division by zero can arise from the
    // zero case.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{1, 0, 0}, {1, 0, 0}},  // |p|² = 1 exactly stays
        {{0.6, 0, 0.8}, {0.6, 0, 0.8}}, {{2, 0, 0}, {-0.5, 0, 0}}, {{0, 0, -4}, {0, 0, 0.25}},
    };
    const std::vector<LayoutEntry> layout{{component(1).id, 0}, {component(2).id, 6}};
    for (const Case& c : cases) {
        ParameterVector v = ParameterVector::Zero(12);
        // The second component starts at column 6 and its rotation follows three translation
        // numbers, hence column 9.
        v.segment(9, 3) = Eigen::Vector3d(c.p[0], c.p[1], c.p[2]);
        // A translation of 7 in the first component is far longer than 1. It must survive, which
        // shows that the switch looks at rotation columns and not at whatever triple is large.
        v[0] = 7;
        normalize_mrp_shadow(layout, v);
        EXPECT_EQ((Vec3{v[9], v[10], v[11]}), c.expected) << c.p[0] << " " << c.p[1] << " " << c.p[2];
        EXPECT_EQ(v[0], 7);
        // A vector and its shadow convert to quaternions of opposite sign, so a comparison by
        // component would fail here for the switched cases.
        expect_same_rotation(rodrigues_to_quaternion(c.p), rodrigues_to_quaternion(c.expected));
    }
}

// One free block sits above a fixed ground. Its bottom plane is at z = 7 and the relation asks for
// a distance of 5, so the single relation row has the residual 2. The tests below build their
// numbers on this.
class SolverResiduals : public ::testing::Test {
protected:
    SolverComponent ground = component(1, true);
    SolverComponent block = component(2);
    ComponentMap components;
    MateMap mates;

    void SetUp() override {
        const SolverEntityRef floor = add_plane(ground, {0, 0, 0}, {0, 0, 1});
        const SolverEntityRef bottom = add_plane(block, {0, 0, 0}, {0, 0, 1});
        block.translation = {3, 4, 7};
        // The map takes copies, so the planes and the translation have to be in place by now; a
        // later change to ground or block would not reach the tests.
        components = {{ground.id, ground}, {block.id, block}};
        mates.emplace(mate_id(1), mates::Distance{{MateSideKind::Plane, floor}, {MateSideKind::Plane, bottom}, 5});
    }
};

TEST_F(SolverResiduals, DragRowsComeLastAndOnlyWhenAsked) {
    AssemblyProblem problem = build_assembly_problem(components, mates);
    EXPECT_EQ(assembly_residual_vector(problem, components, true).size(), 1);  // no target yet
    // The target is set after building, since build_assembly_problem leaves it empty. Asking for
    // drag rows without a target added none above.
    problem.drag = DragTarget{block.id, {1, 4, 9}};
    const ResidualVector without = assembly_residual_vector(problem, components, false);
    const ResidualVector with = assembly_residual_vector(problem, components, true);
    ASSERT_EQ(without.size(), 1);
    ASSERT_EQ(with.size(), 4);
    EXPECT_NEAR(with[0], 2, 1e-12);
    // Exact equality: adding the drag rows must not alter the relation rows in front of them.
    EXPECT_EQ(with[0], without[0]);
    // A drag row is position minus target times 1e-5. With the block at (3, 4, 7) and the target
    // at (1, 4, 9), the differences 2, 0 and -2 give the three values.
    EXPECT_DOUBLE_EQ(with[1], 2e-5);
    EXPECT_DOUBLE_EQ(with[2], 0);
    EXPECT_DOUBLE_EQ(with[3], -2e-5);

    // A fixed dragged component still has its rows; an unregistered one has none.
    problem.drag = DragTarget{ground.id, {0, 0, 1}};
    EXPECT_EQ(assembly_residual_vector(problem, components, true).size(), 4);
    problem.drag = DragTarget{component(9).id, {1, 4, 9}};
    EXPECT_EQ(assembly_residual_vector(problem, components, true).size(), 1);
    const ParameterVector x = initial_parameters(problem);
    // The Jacobian must drop the drag rows under the same condition as the residual vector, or its
    // rows would no longer match the residuals.
    EXPECT_EQ(assembly_jacobian(problem, x).rows(), 1);
}

TEST_F(SolverResiduals, CostAddsTheWeightedDistanceToTheTarget) {
    const MateMap none;
    const AssemblyProblem bare = build_assembly_problem(components, none);
    const ParameterVector x = initial_parameters(bare);
    ComponentMap scratch = components;
    // Without relations the cost is the drag part alone: 0.001 times the squared distance from (3,
    // 4, 7) to the origin, 0.001 * 74 = 0.074. This weight applies to the squared distance, unlike
    // the 1e-5 on the residual rows.
    EXPECT_DOUBLE_EQ(assembly_cost(bare, 0, {0, 0, 0}, x, scratch), 0.001 * (9 + 16 + 49));

    const AssemblyProblem problem = build_assembly_problem(components, mates);
    // The residual 2 enters as its square, with no factor of one half, giving 4. The target lies
    // one unit below the block, which adds 0.001.
    EXPECT_NEAR(assembly_cost(problem, 0, {3, 4, 6}, x, scratch), 4 + 0.001, 1e-12);
    // The scratch map holds the poses of x, whatever it held before.
    ParameterVector moved = x;
    // Moving along x leaves the plane distance alone but changes the drag part. If the scratch map
    // kept this pose, the next call would return 4.002 instead of 4.001.
    moved[0] += 1;
    (void)assembly_cost(problem, 0, {3, 4, 6}, moved, scratch);
    EXPECT_NEAR(assembly_cost(problem, 0, {3, 4, 6}, x, scratch), 4 + 0.001, 1e-12);
}

// A free component touched by nothing, relations of many kinds (a lock, a gear, limits taken on
// their bounds, an angle between free parts), and a drag target.
class SolverJacobian : public ::testing::Test {
protected:
    ComponentMap components;
    MateMap mates;
    ids::ComponentId idle, dragged;

    void SetUp() override {
        // The four free components take 24 columns in id order: a from 0, b from 6, c from 12 and
        // d from 18.
        SolverComponent g = component(1, true), a = component(2), b = component(3), c = component(4), d = component(5);
        idle = d.id;
        dragged = b.id;
        const auto ga = add_axis(g, {0, 0, 0}, {0, 0, 1});
        const auto gp = add_plane(g, {0, 0, 0}, {0, 0, 1});
        const auto aa = add_axis(a, {1, 0, 0}, {0, 0, 1});
        const auto ap = add_plane(a, {0, 0, 2}, {0, 0, 1});
        const auto apt = add_point(a, {0.5, 0.5, 0.5});
        const auto ba = add_axis(b, {0, 1, 0}, {0.1, 0, 1});
        const auto bp = add_plane(b, {0, 0, -1}, {0, 1, 0});
        const auto bpt = add_point(b, {1, -2, 3});
        const auto cp = add_plane(c, {2, 0, 0}, {1, 0, 0});
        // The idle component has geometry too, but no relation below refers to this point, so its
        // columns have nothing to depend on.
        add_point(d, {9, 9, 9});
        // The coordinate -300 makes the relative step differ from its floor of 1e-7, so a wrong
        // step size shows up in the comparison.
        set_pose(a, quat_about({1, 1, 0}, 0.2), {0.5, -300, 2});
        set_pose(b, quat_about({0, 1, 1}, 2.9), {10, 20, -3});
        set_pose(c, quat_about({1, 0, 0}, -0.7), {0, 0, 1e-3});
        set_pose(d, quat_about({0, 0, 1}, 1.0), {1, 1, 1});
        for (const SolverComponent* s : {&g, &a, &b, &c, &d}) components.emplace(s->id, *s);

        const MateSide plane = {MateSideKind::Plane, gp};
        mates.emplace(mate_id(1), mates::Coaxial{ga, aa});
        // This is the second relation in id order. The tests address its limit branch as element 1
        // of their branch lists, so a relation inserted before it would shift that index.
        mates.emplace(mate_id(2), mates::DistanceLimits{plane, {MateSideKind::Point, bpt}, 1.0, 2.0});
        mates.emplace(mate_id(3), mates::Lock{a.id, c.id, quat_about({0, 0, 1}, 0.1), {1, 2, 3}});
        // Both sides are free here, as in the gear, the angle and the point relation, so a row can
        // depend on two separate blocks of six columns.
        mates.emplace(mate_id(4), mates::Gear{aa, ba, 2.0, true, {}});
        mates.emplace(mate_id(5), mates::Angle{{MateSideKind::Plane, ap}, {MateSideKind::Plane, bp}, deg(60)});
        mates.emplace(mate_id(6), mates::PointCoincident{apt, bpt});
        mates.emplace(mate_id(7), mates::Distance{{MateSideKind::Plane, cp}, plane, 4});
    }
};

TEST_F(SolverJacobian, EqualsEvaluatingEveryRelationForEveryColumn) {
    AssemblyProblem problem = build_assembly_problem(components, mates);
    problem.drag = DragTarget{dragged, {0, 0, 0}};
    const ParameterVector x = initial_parameters(problem);
    const ComponentMap at_x = apply_parameters(problem, x);
    const std::vector<LimitBranch> automatic(mates.size(), LimitBranch::Automatic);
    // A branch list has one entry per relation. Only the second is a limit, and here it is held to
    // its upper bound of 2.0 wherever the point really lies.
    const std::vector<LimitBranch> enforced{LimitBranch::Automatic, LimitBranch::Maximum,   LimitBranch::Automatic,
                                            LimitBranch::Automatic, LimitBranch::Automatic, LimitBranch::Automatic,
                                            LimitBranch::Automatic};
    // The limit switched off, as a drag starts: its row stays zero and is never differenced.
    const std::vector<LimitBranch> switched_off = [&] {
        std::vector<LimitBranch> b = automatic;
        b[1] = LimitBranch::Inactive;
        return b;
    }();
    for (const bool drag : {false, true})
        for (const auto* branches : {&automatic, &enforced, &switched_off}) {
            const Matrix fast = finite_difference_jacobian(problem, x, drag, *branches);
            const Matrix plain = plain_jacobian(problem, x, drag, *branches);
            ASSERT_EQ(fast.rows(), plain.rows());
            ASSERT_EQ(fast.cols(), 24);
            for (Eigen::Index i = 0; i < fast.rows(); ++i)
                for (Eigen::Index j = 0; j < fast.cols(); ++j)
                    ASSERT_EQ(fast(i, j), plain(i, j)) << "row " << i << " column " << j << " drag " << drag;
        }
    const Matrix full = assembly_jacobian(problem, x);
    // assembly_jacobian takes no branch list. It must choose the branches from the poses at x, and
    // include the drag rows because a target is set.
    EXPECT_EQ(full, plain_jacobian(problem, x, true, mate_branch_choices(at_x, mates, false)));
    // The last entry of mate_first_row is the total number of relation rows, one past the final
    // row; the three drag rows follow it.
    EXPECT_EQ(full.rows(), static_cast<Eigen::Index>(problem.mate_first_row.back() + 3));
}

TEST_F(SolverJacobian, NonFiniteRowsReachEveryColumn) {
    AssemblyProblem problem = build_assembly_problem(components, mates);
    ParameterVector x = initial_parameters(problem);
    // For this column the step itself is NaN, because std::max(NaN, 1.0) returns its first
    // argument. Dividing by it makes the column NaN even in rows that do not depend on the
    // component, so filling untouched columns with zero would be wrong here.
    x[6 * 3] = std::numeric_limits<double>::quiet_NaN();  // the idle component, touched by nothing
    // A non-finite residual minus itself is NaN, so a row spoiled by this value is NaN also in
    // columns of components its relation does not involve. Evaluating just the touched columns
    // would miss those entries.
    x[0] = std::numeric_limits<double>::infinity();
    const std::vector<LimitBranch> automatic(mates.size(), LimitBranch::Automatic);
    const std::vector<LimitBranch> switched_off = [&] {
        std::vector<LimitBranch> b = automatic;
        // A switched-off row stays zero, but 0 divided by the NaN step is still NaN, so even this
        // row cannot be left untouched.
        b[1] = LimitBranch::Inactive;
        return b;
    }();
    for (const auto* branches : {&automatic, &switched_off}) {
        const Matrix fast = finite_difference_jacobian(problem, x, false, *branches);
        const Matrix plain = plain_jacobian(problem, x, false, *branches);
        for (Eigen::Index i = 0; i < fast.rows(); ++i)
            for (Eigen::Index j = 0; j < fast.cols(); ++j) {
                // NaN never equals NaN, so the pattern of NaN entries is compared first and values
                // only where a number is expected.
                EXPECT_EQ(std::isnan(fast(i, j)), std::isnan(plain(i, j))) << i << " " << j;
                if (!std::isnan(plain(i, j))) {
                    EXPECT_EQ(fast(i, j), plain(i, j)) << i << " " << j;
                }
            }
    }
}

TEST(SolverJacobianStep, ForwardStepScalesWithTheParameter) {
    // A point pinned to a fixed point: the row is linear in the translation, so the difference
    // quotient is 1 up to the rounding of x + h, which shows the step that was taken.
    SolverComponent g = component(1, true), a = component(2);
    const auto gp = add_point(g, {0, 0, 0});
    const auto ap = add_point(a, {0, 0, 0});
    a.translation = {0.5, -300, 0};
    const ComponentMap map{{g.id, g}, {a.id, a}};
    const MateMap pin{{mate_id(1), mates::PointCoincident{gp, ap}}};
    const AssemblyProblem problem = build_assembly_problem(map, pin);
    const ParameterVector x = initial_parameters(problem);
    const Matrix j = finite_difference_jacobian(problem, x, false, std::vector<LimitBranch>(1));
    // At 0.5 the floor applies and h is 1e-7. The expected value repeats the solver's own rounding
    // instead of using 1, and the absolute value leaves the sign of the row open.
    EXPECT_EQ(std::abs(j(0, 0)), ((0.5 + 1e-7) - 0.5) / 1e-7);
    const double h = 300 * 1e-7;  // 3e-5 up to rounding
    EXPECT_EQ(std::abs(j(1, 1)), ((-300 + h) - -300) / h);
    // Doubles near 300 are about 5.7e-14 apart, so a step of 1e-7 would leave a visibly different
    // rounding error in the quotient. This inequality proves that the two step sizes can be told
    // apart at all.
    EXPECT_NE(std::abs(j(1, 1)), ((-300 + 1e-7) - -300) / 1e-7);
}

TEST_F(SolverJacobian, UntouchedComponentsNeverMove) {
    const AssemblyProblem problem = build_assembly_problem(components, mates);
    const ParameterVector x = initial_parameters(problem);
    const Matrix j = assembly_jacobian(problem, x);
    const auto idle_entry = std::ranges::find(problem.layout, idle, &LayoutEntry::component);
    ASSERT_NE(idle_entry, problem.layout.end());
    const auto c = static_cast<Eigen::Index>(idle_entry->column);
    EXPECT_EQ(j.middleCols(c, 6).squaredNorm(), 0);
    // touching_mates is indexed by position in the layout, not by column: the idle component is
    // entry 3 although its columns start at 18.
    EXPECT_TRUE(problem.touching_mates[idle_entry - problem.layout.begin()].empty());

    // A constant nonzero step makes each cleared entry visible. The columns of j that are entirely
    // zero decide which component is cleared, so exactly entries 18 to 23 become 0 and the others
    // keep 0.25.
    Eigen::VectorXd step = Eigen::VectorXd::Constant(x.size(), 0.25);
    zero_untouched_components(problem.layout, j, step);
    for (Eigen::Index i = 0; i < step.size(); ++i) EXPECT_EQ(step[i], i >= c && i < c + 6 ? 0 : 0.25) << i;
}

TEST_F(SolverJacobian, RowOwnersFollowTheRowCounts) {
    const std::vector<MateId> owners = mate_row_owners(mates);
    const AssemblyProblem problem = build_assembly_problem(components, mates);
    ASSERT_EQ(owners.size(), problem.mate_first_row.back());
    std::size_t i = 0;
    for (const auto& [id, mate] : mates) {
        // The owners list names one relation per row, so the first place an id appears is that
        // relation's first row. Together with the count below, this ties three sources to each
        // other: the owners, the row offsets and solver_mate_row_count.
        EXPECT_EQ(problem.mate_first_row[i],
                  static_cast<std::uint64_t>(std::ranges::find(owners, id) - owners.begin()));
        EXPECT_EQ(static_cast<std::uint64_t>(std::ranges::count(owners, id)), solver_mate_row_count(mate));
        ++i;
    }
    EXPECT_TRUE(mate_row_owners({}).empty());
}

TEST(SolverKick, TurnsAboutThePivotAndLeavesOthersAlone) {
    SolverComponent a = component(1), f = component(2, true);
    set_pose(a, quat_about({0, 1, 0}, 0.4), {1, 2, 3});
    const ComponentMap components{{a.id, a}, {f.id, f}};
    const MateMap mates;
    const AssemblyProblem problem = build_assembly_problem(components, mates);
    const ParameterVector x0 = initial_parameters(problem);
    // The pivot is given in the component's own coordinates, while the axis is a world direction.
    // The component starts tilted by 0.4 about y, so confusing the two frames would change the
    // result.
    const Vec3 pivot{0, 0, 5};
    const Vec3 before = component_point_to_world(a, pivot);
    const Vec3 other = component_point_to_world(a, {3, -1, 0});

    for (const double angle : {kPi / 2, 3.0, -2.5}) {
        // Each angle starts again from x0, so the turns do not add up.
        ParameterVector x = x0;
        rotate_component_about_axis(problem, x, {a.id, pivot, {0, 0, 1}, angle});
        const SolverComponent turned = apply_parameters(problem, x).at(a.id);
        const Vec3 after = component_point_to_world(turned, pivot);
        // The pivot is away from the component's origin, so it can stay put in the world only if
        // the translation is corrected along with the rotation.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[k], before[k], 1e-12);
        // The turned rotation must already be in the range the shadow switch keeps, with a squared
        // length of at most 1.
        EXPECT_LE(dot(turned.rotation, turned.rotation), 1.0);
        // The turn is multiplied on the left because it is about a world axis. The order matters,
        // as a turn about z and the initial tilt about y do not commute.
        expect_same_rotation(component_quaternion(turned),
                             quaternion_multiply(quat_about({0, 0, 1}, angle), component_quaternion(a)));
        // Any other point swings about the pivot by the angle.
        const Vec3 moved = component_point_to_world(turned, {3, -1, 0});
        const Vec3 expected = before + rotate_vector(quat_about({0, 0, 1}, angle), other - before);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(moved[k], expected[k], 1e-12);
    }

    ParameterVector x = x0;
    // A fixed component and an unregistered one have no columns to change, so both calls must
    // leave the vector exactly as it was.
    rotate_component_about_axis(problem, x, {f.id, pivot, {0, 0, 1}, 1.0});
    rotate_component_about_axis(problem, x, {component(9).id, pivot, {0, 0, 1}, 1.0});
    EXPECT_EQ(x, x0);
}

// Limited relations count as equations only while in contact; others always.
TEST(SolverActiveRows, LimitRowsCountOnlyInContact) {
    SolverComponent g = component(1, true), a = component(2);
    const auto floor = add_plane(g, {0, 0, 0}, {0, 0, 1});
    const auto ga = add_axis(g, {0, 0, 0}, {0, 0, 1});
    const auto gx = add_plane(g, {0, 0, 0}, {1, 0, 0});
    const auto point = add_point(a, {0, 0, 0});
    const auto aa = add_axis(a, {0, 0, 0}, {0, 0, 1});
    const auto ax = add_plane(a, {0, 0, 0}, {1, 0, 0});
    const auto slot = add_slot(g, {0, 0, 0}, {1, 0, 0}, 20, {0, 0, 1});
    // This fixed point coincides with the point on the moved component at (0, 0, 5). The relation
    // between them takes rows 0 to 2, so the rows of the tested relation start at 3 and must be
    // reported as indices into the whole residual vector.
    const auto pin = add_point(g, {0, 0, 5});
    // The axis leans 0.5 rad from z, which puts the angle to the upright axis on the lower bound
    // of the angle case.
    const auto tilted = add_axis(g, {0, 0, 0}, {std::sin(0.5), 0, std::cos(0.5)});
    a.translation = {0, 0, 5};
    const ComponentMap components{{g.id, g}, {a.id, a}};
    const MateSide plane{MateSideKind::Plane, floor}, on_a{MateSideKind::Point, point};

    struct Case {
        const char* name;
        SolverMate mate;
        // The first list is the answer of active_rows with true, the second with false. With true,
        // contact with one bound is enough; with false, a limit counts only when its two bounds
        // coincide.
        std::vector<std::uint64_t> single, both;  // rows after the leading three-row pin
    };
    // The distance is 5 here, so bounds 5 and 9 touch at one end and give row 3 in the first list
    // alone, while 5 and 5 give it in both. The hinge limit at row 8 and the slot end at row 7
    // behave like the first case. Row 8 of the centred slot is an ordinary equation and stays in
    // both. Angle limits pinned at 0 hold three rows, against one at 0.5.
    const Case cases[] = {
        {"distance limits at the minimum", mates::DistanceLimits{plane, on_a, 5.0, 9.0}, {3}, {}},
        {"distance limits inside", mates::DistanceLimits{plane, on_a, 1.0, 9.0}, {}, {}},
        {"distance limits pinned on both", mates::DistanceLimits{plane, on_a, 5.0, 5.0}, {3}, {3}},
        {"no limits", mates::Distance{plane, on_a, 1}, {3}, {3}},
        {"hinge without limits", mates::Hinge{ga, aa, gx, ax, {}, {}, {}}, {3, 4, 5, 6, 7}, {3, 4, 5, 6, 7}},
        {"hinge at its minimum", mates::Hinge{ga, aa, gx, ax, 0.0, 1.0, {}}, {3, 4, 5, 6, 7, 8}, {3, 4, 5, 6, 7}},
        {"hinge inside", mates::Hinge{ga, aa, gx, ax, -1.0, 1.0, {}}, {3, 4, 5, 6, 7}, {3, 4, 5, 6, 7}},
        {"free slot at its start", mates::Slot{aa, slot, slot_mode::Free{}}, {3, 4, 5, 6, 7}, {3, 4, 5, 6}},
        {"centred slot", mates::Slot{aa, slot, slot_mode::Center{}}, {3, 4, 5, 6, 7, 8}, {3, 4, 5, 6, 8}},
        {"angle limits at the lower of two bounds",
         mates::AngleLimits{{MateSideKind::Axis, tilted}, {MateSideKind::Axis, aa}, 0.5, 1.0},
         {3},
         {}},
        {"angle limits pinned at 0",
         mates::AngleLimits{{MateSideKind::Axis, ga}, {MateSideKind::Axis, aa}, 0.0, 0.0},
         {3, 4, 5},
         {3, 4, 5}},
    };
    for (const Case& c : cases) {
        const MateMap mates{{mate_id(1), mates::PointCoincident{pin, point}}, {mate_id(2), c.mate}};
        const AssemblyProblem problem = build_assembly_problem(components, mates);
        const ParameterVector x = initial_parameters(problem);
        std::vector<std::uint64_t> single{0, 1, 2}, both{0, 1, 2};
        single.insert(single.end(), c.single.begin(), c.single.end());
        both.insert(both.end(), c.both.begin(), c.both.end());
        EXPECT_EQ(active_rows(problem, x, true), single) << c.name;
        EXPECT_EQ(active_rows(problem, x, false), both) << c.name;
    }
}

TEST(SolverBranches, OneChoicePerRelation) {
    SolverComponent g = component(1, true), a = component(2);
    const auto floor = add_plane(g, {0, 0, 0}, {0, 0, 1});
    const auto point = add_point(a, {0, 0, 0});
    // At z = 12 the point is past the upper bound of 10, so the limited relation below must choose
    // Maximum.
    a.translation = {0, 0, 12};
    const ComponentMap components{{g.id, g}, {a.id, a}};
    const MateSide plane{MateSideKind::Plane, floor}, on_a{MateSideKind::Point, point};
    const MateMap plain{{mate_id(1), mates::Distance{plane, on_a, 1}}, {mate_id(2), mates::Parallel{plane, plane}}};
    // Relations without limits have nothing to choose, but still get an entry, which keeps the
    // list aligned with the relations by index.
    EXPECT_EQ(mate_branch_choices(components, plain, true), std::vector<LimitBranch>(2, LimitBranch::Automatic));
    const MateMap limited{{mate_id(1), mates::Distance{plane, on_a, 1}},
                          {mate_id(2), mates::DistanceLimits{plane, on_a, 1.0, 10.0}}};
    EXPECT_EQ(mate_branch_choices(components, limited, false),
              (std::vector<LimitBranch>{LimitBranch::Automatic, LimitBranch::Maximum}));
    EXPECT_TRUE(mate_branch_choices(components, {}, false).empty());
}

}  // namespace
}  // namespace cad::solver
