// The geometry of component drags:
// - drags along an axis, in a plane and about an axis: a ray along the drag axis does not move
//   the component, a pointer over the pivot does not turn it, a quarter turn of the pointer turns
//   it a quarter turn, the gizmo handles start where the pointer grabbed them;
// - the drag plane of the drags with mates refuses parallel and backward rays.
// The move gizmo's picks and paint are tests/ui/assembly/move_gizmo_test.cpp's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "assembly/component_drag_geometry.h"
#include "assembly/placement.h"

namespace cad {
namespace {

void expect_near(const Vec3& a, const Vec3& b, double tol = 1e-9) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

// The angle and unit axis of a unit quaternion's rotation.
double rotation_angle(const Quat& q) { return 2 * std::atan2(std::hypot(q[0], q[1], q[2]), q[3]); }

TEST(ComponentDragTransform, AxisMovesFollowThePointerAndIgnoreRaysAlongTheAxis) {
    const Transform start{kIdentityRotation, {5, 6, 7}};
    DragState along{ComponentDragMode::AlongAxis, {1, 0, 0}, {5, 6, 7}, {5, 6, 7}, start};
    // Looking straight down X: the ray runs along the axis, so the component stays.
    const Transform still = component_drag_transform(along, {{100, 6, 7}, {-1, 0, 0}});
    expect_near(still.translation, start.translation);
    // A ray from above through x = 25 pulls it 20 mm along X.
    const Transform pulled = component_drag_transform(along, {{25, 40, 100}, {0, 0, -1}});
    expect_near(pulled.translation, {25, 6, 7});
    EXPECT_EQ(pulled.rotation, start.rotation);

    DragState in_plane{ComponentDragMode::InPlane, {0, 0, 1}, {5, 6, 7}, {5, 6, 7}, start};
    expect_near(component_drag_transform(in_plane, {{8, 9, 50}, {0, 0, -2}}).translation, {8, 9, 7});
    // A ray parallel to the plane leaves the component where it was.
    expect_near(component_drag_transform(in_plane, {{8, 9, 50}, {1, 0, 0}}).translation, {5, 6, 7});
}

TEST(ComponentDragTransform, RotationFollowsTheAngleSweptAroundThePivot) {
    const Transform start{kIdentityRotation, {1, 2, 3}};
    const DragState rotate{ComponentDragMode::Rotate, {0, 0, 1}, {11, 0, 0}, {0, 0, 0}, start};
    // The pointer over the pivot: no angle.
    const Transform over_pivot = component_drag_transform(rotate, {{0, 0, 50}, {0, 0, -1}});
    EXPECT_NEAR(rotation_angle(over_pivot.rotation), 0, 1e-12);
    // From +X to +Y: a quarter turn about +Z, the translation kept.
    const Transform quarter = component_drag_transform(rotate, {{0, 30, 50}, {0, 0, -1}});
    EXPECT_NEAR(rotation_angle(quarter.rotation), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(quarter.rotation[2], std::sin(std::numbers::pi / 4), 1e-12);
    expect_near(quarter.translation, start.translation);
    expect_near(transform_point(quarter, {1, 0, 0}) - start.translation, {0, 1, 0}, 1e-12);
    // It composes with the start rotation: another quarter from a quarter is a half turn.
    DragState again = rotate;
    again.start.rotation = quarter.rotation;
    EXPECT_NEAR(rotation_angle(component_drag_transform(again, {{0, 30, 50}, {0, 0, -1}}).rotation), std::numbers::pi,
                1e-12);
}

TEST(ComponentDragTarget, ConstrainsByModeAndFallsBackWhenTheRayIsParallel) {
    const Vec3 start{1, 1, 1};
    const Transform placement;
    const PointerRay down{{4, 5, 20}, {0, 0, -1}};
    const DragTarget along = component_drag_target(ComponentDragMode::AlongAxis, 0, down, start, placement);
    EXPECT_EQ(along.kind, DragTargetKind::AlongAxis);
    expect_near(along.value, {3, 0, 0});
    expect_near(component_drag_target(ComponentDragMode::AlongAxis, 2, down, start, placement).value, {0, 0, 0});
    // Y gives the YZ plane: a ray along X meets it.
    const DragTarget plane =
        component_drag_target(ComponentDragMode::InPlane, 1, {{-10, 3, 4}, {1, 0, 0}}, start, placement);
    expect_near(plane.constraint, {1, 0, 0});
    expect_near(plane.value, {1, 3, 4});
    expect_near(component_drag_target(ComponentDragMode::InPlane, 0, {{0, 0, 9}, {1, 0, 0}}, start, placement).value,
                start);
    const DragTarget perpendicular = component_drag_target(ComponentDragMode::Rotate, 2, down, start, placement);
    EXPECT_EQ(perpendicular.kind, DragTargetKind::PerpendicularToAxis);
    expect_near(perpendicular.value, {3, 4, 0});
    const DragTarget parallel =
        component_drag_target(ComponentDragMode::Rotate, 0, {{0, 0, 9}, {0, 1, 0}}, start, placement);
    EXPECT_NEAR(norm(parallel.value), 1, 1e-12);
    EXPECT_NEAR(dot(parallel.value, {1, 0, 0}), 0, 1e-12);
}

TEST(MoveHandleDrag, HandlesStartWherePointerGrabbedThem) {
    const Transform start{kIdentityRotation, {10, 0, 0}};
    const PointerRay grab{{14, 0, 50}, {0, 0, -1}};
    // Dragging the X arrow by 6 mm: the grabbed offset is kept, not snapped to the origin.
    const MoveHandleState arrow = move_handle_drag_start(MoveHandleKind::Arrow, 0, start.translation, start, grab);
    expect_near(move_handle_drag_transform(arrow, grab).translation, {10, 0, 0});
    expect_near(move_handle_drag_transform(arrow, {{20, 7, 50}, {0, 0, -1}}).translation, {16, 0, 0});
    // Square 0 is the XY plane.
    const MoveHandleState square = move_handle_drag_start(MoveHandleKind::Square, 0, start.translation, start, grab);
    expect_near(move_handle_drag_transform(square, {{20, 7, 50}, {0, 0, -1}}).translation, {16, 7, 0});
    const MoveHandleState ring = move_handle_drag_start(MoveHandleKind::Ring, 2, start.translation, start, grab);
    EXPECT_NEAR(rotation_angle(move_handle_drag_transform(ring, {{10, 4, 50}, {0, 0, -1}}).rotation),
                std::numbers::pi / 2, 1e-12);
}

TEST(DragPlaneHit, RefusesParallelBackwardAndNonFiniteRays) {
    const Vec3 p{0, 0, 5}, n{0, 0, 1};
    ASSERT_TRUE(drag_plane_hit({{1, 2, 10}, {0, 0, -1}}, p, n));
    expect_near(*drag_plane_hit({{1, 2, 10}, {0, 0, -1}}, p, n), {1, 2, 5});
    EXPECT_TRUE(drag_plane_hit({{1, 2, 5}, {0, 0, -1}}, p, n));  // t = 0
    EXPECT_FALSE(drag_plane_hit({{1, 2, 10}, {1, 0, 0}}, p, n));
    EXPECT_FALSE(drag_plane_hit({{1, 2, 10}, {0, 0, 1}}, p, n));
    EXPECT_FALSE(drag_plane_hit({{1, 2, 10}, {0, 0, std::nan("")}}, p, n));
}

}  // namespace
}  // namespace cad
