// The document tab strip end to end: the real program in test mode, driven only through the test
// mode's verbs, its tabs clicked like any other button:
// - one open document shows no strip; New Part opens a second tab and the strip with it;
// - a click on the first tab switches back to it;
// - two files of the same name from folders "left" and "right" are told apart by their folders,
//   and the folder goes once one of them is closed;
// - a tab with no changes closes from its close button, and with one document left the strip is
//   gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using DocumentTabsProgram = test::ProgramTest;

Json sessions(QaRun& qa) { return ok(qa, "sessions")["data"]; }

void click_button(QaRun& qa, const std::string& name) { ok(qa, "click", {{"role", "Button"}, {"name", name}}); }

TEST_F(DocumentTabsProgram, StripAppearsSwitchesTellsFoldersApartAndGoesWithTheLastClose) {
    Document part = new_part_document("Block");
    test::add_block(part, "Extrude1");
    ASSERT_TRUE(save_part_file(part, dir / "block.cadpart"));
    for (const char* folder : {"left", "right"}) {
        fs::create_directories(dir / folder);
        ASSERT_TRUE(save_part_file(part, dir / folder / "bracket.cadpart"));
    }
    // The test mode works on its own copy of the file it starts on: that tab reads "native-ui-qa".
    START_PROGRAM(qa, dir, dir / "block.cadpart");
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    Json s = sessions(qa);
    ASSERT_EQ(s["session_count"], 1) << s.dump(2);
    const std::string first = s["sessions"][0]["name"];
    EXPECT_FALSE(qa.call("click", {{"role", "Button"}, {"name", "Close " + first}})["ok"].get<bool>())
        << "one document: no strip, no close button";

    ok(qa, "command", {{"name", "New Part"}});
    s = sessions(qa);
    ASSERT_EQ(s["session_count"], 2) << s.dump(2);
    EXPECT_EQ(s["session_index"], 1);

    click_button(qa, first);
    EXPECT_EQ(sessions(qa)["session_index"], 0) << "the first tab is live again";

    for (const char* folder : {"left", "right"})
        ok(qa, "open", {{"path", (dir / folder / "bracket.cadpart").string()}});
    s = sessions(qa);
    ASSERT_EQ(s["session_count"], 4) << s.dump(2);
    EXPECT_EQ(s["session_index"], 3);
    click_button(qa, "bracket (left)");
    EXPECT_EQ(sessions(qa)["session_index"], 2);
    click_button(qa, "bracket (right)");
    EXPECT_EQ(sessions(qa)["session_index"], 3);

    // None of them was changed: each close button closes its tab at once. With one bracket left
    // its tab drops the folder.
    for (const char* label : {"Part1", "bracket (right)", "bracket"}) click_button(qa, std::string("Close ") + label);
    s = sessions(qa);
    ASSERT_EQ(s["session_count"], 1) << s.dump(2);
    ok(qa, "settle", {{"timeout_ms", 20000}});
    EXPECT_FALSE(qa.call("click", {{"role", "Button"}, {"name", "Close " + first}})["ok"].get<bool>())
        << "the strip went with the second-last document";
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
