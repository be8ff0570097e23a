// How components look and which variant of the assembly is active:
// - a colour keeps the component's roughness (0.45 without an appearance); a NaN channel is
//   stored as the default channel; the same appearance again records nothing;
// - the per-component setters write the active display state when there is one, and record
//   nothing when the value does not change;
// - the colour preview shows at once without a step, becomes one step on commit that undo takes
//   back to the look before the preview, and a preview started on another component commits the
//   pending one first;
// - display states: the next free "Display State {n}", a taken name activated, errors shown and
//   not recorded;
// - configurations: blank names refused, a new one made active, a duplicate refused unrecorded,
//   the switch dropping the mate report.
#include <gtest/gtest.h>

#include <limits>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "document/undo.h"
#include "support/assembly_session.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/component_look.h"
#include "ui/assembly/core/assembly_tab_state.h"

namespace cad::ui {
namespace {

// Checks the look setters, the appearance preview, display states and configurations against one
// assembly holding two instances of the same block. Calls change the assembly of the active
// session, and the tests read back three things: the component or tab state, the undo entries and
// the status text. A refused or unchanged edit shows as an undo count that stays put.
// Display-state tests also compare a component's own fields with the resolved look, since an
// active state keeps its overrides apart from the component.
class ComponentLookTest : public cad::test::AssemblySessionTest {
protected:
    void SetUp() override {
        const std::filesystem::path block = write_block("Block.cadpart");
        a = insert_component_file(AssemblyContext{state}, block, std::nullopt);
        b = insert_component_file(AssemblyContext{state}, block, Vec3{30, 0, 0});
        // The two inserts above may leave steps of their own; emptying the list lets each test
        // count from zero and compare whole label lists.
        state.active_session().assembly_history().undo_entries.clear();
    }
    // Dereferences the lookup unchecked, so the id must belong to a component still in the
    // assembly. Looking it up afresh on each call means a test sees the current value after an
    // edit or undo.
    ComponentInstance& component(const ComponentId& id) {
        return *find_component(state.active_session().assembly(), id);
    }

    // Both ids come from one part file, so differences between a and b come from the instances and
    // not from the part.
    ComponentId a, b;
};

constexpr Vec3f kRed{1.0f, 0.0f, 0.0f};

TEST_F(ComponentLookTest, ColourKeepsRoughnessAndRecordsOnlyChanges) {
    set_component_color_ui(state.active_session(), a, kRed);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(component(a).appearance, (Appearance{kRed, 0.45f}));
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"set component appearance"});
    set_component_color_ui(state.active_session(), a, kRed);
    EXPECT_EQ(undo_count(), 1u) << "the same colour again is no edit";

    // Written straight into the component, which adds no undo entry, to give b a roughness that
    // differs from the 0.45 fallback. The colour setter must then replace the colour alone and
    // leave 0.8.
    component(b).appearance = Appearance{{0.2f, 0.2f, 0.2f}, 0.8f};
    set_component_color_ui(state.active_session(), b, kRed);
    EXPECT_EQ(component(b).appearance, (Appearance{kRed, 0.8f}));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each channel is cleaned before it is stored: NaN becomes 0.62, 0.5 passes through and 2.0 is
    // cut to 1.0, giving {0.62, 0.5, 1.0} on both components.
    set_component_appearance(state.active_session(), {a, b}, Appearance{{nan, 0.5f, 2.0f}, 0.3f});
    EXPECT_EQ(component(a).appearance, (Appearance{{0.62f, 0.5f, 1.0f}, 0.3f}));
    EXPECT_EQ(component(b).appearance, component(a).appearance);
    const std::size_t steps = undo_count();
    // Passes the already cleaned values, which equal what is stored on both components, so the
    // comparison finds no change and the count stays at steps.
    set_component_appearance(state.active_session(), {a, b}, Appearance{{0.62f, 0.5f, 1.0f}, 0.3f});
    EXPECT_EQ(undo_count(), steps);
}

