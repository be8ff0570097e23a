// The close gate and the save prompts: closing with nothing unsaved goes through; with unsaved
// work the close is refused once and the prompt opens for the window (widening a prompt open for
// one tab, dropping a parked command and the other prompts); the answers Save (kept open while anything stays
// unsaved), Don't Save (every tab's backups deleted, the window closes) and Cancel, for the
// window and for one tab; and the prompt windows' texts and buttons, clicked through the
// accessibility table.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/kit/test_context.h"
#include "ui/shell/close_prompts.h"
#include "ui/shell/core/autosave.h"
#include "ui/state/document_tabs.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;

class ClosePrompts : public cad::test::TempDirTest {
protected:
    AppState state = ui::test::test_app_state(dir);

    // Three tabs, each with an edit and a backup on disk; the middle one is left active.
    std::vector<fs::path> three_unsaved_tabs() {
        ui::test::edit_part(state);
        for (const char* name : {"Part2", "Part3"}) {
            push_session_tab(state, new_part_document(name), EditorMode::Part, std::nullopt, std::nullopt);
            ui::test::edit_part(state);
        }
        auto written = autosave_now(state);
        EXPECT_TRUE(written) << written.error();
        switch_to_tab(state, 1);
        return written.value_or(std::vector<fs::path>{});
    }
};

TEST_F(ClosePrompts, GateRefusesOnceAndOpensThePromptForTheWindow) {
    EXPECT_TRUE(can_close_window(state)) << "nothing unsaved";
    EXPECT_FALSE(state.close_prompt_open);

    ui::test::edit_part(state);
    state.parked_command = AppCommand(CommandKind::Open);
    state.save_part_changes_prompt = SavePartChangesPrompt{"bolt", "frame", std::nullopt};
    drawing_mode_state(state.active_session()).return_prompt_open = true;
    EXPECT_FALSE(can_close_window(state));
    EXPECT_TRUE(state.close_prompt_open);
    EXPECT_FALSE(state.close_pending_tab);
    EXPECT_FALSE(state.parked_command) << "the parked Open is dropped";
    EXPECT_FALSE(state.save_part_changes_prompt);
    EXPECT_FALSE(drawing_mode_state(state.active_session()).return_prompt_open)
        << "the drawing's own question is closed";
    EXPECT_FALSE(can_close_window(state)) << "asked again: nothing changes";

    // A prompt open for one tab becomes the window's.
    push_session_tab(state, new_part_document("Part2"), EditorMode::Part, std::nullopt, std::nullopt);
    ui::test::edit_part(state);
    state.close_pending_tab = state.active_tab;
    EXPECT_EQ(close_prompt_names(state), std::vector<std::string>{"Part2"});
    EXPECT_FALSE(can_close_window(state));
    EXPECT_FALSE(state.close_pending_tab);
    EXPECT_EQ(close_prompt_names(state), (std::vector<std::string>{"Part2", "Part1"})) << "the active tab first";

    state.close_confirmed = true;
    EXPECT_TRUE(can_close_window(state));
}

TEST_F(ClosePrompts, DontSaveDeletesEveryTabsBackupsAndCloses) {
    const auto backups = three_unsaved_tabs();
    ASSERT_EQ(backups.size(), 3u);
    for (const auto& b : backups) ASSERT_TRUE(fs::exists(b));
    ASSERT_FALSE(can_close_window(state));
    EXPECT_TRUE(resolve_close_prompt(state, CloseChoice::DontSave));
    for (const auto& b : backups) EXPECT_FALSE(fs::exists(b)) << b;
    EXPECT_TRUE(state.close_confirmed);
    EXPECT_FALSE(state.close_prompt_open);
    EXPECT_EQ(state.active_tab, 1u) << "the tab active before is active again";
    EXPECT_EQ(tab_count(state), 3u) << "nothing is saved or closed on the way";
    EXPECT_TRUE(session_has_unsaved_changes(state.active_session()));
}

