// A feature command cancelled at any step leaves the part as it was before the command, in the
// real program in test mode on the saved 120 x 80 x 40 block, driven only through the test
// mode's verbs and read back from the files it saves:
// - Extruded Boss/Base with a circle drawn in its sketch, cancelled from the status bar, and with
//   its page open on a drawn rectangle, cancelled there: no sketch is left, and Undo has nothing
//   to take back (the history is the opened file's);
// - the Hole Wizard with a centre placed, cancelled while placing and once more from its page
//   after going back to the positions: no positions sketch is left;
// - Revolved Cut started while Extruded Boss/Base waits for its plane names the waiting command.
// And on a Linear Pattern's Edit Feature page, Skip instances `abc` or `-1` keeps Accept
// unavailable with the reason, where it was once accepted as "Feature unchanged".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/block_feature.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using CancelLeavesNothingProgram = test::ProgramTest;

using test::kBlockVolume;

Json pick(QaRun& qa, double x, double y, double z) { return ok(qa, "pick_world", {{"x", x}, {"y", y}, {"z", z}}); }

Json click(QaRun& qa, const std::string& role, const std::string& name) {
    return ok(qa, "click", {{"role", role}, {"name", name}});
}

// The saved part is the block the run opened: one sketch, one feature, and no step to undo.
void only_the_block(QaRun& qa, const std::string& after) {
    SCOPED_TRACE(after);
    const Document part = test::saved_part(qa);
    EXPECT_EQ(part.sketches.size(), 1u);
    EXPECT_EQ(part.features.size(), 1u);
    EXPECT_NEAR(test::volume(test::settled_state(qa)), kBlockVolume, 1e-3);
    const Json undo = qa.call("command", {{"name", "Undo"}});
    EXPECT_NE(undo.dump().find("Nothing to undo yet"), std::string::npos) << undo.dump(2);
}

TEST_F(CancelLeavesNothingProgram, ProfileCommandsCancelledAtEveryStep) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    ASSERT_NEAR(test::volume(test::settled_state(qa)), kBlockVolume, 1e-3);

    // ---- Extruded Boss/Base: a circle in its sketch, then the status bar's Cancel
    ok(qa, "click_viewport", {{"x", 0.02}, {"y", 0.95}});
    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Extrude"}})),
              "Extruded Boss/Base: select a plane, face or sketch");
    // Revolved Cut meanwhile: the waiting command by its name.
    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Revolved Cut"}})),
              "Revolved Cut: finish or cancel the active Extruded Boss/Base before starting another feature");
    ASSERT_EQ(click(qa, "Button", "Top Plane")["mode"], "SketchEdit");
    ok(qa, "command", {{"name", "Circle"}});
    pick(qa, 20, 10, 0);
    pick(qa, 30, 10, 0);
    const Json cancelled = click(qa, "Button", "Cancel Boss/Base");
    EXPECT_EQ(cancelled["mode"], "Part");
    EXPECT_EQ(status_of(cancelled), "Extruded Boss/Base cancelled") << cancelled.dump(2);
    EXPECT_FALSE(test::qa_shows(qa, "TreeItem", "Sketch2"));
    only_the_block(qa, "the status bar's cancel");

    // ---- The page open on a drawn rectangle, cancelled there
    ok(qa, "command", {{"name", "Extrude"}});
    ASSERT_EQ(click(qa, "Button", "Top Plane")["mode"], "SketchEdit");
    ok(qa, "command", {{"name", "Rect"}});
    pick(qa, 50, 10, 0);
    pick(qa, 75, 30, 0);
    ASSERT_EQ(status_of(ok(qa, "command", {{"name", "Exit Sketch"}})),
              "Extruded Boss/Base: set the depth, then accept the preview");
    EXPECT_EQ(status_of(click(qa, "Button", "Cancel feature")), "Extrude2 cancelled");
    only_the_block(qa, "the page's cancel");

    // ---- The Hole Wizard with a centre placed, cancelled while placing
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Hole Wizard"}});
    ASSERT_EQ(pick(qa, 20, 10, 40)["mode"], "SketchEdit");
    pick(qa, 30, 10, 40);
    EXPECT_EQ(status_of(click(qa, "Button", "Cancel Hole Wizard")), "Hole Wizard cancelled");
    only_the_block(qa, "the hole's positions");

    // ---- Its page, back to the positions for one more centre, then the page's Cancel
    ok(qa, "command", {{"name", "Hole Wizard"}});
    ASSERT_EQ(pick(qa, 20, 10, 40)["mode"], "SketchEdit");
    pick(qa, 30, 10, 40);
    click(qa, "Button", "Finish Positions");
    click(qa, "ListBoxOption", "Hole Wizard: Positions page");
    ASSERT_EQ(click(qa, "Button", "Edit Positions")["mode"], "SketchEdit");
    pick(qa, -30, 10, 40);
    click(qa, "Button", "Finish Positions");
    EXPECT_EQ(status_of(click(qa, "Button", "Cancel feature")), "Hole1 cancelled");
    only_the_block(qa, "the hole's page");
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(CancelLeavesNothingProgram, SkipInstancesThatDoNotReadKeepAcceptUnavailable) {
    Document part = test::block_and_peg_part();
    insert_feature_node(
        part, "LinearPattern1",
        LinearPattern{.feature = part.features.back().id, .direction = {1, 0, 0}, .count = 3, .spacing = 12});
    const fs::path path = dir / "pattern.cadpart";
    ASSERT_TRUE(save_part_file(part, path));
    START_PROGRAM(qa, dir, path);
    ok(qa, "resize", {{"width", 1024}, {"height", 800}});
    // The block 100 x 50 x 10, and three pegs standing 25 above it on 10 x 10.
    ASSERT_NEAR(test::volume(test::settled_state(qa)), 50000 + 3 * 2500, 1e-3);
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "LinearPattern1"}, {"button", "secondary"}});
    click(qa, "MenuItem", "Edit Feature");
    for (const std::string text : {"abc", "-1"}) {
        SCOPED_TRACE(text);
        ok(qa, "set_value", {{"name", "Skip instances"}, {"value", text}});
        const Json refused = qa.call("click", {{"role", "Button"}, {"name", "Accept feature"}});
        EXPECT_EQ(refused.value("error", ""),
                  "accessible target Button 'Accept feature' is disabled: Cannot apply: "
                  "LinearPattern1 Skip instances: '" +
                      text + "' is not an instance number")
            << refused.dump(2);
    }
    ok(qa, "set_value", {{"name", "Skip instances"}, {"value", "2"}});
    EXPECT_EQ(status_of(click(qa, "Button", "Accept feature")), "Feature edit accepted");
    EXPECT_NEAR(test::volume(test::settled_state(qa)), 50000 + 2 * 2500, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
