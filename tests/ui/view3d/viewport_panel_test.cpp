/*
 * Checks the 3D view's navigation in two layers. The first tests call free functions directly:
 * navigation_step turns a NavigationInput and a latch into a NavigationStep, apply_navigation
 * carries that step out on a camera, and further functions choose the status text, cursor, band
 * width and theme. The latch a step returns has to be passed to the next one, since it carries the
 * decision made at the start of a drag. The fixture tests then queue pointer, wheel and key input
 * and run whole application frames, reading the result from the camera, selection and status text
 * in the app state.
 */
#include "ui/view3d/viewport_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "app_fixture.h"
#include "ui/commands/command_palette_state.h"
#include "ui/kit/test_context.h"
#include "ui/part/part_live_tab_state.h"

namespace cad::ui {
namespace {

// The baseline the cases start from. It leaves focused at its default, which has to be true: the
// first case orbits with it, and clearing it stops the orbit.
NavigationInput dragging_middle() {
    NavigationInput in;
    in.hovered = true;
    in.dragged = true;
    in.middle_down = true;
    // Unequal components of opposite sign, so that swapped axes or a lost sign would fail the
    // comparison with the step's delta.
    in.pointer_delta = {10, -4};
    in.size = {800, 600};
    return in;
}

// Most rows change one or two fields of an input that is known to move the view, so a failing row
// points at the field that was changed.
TEST(ViewportNavigation, ButtonsModifiersAndBlockersChooseTheMove) {
    struct Case {
        const char* what;
        NavigationInput in;
        bool orbit, pan;
        ViewportActivity activity;
    };
    std::vector<Case> cases;
    cases.push_back({"a middle drag orbits", dragging_middle(), true, false, ViewportActivity::Orbiting});
    auto shift = dragging_middle();
    shift.shift = true;
    cases.push_back({"Shift turns it into a pan", shift, false, true, ViewportActivity::Panning});
    auto right = dragging_middle();
    right.middle_down = false;
    right.right_down = true;
    cases.push_back({"a right drag pans", right, false, true, ViewportActivity::Panning});
    auto unfocused = dragging_middle();
    unfocused.focused = false;
    cases.push_back({"no orbit without focus", unfocused, false, false, ViewportActivity::Idle});
    // Copied from the right drag rather than the baseline, so that a blocker is tried against the
    // pan as well as the orbit.
    auto unfocused_right = right;
    unfocused_right.focused = false;
    cases.push_back({"no pan without focus", unfocused_right, false, false, ViewportActivity::Idle});
    auto busy = dragging_middle();
    busy.busy = true;
    cases.push_back({"a busy view does not orbit", busy, false, false, ViewportActivity::Idle});
    auto busy_right = right;
    busy_right.busy = true;
    cases.push_back({"nor pan", busy_right, false, false, ViewportActivity::Idle});
    auto right_over_explorer = right;
    right_over_explorer.over_explorer = true;
    cases.push_back(
        {"a right drag over the explorer does not pan", right_over_explorer, false, false, ViewportActivity::Idle});
    auto not_dragged = dragging_middle();
    not_dragged.dragged = false;
    cases.push_back({"a held button that is not dragging", not_dragged, false, false, ViewportActivity::Idle});
    // No drag is under way here although middle_down is still true, so the activity has to come
    // from the interaction that holds the pointer.
    auto holding = dragging_middle();
    holding.dragged = false;
    holding.interaction_holds_pointer = true;
    cases.push_back({"an interaction holding the pointer", holding, false, false, ViewportActivity::Selecting});
    // push_back has copied the input, so changing it here leaves the previous row as it was.
    holding.sketch_mode = true;
    cases.push_back({"the same in a sketch mode", holding, false, false, ViewportActivity::Sketching});
    // Based on the held but undragged button, which reports Idle by itself; the two sketch flags
    // make the difference.
    auto tool = not_dragged;
    tool.sketch_mode = true;
    tool.sketch_tool_active = true;
    cases.push_back({"idle with a sketch tool", tool, false, false, ViewportActivity::SketchTool});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An allowed latch keeps the start of the drag out of the result, leaving the outcome to
        // the fields of the input.
        const NavigationStep s = navigation_step(c.in, MiddleLatch::Allowed);
        EXPECT_EQ(s.orbit.has_value(), c.orbit);
        EXPECT_EQ(s.pan.has_value(), c.pan);
        EXPECT_EQ(s.activity, c.activity);
        // A failed EXPECT does not stop the test, so the optional is checked again before it is
        // read.
        if (s.orbit) {
            EXPECT_EQ(*s.orbit, c.in.pointer_delta);
        }
        if (s.pan) {
            EXPECT_EQ(*s.pan, c.in.pointer_delta);
        }
    }
}

// The decision made on the frame with drag_started outlives that frame: its latch is handed on,
// and outranks where the pointer is later.
TEST(ViewportNavigation, MiddleDragStartedOverTheToolbarNeverOrbits) {
    NavigationInput start = dragging_middle();
    start.drag_started = true;
    start.over_heads_up = true;
    NavigationStep s = navigation_step(start, MiddleLatch::Unset);
    EXPECT_EQ(s.latch, MiddleLatch::Blocked);
    EXPECT_FALSE(s.orbit);

    // The pointer leaves the toolbar; the latch holds for the whole drag.
    NavigationInput later = dragging_middle();
    // Neither over_heads_up nor drag_started is set in this input, so the latch passed in is all
    // that can stop the orbit.
    s = navigation_step(later, s.latch);
    EXPECT_FALSE(s.orbit);
    EXPECT_EQ(s.latch, MiddleLatch::Blocked);

    // A drag that starts in the open view is allowed and stays allowed over the toolbar.
    NavigationInput open = dragging_middle();
    open.drag_started = true;
    // Starts from Unset again, as the blocked latch of the first drag would otherwise carry over
    // into this one.
    s = navigation_step(open, MiddleLatch::Unset);
    EXPECT_EQ(s.latch, MiddleLatch::Allowed);
    NavigationInput over = dragging_middle();
    over.over_heads_up = true;
    EXPECT_TRUE(navigation_step(over, s.latch).orbit);
    // Without a latch, the toolbar under the pointer blocks.
    EXPECT_FALSE(navigation_step(over, MiddleLatch::Unset).orbit);
}

// Covers the wheel from input to camera: the step reports notches and a position, and
// apply_navigation turns them into a distance and a target.
TEST(ViewportNavigation, WheelZoomsByNotchesOfFiftyPoints) {
    NavigationInput in;
    in.hovered = true;
    in.scroll_y = 50;
    in.hover_pos = Pos2{100, 200};
    in.focused = false;  // the wheel needs no focus
    NavigationStep s = navigation_step(in, MiddleLatch::Unset);
    ASSERT_TRUE(s.zoom_notches);
    EXPECT_DOUBLE_EQ(*s.zoom_notches, 1.0);
    EXPECT_EQ(s.zoom_at, (Pos2{100, 200}));
    EXPECT_EQ(s.activity, ViewportActivity::Zooming);

    // Pointers to members let one loop set a different flag on a new copy each time, so each
    // blocker has to stop the zoom by itself.
    for (auto block : {&NavigationInput::over_explorer, &NavigationInput::over_heads_up,
                       &NavigationInput::over_tree_overlay, &NavigationInput::busy}) {
        NavigationInput b = in;
        b.*block = true;
        EXPECT_FALSE(navigation_step(b, MiddleLatch::Unset).zoom_notches);
    }
    NavigationInput outside = in;
    outside.hovered = false;
    EXPECT_FALSE(navigation_step(outside, MiddleLatch::Unset).zoom_notches);

    // The camera: 0.9 per notch, towards the pointer or at the centre.
    Camera camera = default_camera();
    NavigationStep two;
    // zoom_at stays empty, which zooms at the centre. Two notches multiply the distance by 0.9
    // twice: 400 * 0.81 = 324.
    two.zoom_notches = 2.0;
    apply_navigation(camera, two, {800, 600});
    EXPECT_NEAR(camera.distance, 400 * 0.81, 1e-9);
    Camera at = default_camera();
    NavigationStep toward;
    toward.zoom_notches = 1.0;
    // A point away from the centre of the 800 x 600 view, so the target has to shift; the distance
    // still shrinks by one notch, from 400 to 360.
    toward.zoom_at = Pos2{100, 100};
    apply_navigation(at, toward, {800, 600});
    EXPECT_NEAR(at.distance, 360, 1e-9);
    EXPECT_GT(norm(at.target), 1.0) << "the target moves towards the point under the pointer";

    Camera orbit = default_camera();
    NavigationStep turn;
    // An orbit turns by 0.01 per point, with yaw running against the pointer: 10 points give -0.1
    // of yaw and -4 points give -0.04 of pitch.
    turn.orbit = Pos2{10, -4};
    apply_navigation(orbit, turn, {800, 600});
    EXPECT_NEAR(orbit.yaw, default_camera().yaw - 0.1, 1e-12);
    EXPECT_NEAR(orbit.pitch, default_camera().pitch - 0.04, 1e-12);
}

// One string runs through all the calls, because the result depends on the text already there as
// well as on the activity.
TEST(ViewportStatus, ActivityTextsAreTransientCommandMessagesStay) {
    std::string status = "Ready";
    update_activity_status(status, ViewportActivity::Orbiting);
    EXPECT_EQ(status, "Orbiting viewport");
    update_activity_status(status, ViewportActivity::Panning);
    EXPECT_EQ(status, "Panning viewport");
    update_activity_status(status, ViewportActivity::Zooming);
    EXPECT_EQ(status, "Zooming viewport");
    update_activity_status(status, ViewportActivity::Idle);
    EXPECT_EQ(status, "Ready");
    update_activity_status(status, ViewportActivity::Sketching);
    EXPECT_EQ(status, "Sketching");
    // A sketch tool has no text of its own here: it takes the activity text left by the previous
    // call back to Ready, as Idle does.
    update_activity_status(status, ViewportActivity::SketchTool);
    EXPECT_EQ(status, "Ready");
    // This is not one of the activity texts, so Idle must leave it alone. A new activity such as
    // Selecting still replaces it.
    status = "Selection cleared";
    update_activity_status(status, ViewportActivity::Idle);
    EXPECT_EQ(status, "Selection cleared");
    update_activity_status(status, ViewportActivity::Selecting);
    EXPECT_EQ(status, "Selecting");

    EXPECT_EQ(viewport_cursor(ViewportActivity::Idle, false), ViewportCursor::Grab);
    EXPECT_EQ(viewport_cursor(ViewportActivity::Panning, false), ViewportCursor::Grabbing);
    EXPECT_EQ(viewport_cursor(ViewportActivity::Zooming, false), ViewportCursor::AllScroll);
    EXPECT_EQ(viewport_cursor(ViewportActivity::SketchTool, false), ViewportCursor::Crosshair);
    // The second argument outranks the activity: without it, a drag such as panning shows the
    // grabbing hand.
    EXPECT_EQ(viewport_cursor(ViewportActivity::Orbiting, true), ViewportCursor::PointingHand);
}

TEST(ViewportBand, ExplorerBandAndFitAspect) {
    // The band is 44 physical pixels converted to points, so 44 / 1 = 44 here and 44 / 0.5 = 88
    // below. The result is then held to at least 32 points and at most the width of the view.
    EXPECT_FLOAT_EQ(explorer_band_width(1.0f, 800), 44.0f);
    EXPECT_FLOAT_EQ(explorer_band_width(2.0f, 800), 32.0f) << "22 points is raised to the minimum";
    EXPECT_FLOAT_EQ(explorer_band_width(0.5f, 800), 88.0f);
    EXPECT_FLOAT_EQ(explorer_band_width(0.01f, 800), 176.0f) << "pixels per point taken as at least 0.25";
    // NaN is treated as one pixel per point; it would otherwise spread through the division into
    // the layout.
    EXPECT_FLOAT_EQ(explorer_band_width(std::numeric_limits<float>::quiet_NaN(), 800), 44.0f);
    EXPECT_FLOAT_EQ(explorer_band_width(1.0f, 20), 20.0f) << "a narrow view is all band";
    const float odd = explorer_band_width(3.0f / 1.1f, 800);
    EXPECT_GE(odd * (3.0f / 1.1f), 44.0f) << "never short of 44 pixels";

    EXPECT_DOUBLE_EQ(viewport_fit_aspect(1000, 500, 0), 2.0);
    // The band is taken off both sides of the width: (1000 - 2 * 100) / 500 = 1.6.
    EXPECT_DOUBLE_EQ(viewport_fit_aspect(1000, 500, 100), 1.6);
    // Taking off 2 * 400 would leave 200, so the floor of 0.4 * 1000 = 400 applies, and 400 / 500
    // = 0.8.
    EXPECT_DOUBLE_EQ(viewport_fit_aspect(1000, 500, 400), 0.8) << "at least 0.4 of the width";
    // A view without a size yields a usable aspect of 1 instead of 0 / 0.
    EXPECT_DOUBLE_EQ(viewport_fit_aspect(0, 0, 0), 1.0);
}

TEST(ViewportTheme, ParameterBlockCarriesTheThemeColours) {
    // The argument selects the dark theme. The block holds colours as floats from 0 to 1, hence
    // the division of the 8-bit values by 255.
    const ViewportAppearance light = viewport_appearance(false);
    EXPECT_FLOAT_EQ(light.material[0], 228 / 255.0f);
    EXPECT_FLOAT_EQ(light.grid_color[2], 160 / 255.0f);
    EXPECT_FLOAT_EQ(light.grid_color[3], 0.25f);
    EXPECT_FLOAT_EQ(light.face_floor, 0.62f);
    const ViewportAppearance dark = viewport_appearance(true);
    EXPECT_FLOAT_EQ(dark.background[2], 11 / 255.0f);
    EXPECT_FLOAT_EQ(dark.face_floor, 0.45f);
    EXPECT_FLOAT_EQ(dark.grid_color[3], 0.35f);
    EXPECT_EQ(viewport_theme(false).background_bottom, Color32::opaque(188, 195, 203));
}

// The click that picked the face a sketch was opened on is not the sketch tools' click too: it
// was aimed before the view turned to the sketch.
TEST(SketchInputResponse, APickThatOpenedTheSketchIsNotItsClick) {
    ViewportResponse response;
    response.hovered = true;
    response.clicked = true;
    response.pointer = Pos2{120, 80};
    // With the flag set the click is dropped, while hover and pointer pass through for the
    // preview.
    const ViewportResponse opened = sketch_input_response(response, true);
    EXPECT_FALSE(opened.clicked);
    EXPECT_TRUE(opened.hovered);
    EXPECT_EQ(opened.pointer, response.pointer) << "the pointer still shows where the next centre goes";
    // Passes the same response again, which also requires the first call to have left its argument
    // unchanged.
    EXPECT_TRUE(sketch_input_response(response, false).clicked);
}

// Runs the whole application against a recorded window, with a new app for each test. Input queued
// on ui takes effect when frame() is next called, so the tests alternate the two.
class ViewportPanelFrames : public cad::test::TempDirTest {
protected:
    // Uses the base class's dir, which must already exist at this point, because the base SetUp is
    // not called from here.
    void SetUp() override { app = ui::test::test_app(dir); }
    void frame() {
        // The lambda reads the member app at the time of the call, so a test may assign a new app
        // between frames.
        ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    }
    CadApp app;
    ui::test::RecordingWindow window;
    TestUi ui{false};
};

TEST_F(ViewportPanelFrames, MiddleDragOrbitsWheelZoomsStatusFollows) {
    // A reference, so it follows the live camera from frame to frame, whereas start below is a
    // copy that keeps the original values.
    Camera& camera = app.state.active_session().camera;
    const Camera start = camera;
    const Pos2 p{700, 400};
    // The pointer is placed over the view a frame before the press, so the press meets a view that
    // has already been laid out and hovered.
    ui.move(p);
    frame();
    ui.press(p, PointerButton::Middle);
    frame();
    ui.move({p.x + 10, p.y});
    frame();
    ui.move({p.x + 40, p.y + 20});
    frame();
    // The two moves add up to 40 and 20 points from the press, and the whole distance counts,
    // including the first 10 points.
    EXPECT_NEAR(camera.yaw, start.yaw - 0.01 * 40, 1e-9);
    EXPECT_NEAR(camera.pitch, start.pitch + 0.01 * 20, 1e-9);
    EXPECT_EQ(app.state.status_text, "Orbiting viewport");
    ui.release({p.x + 40, p.y + 20}, PointerButton::Middle);
    frame();
    // The release takes one frame, and the status is read after one more.
    frame();
    EXPECT_EQ(app.state.status_text, "Ready") << "the first idle frame";

    ui.scroll({0, 50});
    frame();
    EXPECT_NEAR(camera.distance, start.distance * 0.9, 1e-9);
    EXPECT_EQ(app.state.status_text, "Zooming viewport");
    // Two notches the other way divide by 0.9 * 0.9 = 0.81, undoing the notch above and going one
    // further.
    ui.scroll({0, -100});
    frame();
    EXPECT_NEAR(camera.distance, start.distance * 0.9 / 0.81, 1e-9);

    // Shift with the middle button pans: the target moves, the angles stay.
    const Camera before_pan = camera;
    ui.press(p, PointerButton::Middle, Modifiers::with_shift()).hold(Modifiers::with_shift());
    frame();
    ui.move({p.x + 30, p.y}).hold(Modifiers::with_shift());
    frame();
    // Compared exactly, since a pan has no reason to write the angles at all.
    EXPECT_EQ(camera.yaw, before_pan.yaw);
    EXPECT_NE(camera.target, before_pan.target);
    EXPECT_EQ(app.state.status_text, "Panning viewport");
}

// The command palette over the view keeps a drag and the wheel in the view from moving the
// camera; the pointer stays in the view's lower right, clear of the palette.
TEST_F(ViewportPanelFrames, ThePaletteKeepsTheViewStill) {
    Camera& camera = app.state.active_session().camera;
    const Camera start = camera;
    // Set before the first frame, so the palette is already open when the pointer arrives and the
    // button goes down.
    app.state.command_palette_open = true;
    const Pos2 p{880, 640};
    ui.move(p);
    frame();
    ui.press(p, PointerButton::Middle);
    frame();
    ui.move({p.x + 20, p.y + 10});
    frame();
    ui.move({p.x + 40, p.y + 20});
    frame();
    ui.release({p.x + 40, p.y + 20}, PointerButton::Middle);
    frame();
    // Sent after the button is released, so that the drag cannot be what holds back the wheel.
    ui.scroll({0, 50});
    frame();
    // Compares the whole camera exactly, which would reveal an orbit, a pan or a zoom alike.
    EXPECT_EQ(camera, start);
}

// Escape in the part view empties the selection, except while the New Document window is open or
// the feature tree holds the keys.
TEST_F(ViewportPanelFrames, EscapeClearsThePartSelection) {
    struct Case {
        const char* what;
        std::function<void(AppState&)> set;
        bool cleared;
    };
    const std::vector<Case> cases{
        {"nothing else open", [](AppState&) {}, true},
        {"New Document open", [](AppState& s) { s.new_document_open = true; }, false},
        {"tree holds the keys",
         [](AppState& s) { part_live_tab(s.active_session().wings).tree.has_keyboard_focus = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new app for each row, so that a selection, an open window or a status text cannot leak
        // into the next one.
        app = ui::test::test_app(dir);
        const SelectionItem face = SelectionItem::face(InstanceKey{}, 3);
        app.state.active_session().selection = {face};
        c.set(app.state);
        ui.move({880, 640});
        // One frame with the state in place before the key, so Escape reaches an interface that
        // already knows what is open.
        frame();
        ui.key(Key::Escape);
        frame();
        if (c.cleared) {
            EXPECT_TRUE(app.state.active_session().selection.empty());
            EXPECT_EQ(app.state.status_text, "Selection cleared");
        } else {
            ASSERT_EQ(app.state.active_session().selection.size(), 1u);
        }
    }
}

// The level of detail follows the view's height in physical pixels: twice the pixels per point,
// twice the pixels per millimetre asked for.
TEST_F(ViewportPanelFrames, LevelOfDetailCountsPhysicalPixels) {
    // Builds its own app and interface with the same 1280 x 800 size in points, so the pixels per
    // point are the one thing that differs between the two calls.
    const auto pixels_per_unit = [&](float pixels_per_point) {
        CadApp fresh = ui::test::test_app(dir);
        TestUi sharp{false, {1280, 800}, pixels_per_point};
        sharp.frame([&](UiContext& ctx) { cad_app_update(fresh, ctx, window); });
        return fresh.state.active_session().lod_pixels_per_unit;
    };
    const double single = pixels_per_unit(1.0f);
    // Without this a result of zero would pass the next check, as twice zero is zero.
    ASSERT_GT(single, 0.0);
    EXPECT_NEAR(pixels_per_unit(2.0f), 2.0 * single, 1e-9 * single);
}

// Repeats the gestures that orbit and zoom in the part view. The status has to stay Ready too, so
// the view may not even report an activity.
TEST_F(ViewportPanelFrames, DrawingModeTakesNoInput) {
    app.state.active_session().editor_mode = EditorMode::Drawing;
    const Camera start = app.state.active_session().camera;
    const Pos2 p{700, 400};
    ui.move(p);
    frame();
    ui.press(p, PointerButton::Middle);
    frame();
    ui.move({p.x + 40, p.y});
    frame();
    ui.scroll({0, 50});
    frame();
    EXPECT_EQ(app.state.active_session().camera, start);
    EXPECT_EQ(app.state.status_text, "Ready");
}

TEST_F(ViewportPanelFrames, FocusLossCancelsTheSectionDrag) {
    app.state.active_session().section_drag_active = true;
    app.state.active_session().section_status_text = "Offset 10 mm";
    // The two calls differ in their flags alone: this combination keeps the drag, and all four
    // false end it.
    viewport_drag_end(app.state, true, false, false, true);
    EXPECT_TRUE(app.state.active_session().section_drag_active) << "a middle release alone cancels nothing";
    viewport_drag_end(app.state, false, false, false, false);
    EXPECT_FALSE(app.state.active_session().section_drag_active);
    // The section's own text is removed, not just replaced, and the notice goes to the general
    // status text instead.
    EXPECT_FALSE(app.state.active_session().section_status_text);
    EXPECT_EQ(app.state.status_text, "Section drag cancelled");
}

}  // namespace
}  // namespace cad::ui
