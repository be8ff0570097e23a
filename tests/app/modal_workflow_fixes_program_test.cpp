// The prompts that hold the window, as a user meets them in the real program:
// - While "Unsaved Changes" or "Save Changes Before Closing" is open, a click on the feature tree
//   or in the view changes nothing under it; the prompt's own Cancel still answers, and then the
//   same click selects again.
// - Under the same prompts the keys reach nothing below (Delete does not ask to delete the
//   selection, Ctrl+Z does not undo), and Escape answers Cancel.
// - Escape ends a command that waits: a Hem waiting for its edge, the assembly's mate editor.
// - Leaving a part edited in its assembly with unsaved changes, "Save Part Changes" is listed
//   among the test mode's dialogs and holds the window the same way.
// - The Crash Recovery window's close button is a control the test mode can press: it skips the
//   backup shown, leaves its file on disk and offers the next one.
// - Crash Recovery holds the window as the save prompts do: clicks under it change nothing, its
//   own buttons answer, and a close prompt asked for meanwhile waits behind it instead of fighting
//   it for the window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/commands/command_executor.h"
#include "ui/shell/close_prompts.h"
#include "ui/state/app_state.h"
#include "ui/state/document_session.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"

// The X11 headers come last: they define macros such as None.
#include "main_window_fixture.h"
#include "ui/state/delete_targets.h"

#include <X11/keysym.h>