TEST_F(ComponentLookTest, SettersWriteTheActiveDisplayState) {
    set_component_display_mode_ui(state.active_session(), a, ComponentDisplayMode::Wireframe);
    set_component_transparency_ui(state.active_session(), a, true);
    EXPECT_EQ(component(a).display_mode, ComponentDisplayMode::Wireframe);
    EXPECT_TRUE(component(a).transparent);
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"set component display mode", "set component transparency"}));
    // The flag is already true from the call above, so the two recorded steps stay two.
    set_component_transparency_ui(state.active_session(), a, true);
    EXPECT_EQ(undo_count(), 2u);

    add_display_state(AssemblyContext{state}, "Review");
    // Adding the state is followed by an explicit activation, because the setters below go to the
    // display state only while one is active.
    activate_display_state(AssemblyContext{state}, std::string("Review"));
    set_component_visibility_ui(state.active_session(), b, false);
    set_component_color_ui(state.active_session(), b, kRed);
    // The component's own fields stay visible and without an appearance; the hidden flag and the
    // red colour appear only through component_is_visible and component_appearance, which take the
    // active state into account.
    EXPECT_TRUE(component(b).visible);
    EXPECT_FALSE(component(b).appearance) << "the state holds the override";
    EXPECT_FALSE(component_is_visible(state.active_session().assembly(), b));
    EXPECT_EQ(component_appearance(state.active_session().assembly(), b)->color, kRed);
    const std::vector<std::string> labels = undo_labels();
    // Only the last two labels are compared, so steps made by adding and activating the state do
    // not matter here.
    EXPECT_EQ(std::vector<std::string>(labels.end() - 2, labels.end()),
              (std::vector<std::string>{"set display state visibility", "set display state color"}));
}

TEST_F(ComponentLookTest, PreviewCommitsAsOneStepFromTheLookBefore) {
    preview_component_appearance(state.active_session(), a, Appearance{kRed, 0.5f});
    // A second preview on the same component replaces the shown colour but keeps the look
    // remembered from before the first one. Otherwise the undo below would give back red instead
    // of no appearance.
    preview_component_appearance(state.active_session(), a, Appearance{{0, 1, 0}, 0.5f});
    EXPECT_EQ(component(a).appearance, (Appearance{{0, 1, 0}, 0.5f}));
    EXPECT_EQ(undo_count(), 0u);

    // Ends the pending preview: the colour on screen stays as it is and the step is recorded now,
    // holding the earlier look.
    set_selected_components_appearance(state.active_session());
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"set component appearance"});
    EXPECT_EQ(component(a).appearance, (Appearance{{0, 1, 0}, 0.5f}));
    ASSERT_TRUE(assembly_undo(state.active_session().assembly_history(), state.active_session().assembly()));
    EXPECT_FALSE(component(a).appearance) << "undo gives back the look before the preview";
}

TEST_F(ComponentLookTest, PreviewOnAnotherComponentCommitsThePendingOne) {
    preview_component_appearance(state.active_session(), a, Appearance{kRed, 0.5f});
    // Moving the preview to b closes the one on a, so one step exists already while b is still
    // only previewed.
    preview_component_appearance(state.active_session(), b, Appearance{{0, 0, 1}, 0.5f});
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"set component appearance"});
    EXPECT_EQ(component(a).appearance, (Appearance{kRed, 0.5f}));
    set_selected_components_appearance(state.active_session());
    EXPECT_EQ(undo_count(), 2u);
    // The first undo takes back b, the newest step, and the second takes back a. Each component
    // returns to no appearance, which shows that the two previews kept separate earlier looks.
    ASSERT_TRUE(assembly_undo(state.active_session().assembly_history(), state.active_session().assembly()));
    ASSERT_TRUE(assembly_undo(state.active_session().assembly_history(), state.active_session().assembly()));
    EXPECT_FALSE(component(a).appearance);
    EXPECT_FALSE(component(b).appearance);
}

TEST_F(ComponentLookTest, PreviewOfASelectedComponentColoursTheWholeSelection) {
    assembly_tab_state(state.active_session()).selected_component = a;
    // The selection is split over two fields: a is the main component and b is in the additional
    // set. Previewing a must reach both.
    assembly_tab_state(state.active_session()).selected_components = {b};
    preview_component_appearance(state.active_session(), a, Appearance{kRed, 0.5f});
    set_selected_components_appearance(state.active_session());
    EXPECT_EQ(component(b).appearance, (Appearance{kRed, 0.5f}));
    // Colouring two components is still a single step, so one undo is enough for the whole
    // selection.
    EXPECT_EQ(undo_count(), 1u);
}

