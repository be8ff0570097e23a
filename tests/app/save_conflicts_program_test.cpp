// Saves that would meet another writer of the same file, in the real program under the test mode:
// - Save As onto the file another tab holds is refused and names that tab, also once another
//   program moved that file away; the holding tab then saves to its file without a question.
// - Autosave while a part is edited in its assembly backs the part up beside its own file, never
//   under the assembly's name; the assembly, unchanged, gets no backup; leaving without saving
//   drops the part's backup.
// - Two instances of the program saving one file at the same moment: one saves, the other is held
//   and asks, round after round, and the file holds the change of the one that said "Saved".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using SaveConflictsProgram = test::ProgramTest;

const FeatureNode* extrude_of(const Document& part) {
    const auto it = std::find_if(part.features.begin(), part.features.end(),
                                 [](const FeatureNode& f) { return f.name == "Extrude1"; });
    return it == part.features.end() ? nullptr : &*it;
}

bool dialogs_show(QaRun& qa, const std::string& title) {
    const Json dialogs = test::settled_state(qa)["data"]["dialogs"];
    return std::find(dialogs.begin(), dialogs.end(), title) != dialogs.end();
}

TEST_F(SaveConflictsProgram, SaveAsOntoTheFileAnotherTabHoldsIsRefusedAlsoOnceItWasMovedAway) {
    const fs::path docs = dir / "docs";
    fs::create_directory(docs);
    const fs::path p = test::saved_block_part(docs);
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "open", {{"path", p.string()}});  // a tab of its own, after the fixture's

    // Another program moves the file away; a new part in another tab is saved under its name.
    fs::rename(p, docs / "moved.cadpart");
    ok(qa, "command", {{"name", "New Part"}});
    const std::string refused =
        "block.cadpart is open in the block tab: close that tab first, or save under another name";
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", p.string()}});
    ok(qa, "command", {{"name", "Save As"}});
    EXPECT_EQ(status_of(test::settled_state(qa)), "Save failed: " + refused);
    EXPECT_EQ(qa.call("save_as", {{"path", p.string()}})["error"], "save_as failed: " + refused);
    EXPECT_FALSE(fs::exists(p)) << "nothing written under the other tab's name";
    EXPECT_TRUE(test::settled_state(qa)["file_path"].is_null()) << "the new part stays untitled";

    // The tab that holds the name saves there, and nobody is blamed for a change.
    ok(qa, "switch_session", {{"index", 1}});
    EXPECT_EQ(status_of(ok(qa, "save")), "Saved " + p.string());
    EXPECT_FALSE(dialogs_show(qa, "File Changed on Disk"));
    auto saved = load_part_file(p);
    ASSERT_TRUE(saved) << saved.error().to_string();
    EXPECT_TRUE(extrude_of(*saved));

    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

