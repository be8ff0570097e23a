// The component edits of an assembly tab, each at most one undo step:
// - grounding records "ground component" and its text, and nothing when already grounded;
// - deleting lets the selection, hover and isolation go, promotes the smallest other selected
//   component, ends Isolate mode with the last isolated one and counts what it deleted;
// - duplicating drops the instance number from the name and moves the copy 50 mm along x;
// - renaming to the same name records nothing; hiding what is hidden records nothing, and
//   hiding under a display state writes the state;
// - suppressing and unsuppressing count their targets, unsuppressing drops the mate report;
// - Isolate and Exit Isolate through the command executor, and the sub-assembly test;
// - Rebuild waits while a component edit is open (a part waiting to be placed, a colour preview);
// - the tab a component's part is edited in, and whether it holds unsaved changes.
#include <gtest/gtest.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "document/undo.h"
#include "support/assembly_session.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/component_look.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/commands/command_availability.h"
#include "ui/commands/command_executor.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/app_state.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

// Runs the component commands on three instances of one block part and checks the assembly, the
// tab state, the status line and the undo labels. Some commands are called directly, others
// through the executor together with their availability check. The selection is split in two: one
// primary component and a set of further ones, which commands on the selection take together.
// Where a command must do nothing, the status line is first set to "Ready", so that any message it
// writes would show. Tests that look at cached models call refresh_assembly first to fill the
// cache.
class ComponentCommandsTest : public cad::test::AssemblySessionTest {
protected:
    void SetUp() override {
        block = write_block("Block.cadpart");
        titled("top.cadasm");
        // The instances stand at x = 0, 20 and 40 mm and are named Block<1> to Block<3>; later
        // checks rely on both.
        for (int i = 0; i < 3; ++i)
            ids.push_back(insert_component_file(AssemblyContext{state}, block, Vec3{20.0 * i, 0, 0}));
        // Drops what the inserts recorded, so each test counts only its own steps.
        state.active_session().assembly_history().undo_entries.clear();
    }
    ComponentSessionState& components() { return component_session(state.active_session()); }
    // Finds the component by id on each call, since commands may change the list. The id must
    // still exist: the result is dereferenced unchecked.
    const ComponentInstance& component(std::size_t i) const {
        return *find_component(state.active_session().assembly(), ids[i]);
    }

    std::filesystem::path block;
    std::vector<ComponentId> ids;
};

TEST_F(ComponentCommandsTest, GroundingIsOneStepAndNothingWhenAlreadyGrounded) {
    ground_component(AssemblyContext{state}, ids[1], true);
    EXPECT_TRUE(component(1).fixed);
    EXPECT_EQ(state.status_text, "Grounded component");
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"ground component"});

    state.status_text = "Ready";
    ground_component(AssemblyContext{state}, ids[1], true);
    EXPECT_EQ(state.status_text, "Ready");
    EXPECT_EQ(undo_count(), 1u);

    ground_component(AssemblyContext{state}, ids[1], false);
    EXPECT_EQ(state.status_text, "Released component");
    // Takes back the release alone, so the component is grounded again by the first step, which
    // stays in the history.
    ASSERT_TRUE(assembly_undo(state.active_session().assembly_history(), state.active_session().assembly()));
    EXPECT_TRUE(component(1).fixed);
}

TEST_F(ComponentCommandsTest, DeletingTheSelectedComponentPromotesTheSmallestOther) {
    assembly_tab_state(state.active_session()).selected_component = ids[0];
    assembly_tab_state(state.active_session()).selected_components = {ids[1], ids[2]};
    assembly_tab_state(state.active_session()).hovered_component = ids[0];
    delete_components_command(AssemblyContext{state}, {ids[0]});
    // The order of ids need not follow the order of insertion, so the expected component is worked
    // out with min and max.
    const ComponentId smallest = std::min(ids[1], ids[2]);
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, smallest);
    // The promoted component leaves the set: the primary selection is not also kept among the
    // others.
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_components,
              (std::set<ComponentId>{std::max(ids[1], ids[2])}));
    EXPECT_FALSE(assembly_tab_state(state.active_session()).hovered_component);
    EXPECT_EQ(state.status_text, "Deleted component");
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"delete component"});
    EXPECT_EQ(state.active_session().assembly().components.size(), 2u);
}