TEST_F(ComponentLookTest, DisplayStatePanelNamesAndActivates) {
    add_display_state(AssemblyContext{state}, "Display State 1");
    add_display_state(AssemblyContext{state}, "Display State 3");
    // With numbers 1 and 3 taken, the first free one is 2. Counting the states and adding one
    // would give 3, which is already in use.
    display_state_panel_action(AssemblyContext{state});
    EXPECT_EQ(state.active_session().assembly().active_display_state, "Display State 2");
    EXPECT_EQ(state.status_text, "Added display state Display State 2");

    const std::size_t steps = undo_count();
    // A taken name is refused: its message stands, nothing is switched or recorded.
    component_session(state.active_session()).display_state_name_input = "  Display State 1 ";
    // The typed name is trimmed before the lookup, so the spaces do not hide the clash with
    // "Display State 1". The input is emptied even though the name was refused.
    display_state_panel_action(AssemblyContext{state});
    EXPECT_EQ(state.active_session().assembly().active_display_state, "Display State 2");
    EXPECT_EQ(state.status_text, "display state 'Display State 1' already exists");
    EXPECT_TRUE(component_session(state.active_session()).display_state_name_input.empty());
    EXPECT_EQ(undo_count(), steps);

    // Renaming onto an existing name and deleting an unknown one both report through the status
    // text, and the step count checked after them is still the one taken before the refusals.
    rename_display_state_command(AssemblyContext{state}, "Display State 1", "Display State 3");
    EXPECT_EQ(state.status_text, "display state 'Display State 3' already exists");
    delete_display_state_command(AssemblyContext{state}, "Nope");
    EXPECT_EQ(state.status_text, "no such display state 'Nope'");
    EXPECT_EQ(undo_count(), steps);

    // Trimming belongs to the panel action, not to add_display_state: called directly, it keeps
    // the outer spaces as part of the key.
    add_display_state(AssemblyContext{state}, "  spaced  ");
    EXPECT_TRUE(state.active_session().assembly().display_states.contains("  spaced  ")) << "names are stored as given";
}

TEST_F(ComponentLookTest, ConfigurationsAreNamedMadeActiveAndSwitched) {
    // A name of spaces alone counts as blank, and the refusal comes before anything is recorded.
    new_assembly_configuration_ui(AssemblyContext{state}, "   ");
    EXPECT_EQ(state.status_text, "Configuration name must not be empty");
    EXPECT_EQ(undo_count(), 0u);

    assembly_tab_state(state.active_session()).configuration_name_input = "";
    new_configuration_from_panel(AssemblyContext{state});
    EXPECT_EQ(state.active_session().assembly().active_configuration, "Configuration 1");
    EXPECT_EQ(state.status_text, "Configuration 'Configuration 1' created");
    // Creating a configuration also asks for a new check of the mate status, kept as a flag in the
    // tab state.
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_status_check_pending);
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"new assembly configuration"});

    // Trimmed to "Configuration 1", the name clashes with the one just made, so the count stays at
    // one.
    new_assembly_configuration_ui(AssemblyContext{state}, " Configuration 1 ");
    EXPECT_EQ(state.status_text, "configuration 'Configuration 1' already exists");
    EXPECT_EQ(undo_count(), 1u);

    // A report is put in place first, so that its absence after the switch proves the switch
    // dropped it.
    assembly_tab_state(state.active_session()).mate_solve_report = AssemblySolveReport{};
    // No name stands for the default configuration, which has its own undo label.
    switch_assembly_configuration_ui(AssemblyContext{state}, std::nullopt);
    EXPECT_FALSE(state.active_session().assembly().active_configuration);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_solve_report);
    EXPECT_EQ(undo_labels().back(), "switch to default assembly configuration");
    switch_assembly_configuration_ui(AssemblyContext{state}, std::string("Missing"));
    EXPECT_EQ(state.status_text, "no such configuration 'Missing'");
    // One step for the new configuration and one for the switch to the default; the switch to a
    // missing name added none.
    EXPECT_EQ(undo_count(), 2u);
}

}  // namespace
}  // namespace cad::ui
