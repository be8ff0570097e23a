// The 3D view's handles: labels in the display units, the projection, arrows pointing at the
// viewer, the section handle's drag, the feature handles' hover, drag, Escape and double click
// on a block rebuilt by the real kernel, and the value box's Apply, Enter and Escape.
#include "ui/part/view_handles.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/view3d/section_handle.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "support/top_view_camera.h"
#include "ui/kit/painter.h"
#include "ui/kit/test_context.h"
#include "ui/part/feature_handles.h"
#include "ui/part/value_entry_popup.h"

namespace cad::ui {
namespace {

// The parameter number picks the word and the unit picks the divisor. The value always arrives in
// millimetres, whatever the display unit is.
TEST(HandleLabels, ShowTheValueInTheDisplayUnitWithThreeDecimals) {
    struct Case {
        UnitSystem units;
        std::uint8_t parameter;
        double value_mm;
        const char* text;
    };
    // Worked values: 25.4 mm / 25.4 is 1.000 in, 1500 mm / 1000 is 1.500 m, 2 mm / 10 is 0.200 cm
    // and 304.8 mm is 1.000 ft. Parameters 0 and 3 share the word Depth. A value of -10 is shown
    // without its sign, because the arrow already tells the direction.
    const Case cases[] = {
        {UnitSystem::Millimeters, 0, 10, "Depth 10.000 mm"},
        {UnitSystem::Inches, 0, 25.4, "Depth 1.000 in"},
        {UnitSystem::Meters, 5, 1500, "Radius 1.500 m"},
        {UnitSystem::Centimeters, 7, 2, "Thickness 0.200 cm"},
        {UnitSystem::Feet, 3, 304.8, "Depth 1.000 ft"},
        {UnitSystem::Millimeters, 0, -10, "Depth 10.000 mm"},
        {UnitSystem::Millimeters, 1, 4, "Depth 2 4.000 mm"},
        {UnitSystem::Millimeters, 6, 0.5, "Chamfer 0.500 mm"},
        {UnitSystem::Millimeters, 4, 4, "Counterbore depth 4.000 mm"},
    };
    for (const Case& c : cases) {
        FeatureHandle h;
        h.parameter = c.parameter;
        h.value = c.value_mm;
        EXPECT_EQ(handle_label(h, c.units), c.text);
    }
}

// A view 400 x 200 points at (100, 50), looking down at 0.2 mm per point (5 points per mm).
Camera fine_top_view() {
    Camera cam = cad::test::two_mm_top_view({0, 0, 0});
    // The distance sets the scale that the expected numbers below are built on: at 40 the 200
    // point tall view spans 40 mm at the target. Changing it breaks every test that counts on 5
    // points per millimetre.
    cam.distance = 40;
    return cam;
}
// The two pairs are opposite corners, not a corner and a size: 500 - 100 is 400 wide, 250 - 50 is
// 200 high, and the centre is (300, 150).
const Rect kHandleView{{100, 50}, {500, 250}};

TEST(ViewProjection, MapsIntoTheViewRectangleAndNotBehindTheEye) {
    const Camera cam = fine_top_view();
    // The camera's target lands on the centre of the rectangle in window coordinates, so the
    // rectangle's own corner is part of the result: 100 + 400 / 2 is 300 and 50 + 200 / 2 is 150.
    const auto centre = world_to_screen(cam, kHandleView, {0, 0, 0});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 300, 1e-3);
    EXPECT_NEAR(centre->y, 150, 1e-3);
    // 10 mm to the right at 5 points per millimetre is 50 points.
    const auto right = world_to_screen(cam, kHandleView, {10, 0, 0});
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->x - centre->x, 50, 1e-3);
    // The eye is 40 mm above the target and looks down, so a point at z = 1000 is at its back.
    // Dividing by its negative depth would mirror it into the view, so the projection gives no
    // point at all and callers have to test for that.
    EXPECT_FALSE(world_to_screen(cam, kHandleView, {0, 0, 1000})) << "behind the eye";
}