TEST_F(ComponentCommandsTest, DeletingTheIsolatedComponentsEndsIsolateMode) {
    assembly_tab_state(state.active_session()).isolated_components = std::set<ComponentId>{ids[0], ids[1]};
    delete_components_command(AssemblyContext{state}, {ids[0], ids[1]});
    // The optional itself must be empty; a set with no members left in it would not pass.
    EXPECT_FALSE(assembly_tab_state(state.active_session()).isolated_components);
    EXPECT_EQ(state.status_text, "Deleted 2 components");
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"delete components"});
    // Both deletions share one step, so a single undo brings the count from 1 back to 3.
    ASSERT_TRUE(assembly_undo(state.active_session().assembly_history(), state.active_session().assembly()));
    EXPECT_EQ(state.active_session().assembly().components.size(), 3u);

    // The undo above has emptied the history, so a count of 0 shows that an empty list records
    // nothing.
    delete_components_command(AssemblyContext{state}, {});
    EXPECT_EQ(undo_count(), 0u);
}

TEST_F(ComponentCommandsTest, DuplicateDropsTheInstanceNumberAndMovesAlongX) {
    ASSERT_EQ(component(2).name, "Block<3>");
    duplicate_component(AssemblyContext{state}, ids[2]);
    // The copy is appended, so it is the last component in the list.
    const ComponentInstance& copy = state.active_session().assembly().components.back();
    // "Block<3>" is cut to "Block", which then gets the next free number, 4, instead of becoming
    // "Block<3><4>".
    EXPECT_EQ(copy.name, "Block<4>");
    EXPECT_EQ(copy.part_path, component(2).part_path);
    // The source stands at x = 40, so the copy lands at 40 + 50 = 90.
    EXPECT_EQ(copy.transform.translation, (Vec3{90, 0, 0}));
    EXPECT_EQ(assembly_tab_state(state.active_session()).selected_component, copy.id);
    EXPECT_EQ(state.status_text, "Duplicated Block<4>");
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"duplicate component"});
}

TEST_F(ComponentCommandsTest, RenameToTheSameNameRecordsNothing) {
    // This is the name the insert gave the first component.
    rename_component_command(AssemblyContext{state}, ids[0], "Block<1>");
    EXPECT_EQ(undo_count(), 0u);
    rename_component_command(AssemblyContext{state}, ids[0], "Base");
    EXPECT_EQ(component(0).name, "Base");
    EXPECT_EQ(state.status_text, "Renamed component");
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"rename component"});
}

TEST_F(ComponentCommandsTest, HidingRecordsOnlyWhatChangesAndFollowsTheDisplayState) {
    cmd_show_hidden_components(state.active_session(), {ids[0], ids[1]}, false);
    EXPECT_FALSE(component_is_visible(state.active_session().assembly(), ids[0]));
    // Two components are hidden in one step, and the label stays in the singular.
    EXPECT_EQ(undo_labels(), std::vector<std::string>{"hide component"});
    cmd_show_hidden_components(state.active_session(), {ids[0], ids[1]}, false);
    EXPECT_EQ(undo_count(), 1u);

    EXPECT_TRUE(is_command_available(state, AppCommand(CommandKind::ShowHiddenComponents)));
    // Nothing is passed or selected here: the command finds the hidden components itself and shows
    // both in one step.
    execute_app_command(state, AppCommand(CommandKind::ShowHiddenComponents));
    EXPECT_TRUE(component_is_visible(state.active_session().assembly(), ids[0]));
    EXPECT_TRUE(component_is_visible(state.active_session().assembly(), ids[1]));
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"hide component", "show component"}));

    ASSERT_TRUE(create_display_state(state.active_session().assembly(), "Review"));
    // From here on visibility is kept per display state, so component_is_visible and the
    // component's own flag can differ.
    ASSERT_TRUE(switch_display_state(state.active_session().assembly(), std::string("Review")));
    cmd_show_hidden_components(state.active_session(), {ids[2]}, false);
    EXPECT_FALSE(component_is_visible(state.active_session().assembly(), ids[2]));
    EXPECT_TRUE(component(2).visible) << "the display state holds the change, not the component";
}

