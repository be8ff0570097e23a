// The explorer end to end: the real program in test mode on a saved block with a fillet, a part
// template waiting in the templates folder, driven only through the test mode's verbs:
// - the rollback bar moved back and forward again makes two steps; "History" on the rail shows
//   them and the task pane counts as expanded;
// - a click on the earlier row takes the part back to the block alone;
// - "Templates" lists the template; after a save, clicking it makes a new part from it in a tab
//   of its own, and the saved part stays as it was.
// - on Home, a recent document reached through a symbolic link opens like the file itself, and a
//   recent entry that is a folder is listed as missing and cannot be clicked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

#include <fstream>

namespace cad {
namespace {

namespace fs = std::filesystem;
using ExplorerProgram = test::ProgramTest;

using test::kBlockVolume;

fs::path save_bracket(const fs::path& path) {
    Document part = new_part_document("Bracket");
    const FeatureId extrude = test::add_block(part, "Extrude1", false);
    Fillet fillet;
    fillet.edges = {GeometryRef{.owning_feature = extrude,
                                .kind = TopoKind::Edge,
                                .hint = TopoHint{.point = {0, 40, 40}, .direction = {}, .measure = 120}}};
    fillet.radius = 5;
    insert_feature_node(part, "Fillet1", fillet);
    EXPECT_TRUE(save_part_file(part, path));
    return path;
}

TEST_F(ExplorerProgram, HistoryJumpAndANewPartFromATemplate) {
    const fs::path bracket = save_bracket(dir / "bracket.cadpart");
    Document plate = new_part_document("Plate");
    test::add_block(plate, "PlateBlock");
    const fs::path templates = dir / "roaming" / "cad" / "templates";
    fs::create_directories(templates);
    ASSERT_TRUE(save_part_file(plate, templates / "plate.cadpart"));

    START_PROGRAM(qa, dir, bracket);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    const double full = volume(state);
    ASSERT_LT(full, kBlockVolume) << state.dump(2);

    // Two steps: back to the block, forward to the end.
    ok(qa, "rollback_bar", {{"index", 1}});
    ok(qa, "rollback_bar");
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), full, 1e-6 * full);

    ok(qa, "click", {{"role", "Button"}, {"name", "History"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["viewport"]["overlays"]["task_pane_expanded"], true) << state.dump(2);

    // The earlier of the two rows (the rows' order and the current one are checked headless).
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "roll back to feature 1"}});
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), kBlockVolume, 1e-6 * kBlockVolume) << state.dump(2);
    EXPECT_EQ(state["data"]["part"]["rollback_index"], 1);

    // The template, once the part is saved: a new part of its own.
    ok(qa, "save");
    ok(qa, "click", {{"role", "Button"}, {"name", "Templates"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "plate"}});
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state), std::vector<std::string>{"PlateBlock"}) << state.dump(2);
    EXPECT_NEAR(volume(state), kBlockVolume, 1e-6 * kBlockVolume);
    EXPECT_EQ(state["data"]["sessions"].size(), 2u) << state["data"]["sessions"].dump(2);

    auto saved = load_part_file(bracket);
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_EQ(saved->features.size(), 2u);

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(ExplorerProgram, HomeOpensALinkedDocumentAndRefusesAFolder) {
    const fs::path bracket = save_bracket(dir / "bracket.cadpart");
    fs::create_directories(dir / "shelf");
    fs::create_symlink(bracket, dir / "shelf" / "linked.cadpart");
    fs::create_directories(dir / "shelf" / "folder.cadpart");
    fs::create_directories(dir / "roaming" / "cad");
    std::ofstream(dir / "roaming" / "cad" / "recent-files.json")
        << Json{{"paths", {(dir / "shelf" / "linked.cadpart").string(), (dir / "shelf" / "folder.cadpart").string()}}}
               .dump();

    START_PROGRAM(qa, dir, fs::path());
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Home"}});
    const Json refused = qa.call("click", {{"role", "Button"}, {"name", "folder.cadpart (missing)"}});
    EXPECT_FALSE(refused["ok"].get<bool>()) << refused.dump(2);
    EXPECT_NE(refused.value("error", "").find("is disabled"), std::string::npos) << refused.dump(2);

    ok(qa, "click", {{"role", "Button"}, {"name", "linked.cadpart"}});
    const Json state = settled_state(qa);
    EXPECT_EQ(state["file_path"], (dir / "shelf" / "linked.cadpart").string()) << state.dump(2);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Fillet1"}));

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