TEST(ScreenHandles, ArrowsSpanTheirValueAndOneAtTheViewerStaysVisible) {
    FeatureHandle along_x;
    along_x.direction = {1, 0, 0};
    along_x.value = 10;
    // This direction runs along the line of sight, so its projection has next to no length and
    // cannot supply a scale by itself.
    FeatureHandle at_viewer;
    at_viewer.direction = {0, 0, 1};
    at_viewer.value = 10;
    // A handle marked as display, for a hole's depth. It still has to come out as an arrow: 2 mm
    // along +y is 10 points, and negative because screen y grows downwards.
    FeatureHandle hole_depth;
    hole_depth.parameter = 3;
    hole_depth.display = true;
    hole_depth.direction = {0, 1, 0};
    hole_depth.value = 2;
    const std::vector<FeatureHandle> handles{along_x, at_viewer, hole_depth};

    const auto shown = screen_handles(fine_top_view(), kHandleView, handles);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NEAR(shown[0].scale, 5, 1e-6);
    EXPECT_NEAR(shown[0].tip.x - shown[0].base.x, 50, 1e-3);
    EXPECT_NEAR(shown[0].tip.y - shown[0].base.y, 0, 1e-3);
    EXPECT_NEAR(shown[1].scale, 5, 1e-6) << "points per millimetre within 1.5..8";
    // Only the length is checked, since an arrow pointing at the viewer has no screen direction of
    // its own: 10 mm times 5 is 50 points.
    EXPECT_NEAR(std::hypot(shown[1].tip.x - shown[1].base.x, shown[1].tip.y - shown[1].base.y), 50, 1e-3);
    EXPECT_NEAR(shown[2].tip.y - shown[2].base.y, -10, 1e-3) << "a hole's depth is an arrow along its axis";
    EXPECT_GE(shown[0].grab_size, 11);

    // Seen from far away the arrow at the viewer keeps 1.5 points per millimetre.
    const auto coarse = screen_handles(cad::test::two_mm_top_view({0, 0, 0}), kHandleView, handles);
    // From this camera a millimetre covers fewer than 1.5 points, so the lower limit takes over
    // and the 10 mm arrow is 10 * 1.5 = 15 points long instead of shrinking away.
    EXPECT_NEAR(coarse[1].scale, 1.5, 1e-9);
    EXPECT_NEAR(std::hypot(coarse[1].tip.x - coarse[1].base.x, coarse[1].tip.y - coarse[1].base.y), 15, 1e-3);

    // Halfway along the 50 point arrow and 6 points to its side is within the grab size; 40 points
    // to the side is not. The result is an index into the shown handles, so a hit on the first one
    // is 0 and must not be confused with no hit.
    EXPECT_EQ(handle_under_pointer(shown, shown[0].base + Pos2{25, 6}), 0u);
    EXPECT_FALSE(handle_under_pointer(shown, shown[0].base + Pos2{25, 40}));
}

