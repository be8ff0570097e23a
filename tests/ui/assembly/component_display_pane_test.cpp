// The display pane of the selected components and its style and colour controls:
// - rows in the given order, namesakes told apart, a component that is gone giving none, the
//   values read through the active display state;
// - in a real frame: unticking hides the component in the active display state only, "Clear"
//   says whose colour it removes, "Follow global" is the choice of a component without its own
//   mode, the transparency toggle is one step;
// - a drag in the colour picker is one undo step, in a display state too.
#include <gtest/gtest.h>

#include <imgui.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "document/undo.h"
#include "support/assembly_session.h"
#include "ui/assembly/component_display_pane.h"
#include "ui/assembly/component_look.h"
#include "ui/kit/test_context.h"

namespace cad::ui {
namespace {

class DisplayPaneTest : public cad::test::AssemblySessionTest {
protected:
    void SetUp() override {
        for (const char* name : {"Bolt", "Bolt", "Plate"}) {
            const ComponentId id =
                insert_component(state.active_session().assembly(), "component", RelativePath{"parts/Block.cadpart"});
            find_component(state.active_session().assembly(), id)->name = name;
            ids.push_back(id);
        }
    }
    ComponentInstance& component(std::size_t i) { return *find_component(state.active_session().assembly(), ids[i]); }
    void frame() {
        ui.frame([&](UiContext& ctx) {
            ImGui::SetNextWindowSize(ImVec2(700, 400));
            ImGui::Begin("panel");
            component_display_pane(ctx, state.active_session(), ids);
            ImGui::End();
        });
    }
    const AccessNode* node(std::string_view label, std::size_t nth = 0) {
        for (const AccessNode& n : ui.access().nodes())
            if (n.label == label && nth-- == 0) return &n;
        return nullptr;
    }
    void click(std::string_view label, std::size_t nth = 0) {
        const AccessNode* n = node(label, nth);
        ASSERT_TRUE(n) << label;
        ui.access().push_request({n->id, AccessAction::Click, {}});
        frame();
        frame();
    }

    std::vector<ComponentId> ids;
    TestUi ui;
};

TEST_F(DisplayPaneTest, RowsInSelectionOrder) {
    component(2).display_mode = ComponentDisplayMode::Wireframe;
    component(0).transparent = true;
    component(0).appearance = Appearance{{1, 0, 0}, 0.3f};
    const std::vector<ComponentId> chosen{ids[2], ComponentId::new_id(), ids[1], ids[0]};
    const std::vector<DisplayPaneRow> rows = display_pane_rows(state.active_session(), chosen);
    ASSERT_EQ(rows.size(), 3u) << "the id that is gone gives no row";
    EXPECT_EQ(rows[0].label, "Plate");
    EXPECT_EQ(rows[0].mode, ComponentDisplayMode::Wireframe);
    EXPECT_EQ(rows[1].label, "Bolt<2>");
    EXPECT_EQ(rows[2].label, "Bolt<1>");
    EXPECT_TRUE(rows[2].transparent);
    EXPECT_EQ(rows[2].color, (Vec3f{1, 0, 0}));
    EXPECT_EQ(rows[1].color, std::nullopt);

    for (const auto& [mode, name] : std::vector<std::pair<std::optional<ComponentDisplayMode>, std::string_view>>{
             {std::nullopt, "Follow global"},
             {ComponentDisplayMode::Shaded, "Shaded"},
             {ComponentDisplayMode::ShadedWithEdges, "Shaded + Edges"},
             {ComponentDisplayMode::Wireframe, "Wireframe"}})
        EXPECT_EQ(component_display_mode_name(mode), name);
}

TEST_F(DisplayPaneTest, VisibilityGoesToTheActiveDisplayState) {
    add_display_state(AssemblyContext{state}, "Review");
    activate_display_state(AssemblyContext{state}, std::string("Review"));
    frame();
    const AccessNode* clear = node("Clear");
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->description, "Remove this state's color override");
    click("Bolt<2>");
    EXPECT_FALSE(component_is_visible(state.active_session().assembly(), ids[1]));
    EXPECT_TRUE(component(1).visible) << "the component's own flag stays";
    EXPECT_EQ(undo_labels().back(), "set display state visibility");

