// The assembly panel's display-state and configuration rows, drawn headless over an assembly of
// real block parts:
// - the lists: "Default" first and chosen while nothing is active, then the names in order;
// - the display-state drop-down switches (to "Default" too), and its entries' menu renames and
//   deletes, each one undo step under its label; the rename row stays until OK or Cancel;
// - "New state" names the next free state when the field is blank and activates it;
// - the configuration drop-down switches, "New configuration" trims the typed name or names the
//   next free one, and the field is emptied; the New Configuration command empties it as well.
#include "ui/assembly/display_states_section.h"
#include "ui/assembly/core/assembly_tab_state.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "document/undo.h"
#include "support/assembly_session.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/component_look.h"
#include "ui/assembly/core/assembly_panel_sections.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"
#include "ui/state/app_command_dispatch.h"

namespace cad::ui {
namespace {

// Each test draws the panel rows into one headless window and drives them by accessible label. A
// helper queues a click or a text for a label, the next drawn frame carries it out, and the test
// then checks the document in `state`, the undo labels or the values in the access tree. The tree
// shows what was last drawn, so a test that edits the document directly calls frame() before it
// reads a widget. Undo entries left by preparation are cleared first, so undo_labels() holds only
// the steps under test.
class DisplayStatesSection : public cad::test::AssemblySessionTest {
protected:
    void SetUp() override {
        const std::filesystem::path block = write_block("Block.cadpart");
        insert_component_file(AssemblyContext{state}, block, std::nullopt);
        // Drops whatever the insert recorded; the tests compare the whole undo list, not just its
        // end.
        state.active_session().assembly_history().undo_entries.clear();
        // The first frame fills the access tree, so a test can look up a label straight away.
        frame();
    }

    // Shared by frame() and by the pointer click in entry_menu, so the same widgets are present
    // whichever way a frame is driven.
    void draw(UiContext& ctx) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(360, 700));
        // Without saved settings, no ImGui ini file can move or collapse the window between runs.
        ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoSavedSettings);
        display_states_section(ctx, AssemblyContext{state});
        configuration_row(ctx, AssemblyContext{state});
        new_configuration_row(ctx, AssemblyContext{state});
        ImGui::End();
    }
    void frame() {
        ui.frame([&](UiContext& ctx) { draw(ctx); });
    }
    // Null when the label is not in the tree, which the tests use to check that a row is gone.
    // Entries of a drop-down are found only while it is open.
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    void click(std::string_view label) {
        // A failed ASSERT returns from this helper only; the calling test runs on, so the label in
        // the message shows which step failed first.
        ASSERT_TRUE(ui.request_click(label)) << label;
        frame();
        frame();  // a popup closed by the click is gone the frame after
    }
    void set_value(std::string_view label, std::string text) {
        ASSERT_TRUE(ui.request_set_value(label, std::move(text))) << label;
        frame();
    }
    // Opens the drop-down and chooses the entry.
    void choose(std::string_view box, std::string_view entry) {
        // The entry can't be requested together with the box: it has no node until a frame has
        // drawn the open list.
        ASSERT_TRUE(ui.request_click(box)) << box;
        frame();
        click(entry);
    }
    // Opens the display-state drop-down, right-clicks the entry and chooses from its menu.
    void entry_menu(std::string_view entry, std::string_view item) {
        ASSERT_TRUE(ui.request_click("Display state:"));
        frame();
        frame();  // the list is placed from its second frame on
        const AccessNode* n = node(entry);
        ASSERT_TRUE(n && n->bounds) << entry;
        // The secondary click goes to a position, not a label, so it needs the middle of the
        // entry: bounds from 10 to 110 give 60.
        const Pos2 centre{float((n->bounds->left + n->bounds->right) / 2),
                          float((n->bounds->top + n->bounds->bottom) / 2)};
        ui.click(
            centre, [&](UiContext& ctx) { draw(ctx); }, PointerButton::Secondary);
        // Draws the opened context menu so that click(item) can find its item by label.
        frame();
        click(item);
    }
    std::string value(std::string_view label) {
        const AccessNode* n = node(label);
        return n && n->value ? *n->value : "<none>";
    }

    TestUi ui;
};

