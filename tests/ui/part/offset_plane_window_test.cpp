// The New Sketch on Offset Plane window in a headless interface over a real application state:
// the face choice follows only the first selected face, the distance field reads and shows the
// display unit, Create Sketch starts the sketch on the offset plane (a negative distance too) or
// refuses a face that is gone, Cancel changes nothing, and Escape closes the window only while no
// field holds the keyboard.
#include "ui/part/offset_plane_window.h"
#include "ui/sketch/sketch_live_tab_state.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "support/temp_dir.h"
#include "ui/kit/test_context.h"
#include "ui/shell/document_tab_strip.h"
#include "ui/sketch/sketch_commands.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// Drives the window as the application does: the command opens it, and offset_plane_dialog draws
// it from the state on each frame. The open flag and the chosen base live in the tab's sketch
// state, the distance in the session's tool memory, so a test may write these directly and draw a
// frame to see the effect.
class OffsetPlaneWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // This sketch is in the part from the start, which is why a test that expects no new
        // sketch looks for a count of 1 and not 0.
        const SketchId profile =
            add_sketch(state.active_session().part,
                       SketchNode{"Sketch1", sketch::new_sketch(), plane_ref::Reference{RefPlane::XY}, true});
        ExtrudeBoss def;
        def.sketch = profile;
        def.distance = 40;
        boss = insert_feature_node(state.active_session().part, "Boss-Extrude1", def);
        // The rebuilt faces: a planar top (0) and a cylindrical side (1).
        auto topology = std::make_shared<TopologyDescription>();
        topology->faces.push_back(FaceInfo{{}, {0, 0, 40}, 100.0, {0, 0, 1}, SurfaceKind::Plane});
        topology->faces.push_back(FaceInfo{{}, {10, 0, 20}, 50.0, {1, 0, 0}, SurfaceKind::Cylinder});
        // No rebuild runs here. The faces are filed by hand under the feature's id, where a
        // selected face is looked up by that id and its index.
        state.active_session().rebuild_result().feature_results[boss].topology = std::move(topology);
    }
    void frame() {
        ui.frame([&](UiContext& ctx) { offset_plane_dialog(state, ctx); });
    }
    // The command sets the base from the selection at the time of the call, so a test has to set
    // the selection before it calls this.
    void open() {
        cmd_new_sketch_on_offset_plane(SketchContext{state});
        ASSERT_TRUE(sketch_live_tab(state).offset_plane_window_open);
        frame();
        frame();
    }
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    void click(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame();
    }
    // The index refers to the face list built in SetUp: 0 is the planar top, 1 the cylindrical
    // side.
    SelectionItem face(std::uint32_t index) const { return SelectionItem::face(boss.bytes(), index); }
    // Null unless a sketch is being edited and its plane is an offset, so a single check of the
    // result covers the mode, the active sketch and the kind of plane. The pointer leads into the
    // part and holds only while that sketch stays there.
    const plane_ref::Offset* new_sketch_plane() const {
        if (state.active_session().editor_mode != EditorMode::Sketch || !state.active_session().active_sketch)
            return nullptr;
        return std::get_if<plane_ref::Offset>(
            &state.active_session().part.sketches.at(*state.active_session().active_sketch).plane.as_variant());
    }

    // Must stay above `state`, which is built from it; members are created in this order and
    // destroyed in reverse.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    TestUi ui;
    FeatureId boss;
};

TEST_F(OffsetPlaneWindow, OnlyTheFirstSelectedFaceCounts) {
    // A curved face first: the planar one after it does not make the face choice usable.
    state.active_session().selection = {face(1), face(0)};
    open();
    // The base is a number: the tests below get 1 for YZ and 2 for XZ, and kOffsetBaseFace stands
    // for the selected face. A curved first face thus leaves a standard plane chosen.
    EXPECT_EQ(sketch_live_tab(state).offset_plane_base, 0);
    const AccessNode* choice = node("Selected planar face");
    ASSERT_TRUE(choice);
    EXPECT_TRUE(choice->disabled);
    click("Selected planar face");
    EXPECT_EQ(sketch_live_tab(state).offset_plane_base, 0) << "a disabled choice cannot be chosen";

    // The planar face first: chosen by the command, and Create Sketch offsets from it.
    state.active_session().selection = {face(0), face(1)};
    // The window is still open from the first half; running the command again makes it choose the
    // base anew from the changed selection.
    open();
    EXPECT_EQ(sketch_live_tab(state).offset_plane_base, kOffsetBaseFace);
    EXPECT_FALSE(node("Selected planar face")->disabled);
    EXPECT_FALSE(node("Create Sketch")->disabled);
    state.active_session().tool_memory.offset_plane_distance_mm = 12.5;
    frame();
    click("Create Sketch");
    EXPECT_FALSE(sketch_live_tab(state).offset_plane_window_open);
    const plane_ref::Offset* plane = new_sketch_plane();
    ASSERT_TRUE(plane) << state.status_text;
    EXPECT_EQ(plane->distance, 12.5);
    // The sketch refers to the face itself as its base, not to a standard plane at the face's
    // height.
    EXPECT_TRUE(std::holds_alternative<plane_ref::Face>(plane->base->as_variant()));
}