TEST(SectionHandle, ADragBackRestoresTheOffsetExactlyAndADoubleClickFlipsTheSide) {
    // The arguments are the offset at the start of the drag, the pointer's movement and the screen
    // vector of one millimetre. No movement has to give the start offset bit for bit, hence the
    // exact comparison.
    EXPECT_EQ(section_drag_offset(3.7, {0, 0}, {0.3f, -2.1f}), 3.7);
    // A movement equal to the vector of one millimetre adds exactly that millimetre: 3.7 + 1 is
    // 4.7.
    EXPECT_NEAR(*section_drag_offset(3.7, {0.3f, -2.1f}, {0.3f, -2.1f}), 4.7, 1e-6);
    // When the plane's axis points almost at the viewer, a millimetre covers hardly any screen. 5
    // points / 0.0001 would throw the plane about 50000 mm away, so no offset is returned.
    EXPECT_FALSE(section_drag_offset(3.7, {5, 5}, {0.0001f, 0}));

    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    state.active_session().camera = fine_top_view();
    state.active_session().camera.target = {0, 0, 0};
    camera_set_standard_view(state.active_session().camera, StandardView::Front);
    state.active_session().section_view_enabled = true;
    state.active_session().section_plane = RefPlane::XY;  // XY: the handle moves up the screen with the offset
    state.active_session().section_offset = 2;
    const auto handle = section_handle_position(state.active_session(), kHandleView);
    ASSERT_TRUE(handle);

    // A press 60 points beside the handle must leave the gesture to others: the step returns false
    // and no drag begins.
    HandlePointer far;
    far.drag_started = true;
    far.press = handle->at + Pos2{60, 0};
    far.pointer = far.press;
    EXPECT_FALSE(section_handle_step(state.active_session(), kHandleView, far));
    EXPECT_FALSE(state.active_session().section_drag_active);

    HandlePointer in;
    in.drag_started = true;
    in.press = handle->at + Pos2{3, 0};
    // The pointer moves by the screen vector of 4 mm from where it was pressed, so the offset goes
    // from 2 to 2 + 4 = 6.
    in.pointer = *in.press + handle->per_mm * 4.0f;
    EXPECT_TRUE(section_handle_step(state.active_session(), kHandleView, in));
    EXPECT_TRUE(state.active_session().section_drag_active);
    EXPECT_NEAR(state.active_session().section_offset, 6, 1e-5);
    // The start flag is set for the first frame of a drag only; later frames continue from the
    // session's active drag.
    in.drag_started = false;
    in.pointer = in.press;
    EXPECT_TRUE(section_handle_step(state.active_session(), kHandleView, in));
    // The comparison is exact on purpose. Each frame works from the offset at the press, not from
    // the last frame's result, so rounding cannot pile up and going back to the press point
    // restores 2.
    EXPECT_EQ(state.active_session().section_offset, 2);
    in.drag_stopped = true;
    section_handle_step(state.active_session(), kHandleView, in);
    EXPECT_FALSE(state.active_session().section_drag_active);

    // A double click on the handle flips the kept side and drops the clips; one beside it does not.
    state.active_session().section_status_text = "Section: 1 body";
    HandlePointer twice;
    twice.double_clicked = true;
    twice.pointer = handle->at + Pos2{60, 0};
    EXPECT_FALSE(section_handle_step(state.active_session(), kHandleView, twice));
    EXPECT_FALSE(state.active_session().section_flip);
    twice.pointer = handle->at + Pos2{3, 0};
    EXPECT_TRUE(section_handle_step(state.active_session(), kHandleView, twice));
    EXPECT_TRUE(state.active_session().section_flip);
    EXPECT_FALSE(state.active_session().section_status_text);
    // Flipping changes which side is kept, not where the plane lies.
    EXPECT_EQ(state.active_session().section_offset, 2);
    EXPECT_TRUE(section_handle_step(state.active_session(), kHandleView, twice));
    EXPECT_FALSE(state.active_session().section_flip);
}