TEST_F(SaveConflictsProgram, APartEditedInItsAssemblyIsBackedUpBesideItsOwnFile) {
    const fs::path docs = dir / "docs";
    fs::create_directory(docs);
    const fs::path block = test::saved_block_part(docs);
    AssemblyDoc rig = new_assembly_document("Rig");
    new_component_instance(rig, "Block", RelativePath{"block.cadpart"});
    const fs::path rig_path = docs / "rig.cadasm";
    ASSERT_TRUE(save_assembly_file(rig, rig_path));
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));

    ok(qa, "open", {{"path", rig_path.string()}});
    ok(qa, "standard_view", {{"name", "isometric"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    ok(qa, "pick_world", {{"x", 0}, {"y", 0}, {"z", 40}});
    ASSERT_EQ(ok(qa, "command", {{"name", "Edit Part"}})["mode"], "Part");
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
    ok(qa, "set_value", {{"name", "Distance"}, {"value", "30"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});

    const fs::path part_backup = docs / "block.cadpart.autosave";
    const Json written = ok(qa, "autosave_now");
    EXPECT_EQ(written["data"]["autosave_paths"], Json::array({part_backup.string()})) << written.dump(2);
    auto backed_up = load_part_file(part_backup);
    ASSERT_TRUE(backed_up) << "the backup is a part: " << backed_up.error().to_string();
    ASSERT_TRUE(extrude_of(*backed_up));
    EXPECT_FALSE(fs::exists(docs / "rig.cadasm.autosave")) << "the unchanged assembly needs none";
    auto assembly = load_assembly_file(rig_path);
    ASSERT_TRUE(assembly) << "the assembly's file is still an assembly";

    // Leaving without saving drops the part's changes and their backup.
    ok(qa, "click", {{"role", "Button"}, {"name", "Exit Edit Part"}});
    EXPECT_EQ(ok(qa, "click", {{"role", "Button"}, {"name", "Don't Save"}})["mode"], "Assembly");
    EXPECT_FALSE(fs::exists(part_backup));

    ok(qa, "quit", {{"discard", true}});
    qa.finish();
}

// One instance suppresses Extrude1, the other makes it 30 mm tall; both save at once. Each round
// works on a file of its own, opened fresh by both.
TEST_F(SaveConflictsProgram, TwoInstancesSavingOneFileAtOnceNeverBothSayTheySaved) {
    test::TempDir dir_a, dir_b;
    const fs::path docs = dir_a / "docs";
    fs::create_directory(docs);
    QaRun a(dir_a, test::saved_block_part(dir_a.path()));
    QaRun b(dir_b, test::saved_block_part(dir_b.path()));
    ASSERT_TRUE(test::came_up(a));
    ASSERT_TRUE(test::came_up(b));

    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const fs::path p = docs / ("shared-" + std::to_string(round) + ".cadpart");
        Document part = new_part_document("Shared");
        test::add_block(part, "Extrude1");
        ASSERT_TRUE(save_part_file(part, p));
        ok(a, "open", {{"path", p.string()}});
        ok(b, "open", {{"path", p.string()}});
        ok(a, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
        ok(a, "click", {{"role", "MenuItem"}, {"name", "Suppress"}});
        ok(b, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
        ok(b, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
        ok(b, "set_value", {{"name", "Distance"}, {"value", "30"}});
        ok(b, "click", {{"role", "Button"}, {"name", "Accept feature"}});
        ASSERT_EQ(test::settled_state(a)["dirty"], true);
        ASSERT_EQ(test::settled_state(b)["dirty"], true);

        // Both commands are in place within microseconds; the order alternates.
        QaRun& first = round % 2 ? b : a;
        QaRun& second = round % 2 ? a : b;
        const std::uint64_t n_first = first.send("save");
        const std::uint64_t n_second = second.send("save");
        const Json answer_first = first.answer(n_first);
        const Json answer_second = second.answer(n_second);
        const Json& answer_a = round % 2 ? answer_second : answer_first;
        const Json& answer_b = round % 2 ? answer_first : answer_second;
        const bool a_saved = answer_a["ok"] == true;
        const bool b_saved = answer_b["ok"] == true;
        ASSERT_NE(a_saved, b_saved) << "exactly one says it saved:\n" << answer_a.dump(2) << "\n" << answer_b.dump(2);
        const Json& held = a_saved ? answer_b : answer_a;
        EXPECT_EQ(held["error"], "save failed: Not saved: " + p.string() + " was changed by another program");
        QaRun& loser = a_saved ? b : a;
        EXPECT_TRUE(dialogs_show(loser, "File Changed on Disk"));
        EXPECT_EQ(status_of(ok(loser, "click", {{"role", "Button"}, {"name", "Cancel"}})),
                  "Not saved: " + p.string() + " keeps the other program's version");

        auto on_disk = load_part_file(p);
        ASSERT_TRUE(on_disk) << on_disk.error().to_string();
        const FeatureNode* extrude = extrude_of(*on_disk);
        ASSERT_TRUE(extrude);
        EXPECT_EQ(extrude->suppressed, a_saved) << "the file holds the change of the one that saved";
    }

    ok(a, "quit", {{"discard", true}});
    ok(b, "quit", {{"discard", true}});
    a.finish();
    b.finish();
}

}  // namespace
}  // namespace cad
