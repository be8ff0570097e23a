// Clicks land where the user aims them, end to end: the real program in test mode on a saved
// 120 x 80 x 40 block (one with a hole too), driven through the test mode's verbs:
// - the Fillet's in-view radius box shows the radius the page's field holds, and the page's
//   Cancel closes the page while the box is open;
// - a face the Mirror page refuses does not stay selected;
// - Edit Positions of a hole opens on its centres without a tool, so a centre is dragged;
// - Sketch waiting for its plane takes a click on the middle of a face where the selected
//   extrusion's depth handle stands, and the first circle drawn there is kept.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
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

// The block with Hole1, a through hole of 6.6 mm whose centre Sketch2 places at (30, 10) of the
// top face.
fs::path save_block_with_hole(const fs::path& dir) {
    Document part = new_part_document("Block");
    test::add_block(part, "Extrude1");
    sketch::Sketch centre = sketch::new_sketch();
    sketch::add_entity(centre, {.geo = sketch::Point{{30, 10}}});
    const PlaneRef top = plane_ref::Offset{Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), 40};
    Hole hole;
    hole.sketch = add_sketch(part, SketchNode{"Sketch2", std::move(centre), top, false});
    hole.kind = hole_kind::Through{6.6};
    insert_feature_node(part, "Hole1", std::move(hole));
    const fs::path path = dir / "holed.cadpart";
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

TEST_F(ClicksThatLandProgram, EditPositionsLetsACentreBeDragged) {
    START_PROGRAM(qa, dir, save_block_with_hole(dir.path()));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    ASSERT_EQ(feature_names(settled_state(qa)).size(), 2u);
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole1"}, {"button", "secondary"}});
    const Json opened = ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Positions"}});
    EXPECT_EQ(opened["mode"], "SketchEdit") << opened.dump(2);
    // The centre dragged 10 mm along x (its screen step measured), not a new point placed.
    const auto from = test::window_point(qa, 30, 10, 40);
    const auto to = test::window_point(qa, 40, 10, 40);
    ok(qa, "drag_viewport", {{"x", 30.0}, {"y", 10.0}, {"z", 40.0}, {"dx", to[0] - from[0]}, {"dy", to[1] - from[1]}});
    ok(qa, "command", {{"name", "Exit Sketch"}});
    const Document part = saved_part(qa);
    std::vector<Vec2> points;
    for (const auto& [id, node] : part.sketches)
        if (node.name == "Sketch2")
            for (const auto& [eid, e] : node.sketch.entities)
                if (const auto* p = std::get_if<sketch::Point>(&e.geo); p && !e.construction) points.push_back(p->pos);
    ASSERT_EQ(points.size(), 1u) << "one centre, moved";
    EXPECT_NEAR(points[0][0], 40, 1.0);
    EXPECT_NEAR(points[0][1], 10, 1.0);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(ClicksThatLandProgram, SketchTakesTheFaceUnderTheSelectedFeaturesHandle) {
    START_PROGRAM(qa, dir, test::saved_block_part(dir.path()));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    settled_state(qa);
    // Extrude1 selected, as it is after its page is accepted: its depth arrow ends at the middle
    // of the top face.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json waiting = ok(qa, "command", {{"name", "Sketch"}});
    ASSERT_EQ(status_of(waiting), "Sketch: select a plane or planar face to sketch on") << waiting.dump(2);
    EXPECT_FALSE(test::qa_shows(qa, "Button", "Depth 40.000 mm")) << "no handle while Sketch waits for its plane";
    const Json entered = ok(qa, "pick_world", {{"x", 0.0}, {"y", 0.0}, {"z", 40.0}});
    ASSERT_EQ(entered["mode"], "SketchEdit") << entered.dump(2);
    EXPECT_EQ(status_of(entered), "Sketch on a face of Extrude1");
    // The next tool is taken, and its first circle is drawn on the face.
    ok(qa, "command", {{"name", "Circle"}});
    ok(qa, "pick_world", {{"x", 10.0}, {"y", 10.0}, {"z", 40.0}});
    ok(qa, "pick_world", {{"x", 25.0}, {"y", 10.0}, {"z", 40.0}});
    ok(qa, "command", {{"name", "Exit Sketch"}});
    const Document part = saved_part(qa);
    int circles = 0;
    for (const auto& [id, node] : part.sketches) {
        if (node.name != "Sketch2") continue;
        EXPECT_TRUE(std::holds_alternative<plane_ref::Face>(node.plane.as_variant())) << "on the top face";
        for (const auto& [eid, e] : node.sketch.entities)
            if (const auto* c = std::get_if<sketch::Circle>(&e.geo)) {
                ++circles;
                EXPECT_NEAR(c->radius, 15, 1.0);
            }
    }
    EXPECT_EQ(circles, 1);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