TEST(DisplayStateLists, DefaultFirstThenNamesInOrder) {
    AssemblyDoc assembly = new_assembly_document("A");
    // Added in reverse order, so the expected rows can't come from the order of insertion.
    assembly.display_states["Zebra"] = {};
    assembly.display_states["Alpha"] = {};
    assembly.configurations["Light"] = {};
    // Flattens each entry to a tuple so that whole lists compare in one expectation, order and
    // active flag included.
    const auto texts = [](const std::vector<ConfigurationEntry>& entries) {
        std::vector<std::tuple<std::string, std::optional<std::string>, bool>> out;
        for (const ConfigurationEntry& e : entries) out.emplace_back(e.label, e.name, e.active);
        return out;
    };
    using Row = std::tuple<std::string, std::optional<std::string>, bool>;
    EXPECT_EQ(
        texts(display_state_entries(assembly)),
        (std::vector<Row>{{"Default", std::nullopt, true}, {"Alpha", "Alpha", false}, {"Zebra", "Zebra", false}}));
    // Each list follows its own active field: Zebra marks only a display-state row and Light only
    // a configuration row.
    assembly.active_display_state = "Zebra";
    assembly.active_configuration = "Light";
    EXPECT_EQ(
        texts(display_state_entries(assembly)),
        (std::vector<Row>{{"Default", std::nullopt, false}, {"Alpha", "Alpha", false}, {"Zebra", "Zebra", true}}));
    EXPECT_EQ(texts(assembly_configuration_entries(assembly)),
              (std::vector<Row>{{"Default", std::nullopt, false}, {"Light", "Light", true}}));
}

TEST_F(DisplayStatesSection, TheDropDownSwitchesOneStepAtATime) {
    // Adding a state this way leaves "Default" active, so the first choice below is a real switch.
    add_display_state(AssemblyContext{state}, "Review");
    state.active_session().assembly_history().undo_entries.clear();
    frame();
    EXPECT_EQ(value("Display state:"), "Default");

    choose("Display state:", "Review");
    EXPECT_EQ(state.active_session().assembly().active_display_state, "Review");
    EXPECT_EQ(value("Display state:"), "Review");
    choose("Display state:", "Default");
    // "Default" is no stored state: choosing it empties the optional instead of setting a name.
    EXPECT_FALSE(state.active_session().assembly().active_display_state);
    EXPECT_EQ(value("Display state:"), "Default");
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"switch display state", "switch display state"}));
}

TEST_F(DisplayStatesSection, NewStateNamesTheFirstFreeNumberAndActivatesIt) {
    // With 1 and 3 taken the expected name is 2, which neither the count plus one (3) nor the
    // highest plus one (4) would give.
    add_display_state(AssemblyContext{state}, "Display State 1");
    add_display_state(AssemblyContext{state}, "Display State 3");
    state.active_session().assembly_history().undo_entries.clear();
    frame();
    set_value("New display state", "   ");
    click("New state");
    EXPECT_EQ(state.active_session().assembly().active_display_state, "Display State 2");
    EXPECT_EQ(state.status_text, "Added display state Display State 2");
    // One click leaves two undo steps, so a single undo takes back the switch but not the new
    // state.
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"create display state", "switch display state"}));
    EXPECT_EQ(value("New display state"), "");
    EXPECT_EQ(value("Display state:"), "Display State 2");

    set_value("New display state", " Exploded ");
    click("New state");
    EXPECT_TRUE(state.active_session().assembly().display_states.contains("Exploded")) << "the typed name is trimmed";
    EXPECT_EQ(state.active_session().assembly().active_display_state, "Exploded");
}

