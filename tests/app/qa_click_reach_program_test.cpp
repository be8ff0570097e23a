// The test mode's click reaches a control the way a user does: one below its panel's fold is
// scrolled into view first. A reopened drawing with its Title block section expanded pushes
// "Refresh part on this sheet" below the fold of the properties panel; the click scrolls there and
// refreshes the sheet from the thicker saved part. A command button on a command manager tab
// that is not open is clicked once the click has opened its tab. A sketch pick aimed at a model
// point under the view's floating toolbar is not made: its answer names the toolbar's Section View
// button, which stays off, and click_viewport there answers that the point is not blank.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "block_drawing.h"
#include "block_part.h"
#include "plate_drawing.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"
#include "ui/commands/heads_up_toolbar.h"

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

TEST_F(QaClickReachProgram, APickUnderTheFloatingToolbarSaysTheToolbarWouldTakeIt) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Top"}});
    ASSERT_EQ(ok(qa, "command", {{"name", "Sketch"}})["mode"], "SketchEdit");
    const Json view = test::settled_state(qa)["data"]["viewport"];
    const Json& r = view["rect"];
    const ui::Rect rect = ui::Rect::from_min_size({r["x"].get<float>(), r["y"].get<float>()},
                                                  {r["width"].get<float>(), r["height"].get<float>()});
    // The Section View button's middle, and the sketch point the view shows there (the view looks
    // straight down on the plane, so window points follow the plane's points linearly).
    const ui::Pos2 aim = ui::heads_up_layout(rect, ui::HeadsUpMenu::None, 0).cells[3].rect.center();
    const auto o = test::window_point(qa, 0, 0, 0), ex = test::window_point(qa, 10, 0, 0),
               ey = test::window_point(qa, 0, 10, 0);
    const double a = (ex[0] - o[0]) / 10, b = (ey[0] - o[0]) / 10, c = (ex[1] - o[1]) / 10, d = (ey[1] - o[1]) / 10;
    const double du = aim.x - o[0], dv = aim.y - o[1], det = a * d - b * c;
    ASSERT_GT(std::abs(det), 1e-9);
    const double x = (du * d - b * dv) / det, y = (a * dv - c * du) / det;

    const Json refused = qa.call("pick_world", {{"x", x}, {"y", y}, {"z", 0.0}});
    EXPECT_EQ(refused["ok"], false) << refused.dump(2);
    EXPECT_NE(refused.value("error", "").find("the model point lies under the view's Button 'Heads-up Section View'"),
              std::string::npos)
        << refused.dump(2);
    const Json after = test::settled_state(qa);
    EXPECT_EQ(after["data"]["viewport"]["overlays"]["section_view"], false) << "the toolbar took no click";
    EXPECT_EQ(after["mode"], "SketchEdit");
    const double u = (aim.x - rect.min.x) / rect.width(), v = (aim.y - rect.min.y) / rect.height();
    EXPECT_EQ(ok(qa, "click_viewport", {{"x", u}, {"y", v}})["data"]["blank"], false);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
