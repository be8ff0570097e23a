// The view placement panels drawn in real frames, driven through the accessibility table:
// - each tool's row carries its controls under their labels, with the choosers showing their
//   selected texts, and only the active tool's row is drawn;
// - the detail parent chooser starts the picks over on another view; "Place to right" appears
//   once the radius is set and places the view; Cancel ends the tool and keeps the parameters;
// - the projected and section buttons go to the view commands, their reports to the status line;
// - the model-view orientation and scale choices, the sheet scale's own entry clearing a custom
//   scale;
// - the section row's plane, offset, clamped hatch spacing, name, flip flag and jogs (added,
//   removed); the break row's axis, clamped gap and style.
#include "ui/drawing/drawing_placement_panels.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "support/box_view.h"
#include "support/recording_view_commands.h"
#include "ui/drawing/core/drawing_detail_break_tools.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/drawing_tools.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

using K = DrawingToolKind;
using Call = cad::test::RecordingViewCommands::Call;

// Holds the application state, a headless UI and a command recorder. A test queues a request by
// label, runs a frame so the panel acts on it, then reads the state or the labels that frame drew.
struct DrawingPlacementPanels : ::testing::Test {
    // Two 40 x 40 boxes: view 1 spans x 80..120 and view 2 x 280..320, both y 80..120. Their
    // outlines are also put on a sheet layer, because the composed content, whose right edge is
    // then 320, is empty without it.
    void SetUp() override {
        DrawingModeState& s = drawing_mode_state(state.active_session());
        s = default_drawing_mode_state();
        DrawingView front = cad::test::box_view(1, {100, 100}, 20, 20);
        DrawingView side = cad::test::box_view(2, {300, 100}, 20, 20);
        s.working.sheet.layers.push_back(Layer{"VISIBLE",
                                               {drawing_entity::Polyline{front.edges[0].points, true, {}, {}},
                                                drawing_entity::Polyline{side.edges[0].points, true, {}, {}}}});
        s.working.views = {front, side};
    }
    // Runs one frame with the tool rows in a window of fixed place and size. State changed
    // directly by a test shows in the labels only after the next call.
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(2400, 400));
            ImGui::Begin("rows");
            view_tool_rows(ctx, DrawingContext{state}, commands);
            ImGui::End();
        });
    }
    // Opens the chooser in one frame and picks the entry in the next.
    void choose(std::string_view chooser, std::string_view entry) {
        // The entry is requested only after a frame has drawn the opened list. A failed ASSERT
        // here leaves just this helper, and the calling test carries on, so the label is streamed
        // to tell which step failed.
        ASSERT_TRUE(ui.request_click(chooser)) << chooser;
        frame();
        ASSERT_TRUE(ui.request_click(entry)) << entry;
        frame();
    }
    void click(std::string_view label) {
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame();
    }
    void set(std::string_view label, std::string value) {
        ASSERT_TRUE(ui.request_set_value(label, std::move(value))) << label;
        frame();
    }
    // Null when no such label was drawn, which is how the tests check that a control is absent.
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    // A missing node or value comes back as a text naming the label, so the comparison fails
    // readably instead of dereferencing null.
    std::string value(std::string_view label) {
        const AccessNode* n = node(label);
        return n && n->value ? *n->value : "<no value for " + std::string(label) + ">";
    }
    DrawingModeState& mode() { return drawing_mode_state(state.active_session()); }

    // The recorder only notes the calls and returns a report text, so a recorded placement adds no
    // view to the working copy.
    TestUi ui;
    AppState state;
    cad::test::RecordingViewCommands commands;
};

TEST_F(DrawingPlacementPanels, OnlyTheActiveToolsRowIsDrawn) {
    frame();
    EXPECT_FALSE(node("Cancel detail"));
    EXPECT_FALSE(node("Cancel section"));
    set_drawing_tool(mode(), K::Break);
    frame();
    EXPECT_TRUE(node("Cancel break"));
    EXPECT_FALSE(node("Cancel detail"));
    EXPECT_TRUE(node("Click one edge of the break interval."));
}

