// The Offset tool's drag and the tool panels' fields:
// - the pointer's signed distance follows the chain's direction of travel, so an item the chain
//   runs end to start is measured on the side the offset really lands on;
// - the drag distance snaps to 1, 2 or 5 steps of the display unit, never to zero, and the status
//   shows it trimmed in the display unit;
// - a drag over a selected line previews, reports and, on release, creates the offset as one
//   step; a drag with nothing offsettable selected leaves the pointer to the tool;
// - the modify, transform and option panels show and take lengths in the display unit, the
//   angle in degrees (what each box reads and refuses is the pane fields' table,
//   tests/ui/part/pane_fields_test.cpp).
#include "ui/sketch/sketch_modify_offset.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/undo.h"
#include "sketch/chains.h"
#include "sketch_fixture.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_panels.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {
namespace {

using sketch::Line;

TEST(OffsetDrag, SignFollowsTheChainsDirectionOfTravel) {
    sketch::Sketch s = sketch::new_sketch();
    const SketchEntityId bottom = sketch::add_entity(s, sketch::Entity{Line{{0, 0}, {10, 0}}});
    // Drawn downwards, so the chain (which leaves the bottom line at its end) runs it upwards.
    const SketchEntityId side = sketch::add_entity(s, sketch::Entity{Line{{10, 10}, {10, 0}}});
    const std::vector<SketchEntityId> chain = {bottom, side};
    const std::optional<double> d = offset_pointer_distance(s, chain, {8, 5});
    ASSERT_TRUE(d);
    EXPECT_NEAR(*d, 2.0, 1e-12);
    // The offset at that distance lands under the pointer, as the drag promises.
    sketch::Sketch copy = s;
    auto outcome = sketch::offset_chain_checked(copy, chain, *d);
    ASSERT_TRUE(outcome) << outcome.error().to_string();
    const auto& moved = std::get<Line>(copy.entities.at(outcome->new_entities.at(1)).geo);
    EXPECT_NEAR(moved.start[0], 8.0, 1e-9);

    EXPECT_NEAR(*offset_pointer_distance(s, {bottom}, {5, 3}), 3.0, 1e-12) << "left of a lone line";
    const SketchEntityId circle = sketch::add_entity(s, sketch::Entity{sketch::Circle{{50, 0}, 5}});
    EXPECT_NEAR(*offset_pointer_distance(s, {circle}, {57, 0}), 2.0, 1e-12) << "outside a circle";
    const SketchEntityId dot = sketch::add_entity(s, sketch::Entity{sketch::Point{{0, 0}}});
    EXPECT_FALSE(offset_pointer_distance(s, {dot}, {1, 1}));
}

TEST(OffsetDrag, SnapsToRoundStepsOfTheDisplayUnit) {
    struct Case {
        double raw_mm;
        UnitSystem unit;
        double mm_per_pixel;
        double snapped_mm;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {1.3, UnitSystem::Millimeters, 0.075, 1.5},  // four pixels 0.3: step 0.5
        {0.1, UnitSystem::Millimeters, 0.075, 0.5},  // never zero
        {-0.1, UnitSystem::Millimeters, 0.075, -0.5},
        {1.33, UnitSystem::Millimeters, 0.03, 1.4},  // four pixels 0.12: step 0.2
        {2.4, UnitSystem::Millimeters, 0.25, 2.0},   // four pixels exactly 1: step 1
        {30.0, UnitSystem::Inches, 25.4 * 0.075, 25.4},
        {37.0, UnitSystem::Centimeters, 2.0, 40.0},  // 0.8 cm: step 1 cm
        {1.3, UnitSystem::Millimeters, nan, 1.3},
        {1.3, UnitSystem::Millimeters, 0.0, 1.3},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(snap_offset_distance(c.raw_mm, c.unit, c.mm_per_pixel), c.snapped_mm, 1e-9)
            << c.raw_mm << " at " << c.mm_per_pixel;
}

TEST(OffsetDrag, StatusShowsTheTrimmedDistanceInTheDisplayUnit) {
    EXPECT_EQ(offset_drag_status(6.35, UnitSystem::Inches), "Offset 0.25 in: release to create");
    EXPECT_EQ(offset_drag_status(-5.0, UnitSystem::Millimeters), "Offset 5 mm: release to create");
    EXPECT_EQ(offset_drag_status(1234.5, UnitSystem::Meters), "Offset 1.2345 m: release to create");
    EXPECT_EQ(offset_drag_status(100.0, UnitSystem::Feet), "Offset 0.32808 ft: release to create");
}

class OffsetDragTest : public test::SketchModeTest {
protected:
    ViewportResponse response(bool started, bool dragged, bool stopped) {
        ViewportResponse r;
        r.rect = test::kSketchView;
        r.hovered = true;
        r.drag_started = started;
        r.dragged = dragged;
        r.drag_stopped = stopped;
        return r;
    }
    bool frame(bool started, bool dragged, bool stopped, Vec2 at, bool down) {
        return offset_drag_frame(SketchContext{state}, test::kSketchView, response(started, dragged, stopped),
                                 test::sketch_pixel(at), down, id);
    }
};

TEST_F(OffsetDragTest, DragPreviewsAndReleaseCreatesOneStep) {
    sketch_mode(state.active_session()).active_tool = SketchTool::Offset;
    sketch_mode(state.active_session()).offset_add_dimensions = false;
    const SketchEntityId line = add(Line{{-100, 0}, {100, 0}});
    sketch_mode(state.active_session()).sketch_selection = {line};

    EXPECT_TRUE(frame(true, false, false, {0, 4}, true));
    ASSERT_TRUE(sketch_tab_state(state.active_session()).modify.offset_session);
    EXPECT_TRUE(frame(false, true, false, {0, 37}, true));
    // Two millimetres a pixel: four pixels are 8 mm, so the distance goes in steps of 10.
    EXPECT_DOUBLE_EQ(sketch_mode(state.active_session()).offset_distance, 40.0);
    EXPECT_EQ(state.status_text, "Offset 40 mm: release to create");
    ASSERT_EQ(sketch_tab_state(state.active_session()).modify.offset_session->preview.size(), 1u);
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty()) << "the preview records nothing";

    EXPECT_TRUE(frame(false, false, true, {0, -22}, false));
    EXPECT_FALSE(sketch_tab_state(state.active_session()).modify.offset_session);
    EXPECT_DOUBLE_EQ(sketch_mode(state.active_session()).offset_distance, -20.0);
    EXPECT_EQ(state.status_text, "Offset created");
    ASSERT_EQ(state.active_session().part_history().undo_entries.size(), 1u);
    const auto& copy = std::get<Line>(
        sk().entities.at(std::get<SketchEntityId>(sketch_mode(state.active_session()).sketch_selection[0])).geo);
    EXPECT_NEAR(copy.start[1], -20.0, 1e-9);
}

TEST_F(OffsetDragTest, NothingOffsettableSelectedLeavesThePointerAlone) {
    const SketchEntityId dot = add(sketch::Point{{0, 0}});
    sketch_mode(state.active_session()).sketch_selection = {dot};
    EXPECT_FALSE(frame(true, false, false, {0, 4}, true));
    EXPECT_FALSE(sketch_tab_state(state.active_session()).modify.offset_session);
}

// A panel drawn in a window of its own, frame by frame.
template <class Body>
void panel_frame(TestUi& ui, const Body& body) {
    ui.frame([&](UiContext& ctx) {
        ImGui::Begin("panel");
        body(ctx);
        ImGui::End();
    });
}

TEST(ToolPanels, ModifyPanelTakesLengthsInTheDisplayUnit) {
    TestUi ui;
    double offset = 25.4, fillet = 5.0, chamfer = 3.0;
    bool dimensions = true;
    ModifyPanelRequest q{
        *modify_tool_text(SketchTool::Offset), UnitSystem::Inches, offset, dimensions, fillet, chamfer};
    q.show_offset = true;
    const auto body = [&](UiContext& ctx) { modify_panel_body(ctx, q); };
    panel_frame(ui, body);
    EXPECT_EQ(ui.access().find_by_label("Offset distance")->value, "1 in");
    ui.request_set_value("Offset distance", "2");
    panel_frame(ui, body);
    EXPECT_DOUBLE_EQ(offset, 50.8);
    ASSERT_TRUE(ui.request_click("Reverse"));
    panel_frame(ui, body);
    EXPECT_DOUBLE_EQ(offset, -50.8);
    EXPECT_EQ(ui.access().find_by_label("Offset distance")->value, "2 in") << "the field shows the magnitude";
    ASSERT_TRUE(ui.request_click("Apply Offset"));
    panel_frame(ui, body);
    EXPECT_TRUE(q.apply_offset);
    panel_frame(ui, body);
    EXPECT_FALSE(q.apply_offset) << "the flag lives one frame";
    EXPECT_FALSE(ui.access().find_by_label("Fillet radius")) << "no fillet row for Offset";
}

TEST(ToolPanels, TransformPanelTakesMillimetresAndTheAngleInDegrees) {
    TestUi ui;
    sketch::SketchTransform t = sketch::transform::Move{10, 0};
    TransformPanelRequest q{t, true, "Click the destination"};
    const auto body = [&](UiContext& ctx) { transform_panel_body(ctx, q); };
    // Each row is a label and the drag field it names.
    const auto field = [&](std::string_view label) -> const AccessNode* {
        const AccessNode* named = ui.access().find_by_label(label);
        const auto& nodes = ui.access().nodes();
        const auto it = std::ranges::find_if(nodes, [&](const AccessNode& n) {
            return named && std::ranges::find(n.labelled_by, named->id) != n.labelled_by.end();
        });
        return it == nodes.end() ? nullptr : &*it;
    };
    const auto set = [&](std::string_view label, std::string text) {
        ASSERT_TRUE(field(label)) << label;
        ui.access().push_request({field(label)->id, AccessAction::SetValue, std::move(text)});
        panel_frame(ui, body);
    };
    panel_frame(ui, body);
    EXPECT_TRUE(ui.access().find_by_label("Copy entities"));
    // Offsets and centres are millimetres without a suffix, whatever the document's unit.
    ASSERT_TRUE(field("Delta X"));
    EXPECT_EQ(field("Delta X")->role, AccessRole::TextInput);
    EXPECT_EQ(field("Delta X")->value, "10");
    set("Delta Y", "2.5");
    EXPECT_DOUBLE_EQ(std::get<sketch::transform::Move>(t).dy, 2.5);

    t = sketch::transform::Rotate{std::numbers::pi / 4, 0, 0};
    panel_frame(ui, body);
    set("Center X", "-4");
    EXPECT_DOUBLE_EQ(std::get<sketch::transform::Rotate>(t).cx, -4.0);
    EXPECT_EQ(field("Angle")->value, "45\u00b0");
    set("Angle", "90");
    EXPECT_NEAR(std::get<sketch::transform::Rotate>(t).angle, std::numbers::pi / 2, 1e-12);

    t = sketch::transform::Scale{2, 0, 0};
    panel_frame(ui, body);
    set("Scale factor", "0");
    EXPECT_DOUBLE_EQ(std::get<sketch::transform::Scale>(t).factor, 0.000001);
    ASSERT_TRUE(ui.request_click("Cancel"));
    panel_frame(ui, body);
    EXPECT_TRUE(q.cancel);
    EXPECT_FALSE(q.apply);
}

TEST(ToolPanels, SlotWidthInTheDisplayUnitAndAToolSwitchKeepsIt) {
    TestUi ui;
    double width = 5.0;
    std::int32_t sides = 6;
    SketchTool tool = SketchTool::Slot;
    const auto body = [&](UiContext& ctx) { option_panel_body(ctx, tool, UnitSystem::Centimeters, width, sides); };
    panel_frame(ui, body);
    EXPECT_EQ(ui.access().find_by_label("Slot width")->value, "0.5 cm");
    tool = SketchTool::Polygon;
    panel_frame(ui, body);
    EXPECT_TRUE(ui.access().find_by_label("Polygon sides"));
    EXPECT_FALSE(ui.access().find_by_label("Slot width"));
    EXPECT_EQ(sides, 6);
    EXPECT_DOUBLE_EQ(width, 5.0) << "switching tools keeps the slot width";
}

}  // namespace
}  // namespace cad::ui
