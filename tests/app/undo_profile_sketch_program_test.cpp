// Undo of the sketch a feature command draws in, in the real program in test mode on the saved
// 120 x 80 x 40 block, driven only through the test mode's verbs: the Extrude waiting for its
// profile, the Hole Wizard waiting for its centres and an Extrude page gone back to its sketch
// each end with the sketch that Undo takes away, so that the next command starts, where once
// every feature command answered "finish or cancel the active …" with nothing on screen to
// finish or cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "block_part.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using UndoProfileSketchProgram = test::ProgramTest;

using test::kBlockVolume;

TEST_F(UndoProfileSketchProgram, TheCommandWaitingOnTheSketchEndsWithIt) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    ASSERT_NEAR(test::volume(test::settled_state(qa)), kBlockVolume, 1e-3);
    ok(qa, "standard_view", {{"name", "isometric"}});
    const auto pick = [&](double x, double y, double z) {
        return ok(qa, "pick_world", {{"x", x}, {"y", y}, {"z", z}});
    };
    const auto undo_leaves_the_sketch = [&](const std::string& what) {
        const Json undone = ok(qa, "command", {{"name", "Undo"}});
        EXPECT_EQ(undone["mode"], "Part") << what;
        EXPECT_EQ(status_of(undone), "Undo: active sketch was removed") << what;
        // (A page still open would take this click and say so.)
        EXPECT_FALSE(test::qa_shows(qa, "Button", "Accept feature")) << what << ": no page is left open";
    };

    // The Extrude drawing its profile on the Top plane.
    ok(qa, "click_viewport", {{"x", 0.02}, {"y", 0.95}});
    ok(qa, "command", {{"name", "Extrude"}});
    const Json drawing = ok(qa, "click", {{"role", "Button"}, {"name", "Top Plane"}});
    ASSERT_EQ(drawing["mode"], "SketchEdit") << drawing.dump(2);
    undo_leaves_the_sketch("the extrude's profile");
    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Extrude"}})),
              "Extruded Boss/Base: select a plane, face or sketch");
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});

    // The Hole Wizard placing its centres on the top face.
    ok(qa, "command", {{"name", "Hole Wizard"}});
    const Json positions = pick(20, 10, 40);
    ASSERT_EQ(positions["mode"], "SketchEdit") << positions.dump(2);
    undo_leaves_the_sketch("the hole's positions");
    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Hole Wizard"}})),
              "Hole Wizard: select a planar face for the M3 hole");
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});

    // An Extrude page gone back to its profile with Edit Sketch: Undo of the rectangle keeps the
    // page, Undo of the sketch closes it.
    ok(qa, "command", {{"name", "Extrude"}});
    ASSERT_EQ(ok(qa, "click", {{"role", "Button"}, {"name", "Top Plane"}})["mode"], "SketchEdit");
    ok(qa, "command", {{"name", "Rect"}});
    pick(50, 10, 0);
    pick(75, 30, 0);
    ASSERT_EQ(status_of(ok(qa, "command", {{"name", "Exit Sketch"}})),
              "Extruded Boss/Base: set the depth, then accept the preview");
    ASSERT_EQ(ok(qa, "click", {{"role", "Button"}, {"name", "Edit Sketch"}})["mode"], "SketchEdit");
    EXPECT_EQ(ok(qa, "command", {{"name", "Undo"}})["mode"], "SketchEdit");
    undo_leaves_the_sketch("the page's profile");
    EXPECT_EQ(status_of(ok(qa, "command", {{"name", "Extrude"}})),
              "Extruded Boss/Base: select a plane, face or sketch");
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});

    // The part is the block it was.
    const Document part = test::saved_part(qa);
    EXPECT_EQ(part.sketches.size(), 1u);
    EXPECT_EQ(part.features.size(), 1u);
    EXPECT_NEAR(test::volume(test::settled_state(qa)), kBlockVolume, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