    activate_display_state(AssemblyContext{state}, std::nullopt);
    frame();
    EXPECT_EQ(node("Clear")->description, "Remove the component color and show the part's own colors");
    EXPECT_TRUE(component_is_visible(state.active_session().assembly(), ids[1]));
}

TEST_F(DisplayPaneTest, StyleChoicesAndTransparency) {
    frame();
    const AccessNode* combo = nullptr;
    for (const AccessNode& n : ui.access().nodes())
        if (n.role == AccessRole::ComboBox && !combo) combo = &n;
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->value, "Follow global");
    ui.access().push_request({combo->id, AccessAction::Click, {}});
    frame();
    const AccessNode* follow = nullptr;
    for (const AccessNode& n : ui.access().nodes())
        if (n.role == AccessRole::SelectableLabel && n.label == "Follow global") follow = &n;
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->selected, true) << "no mode of its own: follows the global one";
    ASSERT_TRUE(ui.request_click("Shaded + Edges"));
    frame();
    EXPECT_EQ(component(0).display_mode, ComponentDisplayMode::ShadedWithEdges);
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"set component display mode"});

    click("Change transparency", 2);
    EXPECT_TRUE(component(2).transparent);
    EXPECT_EQ(undo_labels().back(), "set component transparency");
}

// Every frame of a drag in the colour picker picks a colour; the drag is one undo step, started
// from the colour before it, and the undo brings that colour back.
TEST_F(DisplayPaneTest, AColourDragIsOneUndoStep) {
    component(0).appearance = Appearance{{1, 0, 0}, 0.3f};
    const std::size_t steps = undo_labels().size();
    component_colour_drag_step(state.active_session(), ids[0], std::nullopt, true);
    EXPECT_EQ(undo_labels().size(), steps) << "opening the picker without a pick records nothing";
    for (int i = 0; i < 60; ++i) {
        component_colour_drag_step(state.active_session(), ids[0], Vec3f{0.0f, i / 60.0f, 0.5f}, false);
        EXPECT_EQ(component(0).appearance->color, (Vec3f{0.0f, i / 60.0f, 0.5f})) << "shown at once";
    }
    EXPECT_EQ(undo_labels().size(), steps) << "no step while the drag goes on";
    component_colour_drag_step(state.active_session(), ids[0], std::nullopt, true);
    ASSERT_EQ(undo_labels().size(), steps + 1);
    EXPECT_EQ(undo_labels().back(), "set component appearance");
    EXPECT_EQ(component(0).appearance, (Appearance{{0.0f, 59 / 60.0f, 0.5f}, 0.3f})) << "its roughness stays";
    ASSERT_TRUE(assembly_undo(state.active_session().assembly_history(), state.active_session().assembly()));
    EXPECT_EQ(component(0).appearance, (Appearance{{1, 0, 0}, 0.3f}));

    // A pick on another component ends the open drag as its own step first.
    component_colour_drag_step(state.active_session(), ids[0], Vec3f{0, 0, 1}, false);
    component_colour_drag_step(state.active_session(), ids[1], Vec3f{0, 1, 0}, false);
    component_colour_drag_step(state.active_session(), ids[1], Vec3f{0, 1, 1}, true);
    EXPECT_EQ(undo_labels().size(), steps + 2);
    EXPECT_EQ(component(0).appearance, (Appearance{{0, 0, 1}, 0.3f}));
    EXPECT_EQ(component(1).appearance, (Appearance{{0, 1, 1}, kDefaultComponentAppearance.roughness}));

    // In a display state the drag is one step of the state's colour; the component's own stays.
    add_display_state(AssemblyContext{state}, "Review");
    activate_display_state(AssemblyContext{state}, std::string("Review"));
    const std::size_t in_state = undo_labels().size();
    for (int i = 0; i < 20; ++i)
        component_colour_drag_step(state.active_session(), ids[2], Vec3f{0.5f, 0.5f, i / 20.0f}, false);
    component_colour_drag_step(state.active_session(), ids[2], std::nullopt, true);
    ASSERT_EQ(undo_labels().size(), in_state + 1);
    EXPECT_EQ(undo_labels().back(), "set display state color");
    EXPECT_EQ(component_appearance(state.active_session().assembly(), ids[2])->color, (Vec3f{0.5f, 0.5f, 19 / 20.0f}));
    EXPECT_EQ(component(2).appearance, std::nullopt);
    ASSERT_TRUE(assembly_undo(state.active_session().assembly_history(), state.active_session().assembly()));
    const std::optional<Appearance> back = component_appearance(state.active_session().assembly(), ids[2]);
    EXPECT_TRUE(!back || back->color != (Vec3f{0.5f, 0.5f, 19 / 20.0f})) << "the undo takes the state's colour back";
}

}  // namespace
}  // namespace cad::ui
