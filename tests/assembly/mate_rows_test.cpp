// Row counts: the count from a relation's own data matches what its evaluation appends, for every
// kind and each of the forms that change the count.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "assembly/mate_rows.h"
#include "support/solver_rows.h"

namespace cad::solver {
namespace {

using test::evaluate_mate_residual_current;

// Each case is checked against a row count written out by hand, so the counting function and the
// evaluator cannot pass merely by agreeing on the same wrong number. The counting function
// receives the mate alone, without the component map, so its answer can rest only on the mate's
// own data.
TEST(MateRows, CountMatchesTheEvaluatedRows) {
    SolverComponent a = new_solver_component();
    SolverComponent b = new_solver_component();
    const auto pa = add_point(a, {0, 0, 0}), pb = add_point(b, {1, 2, 3});
    // The second axis leans 45 degrees from the first and starts elsewhere, so mates such as
    // Coaxial are unsatisfied here. Only the number of rows is compared, not their values.
    const auto xa = add_axis(a, {0, 0, 0}, {0, 0, 1}), xb = add_axis(b, {1, 0, 0}, {0, 1, 1});
    const auto na = add_plane(a, {0, 0, 0}, {0, 0, 1}), nb = add_plane(b, {0, 0, 3}, {1, 0, 1});
    const auto ca = add_cylinder(a, {0, 0, 0}, {0, 0, 1}, 5), cb = add_cylinder(b, {9, 0, 0}, {0, 0, 1}, 2);
    const auto slot = add_slot(b, {0, 0, 0}, {1, 0, 0}, 20, {0, 0, 1});
    const ComponentMap map{{a.id, a}, {b.id, b}};
    const MateSide point_a{MateSideKind::Point, pa}, plane_b{MateSideKind::Plane, nb};
    const MateSide axis_a{MateSideKind::Axis, xa}, axis_b{MateSideKind::Axis, xb};
    const MateSide cyl_a{MateSideKind::Cylinder, ca}, cyl_b{MateSideKind::Cylinder, cb};
    const std::optional<double> none;

    struct Case {
        SolverMate mate;
        std::uint64_t rows;
    };
    // Angles at either end of the range take three rows instead of one: 1e-10 still counts as
    // zero, 1e-8 does not. Limits follow the same idea: the full span from 0 to kPi, in either
    // order, restricts nothing and gives no row, while a minimum of kPi or a maximum of 0 leaves
    // one possible angle and gives three. A single hinge limit adds one row to the five, as does a
    // slot mode that fixes the position.
    const std::vector<Case> cases{
        {mates::PointCoincident{pa, pb}, 3},
        {mates::Coaxial{xa, xb}, 4},
        {mates::CoaxialOriented{xa, xb, true}, 5},
        {mates::AxisRotationLock{xa, xb, kIdentityRotation}, 1},
        {mates::Distance{point_a, plane_b, 2}, 1},
        {mates::DistanceLimits{point_a, plane_b, 1.0, 2.0}, 1},
        {mates::Angle{axis_a, axis_b, 1e-10}, 3},
        {mates::Angle{axis_a, axis_b, 1e-8}, 1},
        {mates::Angle{axis_a, plane_b, kPi}, 3},
        {mates::AngleLimits{axis_a, axis_b, 0.0, kPi}, 0},
        {mates::AngleLimits{axis_a, axis_b, kPi, 0.0}, 0},
        {mates::AngleLimits{axis_a, axis_b, 0.0, 1.0}, 1},
        {mates::AngleLimits{axis_a, axis_b, 0.0, 0.0}, 3},
        {mates::AngleLimits{axis_a, axis_b, kPi, kPi}, 3},
        {mates::AngleLimits{axis_a, axis_b, kPi, none}, 3},
        {mates::AngleLimits{axis_a, axis_b, 0.0, none}, 0},
        {mates::AngleLimits{axis_a, axis_b, 0.5, none}, 1},
        {mates::AngleLimits{axis_a, axis_b, none, 0.0}, 3},
        {mates::AngleLimits{axis_a, axis_b, none, kPi}, 0},
        {mates::AngleLimits{axis_a, axis_b, none, 2.0}, 1},
        {mates::AngleLimits{axis_a, axis_b, none, none}, 0},
        {mates::Parallel{axis_a, plane_b}, 2},
        {mates::AxisInPlane{xa, nb}, 2},
        {mates::AxisDistance{xa, xb, 4}, 1},
        {mates::Width{na, na, nb, nb}, 1},
        {mates::Symmetric{na, na, nb}, 3},
        {mates::Tangent{cyl_a, cyl_b}, 1},
        {mates::TangentSided{cyl_a, plane_b, true}, 1},
        {mates::Lock{a.id, b.id, kIdentityRotation, {}}, 6},
        {mates::Gear{xa, xb, 2, false, {}}, 1},
        {mates::RackPinion{axis_a, xb, 5, false, {}}, 1},
        {mates::Screw{xa, xb, 3, false, {}}, 5},
        {mates::Hinge{xa, xb, na, nb, none, none, {}}, 5},
        {mates::Hinge{xa, xb, na, nb, none, 1.0, {}}, 6},
        {mates::Slot{xa, slot, slot_mode::Free{}}, 5},
        {mates::Slot{xa, slot, slot_mode::Percent{30}}, 6},
    };
    for (const Case& c : cases) {
        std::vector<double> rows{42.0};  // evaluation appends after what is there
        evaluate_mate_residual_current(map, c.mate, rows);
        EXPECT_EQ(solver_mate_row_count(c.mate), c.rows) << "kind " << c.mate.index();
        // The seeded 42.0 is subtracted, and the next check proves evaluation neither cleared nor
        // overwrote it.
        EXPECT_EQ(rows.size() - 1, c.rows) << "kind " << c.mate.index();
        EXPECT_EQ(rows.front(), 42.0);
    }
}

}  // namespace
}  // namespace cad::solver