// A 10 mm block rebuilt by the real kernel, its Extrude selected, seen from the front at five
// points per millimetre: its depth arrow points up the screen.
class BlockInView : public ::testing::Test {
protected:
    // A fatal failure in here keeps the test body from running. The helpers below count on that,
    // as they use the holder without checking that it is filled.
    void SetUp() override {
        Document part = new_part_document("Part1");
        block = cad::test::add_block(part, {0, 0}, {10, 10}, 10);
        auto rebuilt = cad::test::rebuilt_state(dir / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        holder.emplace(std::move(*rebuilt));
        // The handles belong to the selected feature, so without this selection no arrow would be
        // shown.
        state().active_session().selection = {SelectionItem::feature(block)};
        state().active_session().camera = fine_top_view();
        // Looking at the block's centre puts the depth axis in the plane of the target, where 10
        // mm measure 50 points. The arrow then runs from about (300, 175) up to (300, 125), with
        // its middle at (300, 150).
        state().active_session().camera.target = {5, 5, 5};
        camera_set_standard_view(state().active_session().camera, StandardView::Front);
        const auto base = world_to_screen(state().active_session().camera, kHandleView, {5, 5, 0});
        const auto tip = world_to_screen(state().active_session().camera, kHandleView, {5, 5, 10});
        ASSERT_TRUE(base && tip);
        arrow_base = *base;
        arrow_tip = *tip;
        middle = Pos2{(base->x + tip->x) / 2, (base->y + tip->y) / 2};
    }
    AppState& state() { return *holder; }
    // Looks the feature up in the document on every call, so it reports what has been committed
    // and not the working copy of a running drag.
    double depth() { return std::get<ExtrudeBoss>(find_feature(state().active_session().part, block)->def).distance; }
    std::size_t steps() const { return holder->active_session().part_history().undo_entries.size(); }
    // One call stands for one frame of pointer input. Hover, drag and open value box are kept in
    // the session's tab state between calls, so the order of the calls matters.
    FeatureHandleFrame step(const HandlePointer& in) {
        return feature_handles_step(PartContext{state()}, kHandleView, in);
    }
    // A pointer that merely hovers: the press position and all flags keep their defaults until a
    // test sets them.
    HandlePointer at(Pos2 p) {
        HandlePointer in;
        in.pointer = p;
        return in;
    }

    // Declared before the holder, so it is destroyed after the state that was built on a folder
    // inside it.
    cad::test::TempDir dir;
    std::optional<AppState> holder;
    FeatureId block;
    Pos2 arrow_base, arrow_tip, middle;
};

TEST_F(BlockInView, DraggingTheDepthArrowRecordsOneStepOnRelease) {
    ASSERT_LT(arrow_tip.y, arrow_base.y) << "up the screen";
    const FeatureHandleFrame hover = step(at(middle));
    ASSERT_EQ(hover.shown.size(), 1u);
    EXPECT_TRUE(hover.holds_pointer);
    EXPECT_TRUE(part_tab_state(state().active_session()).hovered_handle.hit);
    // 80 points to the side is clear of both the arrow and its label, and the stored hover has to
    // be cleared again, not just left alone.
    EXPECT_FALSE(step(at(middle + Pos2{80, 0})).holds_pointer);
    EXPECT_FALSE(part_tab_state(state().active_session()).hovered_handle.hit);

    // A value box left open from before: the drag takes its place, so that the box cannot later
    // commit against the value it opened with.
    HandlePointer twice = at(middle);
    twice.double_clicked = true;
    step(twice);
    ASSERT_TRUE(part_tab_state(state().active_session()).dimension_edit);

    // Pressed on the arrow and dragged by its own length: the depth doubles.
    HandlePointer drag = at(middle + (arrow_tip - arrow_base));
    drag.press = middle;
    drag.drag_started = true;
    EXPECT_TRUE(step(drag).holds_pointer);
    ASSERT_TRUE(part_tab_state(state().active_session()).feature_drag);
    EXPECT_FALSE(part_tab_state(state().active_session()).dimension_edit);
    // 50 points / 5 is 10 mm on top of the 10 it had. The new depth lives in the drag's working
    // copy while the button is down.
    EXPECT_NEAR(std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance, 20,
                1e-3);
    drag.drag_started = false;
    drag.drag_stopped = true;
    // Counted while the drag is already running, so the one extra step is what the release
    // records.
    const std::size_t before = steps();
    step(drag);
    EXPECT_FALSE(part_tab_state(state().active_session()).feature_drag);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(state().active_session().part_history().undo_entries.back().label, "drag feature depth");
    EXPECT_NEAR(depth(), 20, 1e-3);
}

TEST_F(BlockInView, EscapeCancelsTheDragAndADoubleClickOpensOneBox) {
    // 30 points up would make the block 6 mm deeper, so a cancel that still committed would show
    // up as 16 instead of 10.
    HandlePointer drag = at(middle + Pos2{0, -30});
    drag.press = middle;
    drag.drag_started = true;
    step(drag);
    ASSERT_TRUE(part_tab_state(state().active_session()).feature_drag);
    HandlePointer escape = at(middle + Pos2{0, -30});
    escape.escape = true;
    const std::size_t before = steps();
    step(escape);
    EXPECT_FALSE(part_tab_state(state().active_session()).feature_drag);
    EXPECT_EQ(state().status_text, "Feature drag cancelled");
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(depth(), 10);

    HandlePointer twice = at(middle);
    twice.double_clicked = true;
    step(twice);
    ASSERT_TRUE(part_tab_state(state().active_session()).dimension_edit);
    // The box opens with the value in the display unit, here millimetres, without trailing zeros.
    EXPECT_EQ(part_tab_state(state().active_session()).dimension_edit->text, "10");
    EXPECT_EQ(part_tab_state(state().active_session()).dimension_edit->dimension, 0);
    // Typed text acts as a marker: if the second double click opened the box anew, it would read
    // 10 again.
    part_tab_state(state().active_session()).dimension_edit->text = "12";
    step(twice);
    EXPECT_EQ(part_tab_state(state().active_session()).dimension_edit->text, "12") << "an open box is not opened again";

    // Off the handle a double click opens nothing.
    part_tab_state(state().active_session()).dimension_edit.reset();
    HandlePointer off = at(middle + Pos2{80, 0});
    off.double_clicked = true;
    step(off);
    EXPECT_FALSE(part_tab_state(state().active_session()).dimension_edit);
}

TEST_F(BlockInView, TheLabelTakesThePointerAndIsDrawnAndNamedInTheDisplayUnit) {
    // The label's place is derived from a shown handle, so one frame has to run before the pointer
    // can be put on it.
    FeatureHandleFrame frame = step(at(middle));
    ASSERT_EQ(frame.shown.size(), 1u);
    const Pos2 on_label = handle_label_anchor(frame.shown[0]) + Pos2{20, 0};
    frame = step(at(on_label));
    EXPECT_TRUE(frame.holds_pointer) << "a click on the label is no pick of the face behind it";
    EXPECT_TRUE(part_tab_state(state().active_session()).hovered_handle.hit);

    TestUi ui;
    RecordingPainter painter;
    // The unit is changed after the handles were computed and still has to reach the label,
    // because painting reads it from the part: 10 / 25.4 is 0.394 to three decimals.
    state().active_session().part.units = UnitSystem::Inches;
    const auto paint = [&] {
        ui.frame([&](UiContext& ctx) {
            ImGui::Begin("View");
            // Cleared on every pass, so the recorded shapes below belong to the latest frame
            // alone.
            painter.clear();
            paint_feature_handles(ctx, painter, PartContext{state()}, frame);
            ImGui::End();
        });
    };
    paint();
    const auto lines = painter.all<RecordingPainter::Line>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].stroke, (Stroke{3.5f, Color32::opaque(80, 180, 255)})) << "hovered";
    bool labelled = false;
    // Only fully opaque text counts, so a translucent copy of the label would not satisfy this
    // check.
    for (const auto& text : painter.all<RecordingPainter::Text>())
        labelled = labelled || (text.text == "Depth 0.394 in" && text.color.a == 255);
    EXPECT_TRUE(labelled);

    // The node the label names opens the value box on a click request, as a double click does.
    const AccessNode* node = nullptr;
    for (const AccessNode& n : ui.access().nodes())
        if (n.label == "Depth 0.394 in") node = &n;
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->has_action(AccessAction::Click));
    // The request is queued by node id and taken up while the next frame is painted, hence the
    // paint before the result is checked.
    ui.access().push_request({node->id, AccessAction::Click, {}});
    paint();
    ASSERT_TRUE(part_tab_state(state().active_session()).dimension_edit);
    // The box shows six decimals where the label shows three, so applying it unedited loses less
    // of the 10 mm.
    EXPECT_EQ(part_tab_state(state().active_session()).dimension_edit->text, "0.393701");

    // Not hovered: the plain colour and width.
    part_tab_state(state().active_session()).hovered_handle = {};
    paint();
    EXPECT_EQ(painter.all<RecordingPainter::Line>()[0].stroke, (Stroke{2.5f, Color32::opaque(255, 210, 60)}));
}

