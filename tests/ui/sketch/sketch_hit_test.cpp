// Hit testing in the sketch being edited:
// - the distance from a point to every kind of entity, the arc's far side measured to its nearer
//   end, the zero-length line to its start, the curves that give nothing to measure as +inf;
// - the characteristic points that box selection tests;
// - the reach bound never drops an entity that a pick would take;
// - the item pick: points before the curve they lie on, the Vertices and Faces filters, ties to
//   the first id, a curve at exactly the tolerance not taken, Point entities never curve hits;
// - the tolerance of 7 screen points and the click inside a rectangle, edges included.
#include "ui/sketch/sketch_hit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "support/fixed_ids.h"
#include "support/special_values.h"
#include "ui/kit/frame_input.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/sketch_selection.h"
#include "ui/view3d/viewport_panel.h"
#include "viewport/camera.h"

namespace cad::ui {
namespace {

using cad::test::fixed_id;
using cad::test::kInf;
using sketch::EntityGeo;

TEST(SketchEntityDistance, EveryKind) {
    struct Case {
        const char* what;
        EntityGeo geo;
        Vec2 p;
        double expected;
    };
    const sketch::Arc upper_half{{0, 0}, {10, 0}, {-10, 0}};  // counter-clockwise over +Y
    const Case cases[] = {
        {"point", sketch::Point{{1, 1}}, {4, 5}, 5.0},
        {"line, beside its middle", sketch::Line{{0, 0}, {10, 0}}, {5, 3}, 3.0},
        {"line, past its end", sketch::Line{{0, 0}, {10, 0}}, {13, 4}, 5.0},
        {"zero-length line measures to its start", sketch::Line{{2, 2}, {2, 2}}, {5, 6}, 5.0},
        {"circle, outside", sketch::Circle{{0, 0}, 5}, {0, 8}, 3.0},
        {"circle, at its centre", sketch::Circle{{0, 0}, 5}, {0, 0}, 5.0},
        {"arc, within its angles", upper_half, {0, 12}, 2.0},
        {"arc, far side: the nearer end, not the circle", upper_half, {9, -3}, std::hypot(1.0, 3.0)},
        {"spline of one control point", sketch::Spline{{{1, 1}}}, {1, 1}, kInf},
        {"text without strokes", sketch::Text{{0, 0}, 5, ""}, {0, 0}, kInf},
    };
    for (const Case& c : cases) {
        const double d = sketch_entity_distance(c.geo, c.p[0], c.p[1]);
        if (std::isinf(c.expected)) {
            EXPECT_EQ(d, c.expected) << c.what;
        } else {
            EXPECT_NEAR(d, c.expected, 1e-12) << c.what;
        }
    }
}

TEST(SketchEntityDistance, FlattenedCurvesPassThroughTheirPoints) {
    // On the curve the flattening is exact at its samples and within a chord's sag between them.
    EXPECT_NEAR(sketch_entity_distance(sketch::Ellipse{{0, 0}, {10, 0}, 4}, 0, 4), 0.0, 1e-9);
    EXPECT_NEAR(sketch_entity_distance(sketch::Ellipse{{0, 0}, {10, 0}, 4}, 0, 7), 3.0, 1e-9);
    EXPECT_NEAR(sketch_entity_distance(sketch::Conic{{0, 0}, {5, 5}, {10, 0}, 1}, 0, 0), 0.0, 1e-12);
    EXPECT_NEAR(sketch_entity_distance(sketch::Spline{{{0, 0}, {5, 0}, {10, 0}}}, 5, 2), 2.0, 1e-9);
}

TEST(EntitySamplePoints, CharacteristicPoints) {
    const auto circle = entity_sample_points(sketch::Circle{{1, 1}, 2});
    ASSERT_EQ(circle.size(), 4u);
    EXPECT_EQ(circle[0], (Vec2{3, 1}));
    EXPECT_EQ(circle[3], (Vec2{1, -1}));
    // A quarter arc from +X to +Y: its ends and the point at 45 degrees.
    const auto arc = entity_sample_points(sketch::Arc{{0, 0}, {2, 0}, {0, 2}});
    ASSERT_EQ(arc.size(), 3u);
    EXPECT_NEAR(arc[2][0], std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(arc[2][1], std::sqrt(2.0), 1e-12);
    EXPECT_EQ(entity_sample_points(sketch::Ellipse{{0, 0}, {4, 0}, 2}).size(), 16u);
    EXPECT_EQ(entity_sample_points(sketch::Spline{{{0, 0}, {1, 1}, {2, 0}}}).size(), 33u);
}

TEST(EntityWithinReach, NeverDropsWhatAPickWouldTake) {
    const EntityGeo shapes[] = {
        sketch::Line{{0, 0}, {10, 3}}, sketch::Ellipse{{0, 0}, {2, 6}, 9}, sketch::Conic{{0, 0}, {5, 9}, {10, 0}, 2.5},
        sketch::Spline{{{0, 0}, {4, 8}, {6, -8}, {10, 0}}},  // overshoots the hull of its points
    };
    for (const EntityGeo& geo : shapes) {
        for (double x = -15; x <= 25; x += 0.5) {
            for (double y = -15; y <= 15; y += 0.5) {
                const double reach = 1.0;
                if (sketch_entity_distance(geo, x, y) < reach) {
                    EXPECT_TRUE(entity_within_reach(geo, {x, y}, reach)) << geo.index() << " at " << x << "," << y;
                }
            }
        }
    }
    EXPECT_FALSE(entity_within_reach(sketch::Line{{0, 0}, {10, 0}}, {5, 30}, 1.0));
}

class SketchPick : public ::testing::Test {
protected:
    sketch::Sketch sketch;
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
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::All, {0.2, 0.1}, 1.0), start) << "the end point, not the line";
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::All, {5, 0.5}, 1.0), SketchSelectionItem{line});
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::Vertices, {0.2, 0.1}, 1.0), start);
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::Vertices, {5, 0.5}, 1.0), std::nullopt);
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::Faces, {0.2, 0}, 1.0), std::nullopt);
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::Edges, {5, 0}, 1.0), std::nullopt);
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::All, {5, 1.0}, 1.0), std::nullopt) << "exactly at the tolerance";
    const auto hit = pick_sketch_hit(sketch, PickFilter::All, {5, 0.5}, 1.0);
    ASSERT_TRUE(hit);
    EXPECT_DOUBLE_EQ(hit->distance, 0.5);
}

