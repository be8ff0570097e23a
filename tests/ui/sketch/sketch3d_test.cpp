// 3D sketch placement in the view: the point under the pointer (a 3D sketch point, the working
// plane), the tool panel's choices and the
// clicks that place points and lines with their undo steps and texts, the frame's painting, the
// overlay and label drawing, and the panel's sizing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "support/temp_dir.h"
#include "support/top_view_camera.h"
#include "support/viewport_label.h"
#include "ui/sketch/sketch3d_input.h"
#include "ui/sketch/sketch3d_overlay.h"
#include "ui/sketch/sketch3d_panel.h"
#include "ui/sketch/sketch3d_placement.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_overlays.h"
#include "ui/sketch/sketch_tab_state.h"

namespace cad::ui {
namespace {

using cad::test::draw_viewport_label;
using cad::test::TextMeasure;
using sketch::ActivePlane;
using cad::operator+;
using cad::operator-;

// A 200 x 200 view seen from above, 2 mm per point, centred on the origin.
const Rect kView{{0, 0}, {200, 200}};

// Takes an optional so a missing point fails with its label instead of being dereferenced. The
// ASSERT leaves this helper alone and the calling test runs on, so a test that reads the result
// itself must assert on it first.
void expect_point(const std::optional<Vec3>& got, const Vec3& want, const char* what) {
    ASSERT_TRUE(got) << what;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((*got)[i], want[i], 1e-9) << what << " coordinate " << i;
}

// A sketch point or line end within 8 points wins over the plane, with its own height.
TEST(Sketch3dPlacement, SketchPointsWinOverThePlane) {
    // Pointer to world in this view: x = (px - 100) * 2 and y = (100 - py) * 2, since screen y
    // runs downward. Pointer (150, 60) therefore gives (100, 80) on the XY plane.
    const Camera camera = cad::test::two_mm_top_view({0, 0, 0});
    sketch::Sketch3d sk;
    sk.entities[SketchEntityId::new_id()] = sketch::Point3d{{40, 20, 7}};
    sk.entities[SketchEntityId::new_id()] = sketch::Line3d{{-60, -60, 0}, {-20, -60, 3}};

    // Dereferences the projection unchecked, so it suits only points in front of the camera; one
    // behind the eye has no viewport position.
    auto at = [&](const Vec3& p) { return *world_to_viewport_pos(camera, kView, p); };
    // Holds the sketch by reference, so the later change of its working plane affects the picks
    // that follow.
    auto pick = [&](Pos2 pointer) { return sketch3d_point_under_pointer(camera, kView, pointer, sk); };

    // The plane under the pointer: 2 mm per point from the view's centre.
    const auto plane = pick({150, 60});
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->snap, Sketch3dSnap::Plane);
    expect_point(plane->point, {100, 80, 0}, "the XY plane under the pointer");

    // 3 points from the sketch point (6 mm): its own coordinates, height included.
    const auto snapped = pick(at({40, 20, 7}) + Pos2{3, 0});
    ASSERT_TRUE(snapped);
    EXPECT_EQ(snapped->snap, Sketch3dSnap::SketchPoint);
    expect_point(snapped->point, {40, 20, 7}, "a 3D sketch point");
    // Seven points up the screen is still inside the 8-point radius, and the expected height of 3
    // shows that the line's end was taken rather than the plane at height 0.
    const auto line_end = pick(at({-20, -60, 3}) + Pos2{0, -7});
    ASSERT_TRUE(line_end);
    expect_point(line_end->point, {-20, -60, 3}, "a line's end");

    // Beyond 8 points the plane takes over again.
    const auto beyond = pick(at({40, 20, 7}) + Pos2{9, 0});
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->snap, Sketch3dSnap::Plane);

    // A line standing straight up is seen end-on: both ends lie under the pointer, and the one
    // offered first (its start) is the pick whatever lies below it.
    sketch::Sketch3d upright;
    upright.entities[SketchEntityId::new_id()] = sketch::Line3d{{10, 10, 5}, {10, 10, 25}};
    const auto stacked = sketch3d_point_under_pointer(camera, kView, at({10, 10, 5}), upright);
    ASSERT_TRUE(stacked);
    expect_point(stacked->point, {10, 10, 5}, "the first of two ends on one pixel");

