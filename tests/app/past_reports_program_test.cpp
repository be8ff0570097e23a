// The status line's reports of what was just done last as long as they are news, in the real
// program in test mode, driven only through the test mode's verbs:
// - "Undo: active sketch was removed" goes once the next sketch is open, where it once stayed
//   through the whole of it;
// - the open's note that a number the file held as null was read as its default is still there
//   when a reference mesh that cannot be read says so, beside it rather than in its place;
// - the Combine / Split window names each body by the feature it comes from, not by an
//   identifier.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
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

}  // namespace
}  // namespace cad