TEST_F(ComponentCommandsTest, SuppressAndUnsuppressCountTheirTargets) {
    suppress_component(AssemblyContext{state}, {ids[0]}, true);
    EXPECT_EQ(state.status_text, "Suppressed component");
    suppress_component(AssemblyContext{state}, {ids[1], ids[2]}, true);
    EXPECT_EQ(state.status_text, "Suppressed 2 components");
    // The label does not count, unlike the one for deleting; the number of targets appears only in
    // the status line.
    EXPECT_EQ(undo_labels(), (std::vector<std::string>{"suppress component", "suppress component"}));

    state.status_text = "Ready";
    suppress_component(AssemblyContext{state}, {ids[0], ids[1]}, true);
    EXPECT_EQ(state.status_text, "Ready") << "all suppressed already";
    EXPECT_EQ(undo_count(), 2u);

    // An empty report is enough to show that unsuppressing removes it.
    assembly_tab_state(state.active_session()).mate_solve_report = AssemblySolveReport{};
    suppress_component(AssemblyContext{state}, ids, false);
    EXPECT_EQ(state.status_text, "Unsuppressed 3 components");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_solve_report);
    // Besides dropping the old report, the command asks for a new check of the mates, which now
    // include the returned components.
    EXPECT_TRUE(assembly_tab_state(state.active_session()).mate_status_check_pending);
    EXPECT_EQ(undo_labels().back(), "unsuppress component");
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(component(i).suppressed);
}

TEST_F(ComponentCommandsTest, IsolateShowsOnlyTheSelectionUntilExitIsolate) {
    // Isolate needs a selection, so any left over from the inserts is cleared first to see the
    // command unavailable.
    select_component(AssemblyContext{state}, std::nullopt);
    EXPECT_FALSE(is_command_available(state, AppCommand(CommandKind::IsolateComponents)));
    assembly_tab_state(state.active_session()).selected_component = ids[2];
    // The primary component and the one in the set together make the two that are isolated.
    assembly_tab_state(state.active_session()).selected_components = {ids[0]};
    execute_app_command(state, AppCommand(CommandKind::IsolateComponents));
    EXPECT_EQ(state.status_text, "Isolated 2 components — Exit Isolate restores the view");
    EXPECT_TRUE(component_visible_under_isolation(state.active_session(), ids[0]));
    EXPECT_FALSE(component_visible_under_isolation(state.active_session(), ids[1]));

    // Only the primary ids[2] stays selected, so the second Isolate must drop ids[0] from view.
    assembly_tab_state(state.active_session()).selected_components.clear();
    cmd_isolate_components(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Isolated 1 component — Exit Isolate restores the view");
    EXPECT_FALSE(component_visible_under_isolation(state.active_session(), ids[0]))
        << "isolating again replaces the set";

    ASSERT_TRUE(is_command_available(state, AppCommand(CommandKind::ExitIsolate)));
    execute_app_command(state, AppCommand(CommandKind::ExitIsolate));
    EXPECT_TRUE(component_visible_under_isolation(state.active_session(), ids[1]));
    EXPECT_EQ(state.status_text, "Exit Isolate \u2014 all components shown");
    EXPECT_EQ(undo_count(), 0u) << "isolation is a view, not an edit";
    // Without isolation there is nothing to leave: the status line stays.
    state.status_text = "Ready";
    cmd_exit_isolate(AssemblyContext{state});
    EXPECT_EQ(state.status_text, "Ready");
}

TEST_F(ComponentCommandsTest, SubassemblyIsTheCadasmExtensionInAnyCase) {
    const struct {
        const char* path;
        // The whole extension has to match: "sub.cadasm2" merely begins with it, and "cadasm" has
        // no dot and so no extension.
        bool subassembly;
    } cases[] = {
        {"sub.cadasm", true}, {"SUB.CADASM", true}, {"sub.cadasm2", false}, {"sub.cadpart", false}, {"cadasm", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The path alone decides; no file is written for these cases.
        const ComponentId id = new_component_instance(state.active_session().assembly(), "C", RelativePath{c.path});
        EXPECT_EQ(component_is_subassembly(state.active_session(), id), c.subassembly);
    }
}

TEST_F(ComponentCommandsTest, RebuildWaitsForAnOpenComponentEdit) {
    // Fills the model cache, so the later checks can tell a refused rebuild from one that emptied
    // it.
    refresh_assembly(state);
    ASSERT_FALSE(assembly_tab_state(state.active_session()).component_model_cache.empty());
    EXPECT_TRUE(is_command_available(state, AppCommand(CommandKind::Rebuild)));

    // Leaves a new component waiting to be placed, which counts as an open edit.
    place_inserted_component(AssemblyContext{state}, block);
    EXPECT_FALSE(is_command_available(state, AppCommand(CommandKind::Rebuild)));
    cmd_rebuild_now(state);
    EXPECT_EQ(state.status_text, "Finish or cancel the active assembly edit before rebuilding");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).component_model_cache.empty()) << "the models stay";
    // Ends the placement. If it stayed open, Rebuild could not become available after the colour
    // preview below.
    report_inserted_component(AssemblyContext{state});

    preview_component_appearance(state.active_session(), ids[0], Appearance{{1, 0, 0}, 0.5f});
    EXPECT_FALSE(is_command_available(state, AppCommand(CommandKind::Rebuild)));
    // Commits the previewed colour and closes that edit, which frees Rebuild again.
    set_selected_components_appearance(state.active_session());
    EXPECT_TRUE(is_command_available(state, AppCommand(CommandKind::Rebuild)));

    // The mate editor open: the command itself refuses too, whoever calls it.
    state.status_text.clear();
    cmd_begin_mate(AssemblyContext{state});
    // Called directly, this bypasses the availability check, so the refusal must come from the
    // command itself.
    cmd_rebuild_now(state);
    EXPECT_EQ(state.status_text, "Finish or cancel the active assembly edit before rebuilding");
    EXPECT_FALSE(assembly_tab_state(state.active_session()).component_model_cache.empty());
}