    // Seen from above, the XZ plane is edge-on: no point unless something snaps.
    sk.active_plane = ActivePlane::XZ;
    EXPECT_FALSE(pick({150, 60})) << "the ray runs along the working plane";
    // A snap needs no hit on the working plane, so the same edge-on view still yields the sketch
    // point.
    EXPECT_TRUE(pick(at({40, 20, 7})));
}

class Sketch3dClicks : public ::testing::Test {
protected:
    void SetUp() override {
        state.active_session().camera = cad::test::two_mm_top_view({0, 0, 0});
        sketch = cmd_new_3d_sketch(SketchContext{state}).value();
        // Read after the sketch is created, so that any step its creation records stays out of
        // steps().
        steps_before = state.active_session().part_history().undo_entries.size();
    }
    // The lookup throws once the sketch has been removed from the part, so a test that clears the
    // sketches must not call this afterwards.
    const sketch::Sketch3d& sk() const { return state.active_session().part.sketches_3d.at(sketch).sketch; }
    // Undo steps since SetUp. The subtraction is unsigned and would wrap to a huge number if the
    // history became shorter than it was at SetUp.
    std::size_t steps() const { return state.active_session().part_history().undo_entries.size() - steps_before; }
    // One frame with the pointer at `p`, clicked or not.
    void frame(Pos2 p, bool click, Sketch3dPanelResult panel = {}, std::optional<Rect> panel_rect = {}) {
        // Builds a fresh input per call, so a panel choice is sent in one frame only; the tool or
        // plane carries over to later frames through the session's state.
        Sketch3dFrameInput in;
        in.hovered = true;
        in.pointer = p;
        in.clicked = click;
        in.panel = panel;
        in.panel_rect = panel_rect;
        // Recorded commands would otherwise pile up; clearing makes every count in a test refer to
        // the latest frame alone.
        painter.clear();
        sketch3d_frame(state, painter, kView, in);
    }
    // A reference into the live session, so each call shows what the last frame left behind.
    Sketch3dModeState& input() { return sketch_tab_state(state.active_session()).sketch3d; }

    // Must stay declared before the state: members are built in this order and destroyed in
    // reverse, so the directory exists when the state is made from it and outlives it.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    SketchId sketch;
    std::size_t steps_before = 0;
    RecordingPainter painter;
};

TEST_F(Sketch3dClicks, TwoLineClicksAddOneLineAndTheNextClickStartsAnother) {
    frame({}, false, {.tool = Sketch3dTool::Line});
    // The view's centre, which is the world origin, becomes the line's start.
    frame({100, 100}, true);
    ASSERT_TRUE(input().line_start);
    EXPECT_EQ(steps(), 0u) << "the first click only waits";
    EXPECT_FALSE(input().hover) << "a click forgets the hover point";

    frame({150, 50}, false);
    // The sketch still has no entities at this point, so the single line painted can only be the
    // preview from the waiting start to the pointer.
    ASSERT_EQ(painter.all<RecordingPainter::Line>().size(), 1u) << "the rubber band";
    EXPECT_EQ(painter.all<RecordingPainter::Line>()[0].stroke, kSketch3dRubberBand);
    ASSERT_EQ(painter.all<RecordingPainter::CircleStroke>().size(), 1u) << "the hover ring";
    EXPECT_EQ(painter.all<RecordingPainter::CircleStroke>()[0].radius, kSketch3dHoverRing);

    frame({150, 50}, true);
    EXPECT_EQ(state.status_text, "3D line added");
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "add 3D line");
    ASSERT_EQ(sk().entities.size(), 1u);
    const auto& line = std::get<sketch::Line3d>(sk().entities.begin()->second);
    expect_point(line.start, {0, 0, 0}, "start");
    // Pointer (150, 50) gives x = 50 * 2 and y = 50 * 2 on the XY plane.
    expect_point(line.end, {100, 100, 0}, "end");
    EXPECT_FALSE(input().line_start);

    frame({50, 150}, true);
    EXPECT_TRUE(input().line_start) << "lines are not chained: the next click starts a new one";
    EXPECT_EQ(sk().entities.size(), 1u);
}