namespace cad {
namespace {

namespace fs = std::filesystem;
using ModalWorkflowFixesProgram = test::ProgramTest;
using RecoveryWorkflowFixesProgram = test::ProgramTest;

bool lists(const Json& names, const std::string& name) {
    for (const Json& n : names)
        if (n == name) return true;
    return false;
}

// Three untitled backups of a block in the run's autosave folder, a minute apart, oldest first.
// Opening the run's part file at start drops the offer shown first; the queued ones stay.
std::vector<fs::path> untitled_block_backups(const test::TempDir& dir) {
    const fs::path backups = dir / "roaming" / "cad" / "autosave";
    fs::create_directories(backups);
    Document block = new_part_document("Block");
    test::add_block(block, "Extrude1");
    std::vector<fs::path> files;
    for (int i = 1; i <= 3; ++i) {
        files.push_back(backups / ("unsaved-" + std::to_string(i) + ".cadpart"));
        if (!save_part_file(block, files.back())) ADD_FAILURE() << "cannot write " << files.back();
    }
    for (int i = 0; i < 2; ++i)
        fs::last_write_time(files[i], fs::last_write_time(files[2]) - std::chrono::minutes(2 - i));
    return files;
}

// An unsaved edit of the block part: Extrude1 suppressed from its tree menu, then nothing selected.
void suppress_extrude(QaRun& qa) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Suppress"}});
    ok(qa, "click_viewport", {{"x", 0.95}, {"y", 0.95}});
    const Json state = test::settled_state(qa);
    ASSERT_EQ(state["dirty"], true) << state.dump(2);
    ASSERT_EQ(state["data"]["selection"]["count"], 0) << state.dump(2);
}

TEST_F(ModalWorkflowFixesProgram, ASavePromptTakesNoClicksMeantForTheWindowUnderIt) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "settle", {{"timeout_ms", 20000}});
    suppress_extrude(qa);
    // Open asks about the unsaved edit before its chooser comes up; the answer is ready for it.
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", (dir / "block.cadpart").string()}});

    struct Case {
        const char* title;
        const char* verb;  // what opens it
        Json args;
    };
    const Case cases[] = {
        {"Unsaved Changes", "command", {{"name", "Open"}}},
        {"Save Changes Before Closing", "quit", Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ok(qa, c.verb, c.args);
        const Json asked = test::settled_state(qa);
        ASSERT_TRUE(lists(asked["data"]["dialogs"], c.title)) << asked.dump(2);

        // What would select a feature, open its menu or pick in the view: the prompt holds them
        // all. Each click may answer that it did not register; what counts is the window after it.
        qa.call("click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
        qa.call("click", {{"role", "TreeItem"}, {"name", "Top"}, {"button", "secondary"}});
        qa.call("click_viewport", {{"x", 0.5}, {"y", 0.5}});
        const Json held = test::settled_state(qa);
        EXPECT_EQ(held["data"]["selection"]["count"], 0) << held.dump(2);
        EXPECT_EQ(held["mode"], "Part");
        EXPECT_EQ(held["session_count"], 1);
        EXPECT_TRUE(lists(held["data"]["dialogs"], c.title)) << "the prompt still asks";

        ok(qa, "click", {{"role", "Button"}, {"name", "Cancel"}});
        const Json cancelled = test::settled_state(qa);
        EXPECT_FALSE(lists(cancelled["data"]["dialogs"], c.title)) << cancelled.dump(2);
        EXPECT_EQ(cancelled["dirty"], true) << "Cancel keeps the edit";
        ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
        EXPECT_EQ(test::settled_state(qa)["data"]["selection"]["count"], 1) << "the tree takes clicks again";
        ok(qa, "click_viewport", {{"x", 0.95}, {"y", 0.95}});
    }
    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

TEST_F(ModalWorkflowFixesProgram, SavePartChangesIsListedAndHoldsTheWindow) {
    const fs::path block = test::saved_block_part(dir.path());
    AssemblyDoc assembly = new_assembly_document("Assembly1");
    const ComponentId only = new_component_instance(assembly, "block-1", RelativePath{block.filename().string()});
    find_component(assembly, only)->fixed = true;
    const fs::path saved = dir / "Assembly1.cadasm";
    ASSERT_TRUE(save_assembly_file(assembly, saved));

    START_PROGRAM(qa, dir, block);
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "open", {{"path", saved.string()}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    test::settled_state(qa);
    ok(qa, "pick_world", {{"x", 0}, {"y", 0}, {"z", 40}});  // the block's top face
    const Json editing = ok(qa, "command", {{"name", "Edit Part"}});
    ASSERT_EQ(editing["mode"], "Part") << editing.dump(2);
    suppress_extrude(qa);
    ok(qa, "command", {{"name", "Edit Part"}});
    const Json asked = test::settled_state(qa);
    ASSERT_TRUE(lists(asked["data"]["dialogs"], "Save Part Changes")) << asked.dump(2);

    qa.call("click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    qa.call("click_viewport", {{"x", 0.5}, {"y", 0.5}});
    const Json held = test::settled_state(qa);
    EXPECT_EQ(held["data"]["selection"]["count"], 0) << held.dump(2);
    EXPECT_EQ(held["mode"], "Part");
    EXPECT_TRUE(lists(held["data"]["dialogs"], "Save Part Changes")) << "the prompt still asks";

    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel"}});
    const Json cancelled = test::settled_state(qa);
    EXPECT_FALSE(lists(cancelled["data"]["dialogs"], "Save Part Changes")) << cancelled.dump(2);
    EXPECT_EQ(cancelled["mode"], "Part") << "Cancel stays in the part";
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    EXPECT_EQ(test::settled_state(qa)["data"]["selection"]["count"], 1) << "the tree takes clicks again";
    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

TEST_F(ModalWorkflowFixesProgram, ClosingCrashRecoverySkipsTheBackupAndKeepsItsFile) {
    const std::vector<fs::path> files = untitled_block_backups(dir);

    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()), {{"CAD_QA_ALLOW_RECOVERY", "1"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    Json offered = test::settled_state(qa);
    ASSERT_TRUE(lists(offered["data"]["open_dialogs"], "Crash Recovery")) << offered.dump(2);
    ASSERT_GE(offered["data"]["recovery_offers"].size(), 2u) << offered.dump(2);

    // Each close skips the backup shown, keeps its file and offers the next one.
    for (int round = 0; round < 3 && !offered["data"]["recovery_offer"].is_null(); ++round) {
        const Json queue = offered["data"]["recovery_offers"];
        const std::string shown = offered["data"]["recovery_offer"]["sidecar"];
        SCOPED_TRACE(shown);
        ok(qa, "click", {{"role", "Button"}, {"name", "Close Crash Recovery"}});
        offered = test::settled_state(qa);
        EXPECT_TRUE(fs::exists(shown)) << "a skipped backup stays for the next start";
        if (queue.size() > 1) {
            EXPECT_EQ(offered["data"]["recovery_offer"], queue[1]) << offered.dump(2);
        } else {
            EXPECT_TRUE(offered["data"]["recovery_offer"].is_null()) << offered.dump(2);
        }
    }
    EXPECT_FALSE(lists(offered["data"]["dialogs"], "Crash Recovery"));
    EXPECT_EQ(offered["session_count"], 1) << "nothing was recovered";
    EXPECT_EQ(offered["dirty"], false);
    for (const fs::path& p : files) EXPECT_TRUE(fs::exists(p)) << p;
    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

// Escape ends a sheet-metal command that waits for its edge: the panel's Cancel answer, and the
// next edge pick starts nothing.
TEST_F(MainWindow, EscapeCancelsAHemWaitingForItsEdge) {
    ui::AppState& state = app->state;
    OPEN_WINDOW_FOR_KEYS(x, found);
    state.active_session().part_mode->panel_edit.pending_sheet_metal = ui::SheetMetalPickKind::Hem;
    frames(3);
    x.tap(*found, XK_Escape);
    frames(3);
    EXPECT_EQ(state.status_text, "Hem cancelled");
    EXPECT_FALSE(state.active_session().part_mode->panel_edit.pending_sheet_metal);
}

// Escape closes the assembly's mate editor, as its Cancel button does.
TEST_F(MainWindow, EscapeClosesTheMateEditor) {
    ui::AppState& state = app->state;
    OPEN_WINDOW_FOR_KEYS(x, found);
    state.active_session().editor_mode = ui::EditorMode::Assembly;
    assembly_tab_state(state.active_session()).mate_editor.open = true;
    frames(3);
    x.tap(*found, XK_Escape);
    frames(3);
    EXPECT_FALSE(assembly_tab_state(state.active_session()).mate_editor.open);
    EXPECT_EQ(state.status_text, "Mate draft cancelled");
}

TEST_F(MainWindow, UnderASavePromptKeysReachNothingAndEscapeCancels) {
    ui::AppState& state = app->state;
    const FeatureId plane =
        insert_feature_node(state.active_session().part, "Plane1",
                            ReferencePlane{plane_ref::Offset{Box<PlaneRef>(plane_ref::Reference{RefPlane::XY}), 10.0}});
    ui::request_rebuild(state.active_session());
    OPEN_WINDOW_FOR_KEYS(x, found);

    enum class Prompt { UnsavedChanges, Close };
    for (Prompt prompt : {Prompt::UnsavedChanges, Prompt::Close}) {
        SCOPED_TRACE(prompt == Prompt::Close ? "Save Changes Before Closing" : "Unsaved Changes");
        ui::change_document_units(state.active_session(), UnitSystem::Inches);
        ASSERT_TRUE(ui::active_document_is_dirty(state.active_session()));
        if (prompt == Prompt::Close) {
            x.request_close(*found);
        } else {
            ui::dispatch_app_command(state, ui::AppCommand(ui::CommandKind::Open));
        }
        frames(4);
        auto open = [&] {
            return prompt == Prompt::Close ? state.close_prompt_open : state.parked_command.has_value();
        };
        ASSERT_TRUE(open());
        state.active_session().selection = {ui::SelectionItem::feature(plane)};

        x.tap(*found, XK_Delete);
        frames(3);
        EXPECT_FALSE(state.active_session().pending_delete()) << "Delete does not reach the selection under the prompt";
        x.tap_with_ctrl(*found, XK_z);
        frames(3);
        EXPECT_EQ(state.active_session().part.units, UnitSystem::Inches) << "Ctrl+Z does not undo under the prompt";
        EXPECT_TRUE(open());

        x.tap(*found, XK_Escape);
        frames(3);
        EXPECT_FALSE(open()) << "Escape answers Cancel";
        EXPECT_FALSE(state.close_confirmed);
        EXPECT_EQ(state.active_session().part.units, UnitSystem::Inches) << "and the edit stays";
        state.active_session().selection.clear();
        ui::change_document_units(state.active_session(), UnitSystem::Millimeters);
    }
}

TEST_F(RecoveryWorkflowFixesProgram, CrashRecoveryHoldsTheWindowUntilAnswered) {
    untitled_block_backups(dir);

    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()), {{"CAD_QA_ALLOW_RECOVERY", "1"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json offered = test::settled_state(qa);
    ASSERT_TRUE(lists(offered["data"]["open_dialogs"], "Crash Recovery")) << offered.dump(2);
    ASSERT_EQ(offered["data"]["recovery_offers"].size(), 2u) << offered.dump(2);

    // What would select a feature, open its menu or pick in the view reaches nothing under it.
    // Each click may answer that it did not register; what counts is the window after it.
    qa.call("click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    qa.call("click", {{"role", "TreeItem"}, {"name", "Top"}, {"button", "secondary"}});
    qa.call("click_viewport", {{"x", 0.5}, {"y", 0.5}});
    const Json held = test::settled_state(qa);
    EXPECT_EQ(held["data"]["selection"]["count"], 0) << held.dump(2);
    EXPECT_FALSE(lists(held["data"]["open_dialogs"], "Top")) << held.dump(2);
    EXPECT_EQ(held["data"]["recovery_offer"], offered["data"]["recovery_offer"]) << "the offer still asks";

    // Its own button answers: the backup comes back into a tab of its own, unsaved, and the next
    // one is offered.
    ok(qa, "click", {{"role", "Button"}, {"name", "Recover"}});
    const Json recovered = test::settled_state(qa);
    EXPECT_EQ(recovered["session_count"], 2) << recovered.dump(2);
    EXPECT_EQ(recovered["dirty"], true);
    ASSERT_EQ(recovered["data"]["recovery_offer"], offered["data"]["recovery_offers"][1]) << recovered.dump(2);
    ASSERT_TRUE(lists(recovered["data"]["open_dialogs"], "Crash Recovery")) << recovered.dump(2);

    // Closing the window with unsaved work asks to save, but that prompt waits until Crash
    // Recovery is answered; then it shows and answers in turn.
    ok(qa, "quit", Json::object());
    const Json waiting = test::settled_state(qa);
    EXPECT_TRUE(lists(waiting["data"]["open_dialogs"], "Crash Recovery")) << waiting.dump(2);
    EXPECT_FALSE(lists(waiting["data"]["open_dialogs"], "Save Changes Before Closing")) << waiting.dump(2);
    ok(qa, "click", {{"role", "Button"}, {"name", "Close Crash Recovery"}});
    const Json asked = test::settled_state(qa);
    EXPECT_TRUE(asked["data"]["recovery_offer"].is_null()) << asked.dump(2);
    EXPECT_FALSE(lists(asked["data"]["open_dialogs"], "Crash Recovery")) << asked.dump(2);
    ASSERT_TRUE(lists(asked["data"]["open_dialogs"], "Save Changes Before Closing")) << asked.dump(2);
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel"}});
    const Json cancelled = test::settled_state(qa);
    EXPECT_FALSE(lists(cancelled["data"]["open_dialogs"], "Save Changes Before Closing")) << cancelled.dump(2);

    // With nothing left to ask, the tree takes clicks again.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    EXPECT_EQ(test::settled_state(qa)["data"]["selection"]["count"], 1) << "the tree takes clicks again";
    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

}  // namespace
}  // namespace cad
