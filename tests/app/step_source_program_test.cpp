// An imported STEP file that changes on disk, end to end: the real program in test mode on a
// saved empty part, driven only through the test mode's verbs, with STEP files the kernel writes
// into the test's folder. Import STEP reads a box 50 wide; written over with one 60 wide, the
// next Rebuild reads it again and the status says so; deleted, then turned to junk, the feature
// fails with its text while the last body stays on screen; written back, the part is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "document/document.h"
#include "features/eval_utils.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "program_test.h"
#include "qa_part_checks.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using StepSourceProgram = test::ProgramTest;

constexpr double kDepth = 20, kHeight = 10;

// A box `width` x 20 x 10 written as STEP by the kernel, over whatever the path held.
void write_step_box(const fs::path& path, double width) {
    auto kernel = new_occt_kernel();
    ExtrudeParams params;
    params.distance = kHeight;
    auto box = kernel->extrude(rectangle_profile(Plane{}, 0, width, 0, kDepth), params);
    ASSERT_TRUE(box) << box.error().to_string();
    auto written = kernel->export_step({*box}, path);
    ASSERT_TRUE(written) << written.error().to_string();
}

TEST_F(StepSourceProgram, AStepFileWrittenOverIsReadAgainAndAGoneOneKeepsTheLastBody) {
    const fs::path part_file = dir / "import.cadpart";
    ASSERT_TRUE(save_part_file(new_part_document("Import"), part_file));
    const fs::path step = dir / "box.step";
    write_step_box(step, 50);

    START_PROGRAM(qa, dir, part_file);
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "arm_file_dialog", {{"purpose", "open"}, {"path", step.string()}});
    ok(qa, "command", {{"name", "Import STEP"}});
    Json state = test::settled_state(qa);
    ASSERT_EQ(test::feature_names(state), std::vector<std::string>{"Import1"}) << state.dump(2);
    EXPECT_NEAR(test::volume(state), 50 * kDepth * kHeight, 1e-3);

    // Nothing changed: a rebuild says nothing about the file.
    ok(qa, "command", {{"name", "Rebuild"}});
    state = test::settled_state(qa);
    EXPECT_EQ(test::status_of(state).find("changed on disk"), std::string::npos) << test::status_of(state);

    write_step_box(step, 60);
    ok(qa, "command", {{"name", "Rebuild"}});
    state = test::settled_state(qa);
    EXPECT_NEAR(test::volume(state), 60 * kDepth * kHeight, 1e-3) << state.dump(2);
    EXPECT_NE(test::status_of(state).find(step.string() + " changed on disk: Import1 read again"), std::string::npos)
        << test::status_of(state);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);

    // Deleted, then junk: Import1 fails with the reason, the 60 mm box stays shown.
    fs::remove(step);
    ok(qa, "command", {{"name", "Rebuild"}});
    state = test::settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 1) << state.dump(2);
    EXPECT_NE(test::status_of(state).find("Import1: "), std::string::npos) << test::status_of(state);
    EXPECT_NE(test::status_of(state).find("box.step"), std::string::npos) << test::status_of(state);
    EXPECT_NEAR(test::volume(state), 60 * kDepth * kHeight, 1e-3) << "the last body stays";

    std::ofstream(step) << "ISO-10303-21;\nthis is no STEP file\n";
    ok(qa, "command", {{"name", "Rebuild"}});
    state = test::settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 1) << state.dump(2);
    EXPECT_NEAR(test::volume(state), 60 * kDepth * kHeight, 1e-3) << "the last body stays";

    write_step_box(step, 50);
    ok(qa, "command", {{"name", "Rebuild"}});
    state = test::settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_NEAR(test::volume(state), 50 * kDepth * kHeight, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
