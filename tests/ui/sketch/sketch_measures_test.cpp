// The small measures of sketch mode: the fit points of the input in progress (order, and points
// not finite dropped), entity outlines of circles and arcs, entity sizes per kind (a table of
// exact values), and screen directions (visible, behind the eye, along the viewing axis).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "app_fixture.h"
#include "support/sketch_screen_direction.h"
#include "support/temp_dir.h"
#include "support/top_view_camera.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_measures.h"
#include "ui/state/sketch_mode_state.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/zoom_fit.h"

namespace cad::ui {
namespace {

using cad::operator+;
using cad::test::screen_direction_at;
using cad::operator-;

void expect_near(const Vec2& got, const Vec2& want, const char* what) {
    EXPECT_NEAR(got[0], want[0], 1e-12) << what;
    EXPECT_NEAR(got[1], want[1], 1e-12) << what;
}

TEST(SketchMeasures, FitPointsListTheInputInProgressInOrder) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    EXPECT_TRUE(sketch_fit_points(ConstSketchContext{state}).empty()) << "nothing in progress";

    constexpr double inf = std::numeric_limits<double>::infinity();
    SketchModeState& m = *state.active_session().sketch_mode;
    state.active_session().sketch_mode->first_point = SketchPoint{1e308, 1e308};
    m.polyline_last_point = SketchPoint{2, 0};
    m.polyline_points = {{3, 0}, {inf, 0}};
    m.spline_points = {{4, 0}};
    m.arc_points = {{5, 0}, {0, std::nan("")}};
    m.ellipse_points = {{6, 0}};
    m.three_point_rect_points = {{7, 0}};
    m.conic_points = {{8, 0}, {-inf, 1}};
    const std::vector<Vec2> want{{1e308, 1e308}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}};
    EXPECT_EQ(sketch_fit_points(ConstSketchContext{state}), want);
}

// Zoom to fit frames the input in progress, placed on the sketch's plane.
TEST(SketchMeasures, ZoomToFitFramesTheInputInProgress) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    ASSERT_TRUE(cmd_new_sketch_on_ref_plane(SketchContext{state}, plane_ref::Reference{RefPlane::XZ}));
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    state.active_session().sketch_mode->first_point = SketchPoint{300, 40};
    state.active_session().sketch_mode->spline_points = {{-100, -20}};
    const FitBox box = visible_model_box(state);
    ASSERT_TRUE(box.valid());
    const std::optional<Plane> plane =
        sketch_plane_frame(state.active_session(), *state.active_session().active_sketch);
    ASSERT_TRUE(plane);
    for (const Vec2& uv : {Vec2{300, 40}, Vec2{-100, -20}}) {
        const Vec3 p = plane->to_3d(uv);
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(box.min[i], p[i] + 1e-9) << uv[0] << " axis " << i;
            EXPECT_GE(box.max[i], p[i] - 1e-9) << uv[0] << " axis " << i;
        }
    }
}

TEST(SketchMeasures, CirclesAndArcsOutlineEvenly) {
    const auto circle = entity_outline_points(sketch::Circle{{1, 2}, 3});
    ASSERT_EQ(circle.size(), 32u);
    expect_near(circle[0], {4, 2}, "k = 0");
    expect_near(circle[8], {1, 5}, "a quarter turn");
    expect_near(circle[16], {-2, 2}, "a half turn");

    // A quarter arc from angle 0 to pi/2: 33 points from its start to its end.
    const auto arc = entity_outline_points(sketch::Arc{{0, 0}, {2, 0}, {0, 2}});
    ASSERT_EQ(arc.size(), 33u);
    expect_near(arc.front(), {2, 0}, "the start");
    expect_near(arc.back(), {0, 2}, "the end");
    const double h = std::sqrt(2.0);
    expect_near(arc[16], {h, h}, "the middle");

    // An arc across angle 0 runs counter-clockwise through it.
    const auto wrap = entity_outline_points(sketch::Arc{{0, 0}, {0, -1}, {0, 1}});
    ASSERT_EQ(wrap.size(), 33u);
    expect_near(wrap[16], {1, 0}, "through angle 0");

    const auto line = entity_outline_points(sketch::Line{{0, 0}, {5, 0}});
    EXPECT_FALSE(line.empty()) << "other kinds give their sample points";
}

TEST(SketchMeasures, EntitySizeByKind) {
    struct Case {
        const char* what;
        sketch::EntityGeo geo;
        std::optional<double> size;
    };
    const Case cases[] = {
        {"point", sketch::Point{{1, 1}}, std::nullopt},
        {"line", sketch::Line{{0, 0}, {3, 4}}, 5.0},
        {"circle", sketch::Circle{{9, 9}, 2.5}, 2.5},
        {"arc", sketch::Arc{{1, 1}, {4, 5}, {1, 6}}, 5.0},
        {"ellipse, minor smaller", sketch::Ellipse{{0, 0}, {6, 8}, 4}, 4.0},
        {"ellipse, major smaller", sketch::Ellipse{{0, 0}, {0, 3}, 7}, 3.0},
        {"ellipse, minor not a number", sketch::Ellipse{{0, 0}, {6, 8}, std::nan("")}, 10.0},
        {"conic", sketch::Conic{{0, 0}, {5, 5}, {6, 8}, 0.5}, 10.0},
        {"spline", sketch::Spline{{{0, 0}, {3, 4}, {1, 0}}}, 5.0},
        {"spline without points", sketch::Spline{}, 0.0},
        {"text", sketch::Text{{0, 0}, 3.5, "A"}, 3.5},
    };
    for (const Case& c : cases) EXPECT_EQ(entity_size(c.geo), c.size) << c.what;
}

TEST(SketchMeasures, ScreenDirectionsOfVisiblePointsOnly) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    state.active_session().camera = cad::test::two_mm_top_view({0, 0, 0});
    const Rect view{{0, 0}, {200, 200}};

    // From above, +X of the XY plane runs right on screen and +Y up; the step is 1% of the
    // camera's distance (4 mm, 2 points).
    const auto right = screen_direction_at(ConstSketchContext{state}, view, Plane::xy(), 10, 10, 1, 0);
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->x, 2, 1e-4);
    EXPECT_NEAR(right->y, 0, 1e-4);
    const auto up = screen_direction_at(ConstSketchContext{state}, view, Plane::xy(), 0, 0, 0, 1);
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->y, -2, 1e-4);

    // The XZ plane's Y axis is the world's Z: along the viewing axis, no direction on screen.
    const Plane front{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    EXPECT_FALSE(screen_direction_at(ConstSketchContext{state}, view, front, 0, 0, 0, 1));

    // A perspective view: a point behind the eye gives none.
    state.active_session().camera = default_camera();
    state.active_session().camera.distance = 50;
    const Vec3 eye = camera_eye(state.active_session().camera);
    const Vec3 behind = eye + (eye - state.active_session().camera.target);
    const Plane through_behind{behind, {1, 0, 0}, {0, 1, 0}};
    EXPECT_FALSE(screen_direction_at(ConstSketchContext{state}, view, through_behind, 0, 0, 1, 0));
}

}  // namespace
}  // namespace cad::ui