// Goes through the whole detail tool: parent, centre, radius, then placement by the button. The
// sheet clicks are made through detail_tool_click, since the frame draws only the rows and no
// sheet.
TEST_F(DrawingPlacementPanels, DetailRowPicksTheParentAndPlacesToTheRight) {
    set_drawing_tool(mode(), K::Detail);
    mode().detail_parent_view = 7;  // no such view
    frame();
    EXPECT_EQ(value("Detail parent"), "Choose view");
    EXPECT_EQ(value("Detail magnification"), "2x parent");
    EXPECT_FALSE(node("Place to right")) << "not before the radius is set";
    EXPECT_TRUE(node("Click the detail center inside the selected parent view."));

    choose("Detail parent", "View 1");
    EXPECT_EQ(mode().detail_parent_view, 1u);
    // The point lies inside view 1 (x 80..120), so it is taken as the centre. That gives the next
    // two choices a pick to keep or to drop.
    ASSERT_TRUE(detail_tool_click(mode(), 118, 100));
    choose("Detail parent", "View 1");
    EXPECT_TRUE(std::holds_alternative<detail_stage::CentrePicked>(mode().detail_stage)) << "the same view keeps it";
    choose("Detail parent", "View 2");
    EXPECT_EQ(mode().detail_parent_view, 2u);
    EXPECT_TRUE(std::holds_alternative<detail_stage::Idle>(mode().detail_stage)) << "another view drops the centre";
    EXPECT_EQ(mode().active_tool, K::Detail);

    choose("Detail magnification", "4x parent");
    EXPECT_EQ(mode().detail_scale, 4.0);
    frame();  // a chooser shows its new text from the frame after the choice
    EXPECT_EQ(value("Detail magnification"), "4x parent");

    // The centre was dropped with the change of parent, so both picks are made again, now inside
    // view 2. The second lies 8 mm from the first and sets the radius to 8, which brings up the
    // button in the next frame.
    ASSERT_TRUE(detail_tool_click(mode(), 318, 100));
    ASSERT_TRUE(detail_tool_click(mode(), 318, 108));
    frame();
    EXPECT_TRUE(node("Click the enlarged view center, or use Place to right."));
    click("Place to right");
    EXPECT_EQ(state.status_text, "Placed DETAIL A");
    // Guards the index below: the two views of the fixture plus the new detail.
    ASSERT_EQ(mode().working.views.size(), 3u);
    EXPECT_EQ(mode().working.views[2].detail->scale, 4.0);
    // Right of the side view by 20 mm and the enlarged radius, level with the circle.
    EXPECT_EQ(mode().working.views[2].detail->placement, (Point2{320 + 20 + 8 * 4, 100}));
    EXPECT_EQ(mode().active_tool, K::Select);
    frame();
    EXPECT_FALSE(node("Cancel detail")) << "the panel goes with its tool";
}

TEST_F(DrawingPlacementPanels, CancelEndsTheToolAndKeepsItsParameters) {
    set_drawing_tool(mode(), K::Detail);
    mode().detail_scale = 10;
    // Leaves a pick in progress, so that the return to Idle below shows the cancel clearing it.
    ASSERT_TRUE(detail_tool_click(mode(), 118, 100));
    frame();
    click("Cancel detail");
    EXPECT_EQ(mode().active_tool, K::Select);
    EXPECT_TRUE(std::holds_alternative<detail_stage::Idle>(mode().detail_stage));
    EXPECT_EQ(mode().detail_scale, 10.0);
    EXPECT_EQ(mode().detail_parent_view, 1u);
}

TEST_F(DrawingPlacementPanels, ProjectedRowAsksForTheViewRightOfItsParent) {
    set_drawing_tool(mode(), K::Projected);
    frame();
    EXPECT_EQ(value("Projected parent"), "View 1");
    choose("Projected parent", "View 2");
    EXPECT_EQ(mode().projected_parent_view, 2u);
    click("Place to the right");
    // View 2 ends at x 320 and the point asked for is 1 mm past it, at the middle of its height
    // (80..120 gives 100). The last number is the parent's id.
    EXPECT_EQ(commands.calls, (std::vector<Call>{{"create_projected_view", 321, 100, 2}}));
    EXPECT_EQ(state.status_text, "recorded create_projected_view");
    // The row's button leaves the tool active, unlike the detail's, which returns to Select.
    EXPECT_EQ(mode().active_tool, K::Projected);
    click("Cancel projected view");
    EXPECT_EQ(mode().active_tool, K::Select);
}

