// The part view's selection toolbar end to end, in the real program on the saved block: a plain
// click on the top face shows the bar beside it, and its "Sketch on Face" opens a sketch on that
// face; a face click then "Extrude Cut" starts the cut on the face; a click on empty space takes
// the bar away, and a page the bar opened hides it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "block_part.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using SelectionToolbarProgram = test::ProgramTest;

// Whether the window shows the button now, asked by clicking it.
bool click_if_shown(QaRun& qa, const std::string& name) {
    const Json answer = qa.call("click", {{"role", "Button"}, {"name", name}});
    if (answer["ok"] == true) return true;
    const std::string error = answer["error"].is_string() ? answer["error"].get<std::string>() : "";
    EXPECT_NE(error.find("was not rendered"), std::string::npos) << answer.dump(2);
    return false;
}

TEST_F(SelectionToolbarProgram, AFaceClickOffersItsCommandsBesideIt) {
    fs::create_directories(dir / "start");
    const fs::path fixture = test::saved_block_part(dir / "start");
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    settled_state(qa);

    // The top face: the bar's Sketch on Face opens a sketch on it.
    ok(qa, "pick_world", {{"x", 10.0}, {"y", 5.0}, {"z", 40.0}});
    ASSERT_TRUE(click_if_shown(qa, "Sketch on Face"));
    Json state = settled_state(qa);
    EXPECT_EQ(state["mode"], "SketchEdit") << state.dump(2);
    EXPECT_FALSE(click_if_shown(qa, "Sketch on Face")) << "no bar in sketch mode";
    ok(qa, "command", {{"name", "Exit Sketch"}});
    settled_state(qa);

    // A click on empty space takes the bar away.
    ok(qa, "pick_world", {{"x", 10.0}, {"y", 5.0}, {"z", 40.0}});
    ok(qa, "click_viewport", {{"x", 0.03}, {"y", 0.9}});
    EXPECT_FALSE(click_if_shown(qa, "Extrude Cut"));

    // The face again: Extrude Cut starts the cut on it, and its page hides the bar.
    ok(qa, "pick_world", {{"x", 10.0}, {"y", 5.0}, {"z", 40.0}});
    ASSERT_TRUE(click_if_shown(qa, "Extrude Cut"));
    state = settled_state(qa);
    EXPECT_NE(status_of(state).find("Cut"), std::string::npos) << state.dump(2);
    EXPECT_FALSE(click_if_shown(qa, "Extrude Boss/Base")) << "the cut's page hides the bar";

    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);
}

}  // namespace
}  // namespace cad
