// The feature tree end to end: the real program in test mode on a saved part (a block Extrude1
// with Fillet1 on one of its edges and Hole1 through its top), driven only through the test
// mode's verbs. In one run the rollback bar rolls the model back to the bare block and forward
// again, the reference planes are hidden, Hole1 is suppressed, unsuppressed and renamed; in
// another Extrude1 is deleted through Confirm Delete and the features that used it fail, and undo
// brings it back. Each part is saved and opened again, and it reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using FeatureTreeProgram = test::ProgramTest;
using test::kBlockVolume;

// Extrude1: a 120 x 80 x 40 block standing on the top plane; Fillet1 rounds its top edge at
// y = 40; Hole1 is a 10 mm hole through it from the middle of its top face.
fs::path save_fixture(const fs::path& path) {
    Document part = new_part_document("Bracket");
    const FeatureId extrude = test::add_block(part, "Extrude1", false);

    test::add_fillet_and_hole(part, extrude, 40, 5, {0, 0}, 10);
    part.standard_plane_visibility = {true, true, true};
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// The state report once the rebuild settled.
Json settled_state(QaRun& qa) {
    Json settle = qa.call("settle", {{"timeout_ms", 20000}});
    EXPECT_EQ(settle["ok"], true) << settle.dump(2);
    Json state = qa.call("state");
    EXPECT_EQ(state["ok"], true) << state.dump(2);
    return state;
}

const Json* feature_named(const Json& state, const std::string& name) {
    for (const Json& f : state["data"]["features"])
        if (f["name"] == name) return &f;
    return nullptr;
}

std::vector<std::string> feature_names(const Json& state) {
    std::vector<std::string> out;
    for (const Json& f : state["data"]["features"]) out.push_back(f["name"]);
    return out;
}

double volume(const Json& state) {
    const Json& v = state["data"]["volume"];
    return v.is_number() ? v.get<double>() : std::nan("");
}

// The fixture as the program opens it: built without errors, the fillet and the hole taking
// material away; its volume.
double opened_volume(QaRun& qa) {
    EXPECT_TRUE(test::came_up(qa));
    // The tree and the view are all the checks look at; a smaller window draws its frames faster.
    EXPECT_EQ(qa.call("resize", {{"width", 1024}, {"height", 720}})["ok"], true);
    const Json state = settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Fillet1", "Hole1"}));
    const double full = volume(state);
    EXPECT_LT(full, kBlockVolume) << "the fillet and the hole take material away";
    return full;
}

// Saved and opened again: the features read back. Opening the open tab's own file would only
// switch to that tab, so the tab moves to a copy first and the file is read into a tab of its
// own. The state report of the reopened part.
Json save_and_reopen(QaRun& qa, const std::vector<std::string>& features, double full) {
    Json saved = qa.call("save");
    EXPECT_EQ(saved["ok"], true) << saved.dump(2);
    const std::string path = saved["file_path"].is_string() ? saved["file_path"].get<std::string>() : "";
    EXPECT_EQ(qa.call("save_as", {{"path", (qa.dir() / "copy.cadpart").string()}})["ok"], true);
    Json opened = qa.call("open", {{"path", path}, {"discard", true}});
    EXPECT_EQ(opened["ok"], true) << opened.dump(2);
    EXPECT_EQ(opened["edit_counter"], 0) << "a tab freshly read from the file: " << opened.dump(2);
    Json state = settled_state(qa);
    EXPECT_EQ(feature_names(state), features);
    EXPECT_NEAR(volume(state), full, 1e-6 * full);
    EXPECT_EQ(state["dirty"], false);
    return state;
}

void quit(QaRun& qa) {
    ASSERT_EQ(qa.call("quit", {{"discard", true}})["ok"], true);
    EXPECT_EQ(qa.finish().exit_code, 0);
}

TEST_F(FeatureTreeProgram, RollbackHideSuppressRenameSaveReopen) {
    const fs::path fixture = save_fixture(dir / "bracket.cadpart");
    QaRun qa(dir, fixture);
    const double full = opened_volume(qa);
    if (HasFailure()) return;
    Json state;

    // The bar below Extrude1: only the block is built. The test mode has no verb that drags a
    // tree row, so the bar moves through its own seam, the command the drop runs.
    Json rolled = qa.call("rollback_bar", {{"index", 1}});
    ASSERT_EQ(rolled["ok"], true) << rolled.dump(2);
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["part"]["rollback_index"], 1);
    EXPECT_NEAR(volume(state), kBlockVolume, 1e-6 * kBlockVolume);
    ASSERT_EQ(qa.call("rollback_bar")["ok"], true);
    state = settled_state(qa);
    EXPECT_TRUE(state["data"]["part"]["rollback_index"].is_null());
    EXPECT_NEAR(volume(state), full, 1e-6 * full);

    // The reference planes go out of view (a plane row's eye shows only under the pointer, which
    // no verb leaves there: the View command hides them).
    Json planes = qa.call("command", {{"name", "Reference Planes"}});
    EXPECT_EQ(planes["ok"], true) << planes.dump(2);
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["viewport"]["overlays"]["standard_planes"]["top"], false) << state.dump(2);

    // Suppress Hole1 through its menu (a right click on its row, then the entry): the hole's
    // material comes back; unsuppressed again the same way.
    Json menu = qa.call("click", {{"role", "TreeItem"}, {"name", "Hole1"}, {"button", "secondary"}});
    ASSERT_EQ(menu["ok"], true) << menu.dump(2);
    Json suppress = qa.call("click", {{"role", "MenuItem"}, {"name", "Suppress"}});
    ASSERT_EQ(suppress["ok"], true) << suppress.dump(2);
    state = settled_state(qa);
    const double without_hole = volume(state);
    EXPECT_GT(without_hole, full) << "the suppressed hole takes nothing away";
    ASSERT_EQ(qa.call("click", {{"role", "TreeItem"}, {"name", "Hole1"}, {"button", "secondary"}})["ok"], true);
    ASSERT_EQ(qa.call("click", {{"role", "MenuItem"}, {"name", "Unsuppress"}})["ok"], true);
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), full, 1e-6 * full);

    // Rename Hole1 through its menu: the row turns into a field that goes by the feature's name
    // and takes the new one.
    ASSERT_EQ(qa.call("click", {{"role", "TreeItem"}, {"name", "Hole1"}, {"button", "secondary"}})["ok"], true);
    Json rename = qa.call("click", {{"role", "MenuItem"}, {"name", "Rename"}});
    ASSERT_EQ(rename["ok"], true) << rename.dump(2);
    Json named = qa.call("set_value", {{"name", "Hole1"}, {"value", "Bore1"}});
    ASSERT_EQ(named["ok"], true) << named.dump(2);
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Fillet1", "Bore1"}));

    // Saved and opened again: the features and the hidden planes read back.
    state = save_and_reopen(qa, {"Extrude1", "Fillet1", "Bore1"}, full);
    EXPECT_EQ(state["data"]["viewport"]["overlays"]["standard_planes"]["top"], false);
    quit(qa);
}