TEST_F(DrawingPlacementPanels, ModelViewRowChoosesOrientationAndScale) {
    state.active_session().part.named_views = {{"Saved", NamedView{}}};
    // The sheet scale of 0.5 is what the chooser's own entry shows as 1:2.
    mode().working.pdf_options.scale = 0.5;
    set_drawing_tool(mode(), K::ModelView);
    frame();
    EXPECT_EQ(value("Model view orientation"), "*Front");
    EXPECT_EQ(value("Model view scale"), "Use sheet scale (1:2)");
    EXPECT_TRUE(node("Choose the orientation and scale, then click the sheet where the view goes."));

    choose("Model view orientation", "Saved");
    EXPECT_EQ(mode().model_view_orientation, ModelViewOrientation(model_view_orientation::Named{"Saved"}));
    choose("Model view orientation", "*Isometric");
    frame();
    EXPECT_EQ(value("Model view orientation"), "*Isometric");

    choose("Model view scale", "Custom 1:4");
    EXPECT_EQ(mode().model_view_scale, 0.25);
    frame();
    EXPECT_EQ(value("Model view scale"), "Custom 1:4");
    choose("Model view scale", "Use sheet scale (1:2)");
    // An empty scale means the sheet's is followed. Storing 0.5 instead would be a custom scale
    // that happens to equal it.
    EXPECT_EQ(mode().model_view_scale, std::nullopt);

    // The open list marks the preset equal to the custom scale, and none for a scale off the list.
    const auto marked_scales = [&] {
        // Collects the entries marked as selected among these five. An entry that is not drawn
        // counts as unmarked, so the list has to be open.
        std::vector<std::string> out;
        for (const char* entry : {"Use sheet scale (1:2)", "Custom 10:1", "Custom 1:2", "Custom 1:4", "Custom 1:50"})
            if (const AccessNode* n = node(entry); n && n->selected.value_or(false)) out.push_back(entry);
        return out;
    };
    // The sheet scale is 0.5 too, yet only the custom entry may be marked: what counts is that a
    // custom scale is set, not that the numbers agree.
    mode().model_view_scale = 0.5;
    // Opens the list and picks nothing, so it stays open over the following frames, and each new
    // scale needs only one more frame to show.
    click("Model view scale");
    EXPECT_EQ(marked_scales(), std::vector<std::string>{"Custom 1:2"});
    mode().model_view_scale = 0.3;
    frame();
    EXPECT_TRUE(marked_scales().empty());
    mode().model_view_scale.reset();
    frame();
    EXPECT_EQ(marked_scales(), std::vector<std::string>{"Use sheet scale (1:2)"});
    ASSERT_TRUE(node("Custom 1:50")) << "the strongest preset as its exact ratio";
    click("Custom 1:50");
    EXPECT_EQ(mode().model_view_scale, 0.02);

    // Compared with the value before the click, so the check holds whichever way the flag starts.
    const bool before = mode().auto_start_projected;
    click("Auto-start projected view");
    EXPECT_EQ(mode().auto_start_projected, !before);
    click("Cancel model view");
    EXPECT_EQ(mode().active_tool, K::Select);
    EXPECT_EQ(mode().model_view_orientation, ModelViewOrientation(model_view_orientation::Isometric{}));
}

