// The Measure panel end to end: the real program in test mode on a saved 120 x 80 x 40 block,
// driven only through the test mode's verbs. The Measure command opens the panel beside the
// view; with nothing picked it weighs the whole part; the top face picked, then the bottom face
// added from below, it reports the two faces' angle and their 40 mm gap as "Distance (parallel
// faces)", read back from the panel's rows in the accessibility tree; Measure again closes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "block_part.h"
#include "document/document.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using MeasureProgram = test::ProgramTest;

fs::path save_block(const fs::path& path) {
    Document part = new_part_document("Block");
    test::add_block(part, "Extrude1", false);
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// Whether the panel shows a text, read from the accessibility tree: the click verb finds the
// label's node or answers that it "was not rendered"; a label takes no click, so a found one
// answers that the click did not register there.
bool shows(QaRun& qa, const std::string& text) {
    const Json answer = qa.call("click", {{"role", "Label"}, {"name", text}});
    const std::string error = answer["error"].is_string() ? answer["error"].get<std::string>() : "";
    const bool found = answer["ok"] == true || error.starts_with("the injected click did not register");
    EXPECT_TRUE(found || error.ends_with("was not rendered")) << text << ": " << answer.dump(2);
    return found;
}

TEST_F(MeasureProgram, ParallelFacesOfABlock) {
    START_PROGRAM(qa, dir, save_block(dir / "block.cadpart"));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_NEAR(test::volume(state), 120.0 * 80 * 40, 1e-3) << state.dump(2);

    ok(qa, "command", {{"name", "Measure"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["viewport"]["overlays"]["measure"], true) << state.dump(2);
    // Nothing picked: the whole part, steel at 7.85 g/cm³.
    EXPECT_TRUE(shows(qa, "Mass"));
    EXPECT_TRUE(shows(qa, "3014.400g"));
    EXPECT_TRUE(shows(qa, "120.000 x 80.000 x 40.000 mm"));

    ok(qa, "pick_world", {{"x", 0.0}, {"y", 0.0}, {"z", 40.0}});
    ok(qa, "standard_view", {{"name", "bottom"}});
    ok(qa, "pick_world", {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}, {"modifiers", {"shift"}}});
    state = settled_state(qa);
    ASSERT_EQ(state["data"]["selection"]["count"], 2) << state.dump(2);
    EXPECT_TRUE(shows(qa, "Angle (face-face)"));
    EXPECT_TRUE(shows(qa, "Distance (parallel faces)"));
    EXPECT_TRUE(shows(qa, "40.000 mm"));

    ok(qa, "command", {{"name", "Measure"}});
    state = settled_state(qa);
    EXPECT_EQ(state["data"]["viewport"]["overlays"]["measure"], false);
    EXPECT_FALSE(shows(qa, "Distance (parallel faces)"));
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