TEST_F(ClosePrompts, SaveThatLeavesWorkUnsavedKeepsThePromptAndCancelClosesIt) {
    ui::test::edit_part(state);
    ASSERT_FALSE(can_close_window(state));
    // Untitled and without a Save As in this build: the part stays unsaved.
    EXPECT_FALSE(resolve_close_prompt(state, CloseChoice::Save));
    EXPECT_TRUE(state.close_prompt_open);
    EXPECT_FALSE(state.close_confirmed);
    EXPECT_FALSE(resolve_close_prompt(state, CloseChoice::Cancel));
    EXPECT_FALSE(state.close_prompt_open);
    EXPECT_FALSE(resolve_close_prompt(state, CloseChoice::DontSave)) << "no prompt, no answer";
    EXPECT_FALSE(state.close_confirmed);
}

TEST_F(ClosePrompts, OneTabDontSaveClosesOnlyThatTabAndItsBackups) {
    const auto backups = three_unsaved_tabs();
    ASSERT_EQ(backups.size(), 3u);
    request_close_tab(state, 2);
    ASSERT_TRUE(state.close_prompt_open);
    EXPECT_EQ(close_prompt_names(state), std::vector<std::string>{"Part3"});
    EXPECT_FALSE(resolve_close_prompt(state, CloseChoice::DontSave)) << "the window stays";
    EXPECT_EQ(tab_count(state), 2u);
    EXPECT_FALSE(fs::exists(backups[2]));
    EXPECT_TRUE(fs::exists(backups[0]));
    EXPECT_TRUE(fs::exists(backups[1]));
    EXPECT_FALSE(state.close_prompt_open);
    EXPECT_FALSE(state.close_confirmed);
}

TEST_F(ClosePrompts, PromptWindowsShowTheirTextsAndAnswerThroughTheirButtons) {
    TestUi ui;
    ui::test::edit_part(state);
    ASSERT_FALSE(can_close_window(state));
    bool closes = false;
    auto frame = [&] {
        ui.frame([&](UiContext& ctx) {
            closes = save_changes_before_closing_dialog(state, ctx) || closes;
            unsaved_changes_dialog(state, ctx);
            save_part_changes_dialog(state, ctx);
        });
    };
    frame();
    EXPECT_TRUE(ui.access().find_by_label("Save changes to Part1 before closing?"));
    for (const char* b : {"Save", "Don't Save", "Cancel"}) EXPECT_TRUE(ui.access().find_by_label(b)) << b;
    ASSERT_TRUE(ui.request_click("Cancel"));
    frame();
    EXPECT_FALSE(closes);
    EXPECT_FALSE(state.close_prompt_open);

    // Unsaved Changes: Cancel drops the parked command; Don't Save runs it.
    state.parked_command = AppCommand(CommandKind::NewPart);
    frame();
    EXPECT_TRUE(ui.access().find_by_label("Save changes to Part1?"));
    ASSERT_TRUE(ui.request_click("Cancel"));
    frame();
    EXPECT_FALSE(state.parked_command);
    EXPECT_EQ(state.status_text, "Ready");
    state.parked_command = AppCommand(CommandKind::NewPart);
    frame();
    ASSERT_TRUE(ui.request_click("Don't Save"));
    frame();
    EXPECT_FALSE(state.parked_command);
    EXPECT_EQ(state.status_text, "New part") << "the New Part ran";

    // Save Part Changes records its answer for the edit that asked.
    state.save_part_changes_prompt = SavePartChangesPrompt{"bolt", "frame", std::nullopt};
    frame();
    EXPECT_TRUE(ui.access().find_by_label("Save changes to bolt before returning to frame?"));
    ASSERT_TRUE(ui.request_click("Don't Save"));
    frame();
    ASSERT_TRUE(state.save_part_changes_prompt);
    EXPECT_EQ(state.save_part_changes_prompt->answer, CloseChoice::DontSave);

    // The close prompt's Don't Save lets the window close.
    ASSERT_FALSE(can_close_window(state));
    frame();
    ASSERT_TRUE(ui.request_click("Don't Save"));
    frame();
    EXPECT_TRUE(closes);
    EXPECT_TRUE(state.close_confirmed);
}

}  // namespace
}  // namespace cad::ui
