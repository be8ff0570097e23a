// Hit testing in the sketch being edited:
// - the item pick: points before the curve they lie on, the Vertices and Faces filters, ties to
//   the first id, a curve at exactly the tolerance not taken, Point entities never curve hits;
// - the tolerance of 7 screen points and the click inside a rectangle, edges included.
#include "ui/sketch/sketch_hit.h"

#include <gtest/gtest.h>

#include "support/fixed_ids.h"
#include "ui/kit/frame_input.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/sketch_selection.h"
#include "ui/view3d/viewport_panel.h"
#include "viewport/camera.h"

namespace cad::ui {
namespace {

using cad::test::fixed_id;
using sketch::EntityGeo;

class SketchPick : public ::testing::Test {
protected:
    sketch::Sketch sketch;
    // The caller picks the number behind the id, so a test controls id order separately from
    // insertion order. Reusing a number replaces the earlier entity.
    SketchEntityId add(std::uint8_t n, EntityGeo geo) {
        const auto id = fixed_id<SketchEntityId>(n);
        sketch.entities[id] = sketch::Entity{std::move(geo)};
        return id;
    }
};

TEST_F(SketchPick, PointsBeforeCurvesAndFilters) {
    const auto line = add(1, sketch::Line{{0, 0}, {10, 0}});
    using sketch::PointRoleKind;
    const SketchSelectionItem start = PointRef{line, PointRoleKind::Start};
    // The pointer is about 0.22 from the start point but only 0.1 from the line, so picking purely
    // by distance would return the line.
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::All, {0.2, 0.1}, 1.0), start) << "the end point, not the line";
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::All, {5, 0.5}, 1.0), SketchSelectionItem{line});
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::Vertices, {0.2, 0.1}, 1.0), start);
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::Vertices, {5, 0.5}, 1.0), std::nullopt);
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::Faces, {0.2, 0}, 1.0), std::nullopt);
    // The pointer lies right on the line, so the filter alone rejects it, not the tolerance.
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::Edges, {5, 0}, 1.0), std::nullopt);
    // The distance is 1.0 and so is the tolerance: a curve must be strictly nearer than the
    // tolerance to be taken.
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::All, {5, 1.0}, 1.0), std::nullopt) << "exactly at the tolerance";
    const auto hit = pick_sketch_hit(sketch, PickFilter::All, {5, 0.5}, 1.0);
    ASSERT_TRUE(hit);
    EXPECT_DOUBLE_EQ(hit->distance, 0.5);
}

TEST_F(SketchPick, TiesGoToTheFirstIdAndPointEntitiesAreNoCurves) {
    // The higher id goes in first, and (5, 0) is 1 away from both lines, so the tie below can't be
    // settled by insertion order.
    const auto below = add(7, sketch::Line{{0, -1}, {10, -1}});
    add(3, sketch::Line{{0, 1}, {10, 1}});
    const auto first = fixed_id<SketchEntityId>(3);
    EXPECT_EQ(nearest_sketch_curve(sketch, {5, 0}, 2.0), first);
    // Both lines are within the tolerance of 2, at 0.5 and 1.5, so here distance decides before id
    // order does.
    EXPECT_EQ(nearest_sketch_curve(sketch, {5, -0.5}, 2.0), below) << "strictly nearer wins";
    // With the lowest id and distance 0, this point would win on both counts if curve picking
    // considered it.
    const auto dot = add(1, sketch::Point{{5, 0}});
    EXPECT_EQ(nearest_sketch_curve(sketch, {5, 0}, 2.0), first) << "a Point right under the pointer is no curve";
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::All, {5, 0}, 2.0),
              SketchSelectionItem(PointRef{dot, sketch::PointRoleKind::Position}));
}

TEST(SketchPickTolerance, SevenScreenPoints) {
    Camera camera = default_camera();
    // A half height of 50 mm makes 700 screen points span 100 mm, so 7 points cover 1 mm.
    camera.distance = 50.0 / std::tan(camera.fov_y / 2);  // half height 50 mm
    EXPECT_NEAR(sketch_pick_tolerance(camera, 700), 1.0, 1e-12);
    // With the height taken as 1, one point spans the whole 100 mm and seven give 700, which
    // avoids a division by zero.
    EXPECT_NEAR(sketch_pick_tolerance(camera, 0), 700.0, 1e-9) << "a view of no height counts as one point";
}

TEST(PointerClickInRect, EdgesIncludedAndTheViewsOwnClickExcluded) {
    TestUi ui(false);
    const Rect toolbar{{100, 100}, {200, 140}};
    ViewportResponse response;
    std::optional<Pos2> seen;
    ui.click({200, 120}, [&](UiContext& ctx) {
        if (ctx.input().button(PointerButton::Primary).clicked)
            seen = pointer_click_in_rect(response, ctx.input(), toolbar);
    });
    EXPECT_EQ(seen, (Pos2{200, 120})) << "on the right edge";
    // These start false so that a click the callback never sees fails the test.
    bool none_without_rect = false;
    bool none_when_view_clicked = false;
    bool none_outside = false;
    const auto check = [&](UiContext& ctx) {
        if (!ctx.input().button(PointerButton::Primary).clicked) return;
        none_without_rect = !pointer_click_in_rect(response, ctx.input(), std::nullopt);
        // The position is inside the toolbar, so only the view's own clicked flag can turn this
        // click away.
        ViewportResponse clicked = response;
        clicked.clicked = true;
        none_when_view_clicked = !pointer_click_in_rect(clicked, ctx.input(), toolbar);
    };
    ui.click({150, 120}, check);
    // One unit past the right edge at 200, which the first click showed to be included.
    ui.click({201, 120}, [&](UiContext& ctx) {
        if (ctx.input().button(PointerButton::Primary).clicked)
            none_outside = !pointer_click_in_rect(response, ctx.input(), toolbar);
    });
    EXPECT_TRUE(none_without_rect);
    EXPECT_TRUE(none_when_view_clicked);
    EXPECT_TRUE(none_outside);
}

}  // namespace
}  // namespace cad::ui
