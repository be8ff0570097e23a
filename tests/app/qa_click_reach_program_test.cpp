// The test mode's click reaches a control the way a user does: one below its panel's fold is
// scrolled into view first. A reopened drawing with its Title block section expanded pushes
// "Refresh part on this sheet" below the fold of the properties panel; the click scrolls there and
// refreshes the sheet from the thicker saved part. A command button on a command manager tab
// that is not open is clicked once the click has opened its tab.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "block_drawing.h"
#include "block_part.h"
#include "plate_drawing.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using QaClickReachProgram = test::ProgramTest;

TEST_F(QaClickReachProgram, AControlBelowThePanelsFoldIsScrolledToAndClicked) {
    const test::PlateDrawing plate = test::saved_plate_drawing(dir.path());
    test::save_plate_thickness(plate.part, 12);
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "open", {{"path", plate.drawing.string()}});
    EXPECT_EQ(test::settled_state(qa)["data"]["drawing"]["source_stale"], true);

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Title block"}});
    const Json clicked = qa.call("click", {{"role", "Button"}, {"name", "Refresh part on this sheet"}});
    ASSERT_EQ(clicked["ok"], true) << clicked.dump(2);
    EXPECT_EQ(test::status_when(qa, [](const std::string& s) { return s.starts_with("Refreshed"); }),
              "Refreshed saved part on this sheet");
    EXPECT_EQ(test::settled_state(qa)["data"]["drawing"]["source_stale"], false);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(QaClickReachProgram, ACommandButtonOnAnotherTabIsClickedOnItsTab) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    // The part opens on the Features tab; Section View is on the Evaluate tab.
    const Json clicked = qa.call("click", {{"role", "Button"}, {"name", "Section View"}});
    ASSERT_EQ(clicked["ok"], true) << clicked.dump(2);
    EXPECT_EQ(test::settled_state(qa)["data"]["viewport"]["overlays"]["section_view"], true);

    // A name that no tab shows still fails as a button that is not drawn.
    const Json missing = qa.call("click", {{"role", "Button"}, {"name", "No Such Command"}});
    EXPECT_EQ(missing["ok"], false);
    EXPECT_NE(missing.dump().find("was not rendered"), std::string::npos) << missing.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
