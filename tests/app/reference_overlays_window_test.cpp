// The view's reference overlays in the real window with the real pointer and keys of the X
// server: a Ctrl-drag up from the shown Top plane makes the feature "Plane1", a ReferencePlane
// offset upwards from Top (read back from the document) that the worker then builds, where a
// plain drag there only selects by window; a coordinate system of the part is drawn as its red, green and blue axes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/commands/command_executor.h"
#include "ui/state/app_command.h"
#include "ui/view3d/hover.h"

// The X11 headers come last: they define macros such as None.
#include "main_window_fixture.h"
#include "ui/state/session_results.h"
#include "ui/view3d/view3d_kept_state.h"

#include <X11/keysym.h>

namespace cad {
namespace {

class OverlayWindow : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The planes and axes are found wherever the view draws them: a smaller window draws each
        // frame in software in about half the time.
        shell->ui().request_inner_size(1024, 720);
        frames(3);
    }
    // A primary drag from (px, py) straight up by `rise` pixels, with `mask` held throughout.
    void drag_up(const X11Client& x, Window w, int px, int py, int rise, unsigned mask) {
        move(x, w, px, py);
        x.button(w, px, py, 1, true, mask);
        frames(2);
        for (int dy = 8; dy <= rise; dy += 8) move(x, w, px, py - dy);
        x.button(w, px, py - rise, 1, false, mask | Button1Mask);
        frames(3);
    }
    static int count_near(const ui::ColorImage& img, const int (&rgb)[3]) {
        int n = 0;
        for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
            bool near = true;
            for (int c = 0; c < 3 && near; ++c) near = std::abs(img.rgba[i + c] - rgb[c]) <= 8;
            n += near ? 1 : 0;
        }
        return n;
    }
};

TEST_F(OverlayWindow, CtrlDragOnTheTopPlaneMakesAnOffsetPlane) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    ui::AppState& state = app->state;
    ui::execute_app_command(state, ui::AppCommand(ui::CommandKind::ToggleReferencePlanes));
    const auto at = point_over_top(x, *w);
    ASSERT_TRUE(at) << "the pointer finds the Top plane";

    // Without Ctrl the drag is a window selection and makes nothing.
    drag_up(x, *w, at->first, at->second, 64, 0);
    EXPECT_TRUE(state.active_session().part.features.empty());

    x.key(*w, XK_Control_L, true);
    frames(2);
    drag_up(x, *w, at->first, at->second, 64, ControlMask);
    x.key(*w, XK_Control_L, false, ControlMask);
    frames(2);
    ASSERT_EQ(state.active_session().part.features.size(), 1u) << state.status_text;
    const FeatureNode& node = state.active_session().part.features.front();
    EXPECT_EQ(node.name, "Plane1");
    const auto* plane = std::get_if<ReferencePlane>(&node.def);
    ASSERT_TRUE(plane);
    const auto* offset = std::get_if<plane_ref::Offset>(&plane->plane);
    ASSERT_TRUE(offset);
    EXPECT_EQ(*offset->base, PlaneRef(plane_ref::Reference{RefPlane::XY}));
    EXPECT_GE(offset->distance, 0.5) << "dragged up, above the Top plane";
    EXPECT_FALSE(view3d_live_tab(state).plane_drag);

    // The worker rebuilds the part with the new plane, parallel to Top at that height.
    for (int i = 0; i < 200 && !state.active_session().rebuild_result().feature_results.contains(node.id); ++i)
        frames(1);
    const auto result = state.active_session().rebuild_result().feature_results.find(node.id);
    ASSERT_NE(result, state.active_session().rebuild_result().feature_results.end());
    ASSERT_TRUE(result->second.plane);
    EXPECT_NEAR(result->second.plane->origin[2], offset->distance, 1e-9);
    EXPECT_NEAR(result->second.plane->normal()[2], 1.0, 1e-12);
}

TEST_F(OverlayWindow, ACoordinateSystemIsDrawnAsItsAxes) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    ui::AppState& state = app->state;
    constexpr int kRed[3] = {230, 70, 70}, kGreen[3] = {90, 200, 90}, kBlue[3] = {80, 130, 235};
    auto before = capture();
    ASSERT_TRUE(before);

    // The part's coordinate system as its last rebuild left it, at the origin in the middle.
    const FeatureId cs = insert_feature_node(state.active_session().part, "Coordinate System1", CoordinateSystem{});
    state.active_session().rebuild_result().feature_results[cs].frame =
        CoordinateSystemValue{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    frames(2);
    auto after = capture();
    ASSERT_TRUE(after);
    for (const auto* colour : {&kRed, &kGreen, &kBlue}) {
        EXPECT_GE(count_near(*after, *colour) - count_near(*before, *colour), 20)
            << "an axis in (" << (*colour)[0] << ", " << (*colour)[1] << ", " << (*colour)[2] << ")";
    }
}

}  // namespace
}  // namespace cad
