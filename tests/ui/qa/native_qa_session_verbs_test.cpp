// The test mode's session verbs, headless over a real application state with real files below
// the temporary folder: switching (already active, out of range, by path), closing (held by unsaved changes,
// discarded, the only clean tab, a prompt already open), autosave_now, quit in its three
// outcomes, and the order of open_prompt_title.
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/qa/native_qa_verbs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "platform/atomic_file.h"
#include "qa_verbs_fixture.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/kit/context.h"
#include "ui/kit/test_context.h"
#include "ui/shell/close_prompts.h"
#include "ui/shell/core/app_files.h"
#include "ui/state/document_tabs.h"
#include "ui/state/open_prompt.h"
#include "ui/state/session_summaries.h"

namespace cad::ui {
namespace {

namespace fs = std::filesystem;
using Kind = SettleThen::Kind;

using test::QaVerbs;

// The pushed tab becomes the active one, and each step then starts from the tab the step before
// left active, so the previous_index values depend on this order.
TEST_F(QaVerbs, SwitchSession) {
    push_session_tab(state, new_part_document("Part2"), EditorMode::Part, std::nullopt, dir / "p2.cadpart");
    ASSERT_EQ(state.active_tab, 1u);

    // Asking for the tab that is already active counts as success: the command settles as a real
    // switch does, and only "switched":false and equal indexes tell them apart.
    expect_settle(run(qa::SwitchSession{{std::uint64_t{1}}}), Kind::Sessions);
    EXPECT_EQ(note(), "session 1 was already active");
    EXPECT_EQ(json::to_compact_text(data()), R"({"index":1,"previous_index":1,"switched":false})");

    expect_settle(run(qa::SwitchSession{{std::uint64_t{0}}}), Kind::Sessions);
    EXPECT_EQ(note(), "AppState::switch_session, the tab-strip switch seam");
    EXPECT_EQ(json::to_compact_text(data()), R"({"index":0,"previous_index":1,"switched":true})");
    EXPECT_EQ(state.active_tab, 0u);

    // The request holds either an index or a path; a path is compared with the paths of the open
    // sessions.
    expect_settle(run(qa::SwitchSession{{dir / "p2.cadpart"}}), Kind::Sessions);
    EXPECT_EQ(state.active_tab, 1u);

    // With tabs 0 and 1 open, 3 is out of range. The list shows the second tab as p2, from its
    // file name, although its document was made as Part2.
    EXPECT_EQ(error_of(qa::SwitchSession{{std::uint64_t{3}}}), "no session at index 3: 2 open (0:Part1, 1:p2)");
    EXPECT_EQ(error_of(qa::SwitchSession{{dir / "x.cadpart"}}),
              "no open session has the path " + (dir / "x.cadpart").string() + ": 2 open (0:Part1, 1:p2)");
    // A refused switch leaves the active tab as it was.
    EXPECT_EQ(state.active_tab, 1u);
}

TEST_F(QaVerbs, CloseSessionHeldByUnsavedChangesThenDiscarded) {
    push_session_tab(state, new_part_document("Part2"), EditorMode::Part, std::nullopt, std::nullopt);
    ui::test::edit_part(state);
    // The edit went to Part2 while it was active. Moving back to tab 0 makes the request below
    // name a tab in the background, so its index has to decide which one is closed.
    switch_to_tab(state, 0);

    // A held close is an answer and not an error: it settles, and the data says what blocked it.
    expect_settle(run(qa::CloseSession{1, false}), Kind::Sessions);
    EXPECT_EQ(json::to_compact_text(data()),
              R"({"blocked_by":"unsaved changes","closed":false,"closed_name":"Part2",)"
              R"("dialog":"Save Changes Before Closing","dirty":true,"discarded":false,"index":1,)"
              R"("reset_to_empty":false})");
    EXPECT_EQ(note(),
              "close held by unsaved changes in Part2; the prompt is on screen \u2014 click Save / Don't Save / "
              "Cancel, or pass \"discard\": true");
    EXPECT_EQ(tab_count(state), 2u);
    // The open prompt is tested ahead of the request itself: tab 0 was never edited and discard is
    // true, yet the close is refused.
    EXPECT_EQ(error_of(qa::CloseSession{0, true}),
              "a close prompt (Save Changes Before Closing) is already open; answer it first");

    // Cancel takes the prompt away and leaves Part2 open and still unsaved. Without this the next
    // close would be refused like the one above.
    resolve_close_prompt(state, CloseChoice::Cancel);
    expect_settle(run(qa::CloseSession{1, true}), Kind::Sessions);
    EXPECT_EQ(data()["closed"], true);
    EXPECT_EQ(data()["discarded"], true);
    // Both fields read as null when nothing held the close.
    EXPECT_EQ(data()["dialog"], nullptr);
    EXPECT_EQ(data()["blocked_by"], nullptr);
    EXPECT_EQ(note(), "AppState::request_close_session, the tab's own close path");
    EXPECT_EQ(tab_count(state), 1u);

    // With a single tab left the message gives the count alone, without the list of names seen for
    // two tabs.
    EXPECT_EQ(error_of(qa::CloseSession{5, false}), "no session at index 5: 1 open");
}

TEST_F(QaVerbs, CloseSessionWithoutIndexClosesTheActiveTabAndTheLastOneResets) {
    push_session_tab(state, new_part_document("Part2"), EditorMode::Part, std::nullopt, std::nullopt);
    // A request built without an index takes the active tab, here the one just pushed, and the
    // answer reports the index it resolved to.
    expect_settle(run(qa::CloseSession{}), Kind::Sessions);
    EXPECT_EQ(data()["index"], 1);
    EXPECT_EQ(data()["closed_name"], "Part2");
    EXPECT_EQ(data()["reset_to_empty"], false);
    EXPECT_EQ(tab_count(state), 1u);

    expect_settle(run(qa::CloseSession{}), Kind::Sessions);
    EXPECT_EQ(data()["closed"], true);
    EXPECT_EQ(data()["reset_to_empty"], true);
    EXPECT_EQ(data()["discarded"], false);
    // Closing the last tab leaves the count at 1 because an empty session takes its place;
    // reset_to_empty is what tells this apart from an ordinary close.
    EXPECT_EQ(tab_count(state), 1u);
}

TEST_F(QaVerbs, AutosaveNowAnswersWithTheWrittenFiles) {
    // This has to come before the edit, while the document is still clean.
    EXPECT_EQ(error_of(qa::AutosaveNow{}), "the document has no unsaved changes to autosave");

    ui::test::edit_part(state);
    auto step = run(qa::AutosaveNow{});
    ASSERT_TRUE(step) << step.error();
    EXPECT_EQ(step->kind, QaStep::Kind::AwaitFiles);
    ASSERT_EQ(step->paths.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(step->paths[0])) << "written before the answer";
    EXPECT_EQ(data()["autosave_path"], step->paths[0].string());
    EXPECT_EQ(data()["autosave_paths"], json::JsonValue::array({step->paths[0].string()}));
    EXPECT_EQ(note(), "AppState::autosave_now, the autosave timer's path");
    // The clock is read after the command ran, so a deadline set ten seconds ahead at the start
    // still passes; only the upper bound is tested.
    EXPECT_LE(command.deadline, QaClock::now() + std::chrono::seconds(10));
}

TEST_F(QaVerbs, QuitInItsThreeOutcomes) {
    auto clean = run(qa::Quit{});
    ASSERT_TRUE(clean);
    EXPECT_EQ(clean->kind, QaStep::Kind::Finish);
    EXPECT_EQ(json::to_compact_text(data()), R"({"closing":true})");
    EXPECT_EQ(note(), "closing; nothing unsaved");

    // All three quits share one state, so the confirmation is taken back to make the next one ask
    // again.
    state.close_confirmed = false;
    ui::test::edit_part(state);
    expect_settle(run(qa::Quit{false}));
    EXPECT_EQ(json::to_compact_text(data()), R"({"closing":false,"unsaved":["Part1"]})");
    EXPECT_EQ(note(), "close prompt shown; the window stays open");
    EXPECT_TRUE(state.close_prompt_open);
    EXPECT_EQ(open_prompt_title(state), "Save Changes Before Closing");

    // The prompt from the held quit is still open here. Quit with discard answers it, where
    // closing a session is refused in the same situation.
    auto discard = run(qa::Quit{true});
    ASSERT_TRUE(discard);
    EXPECT_EQ(discard->kind, QaStep::Kind::Finish);
    EXPECT_EQ(json::to_compact_text(data()), R"({"closing":true,"discarded":["Part1"]})");
    EXPECT_EQ(note(), "close prompt answered Don't Save (discard)");
    EXPECT_FALSE(state.close_prompt_open);
}

// Prompts are added from the lowest rank upwards and mostly left in place, so each new title shows
// that the newcomer outranks what is still open below it.
TEST_F(QaVerbs, BlockingPromptTitleOrder) {
    EXPECT_EQ(open_prompt_title(state), std::nullopt);
    // The drawing's prompt holds the window only in drawing mode, where it is shown.
    drawing_mode_state(state.active_session()).return_prompt_open = true;
    EXPECT_EQ(open_prompt_title(state), std::nullopt);
    state.active_session().editor_mode = EditorMode::Drawing;
    EXPECT_EQ(open_prompt_title(state), "Save drawing changes?");
    state.save_part_changes_prompt = SavePartChangesPrompt{"Block", "Assembly1", std::nullopt};
    EXPECT_EQ(open_prompt_title(state), "Save Part Changes");
    // The prompt object stays set after it is answered, so its presence alone must not count as
    // open.
    state.save_part_changes_prompt->answer = CloseChoice::Cancel;
    EXPECT_EQ(open_prompt_title(state), "Save drawing changes?") << "an answered prompt holds nothing";
    // The part prompt is already answered at this point, so this step ranks the parked command
    // above the drawing's prompt only.
    state.parked_command = AppCommand(CommandKind::Open);
    EXPECT_EQ(open_prompt_title(state), "Unsaved Changes");
    state.close_prompt_open = true;
    EXPECT_EQ(open_prompt_title(state), "Save Changes Before Closing");
    // An empty candidate is enough, since its presence decides and not its contents.
    state.recovery_candidate() = RecoveryCandidate{};
    EXPECT_EQ(open_prompt_title(state), "Crash Recovery");
}

}  // namespace
}  // namespace cad::ui