TEST_F(BlockInView, TheValueBoxAppliesOnApplyOrEnterAndCancelsOnEscape) {
    TestUi ui;
    const auto frame = [&] { ui.frame([&](UiContext& ctx) { handle_value_box(ctx, PartContext{state()}); }); };
    const auto node = [&](AccessRole role, std::string_view label) -> const AccessNode* {
        for (const AccessNode& n : ui.access().nodes())
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    };
    // A fatal assertion leaves just this lambda, not the test, and needs it to return void. The
    // request replaces the whole text and takes effect in the frame that follows.
    const auto type = [&](std::string text) {
        const AccessNode* field = node(AccessRole::TextInput, "depth");
        ASSERT_TRUE(field);
        ui.access().push_request({field->id, AccessAction::SetValue, std::move(text)});
        frame();
    };

    open_handle_value_entry(PartContext{state()}, 0, 10, 200, 100);
    frame();
    EXPECT_TRUE(node(AccessRole::Label, "depth"));
    ASSERT_TRUE(node(AccessRole::Button, "Apply"));
    ASSERT_TRUE(node(AccessRole::Button, "Cancel"));
    // Text that is no number closes the box all the same; the status line tells the user and the
    // depth stays at 10.
    type("abc");
    ASSERT_TRUE(ui.request_click("Apply"));
    frame();
    EXPECT_FALSE(part_tab_state(state().active_session()).dimension_edit);
    EXPECT_EQ(state().status_text, "Invalid dimension value");
    EXPECT_EQ(depth(), 10);

    open_handle_value_entry(PartContext{state()}, 0, 10, 200, 100);
    frame();
    frame();
    // Applying the value the box opened with is reported as unchanged, not as an edit.
    type("10");
    ui.request_click("Apply");
    frame();
    EXPECT_EQ(state().status_text, "Dimension unchanged");

    open_handle_value_entry(PartContext{state()}, 0, 10, 200, 100);
    frame();
    frame();
    type("20");
    // The field takes the keyboard back after the typed value replaced its text.
    frame();
    frame();
    // Taken after typing, so the extra step below comes from Enter and not from the text being
    // replaced.
    const std::size_t before = steps();
    ui.key(Key::Enter);
    frame();
    EXPECT_FALSE(part_tab_state(state().active_session()).dimension_edit);
    EXPECT_EQ(state().status_text, "Dimension updated");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(state().active_session().part_history().undo_entries.back().label, "edit feature depth");
    EXPECT_EQ(depth(), 20);

    // Opened with 20, the depth Enter has just committed, so that Escape has a different typed
    // value to throw away.
    open_handle_value_entry(PartContext{state()}, 0, 20, 200, 100);
    frame();
    frame();
    type("30");
    ui.key(Key::Escape);
    frame();
    EXPECT_FALSE(part_tab_state(state().active_session()).dimension_edit);
    EXPECT_EQ(depth(), 20);
    // Still the count from before Enter plus one: the cancelled box recorded nothing.
    EXPECT_EQ(steps(), before + 1);
}