TEST_F(DrawingPlacementPanels, SectionRowsEditThePlaneAndTheJogsAndPlaceToTheRight) {
    set_drawing_tool(mode(), K::Section);
    mode().working.pdf_options.scale = 0.5;
    frame();
    EXPECT_TRUE(node("Cutting line:"));
    EXPECT_TRUE(node("Or cut on a reference plane:"));
    EXPECT_TRUE(node("Jogs:"));
    EXPECT_EQ(value("Section plane"), "XY");
    EXPECT_EQ(value("Section name"), "SECTION A-A");

    click("Flip direction");
    // This flag and section_reverse, set further down by the other direction control, are separate
    // settings.
    EXPECT_EQ(mode().section_flip, 1);
    choose("Section plane", "ZX");
    // The entry reads ZX while the stored plane is called XZ.
    EXPECT_EQ(mode().section_plane, RefPlane::XZ);
    set("Section offset (mm)", "5");
    EXPECT_EQ(mode().section_offset, 5.0);
    set("Hatch spacing (mm)", "500");
    EXPECT_EQ(mode().hatch_spacing, 100.0) << "held at the top of its range";
    set("Hatch spacing (mm)", "0");
    // Zero is raised to the lower bound of 0.05, so a typed 0 never becomes a spacing of zero.
    EXPECT_EQ(mode().hatch_spacing, 0.05);
    click("Reverse section direction");
    EXPECT_TRUE(mode().section_reverse);
    set("Section name", "SECTION Q-Q");
    EXPECT_EQ(mode().section_label, "SECTION Q-Q");
    // The normal of this plane points along -Y, so the offset of 5 cuts at Y = -5. With the
    // direction reversed, the side kept is +Y.
    EXPECT_TRUE(
        node("Cuts at Y = -5 mm, keeping the +Y side. Click blank paper to place this cut, or place it to "
             "the right. Offset is measured along the reference plane normal."));

    click("Add jog");
    click("Add jog");
    // Each new jog lies 10 further along and 10 deeper than the one before it.
    EXPECT_EQ(mode().section_jogs, (std::vector<Point2>{{10, 10}, {20, 20}}));
    set("at", "3");  // the first jog's position
    // Both jog rows carry the same label and the request reaches the first. Only the position
    // changes from 10 to 3, and the depth stays 10.
    EXPECT_EQ(mode().section_jogs[0], (Point2{3, 10}));
    click("x");  // the first jog's remove button
    // The second jog keeps its own values when the first is removed; it is not numbered afresh.
    EXPECT_EQ(mode().section_jogs, (std::vector<Point2>{{20, 20}}));
    click("x");
    EXPECT_TRUE(mode().section_jogs.empty());
    click("Add jog");
    // With the list empty, the steps start again from 10, 10.
    EXPECT_EQ(mode().section_jogs, (std::vector<Point2>{{10, 10}}));

    click("Place section to right");
    ASSERT_EQ(commands.calls.size(), 1u);
    EXPECT_EQ(commands.calls[0].command, "create_section_view");
    // The 36.4 paper mm divided by the scale of 0.5 give 72.8 sheet mm, added to the composed
    // right edge at 320: x is 392.8.
    EXPECT_DOUBLE_EQ(commands.calls[0].x, 320 + 72.8) << "right of the side view, 36.4 paper mm at 1:2";
    EXPECT_EQ(state.status_text, "recorded create_section_view");
    click("Cancel section");
    EXPECT_EQ(mode().active_tool, K::Select);
    EXPECT_EQ(mode().section_plane, RefPlane::XZ) << "the parameters stay";
}

TEST_F(DrawingPlacementPanels, BreakRowChoosesViewAxisGapAndStyle) {
    set_drawing_tool(mode(), K::Break);
    frame();
    EXPECT_EQ(value("Break view"), "View 1");
    EXPECT_EQ(value("Break axis"), "Horizontal");
    EXPECT_EQ(value("Break line style"), "Zigzag");

    // Set directly in place of a click on the sheet, so that the two view choices below have a
    // first edge to keep or to drop.
    mode().break_first_edge = Point2{90, 100};
    choose("Break view", "View 1");
    EXPECT_TRUE(mode().break_first_edge) << "the same view keeps the first edge";
    choose("Break view", "View 2");
    EXPECT_EQ(mode().break_view, 2u);
    EXPECT_FALSE(mode().break_first_edge);

    choose("Break axis", "Vertical");
    EXPECT_EQ(mode().break_axis, BreakAxis::Vertical);
    choose("Break line style", "Straight");
    EXPECT_EQ(mode().break_style, BreakStyle::Straight);
    set("Gap (mm)", "0");
    // The gap is held within 0.01..1000: 0 is raised to the lower end, and 5000 below is cut to
    // the upper.
    EXPECT_EQ(mode().break_gap, 0.01);
    set("Gap (mm)", "5000");
    EXPECT_EQ(mode().break_gap, 1000.0);
    click("Cancel break");
    EXPECT_EQ(mode().active_tool, K::Select);
}

}  // namespace
}  // namespace cad::ui
