// Crash Recovery as a user meets it in the real program: it holds the window while it asks, as
// the save prompts do. Clicks on the feature tree or in the view change nothing under it, its own
// buttons still answer, and a close prompt asked for meanwhile waits behind it instead of fighting
// it for the window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "file_io/part_file.h"
#include "qa_part_checks.h"
#include "qa_run.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using test::Json;
using test::ok;
using test::QaRun;

bool lists(const Json& names, const std::string& name) {
    for (const Json& n : names)
        if (n == name) return true;
    return false;
}

TEST(RecoveryWorkflowFixesProgram, CrashRecoveryHoldsTheWindowUntilAnswered) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (set DISPLAY or run under xvfb-run)";
    test::TempDir dir;
    // Three untitled backups of a block, a minute apart. Opening the run's part file at start
    // drops the offer shown first, so two are left to offer.
    const fs::path backups = dir / "roaming" / "cad" / "autosave";
    fs::create_directories(backups);
    Document block = new_part_document("Block");
    test::add_block(block, "Extrude1");
    std::vector<fs::path> files;
    for (int i = 1; i <= 3; ++i) {
        files.push_back(backups / ("unsaved-" + std::to_string(i) + ".cadpart"));
        ASSERT_TRUE(save_part_file(block, files.back()));
    }
    for (int i = 0; i < 2; ++i)
        fs::last_write_time(files[i], fs::last_write_time(files[2]) - std::chrono::minutes(2 - i));

    QaRun qa(dir, test::saved_block_part(dir.path()), {{"CAD_QA_ALLOW_RECOVERY", "1"}});
    ASSERT_TRUE(qa.ready()) << "no ready.json; log:\n" << qa.log();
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
