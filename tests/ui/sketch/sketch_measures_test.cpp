// The small measures of sketch mode: the fit points of the input in progress (order, and points
// not finite dropped) and screen directions (visible, behind the eye, along the viewing axis).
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
#include "ui/sketch/sketch_mode_state.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/zoom_fit.h"

namespace cad::ui {
namespace {

using cad::operator+;
using cad::test::screen_direction_at;
using cad::operator-;

TEST(SketchMeasures, FitPointsListTheInputInProgressInOrder) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    EXPECT_TRUE(sketch_fit_points(ConstSketchContext{state}).empty()) << "nothing in progress";

    constexpr double inf = std::numeric_limits<double>::infinity();
    SketchModeState& m = sketch_mode(state.active_session());
    sketch_mode(state.active_session()).first_point = SketchPoint{1e308, 1e308};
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
    sketch_mode(state.active_session()).first_point = SketchPoint{300, 40};
    sketch_mode(state.active_session()).spline_points = {{-100, -20}};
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
