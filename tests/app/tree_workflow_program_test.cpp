// Changes to a part from its tree menus, as a user makes them, in the real program under test
// mode on the real kernel: a block with a fillet and a hole through it.
// - Suppress and Unsuppress from the hole's menu: the hole's material comes back and goes again,
//   and each says so on the status line once its rebuild is done;
// - Delete from the block's menu: "Confirm Delete" is listed among the state report's dialogs
//   while it asks; Yes leaves the delete's own sentence on the status line, not the rebuild's;
// - Undo names what it undid, and the block, fillet and hole are back;
// - saved, the file read back into a tab of its own holds the same history and volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using TreeWorkflowProgram = test::ProgramTest;

constexpr double kBlock = 120.0 * 80.0 * 40.0;
constexpr double kFilletRadius = 5, kHoleDiameter = 10;

double fillet_removes(double r, double length) { return (1 - std::numbers::pi / 4) * r * r * length; }
double hole_removes(double diameter, double depth) { return std::numbers::pi * diameter * diameter / 4 * depth; }

// Extrude1: the 120 x 80 x 40 block; Fillet1 rounds its top edge at y = 40, clear of the hole;
// Hole1 is a 10 mm hole through it from the middle of its top face.
fs::path save_fixture(const fs::path& path) {
    Document part = new_part_document("Bracket");
    const FeatureId extrude = test::add_block(part, "Extrude1", false);
    test::add_fillet_and_hole(part, extrude, 40, kFilletRadius, {0, 0}, kHoleDiameter);
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// A right click on a tree row, then an entry of its menu.
Json from_menu(QaRun& qa, const std::string& row, const std::string& entry) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", row}, {"button", "secondary"}});
    return ok(qa, "click", {{"role", "MenuItem"}, {"name", entry}});
}

bool lists(const Json& names, const std::string& name) { return std::ranges::find(names, Json(name)) != names.end(); }

TEST_F(TreeWorkflowProgram, SuppressDeleteUndoSaveReopenFromTheTreeMenus) {
    START_PROGRAM(qa, dir, save_fixture(dir / "bracket.cadpart"));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    const std::vector<std::string> features{"Extrude1", "Fillet1", "Hole1"};
    ASSERT_EQ(feature_names(state), features);
    const double full = kBlock - fillet_removes(kFilletRadius, 120) - hole_removes(kHoleDiameter, 40);
    ASSERT_NEAR(volume(state), full, 1e-2) << state.dump(2);

    // ---- Suppress and Unsuppress: the hole's material back, then gone again
    from_menu(qa, "Hole1", "Suppress");
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), full + hole_removes(kHoleDiameter, 40), 1e-2) << state.dump(2);
    EXPECT_EQ(status_of(state), "Hole1 suppressed");
    from_menu(qa, "Hole1", "Unsuppress");
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), full, 1e-2) << state.dump(2);
    EXPECT_EQ(status_of(state), "Hole1 unsuppressed");

    // ---- Delete from the block's menu asks first, and the prompt is one of the open dialogs
    from_menu(qa, "Extrude1", "Delete");
    state = ok(qa, "state");
    EXPECT_TRUE(lists(state["data"]["dialogs"], "Confirm Delete")) << state["data"]["dialogs"].dump();
    EXPECT_EQ(feature_names(state), features) << "nothing is deleted before the answer";
    ok(qa, "click", {{"role", "Button"}, {"name", "Yes"}});
    state = settled_state(qa);
    EXPECT_FALSE(lists(state["data"]["dialogs"], "Confirm Delete"));
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Fillet1", "Hole1"}));
    EXPECT_EQ(state["rebuild_errors"], 2) << state.dump(2);
    EXPECT_EQ(status_of(state), "Deleted 1 item; 1 dependent feature now reports rebuild errors");

    // ---- Undo says what it undid; the block and what stands on it are back
    ok(qa, "command", {{"name", "Undo"}});
    state = settled_state(qa);
    EXPECT_EQ(status_of(state), "Undo delete feature");
    EXPECT_EQ(feature_names(state), features);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), full, 1e-2) << state.dump(2);
    ok(qa, "command", {{"name", "Redo"}});
    // Redone, the errors it brings back follow its sentence.
    EXPECT_TRUE(status_of(settled_state(qa)).starts_with("Redo delete feature \u2014 Rebuild errors \u2014 "));
    ok(qa, "command", {{"name", "Undo"}});
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state), features);

    // ---- Saved, and read back into a tab of its own: the same history and volume. Opening the
    // tab's own file would only switch to it, so the tab moves to a copy first.
    const Json saved = ok(qa, "save");
    const std::string path = saved["file_path"];
    auto written = load_part_file(path);
    ASSERT_TRUE(written) << written.error().to_string();
    EXPECT_EQ(written->features.size(), 3u);
    EXPECT_TRUE(std::ranges::none_of(written->features, [](const FeatureNode& f) { return f.suppressed; }));
    ok(qa, "save_as", {{"path", (qa.dir() / "copy.cadpart").string()}});
    const Json opened = ok(qa, "open", {{"path", path}, {"discard", true}});
    EXPECT_EQ(opened["edit_counter"], 0) << opened.dump(2);
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state), features);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), full, 1e-2) << state.dump(2);
    EXPECT_EQ(state["dirty"], false);

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