TEST_F(Sketch3dClicks, RefusedPlacementsLeaveNoStep) {
    frame({}, false, {.tool = Sketch3dTool::Line});
    frame({100, 100}, true);
    // The same spot as the first click, so start and end coincide and the line is refused.
    frame({100, 100}, true);
    EXPECT_TRUE(input().line_start) << "a line of no length keeps its start for another try";
    EXPECT_EQ(steps(), 0u);
    EXPECT_NE(state.status_text, "3D line added");

    // A click inside the panel, or without a hover point, places nothing.
    frame({}, false, {.tool = Sketch3dTool::Point});
    // The pointer (20, 20) lies inside the panel's rectangle, which spans (0, 0) to (60, 40), so
    // the click belongs to the panel and not to the view behind it.
    frame({20, 20}, true, {}, Rect{{0, 0}, {60, 40}});
    EXPECT_TRUE(sk().entities.empty());
    // Calls the click handler directly, without a frame to work out a hover point first, so there
    // is nothing to place.
    sketch3d_click(SketchContext{state}, sketch);
    EXPECT_EQ(steps(), 0u);

    // The working plane seen edge-on gives no point to place.
    frame({}, false, {.plane = ActivePlane::XZ});
    // Changing the plane records an undo step of its own, so the baseline is taken after it; the
    // refused clicks are then measured against this count.
    const std::size_t after_switch = steps();
    frame({120, 70}, true);
    EXPECT_TRUE(sk().entities.empty());
    EXPECT_EQ(steps(), after_switch);

    // The sketch gone: the text says so and nothing is placed.
    state.active_session().part.sketches_3d.clear();
    frame({120, 70}, true);
    EXPECT_EQ(state.status_text, "3D sketch could not be resolved");
    EXPECT_EQ(steps(), after_switch);
}

TEST_F(Sketch3dClicks, PointToolAddsAPointAtTheHoverPoint) {
    // No panel choice comes first, so this also checks that the point tool is the starting tool.
    // One clicked frame both finds the point and places it: (110, 80) gives x = 10 * 2 and y = 20
    // * 2.
    frame({110, 80}, true);
    EXPECT_EQ(state.status_text, "3D point added");
    ASSERT_EQ(steps(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "add 3D point");
    ASSERT_EQ(sk().entities.size(), 1u);
    expect_point(std::get<sketch::Point3d>(sk().entities.begin()->second).position, {20, 40, 0}, "the point");
    frame({0, 0}, false);
    // The hover ring is recorded as a stroked circle, so the filled one counted here is the placed
    // point.
    EXPECT_EQ(painter.all<RecordingPainter::CircleFilled>().size(), 1u) << "the sketch is painted";
}

TEST_F(Sketch3dClicks, PanelChoicesAndCancelsForgetTheWaitingLine) {
    struct Case {
        const char* what;
        Sketch3dFrameInput in;
        // Undo steps the input itself should record: dropping a waiting line costs none, while a
        // change of working plane costs one.
        std::size_t steps;
    };
    // Starts from a default input and lets each case set the one field it is about, so a forgotten
    // line can be traced to that field.
    auto with = [](auto set) {
        Sketch3dFrameInput in;
        set(in);
        return in;
    };
    const Case cases[] = {
        {"switching to the point tool", with([](auto& in) { in.panel.tool = Sketch3dTool::Point; }), 0},
        {"choosing Line again", with([](auto& in) { in.panel.tool = Sketch3dTool::Line; }), 0},
        {"Cancel", with([](auto& in) { in.panel.cancel = true; }), 0},
        {"Escape", with([](auto& in) { in.escape = true; }), 0},
        {"a right click", with([](auto& in) { in.secondary_clicked = true; }), 0},
        {"another working plane", with([](auto& in) { in.panel.plane = ActivePlane::YZ; }), 1},
    };
    for (const Case& c : cases) {
        // Each case starts a new waiting line, because the case before it has dropped its own.
        frame({}, false, {.tool = Sketch3dTool::Line});
        frame({100, 100}, true);
        ASSERT_TRUE(input().line_start) << c.what;
        const std::size_t before = steps();
        sketch3d_frame(state, painter, kView, c.in);
        EXPECT_FALSE(input().line_start) << c.what;
        EXPECT_EQ(steps() - before, c.steps) << c.what;
        // Back to XY for the next case.
        frame({}, false, {.plane = ActivePlane::XY});
    }
    // The last case moved to YZ and the loop then moved back to XY, so a plane switch is the
    // newest entry.
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "switch 3D sketch plane");

    // The plane that is already the working plane records nothing and keeps the line.
    frame({100, 100}, true, {.tool = Sketch3dTool::Line});
    // A second click on the same spot is a line of no length, which is refused and keeps its
    // start, so a line is certain to be waiting for the check below.
    frame({100, 100}, true);
    const std::size_t before = steps();
    frame({}, false, {.plane = ActivePlane::XY});
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(input().line_start);

    // Exit leaves 3D sketch mode.
    frame({}, false, {.exit = true});
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
}

