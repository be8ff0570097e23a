// What a user modelling a part met in the real window, each checked there after its mend:
// - the Chamfer and Linear Pattern pages beside a block, and the edit pages of the extrusion,
//   fillet, hole, chamfer and pattern made on it, fit the left panel at the window's usual size:
//   no prompt, choice, button or field runs under the graphics area, cut by the panel's edge;
// - the sketch tool a click will use shows pressed on the Sketch tab, also when an earlier command
//   left it on (the Hole Wizard's centres leave Point), so that a double click meant for a
//   dimension does not place points unawares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "ui/commands/cancel_command.h"
#include "ui/part/feature_edit.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"

// Last: X11's macros (None, ...) would reach the headers after it.
#include "document/undo.h"
#include "main_window_fixture.h"

namespace cad {
namespace {

class PartWorkflowWindow : public test::AccessibleMainWindow {
protected:
    // Everything of the last frame cut by the left panel's edge or another clip.
    std::vector<std::string> cuts() { return cut_descriptions(); }

    // The command manager's button of that title.
    const ui::AccessNode* button(std::string_view title) {
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.role == ui::AccessRole::Button && n.label == title) return &n;
        return nullptr;
    }
};

TEST_F(PartWorkflowWindow, TheWorkflowsPagesFitTheLeftPanel) {
    add_block_and_rebuild();
    ui::AppState& state = app->state;
    const FeatureId block = state.active_session().part.features.front().id;

    // New pages: the block's feature is what a pattern repeats; the chamfer's edge box starts
    // empty.
    for (const auto& [page, command] : {std::pair{"the Chamfer page", ui::CommandKind::BeginChamfer},
                                        std::pair{"the Linear Pattern page", ui::CommandKind::BeginLinearPattern}}) {
        state.active_session().selection = {ui::SelectionItem::feature(block)};
        ui::dispatch_app_command(state, command);
        settle();
        ASSERT_TRUE(part_live_tab(state.active_session().wings).draft() ||
                    part_live_tab(state.active_session().wings).command())
            << page << " did not open: " << state.status_text;
        for (const std::string& cut : cuts()) ADD_FAILURE() << page << ": " << cut;
        ui::cancel_active_command(state);
        frames(3);
    }

    // The edit page of each feature the workflow makes, opened from the tree: a fillet, a hole, a
    // chamfer and a pattern on the block.
    record_undo_and_apply(
        state.active_session().part_history(), "add feature", state.active_session().part, [&](Document& part) {
            test::add_fillet_and_hole(part, block, -40, 5, {20, 10}, 6.6);
            Chamfer chamfer;
            chamfer.distance = 2;
            chamfer.edges = {GeometryRef{.owning_feature = block,
                                         .kind = TopoKind::Edge,
                                         .hint = TopoHint{.point = {0, 40, 40}, .direction = {}, .measure = 120}}};
            insert_feature_node(part, "Chamfer1", chamfer);
            insert_feature_node(part, "LinearPattern1",
                                LinearPattern{.feature = block, .direction = {1, 0, 0}, .count = 2, .spacing = 150});
        });
    ui::request_rebuild(state.active_session());
    settle();
    ASSERT_EQ(state.active_session().part.features.size(), 5u);
    const std::vector<FeatureNode> features = state.active_session().part.features;
    for (const FeatureNode& node : features) {
        ASSERT_TRUE(ui::edit_feature_from_tree(ui::PartContext{state}, node.id))
            << node.name << ": " << state.status_text;
        settle();
        for (const std::string& cut : cuts()) ADD_FAILURE() << "the edit page of " << node.name << ": " << cut;
        ui::cancel_feature_edit(cad::ui::PartContext{state}, node.id);
        frames(3);
    }
}

TEST_F(PartWorkflowWindow, TheActiveSketchToolShowsPressed) {
    ui::AppState& state = app->state;
    // Left on by an earlier command, as the Hole Wizard's centres leave it, then a sketch opened.
    ui::set_active_sketch_tool(ui::SketchContext{state}, ui::SketchTool::Point);
    open_line_sketch_on_top();
    frames(4);
    ASSERT_EQ(state.command_manager_tab, ui::CommandTab::Sketch);
    for (const char* title : {"Point", "Select", "Line"}) ASSERT_NE(button(title), nullptr) << title;
    EXPECT_EQ(button("Point")->toggled, true) << "the tool a click will use";
    EXPECT_NE(button("Select")->toggled, true);

    ui::set_active_sketch_tool(ui::SketchContext{state}, ui::SketchTool::Select);
    frames(3);
    EXPECT_EQ(button("Select")->toggled, true);
    EXPECT_NE(button("Point")->toggled, true);
    EXPECT_NE(button("Line")->toggled, true);
}

}  // namespace
}  // namespace cad