TEST_F(FeatureTreeProgram, DeleteThroughConfirmDeleteUndoSaveReopen) {
    const fs::path fixture = save_fixture(dir / "bracket.cadpart");
    QaRun qa(dir, fixture);
    const double full = opened_volume(qa);
    if (HasFailure()) return;
    Json state;

    // Delete Extrude1 through Confirm Delete: the fillet and the hole lose what they stood on.
    ASSERT_EQ(qa.call("click", {{"role", "TreeItem"}, {"name", "Extrude1"}})["ok"], true);
    Json asked = qa.call("command", {{"name", "Delete"}});
    ASSERT_EQ(asked["ok"], true) << asked.dump(2);
    Json yes = qa.call("click", {{"role", "Button"}, {"name", "Yes"}});
    ASSERT_EQ(yes["ok"], true) << yes.dump(2);
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Fillet1", "Hole1"}));
    EXPECT_EQ((*feature_named(state, "Fillet1"))["state"], "error") << state.dump(2);
    // Both dependants report their errors (the status line's count of them is checked headless:
    // the rebuild's own line replaces it before an answer is written).
    EXPECT_EQ(state["rebuild_errors"], 2) << state.dump(2);

    // Undo brings Extrude1 back with its dependants built again.
    ASSERT_EQ(qa.call("command", {{"name", "Undo"}})["ok"], true);
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Fillet1", "Hole1"}));
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), full, 1e-6 * full);

    save_and_reopen(qa, {"Extrude1", "Fillet1", "Hole1"}, full);
    quit(qa);
}

}  // namespace
}  // namespace cad