TEST_F(ComponentCommandsTest, PartTabNamesTheTabEditingTheComponentsPart) {
    refresh_assembly(state);
    EXPECT_FALSE(component_part_tab(state, ids[0])) << "taken from the file";

    // Tabs are reached by index from here on, so both indices are noted while their tab is active.
    const std::size_t assembly_tab = state.active_tab;
    open_or_activate_files(state, block, false);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Part);
    const std::size_t part_tab = state.active_tab;
    ASSERT_TRUE(switch_to_tab(state, assembly_tab));
    // The cached models came from the file. Marking the assembly changed and emptying the cache
    // makes the refresh build them again, now that the part is open in a tab.
    mark_assembly_changed(state.active_session());
    assembly_tab_state(state.active_session()).component_model_cache.clear();
    refresh_assembly(state);
    // The part was opened by its path, not through a component, so any instance of it names the
    // tab; the flag is false while nothing is unsaved.
    EXPECT_EQ(component_part_tab(state, ids[1]), (ComponentPartTab{"Block.cadpart", false}));

    ASSERT_TRUE(switch_to_tab(state, part_tab));
    // Changing the units is an edit of the part, which leaves its tab with unsaved changes and
    // turns the flag true.
    change_document_units(state.active_session(), UnitSystem::Inches);
    ASSERT_TRUE(switch_to_tab(state, assembly_tab));
    refresh_assembly(state);
    EXPECT_EQ(component_part_tab(state, ids[1]), (ComponentPartTab{"Block.cadpart", true}));
    // An id that no component has gives no tab rather than an error.
    EXPECT_FALSE(component_part_tab(state, ComponentId::new_id()));

    // A tab showing its drawing is named by the drawing's file, as its tab is.
    DocumentSession& part_session = *state.tabs[part_tab];
    part_session.editor_mode = EditorMode::Drawing;
    // Only the file name of this path reaches the title; the drawing itself is never written.
    drawing_mode_state(part_session).drawing_file_path = (dir / "Block sheet.caddraw").string();
    EXPECT_EQ(component_part_tab(state, ids[1]), (ComponentPartTab{"Block sheet.caddraw", true}));
    drawing_mode_state(part_session).drawing_file_path.reset();
    // With no drawing file to name, the title falls back to the label of the document kind.
    EXPECT_EQ(component_part_tab(state, ids[1])->title, document_kind_label(part_session));
}

}  // namespace
}  // namespace cad::ui
