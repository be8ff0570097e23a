// Clicks land where the user aims them, end to end: the real program in test mode on a saved
// 120 x 80 x 40 block, driven through the test mode's verbs:
// - the Fillet's in-view radius box shows the radius the page's field holds, and the page's
//   Cancel closes the page while the box is open;
// - a face the Mirror page refuses does not stay selected.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>
#include <string>
#include <thread>

#include "block_part.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using ClicksThatLandProgram = test::ProgramTest;

// Whether the value box's field shows `value`, asked a few frames running: the box opens, and
// follows, the frame after the click or edit that asked for it.
bool box_shows(QaRun& qa, const std::string& value) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (qa.call("click", {{"role", "TextInput"}, {"value", value}}).value("ok", false)) return true;
        ok(qa, "ping");
    }
    return false;
}

TEST_F(ClicksThatLandProgram, TheRadiusBoxFollowsTheFieldAndCancelStillCloses) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    settled_state(qa);
    // The front top edge, Fillet at 3, and the radius handle's value box.
    ok(qa, "pick_world", {{"x", 0.0}, {"y", -40.0}, {"z", 40.0}});
    ok(qa, "command", {{"name", "Fillet"}});
    ok(qa, "set_value", {{"name", "Radius"}, {"value", "3"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    // A double click on the handle's foot, the edge's midpoint (after a pause: the click before
    // would pair with its first click).
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ok(qa, "pick_world", {{"x", 0.0}, {"y", -40.0}, {"z", 40.0}, {"clicks", 2}});
    EXPECT_TRUE(box_shows(qa, "3"));
    // The page's field changed while the box is open and untouched: the box shows the new radius.
    ok(qa, "set_value", {{"name", "Radius"}, {"value", "7"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    EXPECT_TRUE(box_shows(qa, "7"));
    test::screenshot_image(qa, "fillet-radius-box");
    // The page's Cancel is clicked although the box holds the keyboard: the page closes, and
    // nothing was added.
    const Json cancelled = ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});
    EXPECT_EQ(status_of(cancelled), "Fillet1 cancelled") << cancelled.dump(2);
    EXPECT_FALSE(test::qa_shows(qa, "Button", "Cancel feature"));
    EXPECT_EQ(feature_names(settled_state(qa)), std::vector<std::string>{"Extrude1"});
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(ClicksThatLandProgram, AFaceMirrorRefusesDoesNotStaySelected) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    settled_state(qa);
    // Mirror of the block about its top face: the plane taken, the features' box is the active one.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    ok(qa, "command", {{"name", "Mirror"}});
    const Json plane = ok(qa, "pick_world", {{"x", 20.0}, {"y", 10.0}, {"z", 40.0}});
    ASSERT_TRUE(status_of(plane).starts_with("Mirror: mirror plane Face")) << plane.dump(2);
    // A side face now is refused, and not left drawn as picked.
    const Json side = ok(qa, "pick_world", {{"x", 20.0}, {"y", -40.0}, {"z", 20.0}});
    EXPECT_TRUE(status_of(side).starts_with("Mirror: a face sets the mirror plane only while")) << side.dump(2);
    const Json state = settled_state(qa);
    for (const Json& item : state["data"]["part"]["selection"]) EXPECT_NE(item["kind"], "Face") << state.dump(2);
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