TEST_F(SketchPick, TiesGoToTheFirstIdAndPointEntitiesAreNoCurves) {
    const auto below = add(7, sketch::Line{{0, -1}, {10, -1}});
    add(3, sketch::Line{{0, 1}, {10, 1}});
    const auto first = fixed_id<SketchEntityId>(3);
    EXPECT_EQ(nearest_sketch_curve(sketch, {5, 0}, 2.0), first);
    EXPECT_EQ(nearest_sketch_curve(sketch, {5, -0.5}, 2.0), below) << "strictly nearer wins";
    const auto dot = add(1, sketch::Point{{5, 0}});
    EXPECT_EQ(nearest_sketch_curve(sketch, {5, 0}, 2.0), first) << "a Point right under the pointer is no curve";
    EXPECT_EQ(pick_sketch_item(sketch, PickFilter::All, {5, 0}, 2.0),
              SketchSelectionItem(PointRef{dot, sketch::PointRoleKind::Position}));
}

TEST(SketchPickTolerance, SevenScreenPoints) {
    Camera camera = default_camera();
    camera.distance = 50.0 / std::tan(camera.fov_y / 2);  // half height 50 mm
    EXPECT_NEAR(sketch_pick_tolerance(camera, 700), 1.0, 1e-12);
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
    bool none_without_rect = false;
    bool none_when_view_clicked = false;
    bool none_outside = false;
    const auto check = [&](UiContext& ctx) {
        if (!ctx.input().button(PointerButton::Primary).clicked) return;
        none_without_rect = !pointer_click_in_rect(response, ctx.input(), std::nullopt);
        ViewportResponse clicked = response;
        clicked.clicked = true;
        none_when_view_clicked = !pointer_click_in_rect(clicked, ctx.input(), toolbar);
    };
    ui.click({150, 120}, check);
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
