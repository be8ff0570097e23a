// What a sketch drag grabs and how one frame moves the sketch:
// - a press: a spline control point before an entity point under it, the nearer of two handles
//   and the smaller id on equal distance, nothing far away;
// - a handle of fixed geometry is known as such, a whole-entity drag holds no handle;
// - a frame: a point drag moves the point, a pointer a rounding away from the start changes
//   nothing, whole entities move by the pointer's motion while fixed ones stay, and a spline
//   drag the solver refuses says why.
#include "sketch/drag_moves.h"

#include <gtest/gtest.h>

#include "sketch_test_util.h"

namespace cad {
namespace {

using sketch::PointRef;
using sketch::PointRoleKind;
using sketch::test::SketchFixture;
constexpr double kTolerance = 14.0;

using DragMoves = SketchFixture;

TEST_F(DragMoves, WhatAPressGrabs) {
    const SketchEntityId l = add(sketch::test::line({20, 0}, {40, 0}));
    const SketchEntityId sp = add(sketch::test::spline({{40, 0}, {60, 20}, {80, 0}}));
    const auto handle = sketch_handle_at(s, {40, 1}, kTolerance);
    ASSERT_TRUE(handle);
    ASSERT_TRUE(std::holds_alternative<DragSplineControl>(*handle)) << "handles come before points";
    EXPECT_EQ(std::get<DragSplineControl>(*handle).entity, sp);
    EXPECT_EQ(std::get<DragSplineControl>(*handle).index, 0u);
    const auto point = sketch_handle_at(s, {21, 1}, kTolerance);
    ASSERT_TRUE(point && std::holds_alternative<DragPoint>(*point));
    EXPECT_EQ(std::get<DragPoint>(*point).point, (PointRef{l, PointRoleKind::Start}));

    // Two ellipse handles at the same distance: the ellipse with the smaller id.
    s = sketch::Sketch{};
    const SketchEntityId e1 = add(sketch::test::ellipse({0, 0}, {10, 0}, 5));
    const SketchEntityId e2 = add(sketch::test::ellipse({20, 0}, {-10, 0}, 5));
    const auto tie = sketch_handle_at(s, {10, 0}, kTolerance);
    ASSERT_TRUE(tie && std::holds_alternative<DragEllipseMajor>(*tie));
    EXPECT_EQ(std::get<DragEllipseMajor>(*tie).entity, std::min(e1, e2));
    EXPECT_FALSE(sketch_handle_at(s, {100, 100}, kTolerance));

    // The minor handle stands a quarter turn anticlockwise of the major axis.
    const auto minor = sketch_handle_at(s, {0, 5}, 1.0);
    ASSERT_TRUE(minor && std::holds_alternative<DragEllipseMinor>(*minor));
    EXPECT_EQ(drag_handle_position(s, *minor), (Vec2{0, 5}));
}

TEST_F(DragMoves, FixedHandlesAndWholeEntities) {
    const SketchEntityId fixed = add(sketch::test::line({0, 0}, {10, 0}, true));
    const SketchEntityId free = add(sketch::test::line({0, 10}, {10, 10}));
    EXPECT_TRUE(drag_holds_fixed_handle(s, DragPoint{{fixed, PointRoleKind::End}}));
    EXPECT_FALSE(drag_holds_fixed_handle(s, DragPoint{{free, PointRoleKind::End}}));
    const SketchDrag whole = DragEntities{{fixed, free}, {5, 5}};
    EXPECT_FALSE(drag_holds_fixed_handle(s, whole));
    EXPECT_FALSE(drag_handle_position(s, whole));
    EXPECT_FALSE(drag_handle_position(s, DragPoint{{SketchEntityId::new_id(), PointRoleKind::End}})) << "a gone entity";
}

TEST_F(DragMoves, OneFrameMovesTheSketch) {
    const SketchEntityId a = add(sketch::test::line({0, 0}, {10, 0}));
    const sketch::Sketch start = s;

    SketchDrag end = DragPoint{{a, PointRoleKind::End}};
    const SketchDragFrame moved = move_sketch_drag_frame(s, end, {10, 4}, &start);
    EXPECT_TRUE(moved.changed);
    EXPECT_FALSE(moved.status);
    sketch::test::expect_near(geo<sketch::Line>(a).end, {10, 4});

    // Back to a rounding beside the start: exactly the start again.
    s = start;
    EXPECT_FALSE(move_sketch_drag_frame(s, end, {10 + 1e-12, 0}, &start).changed);
    EXPECT_EQ(s.entities, start.entities);

    // Whole entities follow the pointer's motion since the last frame; a fixed one stays.
    const SketchEntityId pinned = add(sketch::test::line({0, 20}, {10, 20}, true));
    SketchDrag both = DragEntities{{a, pinned}, {5, 0}};
    EXPECT_TRUE(move_sketch_drag_frame(s, both, {7, 3}, nullptr).changed);
    sketch::test::expect_near(geo<sketch::Line>(a).start, {2, 3});
    sketch::test::expect_near(geo<sketch::Line>(pinned).start, {0, 20});
    EXPECT_EQ(std::get<DragEntities>(both).last, (Vec2{7, 3}));
    SketchDrag only_fixed = DragEntities{{pinned}, {0, 0}};
    EXPECT_FALSE(move_sketch_drag_frame(s, only_fixed, {5, 5}, nullptr).changed);

    // A control index the spline does not have is refused, and the refusal is said.
    const SketchEntityId sp = add(sketch::test::spline({{40, 0}, {60, 20}, {80, 0}}));
    SketchDrag control = DragSplineControl{sp, 9};
    const SketchDragFrame refused = move_sketch_drag_frame(s, control, {1, 1}, nullptr);
    EXPECT_FALSE(refused.changed);
    EXPECT_TRUE(refused.status);
}

}  // namespace
}  // namespace cad
