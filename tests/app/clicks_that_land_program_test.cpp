// Clicks land where the user aims them, end to end: the real program in test mode on a saved
// 120 x 80 x 40 block, driven through the test mode's verbs:
// - the Fillet's in-view radius box shows the radius the page's field holds, and the page's
//   Cancel closes the page while the box is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <string>

#include "block_part.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using ClicksThatLandProgram = test::ProgramTest;

TEST_F(ClicksThatLandProgram, TheRadiusBoxFollowsTheFieldAndCancelStillCloses) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    settled_state(qa);
    // The front top edge, Fillet at 3, and the radius handle's value box opened from its label.
    ok(qa, "pick_world", {{"x", 0.0}, {"y", -40.0}, {"z", 40.0}});
    ok(qa, "command", {{"name", "Fillet"}});
    ok(qa, "set_value", {{"name", "Radius"}, {"value", "3"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Radius 3.000 mm"}});
    EXPECT_EQ(qa.call("click", {{"role", "TextInput"}, {"value", "3"}})["ok"], true) << "the box shows 3";
    // The page's field changed while the box is open and untouched: the box shows the new radius.
    ok(qa, "set_value", {{"name", "Radius"}, {"value", "7"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    EXPECT_EQ(qa.call("click", {{"role", "TextInput"}, {"value", "7"}})["ok"], true) << "the box shows 7";
    test::screenshot_image(qa, "fillet-radius-box");
    // The page's Cancel is clicked although the box holds the keyboard: the page closes, and
    // nothing was added.
    const Json cancelled = ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});
    EXPECT_EQ(status_of(cancelled), "Fillet1 cancelled") << cancelled.dump(2);
    EXPECT_FALSE(test::qa_shows(qa, "Button", "Cancel feature"));
    EXPECT_EQ(feature_names(settled_state(qa)), std::vector<std::string>{"Extrude1"});
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