TEST_F(DisplayStatesSection, TheEntryMenuRenamesAndDeletes) {
    add_display_state(AssemblyContext{state}, "Review");
    add_display_state(AssemblyContext{state}, "Other");
    state.active_session().assembly_history().undo_entries.clear();
    frame();

    entry_menu("Review", "Rename");
    ASSERT_TRUE(node("Rename Review:"));
    // The field starts from the current name, so OK without typing would submit "Review" again.
    EXPECT_EQ(value("New display state name"), "Review");
    frame();
    EXPECT_TRUE(node("Rename Review:")) << "the row stays while the drop-down is closed";
    EXPECT_TRUE(undo_labels().empty());

    // Cancel ends the rename without an edit; a new rename starts from the name again.
    click("Cancel");
    EXPECT_FALSE(node("Rename Review:"));
    EXPECT_TRUE(undo_labels().empty());

    entry_menu("Review", "Rename");
    set_value("New display state name", "Final");
    click("OK");
    EXPECT_FALSE(node("Rename Final:"));
    EXPECT_FALSE(assembly_tab_state(state.active_session()).display_states_state.display_state_rename);
    EXPECT_TRUE(state.active_session().assembly().display_states.contains("Final"));
    EXPECT_FALSE(state.active_session().assembly().display_states.contains("Review"));
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"rename display state"});

    // A refused rename shows the operation's message and still ends the row.
    entry_menu("Final", "Rename");
    set_value("New display state name", "Other");
    click("OK");
    EXPECT_EQ(state.status_text, "display state 'Other' already exists");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).display_states_state.display_state_rename);
    // The refused rename adds no step: the one entry is still the change from "Review" to "Final".
    EXPECT_EQ(undo_labels().size(), 1u);

    entry_menu("Other", "Delete");
    EXPECT_FALSE(state.active_session().assembly().display_states.contains("Other"));
    EXPECT_EQ(undo_labels().back(), "delete display state");
    EXPECT_EQ(undo_labels().size(), 2u);
}

TEST_F(DisplayStatesSection, ConfigurationRowSwitchesAndNewConfigurationTrims) {
    const AccessNode* box = node("Assembly configuration");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->role, AccessRole::ComboBox);
    EXPECT_EQ(box->value, "Default");

    set_value("New configuration name", "  Heavy  ");
    click("New configuration");
    EXPECT_TRUE(state.active_session().assembly().configurations.contains("Heavy"));
    EXPECT_EQ(state.active_session().assembly().active_configuration, "Heavy");
    EXPECT_EQ(state.status_text, "Configuration 'Heavy' created");
    EXPECT_EQ(value("New configuration name"), "");
    EXPECT_EQ(value("Assembly configuration"), "Heavy");

    // The field was emptied by the creation above, so this click submits a blank name.
    click("New configuration");
    EXPECT_TRUE(state.active_session().assembly().configurations.contains("Configuration 1"))
        << "a blank field names the next one";

    // Typed but never submitted, so "Light" must vanish from the field without becoming a
    // configuration.
    set_value("New configuration name", "Light");
    dispatch_app_command(state, CommandKind::NewConfiguration);
    frame();
    EXPECT_EQ(value("New configuration name"), "") << "the command begins a new one from an empty name";
    EXPECT_FALSE(state.active_session().assembly().configurations.contains("Light"));

    // "Configuration 1" became active when it was created, so choosing "Heavy" is a real switch
    // and records a step.
    choose("Assembly configuration", "Heavy");
    EXPECT_EQ(state.active_session().assembly().active_configuration, "Heavy");
    choose("Assembly configuration", "Default");
    EXPECT_FALSE(state.active_session().assembly().active_configuration);
    EXPECT_EQ(value("Assembly configuration"), "Default");
    // Creating a configuration and activating it is one step here, unlike a new display state with
    // its two. The NewConfiguration command adds none, so two creations and two switches make
    // four.
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"new assembly configuration", "new assembly configuration",
                                                       "switch to assembly configuration 'Heavy'",
                                                       "switch to default assembly configuration"}));
}

}  // namespace
}  // namespace cad::ui
