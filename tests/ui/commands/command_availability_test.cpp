// Command availability and its reasons: the answer from a command's own row agrees with the
// first matching palette entry for every row and list command in every editor mode; the list
// entries (templates, configurations) follow their own rules; tabs, undo, configurations and the
// rebuild in flight. Reasons, hover texts and titles are in command_reasons_test.cpp.
#include "ui/commands/command_availability.h"

#include <gtest/gtest.h>

#include <functional>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "availability_fixture.h"
#include "document/undo.h"
#include "support/box_view.h"
#include "support/rebuilt_block.h"
#include "support/temp_dir.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/commands/command_registry.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

using K = CommandKind;
using test::Availability;

// Puts sessions into chosen states, then checks whether commands can run and, for some, the
// sentence that says why not. One test compares the command's own rule with the palette for many
// states at once; the others pin single rules with hand-written answers. Most tests change one
// state step by step, so an edit, tab or mode set early still holds further down. The loops over
// modes cover just the modes in this list, so a new editor mode is tested only once it is added
// here.
constexpr EditorMode kModes[] = {EditorMode::Part, EditorMode::Sketch, EditorMode::Sketch3d, EditorMode::Assembly,
                                 EditorMode::Drawing};

// Two routes to the same answer are compared: is_command_available asks about one command
// directly, while the palette is built whole and searched for it. If a rule changes in only one of
// them, a setup and mode that reach it show the difference.
TEST_F(Availability, TheRowAnswersAsTheFirstMatchingPaletteEntryInEveryMode) {
    const std::vector<std::pair<std::string, std::function<void(AppState&)>>> setups{
        {"new part", [](AppState&) {}},
        {"rebuild in flight", [](AppState& s) { s.active_session().rebuild_generations.advance(); }},
        {"sheet metal", [](AppState& s) { s.active_session().part.sheet_params = SheetParams{.thickness_mm = 1}; }},
        {"undo and redo",
         [](AppState& s) {
             // Two edits and one undo leave one step on each side: "a" can still be undone and "b"
             // can be redone.
             record_undo_and_apply(s.active_session().part_history(), "edit", s.active_session().part,
                                   [](Document& d) { d.globals["a"] = "1"; });
             record_undo_and_apply(s.active_session().part_history(), "edit", s.active_session().part,
                                   [](Document& d) { d.globals["b"] = "2"; });
             undo(s.active_session().part_history(), s.active_session().part);
         }},
        {"close prompt", [](AppState& s) { s.close_prompt_open = true; }},
        {"assembly with a hidden component",
         [](AppState& s) {
             // Two components, the second hidden, give the commands that need a pair or a hidden
             // component something to act on.
             undo_insert_component(s.active_session().assembly_history(), s.active_session().assembly(),
                                   {"bracket.cadpart"}, "Bracket", true, std::nullopt);
             insert_component(s.active_session().assembly(), "Plate", {"plate.cadpart"});
             s.active_session().assembly().components.back().visible = false;
         }},
        {"templates and configurations",
         [](AppState& s) {
             // Two entries in each list make indices 0 and 1 real and 2 one past the end, which is
             // why the command loop below runs to 2.
             s.template_files = {"/t/bracket.cadpart", "/t/plate.cadpart"};
             s.active_session().part.configurations["A"] = {};
             s.active_session().part.configurations["B"] = {};
             s.active_session().part.active_config = "B";
         }},
    };
    // These commands carry a payload and are added by hand, because the loop over the registry's
    // rows would not try these values.
    std::vector<AppCommand> list_commands{command::open_recent(0), command::sketch_on_plane(RefPlane::XY),
                                          command::open_component_part(ComponentId{})};
    for (std::uint64_t i = 0; i < 3; ++i) {
        list_commands.push_back(command::new_from_template(i));
        list_commands.push_back(command::switch_configuration(i));
    }
    for (const auto& [name, setup] : setups) {
        // Each setup gets a fresh state, so setups never add up. The modes share it, so data made
        // for one mode is also tried in the others.
        AppState s = test::test_app_state(dir);
        setup(s);
        for (EditorMode mode : kModes) {
            s.active_session().editor_mode = mode;
            // Built again after each mode change, since an entry stores its availability as a
            // plain value that does not follow the session.
            const std::vector<PaletteEntry> entries = build_palette_entries(s);
            auto reference = [&](const AppCommand& c) {
                const PaletteEntry* e = find_palette_entry(entries, c);
                // No entry at all counts as unavailable, so a command that the palette does not
                // offer must also be refused by its own rule.
                return e && e->available;
            };
            for (const CommandSpec& row : command_registry()) {
                EXPECT_EQ(is_command_available(s, row.command), reference(row.command))
                    << name << ", mode " << int(mode) << ": " << row.title;
            }
            for (const AppCommand& c : list_commands) {
                EXPECT_EQ(is_command_available(s, c), reference(c))
                    << name << ", mode " << int(mode) << ": " << command_debug_text(c);
            }
        }
    }
}

