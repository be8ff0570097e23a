// The status line's reports of what was just done last as long as they are news, in the real
// program in test mode, driven only through the test mode's verbs:
// - "Undo: active sketch was removed" goes once the next sketch is open, where it once stayed
//   through the whole of it;
// - the open's note that a number the file held as null was read as its default is still there
//   when a reference mesh that cannot be read says so, beside it rather than in its place;
// - the Combine / Split window names each body by the feature it comes from, not by an
//   identifier.
// And the other things that once read wrong:
// - New Part beside a tab with unsaved work asks nothing: that tab stays open as it was, and the
//   new part comes up in a tab of its own;
// - the Configurations tab has one "+ New configuration" button, which opens the row that names
//   the new configuration and closes it again;
// - a file that is not STEP data, imported, fails with that said in words, not with the reader's
//   status name;
// - a pattern whose copy of a pocket would fall off the plate names that copy on its page, and
//   the copy left out with Skip instances builds the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/plane_sketches.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using PastReportsProgram = test::ProgramTest;

TEST_F(PastReportsProgram, AnUndosReportGoesWithTheNextSketch) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Top"}});
    ASSERT_EQ(ok(qa, "command", {{"name", "Sketch"}})["mode"], "SketchEdit");
    const Json undone = ok(qa, "command", {{"name", "Undo"}});
    EXPECT_EQ(status_of(undone), "Undo: active sketch was removed");
    // Still news while nothing else happened.
    EXPECT_EQ(status_of(test::settled_state(qa)), "Undo: active sketch was removed");
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Front"}});
    ASSERT_EQ(ok(qa, "command", {{"name", "Sketch"}})["mode"], "SketchEdit");
    ok(qa, "command", {{"name", "Line"}});
    ok(qa, "pick_world", {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}});
    EXPECT_NE(status_of(test::settled_state(qa)), "Undo: active sketch was removed");
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(PastReportsProgram, TheOpensNoteStaysBesideAMeshThatCannotBeRead) {
    Document part = new_part_document("Block");
    test::add_block(part, "Extrude1");
    // A label offset that is not finite is saved as null.
    part.sketches.begin()->second.sketch.label_offsets[ConstraintId::new_id()] = {
        1.5, std::numeric_limits<double>::infinity()};
    part.reference_meshes.emplace(MeshRefId::new_id(), MeshRef{"Scan", dir / "missing.stl", true});
    const fs::path path = dir / "noted.cadpart";
    ASSERT_TRUE(save_part_file(part, path));
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "open", {{"path", path.string()}});
    const std::string status = status_of(test::settled_state(qa));
    EXPECT_TRUE(status.starts_with("Opened " + path.string() +
                                   " \u2014 1 number the file held as null was read as its default"))
        << status;
    EXPECT_NE(status.find("Reference mesh " + (dir / "missing.stl").string() + " unavailable"), std::string::npos)
        << status;
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(PastReportsProgram, CombineSplitNamesBodiesByTheirFeatures) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    test::settled_state(qa);
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Insert"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Combine / Split\u2026"}});
    const Json shown = qa.call("click", {{"role", "Label"}, {"name", "Body1  (Extrude1)"}});
    EXPECT_EQ(shown.value("error", "").find("was not rendered"), std::string::npos) << shown.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(PastReportsProgram, NewPartBesideUnsavedWorkAsksNothing) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Suppress"}});
    ASSERT_EQ(test::settled_state(qa)["dirty"], true);

    const Json made = ok(qa, "command", {{"name", "New Part"}});
    EXPECT_EQ(status_of(made), "New part") << made.dump(2);
    const Json state = test::settled_state(qa);
    EXPECT_FALSE(test::modal_open(state, "unsaved_changes_prompt")) << state.dump(2);
    EXPECT_EQ(state["dirty"], false) << "the new part's own tab";
    EXPECT_TRUE(test::feature_names(state).empty());
    const Json tabs = ok(qa, "sessions")["data"];
    ASSERT_EQ(tabs["session_count"], 2) << tabs.dump(2);
    EXPECT_EQ(tabs["session_index"], 1);
    // The block's tab, as it was left: unsaved, its extrusion suppressed.
    ok(qa, "click", {{"role", "Button"}, {"name", tabs["sessions"][0]["name"]}});
    const Json block = test::settled_state(qa);
    EXPECT_EQ(block["dirty"], true) << block.dump(2);
    EXPECT_EQ(block["data"]["features"][0]["state"], "suppressed") << block.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(PastReportsProgram, OneNewConfigurationButtonOpensAndClosesItsRow) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "click", {{"role", "Tab"}, {"name", "Configurations"}});
    EXPECT_FALSE(test::qa_shows(qa, "Button", "+New configuration")) << "no second button beside the box";
    EXPECT_FALSE(test::qa_shows(qa, "TextInput", "New configuration name"));
    ok(qa, "click", {{"role", "Button"}, {"name", "+ New configuration"}});
    EXPECT_TRUE(test::qa_shows(qa, "TextInput", "New configuration name"));
    ok(qa, "click", {{"role", "Button"}, {"name", "+ New configuration"}});
    EXPECT_FALSE(test::qa_shows(qa, "TextInput", "New configuration name")) << "the second click closes the row";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(PastReportsProgram, AFileThatIsNotStepIsSaidInWords) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    const fs::path junk = dir / "junk.step";
    std::ofstream(junk) << "not a STEP file\n";
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", junk.string()}});
    ok(qa, "command", {{"name", "Import STEP"}});
    const Json state = test::settled_state(qa);
    ASSERT_EQ(test::feature_names(state), (std::vector<std::string>{"Extrude1", "Import1"})) << state.dump(2);
    const Json& imported = state["data"]["features"][1];
    EXPECT_EQ(imported["state"], "error");
    const std::string error = imported.value("error", "");
    EXPECT_NE(error.find("junk.step\": it is not STEP data that can be read"), std::string::npos) << error;
    EXPECT_EQ(error.find("IFSelect"), std::string::npos) << error;
    EXPECT_EQ(status_of(state).find("IFSelect"), std::string::npos) << status_of(state);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(PastReportsProgram, APatternCopyOffThePlateIsNamed) {
    // The plate 120 x 80 x 10 about the origin, a 10 x 10 x 3 pocket at x -50..-40 and three of
    // it 40 apart: the copies at -10 and 30 stand on the plate.
    Document part = new_part_document("Plate");
    sketch::Sketch outline = sketch::new_sketch();
    sketch::add_corner_rectangle(outline, {-60, -40}, {60, 40});
    const SketchId base = add_sketch(
        part, SketchNode{.name = "Sketch1", .sketch = std::move(outline), .plane = plane_ref::Reference{RefPlane::XY}});
    const FeatureId extrude = insert_feature_node(part, "Extrude1", ExtrudeBoss{.sketch = base, .distance = 10});
    const GeometryRef top{.owning_feature = extrude,
                          .kind = TopoKind::Face,
                          .hint = TopoHint{.point = {0, 0, 10}, .direction = Vec3{0, 0, 1}, .measure = 9600}};
    const SketchId pocket = test::rectangle_on_plane(part, plane_ref::Face{top}, {-50, -30}, {-40, -20});
    const FeatureId cut =
        insert_feature_node(part, "Cut1", ExtrudeCut{.sketch = pocket, .distance = 3, .reverse = true});
    insert_feature_node(part, "LPattern1",
                        LinearPattern{.feature = cut, .direction = {1, 0, 0}, .count = 3, .spacing = 40});
    const fs::path path = dir / "plate.cadpart";
    ASSERT_TRUE(save_part_file(part, path));
    START_PROGRAM(qa, dir, path);
    ok(qa, "resize", {{"width", 1024}, {"height", 900}});
    ASSERT_NEAR(test::volume(test::settled_state(qa)), 96000 - 3 * 300, 1e-3);

    // A fourth copy would stand at x 70..80, beyond the plate's end at 60: the page names it
    // before anything is accepted.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "LPattern1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
    ok(qa, "set_value", {{"name", "Instances"}, {"value", "4"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json refused = qa.call("click", {{"role", "Button"}, {"name", "Accept feature"}});
    EXPECT_EQ(refused.value("error", ""),
              "accessible target Button 'Accept feature' is disabled: Cannot apply: The feature fails to build: "
              "linear pattern: instance 3 lies beside the body and removes nothing; leave it out with Skip "
              "instances, or change the spacing or the count")
        << refused.dump(2);

    // The advice followed: left out, the three copies on the plate are cut.
    ok(qa, "set_value", {{"name", "Skip instances"}, {"value", "3"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}})), "Feature edit accepted");
    const Json state = test::settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 0) << state["data"]["features"].dump(2);
    EXPECT_NEAR(test::volume(state), 96000 - 3 * 300, 1e-3);
    const Document reopened = test::saved_part(qa);
    const auto& saved = std::get<LinearPattern>(reopened.features.back().def);
    EXPECT_EQ(saved.count, 4u);
    EXPECT_EQ(saved.skipped, (std::vector<std::uint32_t>{3}));
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
