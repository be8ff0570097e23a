// What the window says, read as sentences in the real program under test mode, on the block with
// a fillet and a hole, driven only through the test mode's verbs:
// - a fillet radius the kernel finds infeasible: reopened, and typed into the Edit Feature page
//   (its preview, then the accepted edit), the line gives the same error, which ends naming the
//   feature, the Radius field and its value;
// - Delete with nothing selected points to the feature tree; one line of the extruded sketch
//   deleted mid-edit names the sketch's extrusion and counts what fails after it, rather than
//   listing the whole part;
// - a fillet made, selected and undone leaves no nameless "Selected: Feature" behind, nor
//   Properties of a feature that is gone;
// - in the drawing made from the part, Shell says it works while editing a part.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "block_part.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using TextsProgram = test::ProgramTest;

const std::string kInfeasible =
    "operation failed: fillet radius 1000000 exceeds the shape's bounding diagonal (149.666); infeasible. Fillet1's "
    "Radius of 1000000 mm is too large for the selected edges: enter a smaller Radius.";

// The block with "Fillet1" of `radius` on its front top edge and "Hole1", saved as `file`.
fs::path filleted_block(const fs::path& dir, const char* file, double radius) {
    Document part = new_part_document("Block");
    const FeatureId extrude = test::add_block(part, "Extrude1", false);
    test::add_fillet_and_hole(part, extrude, 40, radius, {0, 0}, 10);
    const fs::path path = dir / file;
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

std::string feature_error(const Json& state, const std::string& name) {
    for (const Json& f : state["data"]["features"])
        if (f["name"] == name) return f["error"].is_string() ? f["error"].get<std::string>() : "";
    return "(no such feature)";
}

TEST_F(TextsProgram, AnInfeasibleRadiusReadsTheSameEditedAndReopened) {
    const fs::path broken = filleted_block(dir.path(), "broken.cadpart", 1e6);
    const fs::path fine = filleted_block(dir.path(), "fine.cadpart", 5);
    START_PROGRAM(qa, dir, broken);
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    Json reopened = settled_state(qa);
    EXPECT_EQ(feature_error(reopened, "Fillet1"), kInfeasible);
    EXPECT_EQ(status_of(reopened), "Rebuild errors \u2014 Fillet1: " + kInfeasible);

    ok(qa, "open", {{"path", fine.string()}, {"discard", true}});
    ASSERT_EQ(settled_state(qa)["rebuild_errors"], 0);
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Fillet1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
    ok(qa, "set_value", {{"name", "Radius"}, {"value", "1000000"}});
    EXPECT_EQ(status_of(settled_state(qa)), "Preview unavailable: " + kInfeasible);
    // Accept follows the refused preview: it is unavailable with the same sentence, and the
    // model keeps its working fillet.
    const Json refused = qa.call("click", {{"role", "Button"}, {"name", "Accept feature"}});
    EXPECT_NE(refused["error"].get<std::string>().find(kInfeasible), std::string::npos) << refused.dump(2);
    const Json edited = settled_state(qa);
    EXPECT_EQ(edited["rebuild_errors"], 0) << "edited as reopened";
    EXPECT_FALSE(test::screenshot_image(qa, "infeasible_radius").rgba.empty());
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(TextsProgram, ALineDeletedMidSketchNamesWhatTheSketchFeeds) {
    START_PROGRAM(qa, dir, filleted_block(dir.path(), "block.cadpart", 5));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    settled_state(qa);
    const Json refused = qa.call("command", {{"name", "Delete"}});
    EXPECT_NE(refused["error"].get<std::string>().find("Select a feature or sketch in the feature tree to delete it"),
              std::string::npos)
        << refused.dump(2);

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Sketch"}});
    ASSERT_EQ(settled_state(qa)["mode"], "SketchEdit");
    ok(qa, "pick_world", {{"x", 0.0}, {"y", -40.0}, {"z", 0.0}});  // the rectangle's front line
    ok(qa, "command", {{"name", "Delete"}});
    const Json deleted = settled_state(qa);
    EXPECT_EQ(feature_error(deleted, "Fillet1").empty(), false) << "the fillet fails after the extrusion";
    // The block the extrusion made before is gone with it, as from the file: the hole has nothing
    // to cut.
    EXPECT_EQ(feature_error(deleted, "Hole1").empty(), false) << deleted.dump(2);
    EXPECT_EQ(status_of(deleted),
              "Rebuild errors \u2014 Extrude1: sketch contains an open profile chain; profiles must be closed \u2014 2 "
              "more errors after it, listed in Whats Wrong");
    EXPECT_FALSE(test::screenshot_image(qa, "line_deleted").rgba.empty());
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(TextsProgram, UndoLeavesNoNamelessSelectionAndADrawingRefusesShellByItsMode) {
    START_PROGRAM(qa, dir, filleted_block(dir.path(), "block.cadpart", 5));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    settled_state(qa);
    ok(qa, "pick_world", {{"x", 0.0}, {"y", -40.0}, {"z", 40.0}});
    ok(qa, "command", {{"name", "Fillet"}});
    ok(qa, "set_value", {{"name", "Radius"}, {"value", "3"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    ASSERT_EQ(feature_names(settled_state(qa)).size(), 4u);
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Fillet2"}});
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Selected: Feature Fillet2"));
    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Undo"}})), "Undo add feature");
    settled_state(qa);
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Selection: none"));
    EXPECT_FALSE(test::qa_shows(qa, "Label", "Selected: Feature"));
    EXPECT_FALSE(test::qa_shows(qa, "Label", "Feature no longer exists.")) << "nor Properties of a feature gone";

    const Json drawing = ok(qa, "command", {{"name", "New Drawing"}});
    ASSERT_EQ(drawing["mode"], "Drawing") << drawing.dump(2);
    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Shell"}})), "Shell: available while editing a part");
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