TEST(Sketch3dOverlay, PointsAndLinesOnlyWhereTheyProject) {
    Camera camera = default_camera();
    camera.target = {0, 0, 0};
    camera.distance = 100;
    RecordingPainter painter;
    const Vec3 eye = camera_eye(camera);
    // With the target at the origin this is the eye position doubled, so it is behind the viewer
    // and has no place in the view.
    const Vec3 behind = eye + (eye - camera.target);  // past the eye, away from the target
    std::map<SketchEntityId, sketch::Entity3d> entities;
    entities[SketchEntityId::new_id()] = sketch::Point3d{{0, 0, 0}};
    entities[SketchEntityId::new_id()] = sketch::Line3d{{1, 0, 0}, {0, 1, 0}};
    // One end is the visible target and the other is behind the eye, which tests that a
    // half-visible line is dropped whole and not clipped.
    entities[SketchEntityId::new_id()] = sketch::Line3d{{0, 0, 0}, behind};
    entities[SketchEntityId::new_id()] = sketch::Point3d{behind};
    const Sketch3dOverlayStyle style;
    draw_3d_sketch_overlay(painter, kView, camera, entities, style);
    const auto points = painter.all<RecordingPainter::CircleFilled>();
    ASSERT_EQ(points.size(), 1u) << "the point behind the eye is not painted";
    EXPECT_EQ(points[0].radius, kSketch3dPointRadius);
    // The point sits on the camera's target, which projects to the middle of the 200 x 200 view.
    EXPECT_NEAR(points[0].center.x, 100, 1e-3);
    EXPECT_NEAR(points[0].center.y, 100, 1e-3);
    ASSERT_EQ(painter.all<RecordingPainter::Line>().size(), 1u) << "a line with one end behind the eye is left out";
    EXPECT_EQ(painter.all<RecordingPainter::Line>()[0].stroke, (Stroke{style.line_width, style.line_color}));

    painter.clear();
    draw_3d_sketch_overlay(painter, kView, camera, {}, style);
    draw_3d_line_preview(painter, kView, camera, {0, 0, 0}, behind);
    // Neither an empty sketch nor a preview with one end behind the eye may record a command.
    EXPECT_TRUE(painter.commands().empty());
    EXPECT_FALSE(world_to_viewport_pos(camera, kView, behind));
}

// Outside 3D sketch mode a shown 3D sketch is painted with the other sketches; a hidden one, or
// every one while sketches are switched off, is not. The edited one paints itself, not twice.
TEST(Sketch3dOverlay, ShownSketchesArePaintedOverTheModel) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    state.active_session().camera = cad::test::two_mm_top_view({0, 0, 0});
    const SketchId shown = *cmd_new_3d_sketch(SketchContext{state});
    state.active_session().part.sketches_3d.at(shown).sketch.entities[SketchEntityId::new_id()] =
        sketch::Line3d{{0, 0, 0}, {20, 0, 0}};
    state.active_session().part.sketches_3d.at(shown).visible = true;
    // Holds a point while the shown sketch holds a line, so the pair of counts tells which of the
    // two was painted.
    sketch::Sketch3d hidden_sketch;
    hidden_sketch.entities[SketchEntityId::new_id()] = sketch::Point3d{{5, 5, 5}};
    state.active_session().part.sketches_3d.emplace(SketchId::new_id(),
                                                    Sketch3dNode{"3DSketch9", hidden_sketch, false});
    // Uses a new painter per call and returns the line count first, then the filled circles: {1,
    // 0} means the shown line without the hidden point.
    auto painted = [&] {
        RecordingPainter painter;
        draw_sketch_overlays(painter, kView, ConstSketchContext{state});
        return std::pair{painter.all<RecordingPainter::Line>().size(),
                         painter.all<RecordingPainter::CircleFilled>().size()};
    };
    state.active_session().editor_mode = EditorMode::Part;
    state.active_session().selection.clear();
    EXPECT_EQ(painted(), (std::pair<std::size_t, std::size_t>{1, 0}));
    state.show_sketches = false;
    EXPECT_EQ(painted(), (std::pair<std::size_t, std::size_t>{0, 0}));
    // Switched on again so that the zero counts below come from editing the sketch and not from
    // this flag.
    state.show_sketches = true;
    state.active_session().editor_mode = EditorMode::Sketch3d;
    state.active_session().active_sketch = shown;
    EXPECT_EQ(painted(), (std::pair<std::size_t, std::size_t>{0, 0})) << "the edited sketch is left to its frame";
}

