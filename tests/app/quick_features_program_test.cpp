// Quick features from the Properties panel end to end: the real program in test mode on a saved
// 120 x 80 x 40 block, driven only through the test mode's verbs:
// - the top face picked in the view, "Wall thickness" 2 and "Create Shell" in the panel open the
//   Shell page on that face; accepted, the block is a 2 mm walled box open at the top;
// - Helix/Spiral with its panel section: "Create Helix" adds Helix1 and ends the command;
// - saved and opened again, the features and the volume read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
using QuickFeaturesProgram = test::ProgramTest;

using test::kBlockVolume;

TEST_F(QuickFeaturesProgram, ShellFromThePanelAndAHelixSaveReopen) {
    const fs::path fixture = test::saved_block_part(dir.path());
    START_PROGRAM(qa, dir, fixture);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    Json state = settled_state(qa);
    ASSERT_NEAR(volume(state), kBlockVolume, 1e-3) << state.dump(2);

    // The top face: the panel's face section offers the shell of it.
    ok(qa, "pick_world", {{"x", 30.0}, {"y", 10.0}, {"z", 40.0}});
    ok(qa, "set_value", {{"name", "Wall thickness"}, {"value", "2"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Create Shell"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Shell1"})) << state.dump(2);
    const double shelled = kBlockVolume - 116.0 * 76.0 * 38.0;
    EXPECT_NEAR(volume(state), shelled, 1e-2) << state.dump(2);

    // Helix/Spiral waits in the panel with the selection emptied; Create Helix adds the curve.
    ok(qa, "command", {{"name", "Helix/Spiral"}});
    ok(qa, "set_value", {{"name", "Radius"}, {"value", "15"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Create Helix"}});
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Shell1", "Helix1"})) << state.dump(2);
    EXPECT_NEAR(volume(state), shelled, 1e-2) << "a helix adds no solid";

    const std::string saved = ok(qa, "save")["file_path"];
    ok(qa, "open", {{"path", saved}, {"discard", true}});
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Shell1", "Helix1"}));
    EXPECT_NEAR(volume(state), shelled, 1e-2);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
