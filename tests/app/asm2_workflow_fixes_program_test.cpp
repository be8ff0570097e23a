// An assembly as a user works through it in the real window:
// - while a part is edited in context, the tree panel offers "Exit Edit Part": a click on it
//   returns to the assembly at once when the part is unchanged, and asks "Save Part Changes"
//   when it changed, Save then writing the part and rebuilding its instances;
// - the Display States section's drop-down and every control of its component rows lie whole
//   inside the left panel, not cut off at its edge.
#include <gtest/gtest.h>
#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>

#include "assembly/assembly_edits.h"
#include "assembly/component_models.h"
#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/part_file.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/kit/accessibility.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"

// The X11 headers come last: they define macros such as None.
#include "document/undo.h"
#include "main_window_fixture.h"

namespace cad {
namespace {

class AssemblyInWindow : public test::AccessibleMainWindow {
protected:
    ComponentId plate, cover;
    X11Client x;
    std::optional<Window> window;  // found while it is still titled after Part1

    void SetUp() override {
        AccessibleMainWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        shell->ui().request_inner_size(1280, 900);
        frames(6);
        ASSERT_TRUE(x);
        window = window_ready_for_keys(x);
        ASSERT_TRUE(window);
        const TwoPlates made = new_assembly_of_two_plates();
        plate = made.plate;
        cover = made.cover;
    }

    // The node with that label drawn in the window of the node labelled `beside`.
    const ui::AccessNode* node_beside(std::string_view label, std::string_view beside) {
        const ui::AccessNode* anchor = node(beside);
        if (!anchor) return nullptr;
        for (const ui::AccessNode& n : shell->ui().access().nodes())
            if (n.label == label && n.window == anchor->window) return &n;
        return nullptr;
    }
};

TEST_F(AssemblyInWindow, TheTreePanelsExitEditPartReturnsAndAsksWhenThePartChanged) {
    ui::AppState& state = app->state;
    const auto edit_plate = [&] {
        assembly_tab_state(state.active_session()).selected_component = plate;
        assembly_tab_state(state.active_session()).selected_components.clear();
        ui::dispatch_app_command(state, ui::CommandKind::EditPart);
        frames(4);
    };

    edit_plate();
    ASSERT_TRUE(assembly_tab_state(state.active_session()).in_context_edit) << state.status_text;
    const std::string label = assembly_tab_state(state.active_session()).in_context_edit->component_label;
    const ui::AccessNode* exit = node("Exit Edit Part");
    ASSERT_TRUE(exit && exit->bounds) << "the tree panel offers Exit Edit Part";
    EXPECT_EQ(exit->description, "Return to the assembly \u2014 asks to save the part if it changed");
    EXPECT_LT(exit->bounds->right, view_rect().min.x) << "in the tree panel, beside the view";
    ASSERT_TRUE(click(x, *window, exit));
    EXPECT_FALSE(assembly_tab_state(state.active_session()).in_context_edit);
    EXPECT_EQ(state.active_session().editor_mode, ui::EditorMode::Assembly);
    EXPECT_EQ(state.status_text, "Back in top; " + label + " unchanged");

    // Changed in context: the button asks first, and Save writes the part and rebuilds it.
    edit_plate();
    ASSERT_TRUE(assembly_tab_state(state.active_session()).in_context_edit) << state.status_text;
    const std::size_t features = state.active_session().part.features.size();
    record_undo_and_apply(state.active_session().part_history(), "add feature", state.active_session().part,
                          [](Document& part) { test::add_block(part, "Boss-Extrude2"); });
    frames(3);
    ASSERT_TRUE(click(x, *window, "Exit Edit Part"));
    ASSERT_TRUE(state.save_part_changes_prompt) << state.status_text;
    EXPECT_EQ(state.active_session().editor_mode, ui::EditorMode::Part) << "still in the part while asked";
    const std::string question = "Save changes to plate before returning to top?";
    ASSERT_TRUE(node(question));
    ASSERT_TRUE(click(x, *window, node_beside("Save", question)));
    frames(3);
    EXPECT_FALSE(state.save_part_changes_prompt);
    EXPECT_EQ(state.active_session().editor_mode, ui::EditorMode::Assembly);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).in_context_edit);
    const auto saved = load_part_file(dir / "plate.cadpart");
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_EQ(saved->features.size(), features + 1) << "the part file holds the change";
}

TEST_F(AssemblyInWindow, TheDisplayStatesRowsLieInsideThePanel) {
    const ui::AccessNode* section = node("Display States");
    ASSERT_TRUE(section);
    shell->ui().access().push_request({section->id, ui::AccessAction::Click, {}});
    frames(4);
    ASSERT_TRUE(node("Display state:")) << "the section is open";
    expect_shown_whole("Display state:");
    for (const ComponentId& id : {plate, cover}) {
        const auto label = component_instance_label(app->state.active_session().assembly(), id);
        ASSERT_TRUE(label);
        expect_shown_whole(*label);
    }
    for (std::string_view control : {"Clear", "Change transparency"}) expect_shown_whole(control);
}

}  // namespace
}  // namespace cad