TEST(Sketch3dOverlay, ALabelSitsOnItsAnchorInEitherTheme) {
    const TextMeasure measure = [](std::string_view text, const FontRequest&) {
        return Pos2{7.0f * static_cast<float>(text.size()), 12.0f};
    };
    for (const bool dark : {true, false}) {
        RecordingPainter painter;
        draw_viewport_label(painter, dark, {50, 80}, "25.4", FontRequest{}, measure);
        const auto box = painter.all<RecordingPainter::RectFilled>();
        const auto outline = painter.all<RecordingPainter::RectStroke>();
        const auto text = painter.all<RecordingPainter::Text>();
        ASSERT_EQ(box.size(), 1u);
        ASSERT_EQ(outline.size(), 1u);
        ASSERT_EQ(text.size(), 1u);
        // The text's 28 x 12 plus 4 on the left and right and 2 above and below makes 36 x 16,
        // growing up and right from (50, 80). The text then starts at (54, 66).
        EXPECT_EQ(box[0].rect, (Rect{{50, 64}, {86, 80}})) << "bottom-left corner at the anchor";
        EXPECT_EQ(box[0].rounding, 3.0f);
        EXPECT_EQ(outline[0].stroke.width, 1.0f);
        EXPECT_EQ(text[0].pos, (Pos2{54, 66}));
        EXPECT_EQ(box[0].fill,
                  dark ? Color32::from_straight(32, 39, 51, 235) : Color32::from_straight(255, 255, 255, 235));
        EXPECT_EQ(text[0].color, dark ? Color32::opaque(230, 233, 238) : Color32::opaque(17, 20, 25));
    }
    RecordingPainter painter;
    draw_viewport_label(painter, true, {0, 0}, "", FontRequest{}, measure);
    EXPECT_TRUE(painter.all<RecordingPainter::Text>().empty());
    EXPECT_EQ(painter.all<RecordingPainter::RectFilled>().size(), 1u);
}

TEST(Sketch3dPanel, ControlsCover44PixelsAndTheAreaFitsTheView) {
    struct Case {
        // Pixels per point, the control's present size in points, and the smallest size in points
        // that should come back.
        float ppp, current, at_least;
    };
    // The size is 44 / ppp: 2 gives 22. A ratio of 0.1 is raised to 0.25 and gives 176, NaN counts
    // as 1, and a control already 30 wide keeps its 30 because that exceeds 22.
    const Case cases[] = {{1, 0, 44}, {2, 0, 22}, {0.1f, 0, 176}, {NAN, 0, 44}, {3, 0, 44.0f / 3}, {2, 30, 30}};
    for (const Case& c : cases) {
        const float side = sketch3d_widget_min_size(c.ppp, c.current);
        EXPECT_GE(side, c.at_least) << c.ppp;
        // Repeats the limits expected of the function. The finite check comes first because
        // std::max would pass a NaN first argument straight through.
        const float ppp = std::isfinite(c.ppp) ? std::max(c.ppp, 0.25f) : 1.0f;
        // Allows no tolerance, so a size such as 44 / 3 must not round to just under 44 pixels;
        // the next check leaves up to 0.001 of a point for rounding up.
        EXPECT_GE(side * ppp, 44.0f) << c.ppp;
        EXPECT_LT(side, c.at_least + 1e-3f) << c.ppp;
    }
    // A margin of 8 at top and bottom takes 16 off the view's height. For 16.5 that would leave
    // 0.5, so the result is held at 1.
    EXPECT_EQ(sketch3d_panel_max_height(600), 584);
    EXPECT_EQ(sketch3d_panel_max_height(16.5f), 1);
    // The same margin of 8 is added to the view's own corner, which need not be at zero: (10 + 8,
    // 20 + 8).
    EXPECT_EQ(sketch3d_panel_anchor(Rect{{10, 20}, {300, 300}}), (Pos2{18, 28}));
}

}  // namespace
}  // namespace cad::ui
