// The in-view handles end to end: the real program in test mode on a saved 120 x 80 x 40 block,
// driven only through the test mode's verbs. With Extrude1 selected its depth arrow, dragged by
// its own length on screen, doubles the block as one undo step. In a run of its own, its value box
// (a double click on the arrow) sets the depth, and refuses a text that is no number.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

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
using FeatureHandlesProgram = test::ProgramTest;

using test::kBlockVolume;

// Where a world point lands on screen, as the program projects it.
std::pair<double, double> screen_of(QaRun& qa, double x, double y, double z) {
    const Json answer = ok(qa, "hover_world", {{"x", x}, {"y", y}, {"z", z}});
    return {answer["data"]["x"].get<double>(), answer["data"]["y"].get<double>()};
}

// A double click on a world point. The pause first: a click elsewhere (a tree row, a button)
// less than a double-click interval before would pair with the first of the two.
void double_click_at(QaRun& qa, double x, double y, double z) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ok(qa, "pick_world", {{"x", x}, {"y", y}, {"z", z}, {"clicks", 2}});
}

TEST_F(FeatureHandlesProgram, DragTheDepthArrowAsOneUndoStep) {
    const fs::path fixture = test::saved_block_part(dir.path());
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_NEAR(volume(state), kBlockVolume, 1e-3) << state.dump(2);

    // Selected, the extrusion shows its depth arrow from the sketch plane up through the block.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    // Its label reads the depth; a click on it is the handle's, not a pick of the face behind.
    ok(qa, "click", {{"role", "Button"}, {"name", "Depth 40.000 mm"}});
    state = ok(qa, "state");
    const Json& selected = state["data"]["part"]["selection"];
    ASSERT_EQ(selected.size(), 1u) << state.dump(2);
    EXPECT_EQ(selected[0]["kind"], "Feature");
    EXPECT_EQ(selected[0]["feature"], "Extrude1");
    // Dragged along the arrow by 40 times the screen step of one millimetre at its base: +40 mm.
    const auto [base_x, base_y] = screen_of(qa, 0, 0, 0);
    const auto [step_x, step_y] = screen_of(qa, 0, 0, 1);
    ok(qa, "drag_viewport",
       {{"x", 0.0}, {"y", 0.0}, {"z", 20.0}, {"dx", 40 * (step_x - base_x)}, {"dy", 40 * (step_y - base_y)}});
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), 2 * kBlockVolume, 0.01 * kBlockVolume) << "the depth doubled";

    // The drag is one undo step.
    ok(qa, "command", {{"name", "Undo"}});
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), kBlockVolume, 1e-3) << state.dump(2);
    ok(qa, "command", {{"name", "Redo"}});
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), 2 * kBlockVolume, 0.01 * kBlockVolume);
}

TEST_F(FeatureHandlesProgram, TheDepthArrowsValueBoxSetsTheDepthAndRefusesANonNumber) {
    const fs::path fixture = test::saved_block_part(dir.path());
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_NEAR(volume(state), kBlockVolume, 1e-3) << state.dump(2);

    // A double click on the arrow opens its value box.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    double_click_at(qa, 0, 0, 30);
    ok(qa, "set_value", {{"name", "depth"}, {"value", "10"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}});
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), 120.0 * 80.0 * 10.0, 1e-3) << state.dump(2);

    // A text that is no number leaves the block as it is.
    double_click_at(qa, 0, 0, 5);
    ok(qa, "set_value", {{"name", "depth"}, {"value", "abc"}});
    const Json applied = ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}});
    EXPECT_EQ(status_of(applied), "Invalid dimension value") << applied.dump(2);
    state = settled_state(qa);
    EXPECT_NEAR(volume(state), 120.0 * 80.0 * 10.0, 1e-3) << "unchanged";
}

}  // namespace
}  // namespace cad