// The box goes with its handle: when the selection leaves the feature, and when a command starts
// waiting for a pick (Sketch hides the handles); a box of the selected feature stays.
TEST_F(BlockInView, TheValueBoxGoesWhenItsHandleIsNoLongerShown) {
    TestUi ui;
    const auto frame = [&] { ui.frame([&](UiContext& ctx) { handle_value_box(ctx, PartContext{state()}); }); };
    open_handle_value_entry(PartContext{state()}, 0, 10, 200, 100);
    frame();
    EXPECT_TRUE(part_tab_state(state().active_session()).dimension_edit);

    // A face of the very same block is enough to end the box, since the handle needs the feature
    // itself selected.
    state().active_session().selection = {SelectionItem::face(block.bytes(), 0)};
    frame();
    EXPECT_FALSE(part_tab_state(state().active_session()).dimension_edit) << "the selection moved to a face";

    // The feature is selected again, so the waiting command is the one remaining reason for the
    // box to close.
    state().active_session().selection = {SelectionItem::feature(block)};
    open_handle_value_entry(PartContext{state()}, 0, 10, 200, 100);
    PanelEditState::ProfileStep waiting;
    waiting.kind = ProfileCommandKind::Sketch;
    state().active_session().part_mode->panel_edit.profile_step = waiting;
    frame();
    EXPECT_FALSE(part_tab_state(state().active_session()).dimension_edit) << "Sketch waits for its plane";
}

}  // namespace
}  // namespace cad::ui
