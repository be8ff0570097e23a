// Delete in the real program, through the test mode's verbs:
// - on the bracket (support/hole_bracket.h), Hole2 deleted through Confirm Delete: the window
//   names no feature that would fail, Fillet1 and Cut1 keep their edge and face (now Hole1's) and
//   rebuild ok, and the model equals the bracket without Hole2, in the program and rebuilt from
//   its saved file;
// - Delete refused while the selected feature is open in Edit Feature, with the reason, and no
//   Confirm Delete for it;
// - in an assembly, Delete on a component picked in the view deletes it through Confirm Delete.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/hole_bracket.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using DeleteReferencesProgram = test::ProgramTest;

// Hole2's two bores of diameter 6 through the 20 mm block.
const double kHole2Volume = 2 * std::numbers::pi * 9 * 20;

fs::path saved_bracket(const fs::path& dir) {
    const fs::path path = dir / "bracket.cadpart";
    auto saved = save_part_file(test::hole_bracket().part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// The state ("ok", "error", ...) of every feature in the report, by name.
std::vector<std::string> feature_states(const Json& state) {
    std::vector<std::string> out;
    for (const Json& f : state["data"]["features"])
        out.push_back(f["name"].get<std::string>() + " " + f["state"].get<std::string>());
    return out;
}

TEST_F(DeleteReferencesProgram, DeletingHole2KeepsTheRoundAndThePocketThatUsedNothingOfIt) {
    START_PROGRAM(qa, dir, saved_bracket(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 900}});
    Json state = settled_state(qa);
    ASSERT_NEAR(volume(state), test::kBracketWithoutHole2Volume - kHole2Volume, 0.01) << state.dump(2);

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole2"}});
    ok(qa, "command", {{"name", "Delete"}});
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Are you sure you want to delete 'Hole2'?"));
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Sketch3 \u2014 absorbed sketch, kept as a sketch"));
    for (const char* name : {"Fillet1", "Cut1"})
        EXPECT_FALSE(test::qa_shows(qa, "Label", std::string(name) + " \u2014 child feature, fails to rebuild"));
    ok(qa, "click", {{"role", "Button"}, {"name", "Yes"}});

    state = settled_state(qa);
    EXPECT_EQ(feature_states(state), (std::vector<std::string>{"Extrude1 ok", "Hole1 ok", "Fillet1 ok", "Cut1 ok"}))
        << state.dump(2);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(volume(state), test::kBracketWithoutHole2Volume, 0.01) << state.dump(2);
    // The saved part, rebuilt from scratch outside the program, is the same model.
    EXPECT_NEAR(test::rebuilt_volume(qa), test::kBracketWithoutHole2Volume, 0.01);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(DeleteReferencesProgram, DeleteWaitsWhileTheFeatureIsOpenForEditing) {
    START_PROGRAM(qa, dir, saved_bracket(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 900}});
    settled_state(qa);

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Fillet1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
    settled_state(qa);
    const Json refused = qa.call("command", {{"name", "Delete"}});
    EXPECT_EQ(refused["ok"], false) << refused.dump(2);
    EXPECT_NE(refused.dump().find("Accept or cancel the open feature page first"), std::string::npos)
        << refused.dump(2);
    EXPECT_FALSE(test::qa_shows(qa, "Button", "Yes to All")) << "no Confirm Delete for the open feature";
    const Json state = settled_state(qa);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Hole1", "Hole2", "Fillet1", "Cut1"}));
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(DeleteReferencesProgram, DeleteInAnAssemblyDeletesThePickedComponent) {
    const fs::path part = test::saved_box_part(dir.path(), "box.cadpart", 40, 40, 20);
    AssemblyDoc assembly = new_assembly_document("Pair");
    const ComponentId left = new_component_instance(assembly, "Left", RelativePath{"box.cadpart"});
    const ComponentId right = new_component_instance(assembly, "Right", RelativePath{"box.cadpart"});
    find_component(assembly, left)->fixed = true;
    find_component(assembly, right)->fixed = true;
    find_component(assembly, right)->transform.translation = {100, 0, 0};
    const fs::path file = dir.path() / "Pair.cadasm";
    ASSERT_TRUE(save_assembly_file(assembly, file));

    QaRun qa(dir, part);
    ASSERT_TRUE(test::show_assembly(qa, file, "isometric"));
    ok(qa, "pick_world", {{"x", 100}, {"y", 0}, {"z", 20}});
    Json state = settled_state(qa);
    ASSERT_EQ(state["data"]["assembly"]["selected"], Json::array({"Right"})) << state.dump(2);

    ok(qa, "command", {{"name", "Delete"}});
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Are you sure you want to delete 'Right'?"));
    ok(qa, "click", {{"role", "Button"}, {"name", "Yes"}});
    state = settled_state(qa);
    ASSERT_EQ(state["data"]["assembly"]["components"].size(), 1u) << state.dump(2);
    EXPECT_EQ(state["data"]["assembly"]["components"][0]["name"], "Left");
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