TEST_F(Availability, AssemblyCommandsFollowTheTabsAssembly) {
    state.active_session().editor_mode = EditorMode::Assembly;
    EXPECT_FALSE(available(K::AsmMoveComponent));
    EXPECT_FALSE(available(K::Undo));

    // This insert goes through the assembly's history and so makes Undo available. The plain
    // insert_component further down is given no history and only changes the component count.
    undo_insert_component(state.active_session().assembly_history(), state.active_session().assembly(),
                          {"bracket.cadpart"}, "Bracket", true, std::nullopt);
    EXPECT_TRUE(available(K::AsmMoveComponent));
    // One component is enough to move but one short of the two that a mate needs.
    EXPECT_FALSE(available(K::BeginMate));
    EXPECT_EQ(reason(K::BeginMate), "Insert at least two components to mate");
    EXPECT_TRUE(available(K::Undo)) << "the assembly's own history";
    EXPECT_FALSE(available(K::Redo));

    insert_component(state.active_session().assembly(), "Plate", {"plate.cadpart"});
    EXPECT_TRUE(available(K::BeginMate));
    // Both components are still visible here, so there is nothing to show until the next line
    // hides the last one.
    EXPECT_FALSE(available(K::ShowHiddenComponents));
    state.active_session().assembly().components.back().visible = false;
    EXPECT_TRUE(available(K::ShowHiddenComponents));

    // The part's history and the assembly's answer only in their own modes.
    state.active_session().editor_mode = EditorMode::Part;
    // The assembly's undo step still exists, but in Part mode Undo looks at the part's history,
    // which is empty so far.
    EXPECT_FALSE(available(K::Undo));
    EXPECT_FALSE(available(K::BeginMate));
    record_undo_and_apply(state.active_session().part_history(), "edit", state.active_session().part,
                          [](Document& d) { d.globals["a"] = "1"; });
    // Recording and undoing leaves the part with a step to redo. Redo must still be refused in
    // Assembly mode, where the assembly's own history has none.
    undo(state.active_session().part_history(), state.active_session().part);
    state.active_session().editor_mode = EditorMode::Assembly;
    EXPECT_FALSE(available(K::Redo));
}

TEST_F(Availability, PaletteListsTheRowsThenTemplatesThenConfigurations) {
    state.template_files = {"/t/bracket.cadpart", "/t/.cadpart"};
    // The expectations below rely on this helper leaving two configurations, Heavy and Light, with
    // Heavy active.
    add_configurations();
    const std::vector<PaletteEntry> entries = build_palette_entries(state);
    // The registry's rows first, then the two templates and the two configurations.
    constexpr std::size_t rows = kCommandRowCount;
    // An ASSERT, because the indexed reads below reach rows + 3 and would run past the end of a
    // shorter list.
    ASSERT_EQ(entries.size(), rows + 2 + 2);
    EXPECT_EQ(entries[0].title, "New Document");
    EXPECT_EQ(entries[0].keywords, "new document file");
    EXPECT_EQ(entries[0].rank, 2);
    // A fixed position in the registry: a row added or removed before Extrude shifts it, and this
    // index has to move along.
    EXPECT_EQ(entries[49].title, "Extrude");
    EXPECT_EQ(entries[49].tab, CommandTab::Features);
    EXPECT_EQ(entries[rows].title, "New From Template: bracket");
    EXPECT_EQ(entries[rows].keywords, "new template part file");
    // The payload is the position in template_files, not in the palette, so the entry at rows + 0
    // carries 0.
    EXPECT_EQ(entries[rows].command, command::new_from_template(0));
    EXPECT_EQ(entries[rows].tab, std::nullopt);
    EXPECT_EQ(entries[rows + 1].title, "New From Template: .cadpart") << "a dot file's whole name is its stem";
    EXPECT_EQ(entries[rows + 2].title, "Switch to Configuration: Heavy");
    EXPECT_EQ(entries[rows + 2].keywords, "config configuration switch Heavy");
    EXPECT_FALSE(entries[rows + 2].available) << "the active configuration";
    EXPECT_EQ(entries[rows + 3].title, "Switch to Configuration: Light");
    EXPECT_TRUE(entries[rows + 3].available);
    // Configuration payloads count from 0 again in name order: Light stands at rows + 3 in the
    // palette but is configuration 1.
    EXPECT_EQ(entries[rows + 3].command, command::switch_configuration(1));
}

TEST_F(Availability, ListCommandsFollowTheirEntries) {
    state.template_files = {"/t/bracket.cadpart"};
    add_configurations();
    EXPECT_FALSE(available(command::switch_configuration(0))) << "Heavy is active";
    EXPECT_TRUE(available(command::switch_configuration(1))) << "Light sorts second";
    // With two configurations, index 2 is one past the end and is answered with a plain no.
    EXPECT_FALSE(available(command::switch_configuration(2)));
    EXPECT_FALSE(available(command::open_recent(0))) << "past the end of the recent files";
    EXPECT_FALSE(available(command::sketch_on_plane(RefPlane::XY))) << "offered by no entry";
    for (EditorMode mode : kModes) {
        state.active_session().editor_mode = mode;
        const bool part_or_sketch = mode == EditorMode::Part || mode == EditorMode::Sketch;
        // Template 0 exists throughout, so the mode alone decides here. Index 1 is past the single
        // template and is refused in every mode.
        EXPECT_EQ(available(command::new_from_template(0)), part_or_sketch) << int(mode);
        EXPECT_FALSE(available(command::new_from_template(1))) << int(mode);
    }
}

