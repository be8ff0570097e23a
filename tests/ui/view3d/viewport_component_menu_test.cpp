// What the assembly view's component menu does with the component it was opened for:
// - its facts: the component's name, shown or hidden, isolation on or off, a part or not;
// - Hide and Show change that one component as one undo step each, or every selected one when
//   it is one of several selected;
// - Isolate makes it the selection and isolates it (several selected are isolated together),
//   Exit Isolate shows everything again;
// - a right click on a component outside the selection makes it the selection;
// - Mate to Origin mates it to the origin planes;
// - Edit Part refuses a sub-assembly even when the click reaches it;
// - a component the assembly does not have has no facts.
#include <gtest/gtest.h>

#include "assembly/assembly_edits.h"
#include "document/assembly_doc.h"
#include "document/undo.h"
#include "file_io/assembly_file.h"
#include "support/assembly_session.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/component_view_menu.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/kit/test_context.h"
#include "ui/view3d/viewport_menus.h"

namespace cad::ui {
namespace {

class ViewportComponentMenu : public cad::test::AssemblySessionTest {
protected:
    void SetUp() override {
        titled("top.cadasm");
        const std::filesystem::path block = write_block("Block.cadpart");
        for (int i = 0; i < 2; ++i)
            ids.push_back(insert_component_file(AssemblyContext{state}, block, Vec3{30.0 * i, 0, 0}));
        state.active_session().assembly_history().undo_entries.clear();
    }
    std::vector<ComponentId> ids;
};

TEST_F(ViewportComponentMenu, EntriesActOnTheClickedComponent) {
    using A = ComponentMenuAction;
    std::optional<ComponentMenuInputs> facts = component_menu_inputs(state.active_session(), ids[1]);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->name, "Block<2>");
    EXPECT_FALSE(facts->sub_assembly);
    EXPECT_TRUE(facts->shown);
    EXPECT_FALSE(facts->isolation_active);

    run_component_menu_action(state, ids[1], A::Hide);
    EXPECT_FALSE(component_is_visible(state.active_session().assembly(), ids[1]));
    EXPECT_TRUE(component_is_visible(state.active_session().assembly(), ids[0]));
    EXPECT_FALSE(component_menu_inputs(state.active_session(), ids[1])->shown);
    run_component_menu_action(state, ids[1], A::Show);
    EXPECT_TRUE(component_is_visible(state.active_session().assembly(), ids[1]));
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"hide component", "show component"}));

    // Isolate takes the clicked component, not what was selected before.
    select_component(AssemblyContext{state}, ids[0]);
    run_component_menu_action(state, ids[1], A::Isolate);
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, ids[1]);
    EXPECT_EQ(assembly_tab_state(state.active_session()).isolated_components, (std::set<ComponentId>{ids[1]}));
    EXPECT_TRUE(component_menu_inputs(state.active_session(), ids[0])->isolation_active);
    run_component_menu_action(state, ids[1], A::ExitIsolate);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).isolated_components);

    run_component_menu_action(state, ids[1], A::MateToOrigin);
    EXPECT_EQ(state.active_session().assembly().mates.size(), 3u);
    EXPECT_EQ(undo_labels().back(), "mate to origin");

    EXPECT_FALSE(component_menu_inputs(state.active_session(), ComponentId::new_id()));
}

// Opened on one of several selected components, the menu acts on all of them; opened on a
// component outside the selection, it makes that one the selection first.
TEST_F(ViewportComponentMenu, OneOfSeveralSelectedActsForThemAll) {
    using A = ComponentMenuAction;
    const std::filesystem::path block = dir / "Block.cadpart";
    ids.push_back(insert_component_file(AssemblyContext{state}, block, Vec3{60, 0, 0}));
    select_component(AssemblyContext{state}, ids[0]);
    assembly_tab_state(state.active_session()).selected_components = {ids[1]};
    state.active_session().assembly_history().undo_entries.clear();

    run_component_menu_action(state, ids[1], A::Hide);
    EXPECT_FALSE(component_is_visible(state.active_session().assembly(), ids[0]));
    EXPECT_FALSE(component_is_visible(state.active_session().assembly(), ids[1]));
    EXPECT_TRUE(component_is_visible(state.active_session().assembly(), ids[2]));
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"hide component"}));
    run_component_menu_action(state, ids[0], A::Show);
    run_component_menu_action(state, ids[1], A::Isolate);
    EXPECT_EQ(assembly_tab_state(state.active_session()).isolated_components, (std::set<ComponentId>{ids[0], ids[1]}));
    run_component_menu_action(state, ids[1], A::ExitIsolate);

    // A right click on the third, unselected, component takes the selection over.
    TestUi ui(false);
    ui.frame([&](UiContext& ctx) { viewport_component_menu(ctx, state, ids[2]); });
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, ids[2]);
    EXPECT_TRUE(assembly_tab_state(state.active_session()).selected_components.empty());
    // On a selected one the selection stays.
    assembly_tab_state(state.active_session()).selected_components = {ids[0]};
    ui.frame([&](UiContext& ctx) { viewport_component_menu(ctx, state, ids[0]); });
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, ids[2]);
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_components, (std::set<ComponentId>{ids[0]}));
}

TEST_F(ViewportComponentMenu, EditPartRefusesASubAssembly) {
    AssemblyDoc inner = new_assembly_document("Frame");
    new_component_instance(inner, "Block", RelativePath{"Block.cadpart"});
    const std::filesystem::path frame = dir / "Frame.cadasm";
    ASSERT_TRUE(save_assembly_file(inner, frame));
    const ComponentId sub = insert_component_file(AssemblyContext{state}, frame, Vec3{0, 60, 0});
    ASSERT_TRUE(component_menu_inputs(state.active_session(), sub)->sub_assembly);
    assembly_tab_state(state.active_session()).selected_component.reset();
    run_component_menu_action(state, sub, ComponentMenuAction::EditPart);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).selected_component)
        << "nothing was selected for an edit that cannot happen";
    EXPECT_FALSE(assembly_tab_state(state.active_session()).in_context_edit);
}

}  // namespace
}  // namespace cad::ui