TEST_F(OffsetPlaneWindow, AFaceGoneByTheClickIsRefusedAndTheWindowStays) {
    state.active_session().selection = {face(0)};
    open();
    // The selection changes between the frame that drew the button and the click.
    state.active_session().selection = {face(1)};
    // Called directly, because a new frame would already draw the button disabled and the click
    // could not get through. The function has to check the face again by itself.
    EXPECT_FALSE(create_offset_plane_sketch(state, kOffsetBaseFace, 5.0));
    EXPECT_EQ(state.status_text, "Select a planar face first");
    EXPECT_TRUE(sketch_live_tab(state).offset_plane_window_open);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    // The refusal must come before anything is written to the part, so that no undo step is left
    // for a sketch that was never made.
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());
    frame();
    EXPECT_TRUE(node("Create Sketch")->disabled) << "the face choice without a planar face";
}

TEST_F(OffsetPlaneWindow, TheDistanceIsTypedAndShownInTheDisplayUnit) {
    state.active_session().part.units = UnitSystem::Inches;
    open();
    ASSERT_TRUE(ui.request_set_value("Offset distance", "1"));
    frame();
    // The typed 1 has no unit and is read in the part's unit, inches, but the memory always holds
    // millimetres: 1 x 25.4 = 25.4.
    EXPECT_DOUBLE_EQ(state.active_session().tool_memory.offset_plane_distance_mm, 25.4);
    EXPECT_EQ(node("Offset distance")->value, "1 in");
    // The opposite direction: the memory is changed without the field, which must show 50.8 / 25.4
    // = 2 on the next frame.
    state.active_session().tool_memory.offset_plane_distance_mm = 50.8;
    frame();
    EXPECT_EQ(node("Offset distance")->value, "2 in");
}

TEST_F(OffsetPlaneWindow, AStandardPlaneIgnoresTheSelectionAndTakesANegativeDistance) {
    state.active_session().selection = {face(0)};
    open();
    // With a planar face selected the window opens on the face choice, so this click has to
    // override it for the sketch below to be based on YZ.
    click("YZ");
    EXPECT_EQ(sketch_live_tab(state).offset_plane_base, 1);
    ASSERT_TRUE(ui.request_set_value("Offset distance", "-30"));
    frame();
    click("Create Sketch");
    const plane_ref::Offset* plane = new_sketch_plane();
    ASSERT_TRUE(plane) << state.status_text;
    EXPECT_EQ(plane->distance, -30.0);
    EXPECT_EQ(*plane->base, PlaneRef(plane_ref::Reference{RefPlane::YZ}));
    EXPECT_EQ(state.active_session().tool_memory.offset_plane_distance_mm, -30.0) << "remembered for the next time";
}

TEST_F(OffsetPlaneWindow, CancelClosesAndChangesNothing) {
    open();
    click("XZ");
    click("Cancel");
    EXPECT_FALSE(sketch_live_tab(state).offset_plane_window_open);
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    // A count of 1 together with Part mode shows that no sketch was created and then abandoned.
    EXPECT_EQ(state.active_session().part.sketches.size(), 1u) << "only the profile sketch";
    EXPECT_EQ(sketch_live_tab(state).offset_plane_base, 2) << "the choice is left as it was";
}

TEST_F(OffsetPlaneWindow, EscapeClosesOnlyWhenNoFieldHoldsTheKeyboard) {
    open();
    const AccessNode* field = node("Offset distance");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->bounds);
    const Pos2 centre{static_cast<float>((field->bounds->left + field->bounds->right) / 2),
                      static_cast<float>((field->bounds->top + field->bounds->bottom) / 2)};
    // A pointer click in the middle of the field gives it the keyboard. The helper is handed the
    // dialog so that it can draw it while the click is processed.
    ui.click(centre, [&](UiContext& ctx) { offset_plane_dialog(state, ctx); });
    frame();
    // Without this the rest would prove nothing: if the field had no keyboard focus, the first
    // Escape would rightly close the window.
    ASSERT_TRUE(ImGui::GetIO().WantTextInput) << "the distance field has the keyboard";

    ui.key(Key::Escape);
    // The frame between the two presses lets the field take the first Escape and release the
    // keyboard, so that the second one reaches the window.
    frame();
    EXPECT_TRUE(sketch_live_tab(state).offset_plane_window_open) << "the field's Escape leaves the field only";
    ui.key(Key::Escape);
    frame();
    EXPECT_FALSE(sketch_live_tab(state).offset_plane_window_open);
    EXPECT_EQ(state.active_session().part.sketches.size(), 1u) << "no sketch was started";
}

}  // namespace
}  // namespace cad::ui