TEST_F(Availability, DocumentTabsUndoAndConfigurations) {
    EXPECT_FALSE(available(K::NextDocument));
    EXPECT_EQ(reason(K::NextDocument), "Open a second document to switch between them");
    push_session_tab(state, Document{}, EditorMode::Part, std::nullopt, std::nullopt);
    // Two tabs open both directions at once, so neither end of the tab list blocks a step.
    EXPECT_TRUE(available(K::NextDocument));
    EXPECT_TRUE(available(K::PreviousDocument));

    EXPECT_FALSE(available(K::Undo));
    EXPECT_EQ(reason(K::Undo), "Nothing to undo yet");
    record_undo_and_apply(state.active_session().part_history(), "edit", state.active_session().part,
                          [](Document& d) { d.globals["a"] = "1"; });
    EXPECT_TRUE(available(K::Undo));
    EXPECT_FALSE(available(K::Redo));
    state.active_session().editor_mode = EditorMode::Drawing;
    // The part's edit from above is still undoable in its own history; only the mode has changed.
    EXPECT_FALSE(available(K::Undo)) << "a drawing keeps its own history";

    EXPECT_FALSE(available(K::DeleteActiveConfiguration));
    add_configurations();
    // The session is still in Drawing mode from the Undo check, so this also shows that these two
    // configuration commands do not need Part mode.
    EXPECT_TRUE(available(K::DeleteActiveConfiguration));
    EXPECT_TRUE(available(K::SwitchToBaseConfiguration));

    state.close_prompt_open = true;
    EXPECT_FALSE(available(K::Exit));
    EXPECT_EQ(reason(K::CloseDocument), "Answer the open Save Changes prompt first");
}

TEST_F(Availability, RebuildWaitsForTheRebuildInFlightInEveryMode) {
    // Advancing the generation without delivering a result is what makes a rebuild count as in
    // flight; no rebuild really runs.
    state.active_session().rebuild_generations.advance();
    for (EditorMode mode : kModes) {
        state.active_session().editor_mode = mode;
        EXPECT_FALSE(available(K::Rebuild)) << int(mode);
        EXPECT_EQ(reason(K::Rebuild), "Wait for the current rebuild to finish") << int(mode);
    }
    // Giving up ends the wait without a result. The mode is set back because the loop above ends
    // in Drawing.
    state.active_session().rebuild_generations.give_up();
    state.active_session().editor_mode = EditorMode::Part;
    EXPECT_TRUE(available(K::Rebuild));
}

// In an assembly every editor or dialog that holds a half-made edit keeps Rebuild away; outside
// assembly mode the same leftovers do not count.
TEST_F(Availability, RebuildWaitsForTheOpenAssemblyEditors) {
    // Each entry opens exactly one editor, so each must block Rebuild by itself. The edits are
    // kept in different places, some in the tab's state and some in the component session, and the
    // rule has to look at them all.
    const std::vector<std::pair<std::string, std::function<void(AppState&)>>> editors{
        {"mate editor", [](AppState& s) { assembly_tab_state(s.active_session()).mate_editor.open = true; }},
        {"pattern dialog", [](AppState& s) { cmd_begin_component_pattern(s.active_session()); }},
        {"exploded view editor", [](AppState& s) { cmd_begin_exploded_view(s.active_session()); }},
        {"component placement",
         [](AppState& s) { component_session(s.active_session()).placing_part = PlacingPart{"bracket.cadpart"}; }},
        {"colour being tried",
         [](AppState& s) {
             // Its presence alone has to block: the id belongs to no component of this empty
             // assembly and the second value is empty.
             component_session(s.active_session()).appearance_preview =
                 AppearancePreview{ComponentId::new_id(), std::nullopt};
         }},
        {"component move",
         [](AppState& s) {
             assembly_tab_state(s.active_session()).component_drag.pending_component_move =
                 PendingComponentMove{ComponentId::new_id(), {}};
         }},
    };
    for (const auto& [name, open] : editors) {
        // A new state per editor keeps the previous one's leftovers out, and the check before
        // open(state) shows that the editor is what takes Rebuild away.
        state = test::test_app_state(dir);
        state.active_session().editor_mode = EditorMode::Assembly;
        EXPECT_TRUE(available(K::Rebuild)) << name;
        open(state);
        EXPECT_FALSE(is_command_available(state, K::Rebuild)) << name;
        EXPECT_EQ(reason(K::Rebuild), "Finish or cancel the active assembly edit before rebuilding") << name;
        // Only the mode changes and the editor stays open, so a yes here means the leftover is
        // ignored outside the assembly.
        state.active_session().editor_mode = EditorMode::Part;
        EXPECT_TRUE(is_command_available(state, K::Rebuild)) << name;
        // Dropped while this session still exists, because the next pass replaces the whole state.
        forget_component_session(state.active_session());
    }
}

}  // namespace
}  // namespace cad::ui
