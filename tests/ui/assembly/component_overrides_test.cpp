// The component property overrides of the Properties panel: the hint without a selected
// component, and a typed value that becomes one "edit component property" step when the field
// lets the keyboard go, however many keys were typed, which undo takes back.
#include <gtest/gtest.h>

#include <imgui.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "document/undo.h"
#include "support/assembly_session.h"
#include "ui/assembly/component_overrides.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

// Draws the override section in a headless frame and drives it by label, mouse and keyboard. Input
// queued between frames is handled when the next frame is drawn, so each action is followed by at
// least one frame() before its effect is read. The results are then checked through the
// accessibility nodes, the component's properties and the undo list.
class ComponentOverridesTest : public cad::test::AssemblySessionTest {
protected:
    // The fixed position and size keep the field inside the window, so bounds read from one frame
    // still fit the click in the next.
    void draw(UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(500, 700));
        ImGui::Begin("properties");
        component_properties_section(ctx, state.active_session());
        ImGui::End();
    }
    void frame() {
        ui.frame([&](UiContext& ctx) { draw(ctx); });
    }
    TestUi ui;
};

TEST_F(ComponentOverridesTest, HintWithoutASelectedComponent) {
    frame();
    // The section has to be opened before its hint is drawn, hence a frame before the request and
    // another after it.
    ASSERT_TRUE(ui.request_click("Component properties"));
    frame();
    EXPECT_TRUE(ui.access().find_by_label("Select a component to override its properties."));
    EXPECT_FALSE(ui.access().find_by_label("Blank fields inherit from the part file."));
}

TEST_F(ComponentOverridesTest, TypingIsOneStepPerFinishedField) {
    // Inserted straight into the assembly, which leaves the undo list empty, so the counts below
    // belong to the typing alone.
    const ComponentId id =
        insert_component(state.active_session().assembly(), "Plate", RelativePath{"parts/Block.cadpart"});
    assembly_tab_state(state.active_session()).selected_component = id;
    frame();
    ASSERT_TRUE(ui.request_click("Component properties"));
    frame();
    ASSERT_TRUE(ui.access().find_by_label("Blank fields inherit from the part file."));
    const AccessNode* title = ui.access().find_by_label("Title override");
    ASSERT_TRUE(title);
    ASSERT_TRUE(title->bounds);
    // Takes the middle of the field's bounds: a field from 100 to 300 is clicked at 200.
    const Pos2 at{static_cast<float>((title->bounds->left + title->bounds->right) / 2),
                  static_cast<float>((title->bounds->top + title->bounds->bottom) / 2)};
    ui.click(at, [&](UiContext& ctx) { draw(ctx); });
    frame();
    for (const char* key : {"L", "i", "d"}) {
        ui.text(key);
        frame();
    }
    EXPECT_EQ(undo_count(), 0u) << "no step per keystroke";
    // Enter ends the edit; the two frames after it let the field give up the keyboard and the
    // finished value be recorded.
    ui.key(Key::Enter);
    frame();
    frame();
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"edit component property"});
    EXPECT_EQ(component_custom_properties(state.active_session().assembly(), id).at("Title"), "Lid");
    ASSERT_TRUE(assembly_undo(state.active_session().assembly_history(), state.active_session().assembly()));
    // Before the edit the component had no title override, so undo removes the key and does not
    // leave it with a blank value.
    EXPECT_FALSE(component_custom_properties(state.active_session().assembly(), id).contains("Title"));
}

}  // namespace
}  // namespace cad::ui
