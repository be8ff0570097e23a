// The in-view handles sit on the features they change, end to end: the real program in test mode
// on a saved 100 x 50 x 25 block, driven through the test mode's verbs, the handles found by the
// names their labels show and their screen positions held against the projected geometry:
// - a filleted edge's "Radius" handle at that edge (not at the body's first edge), and the
//   Shell's "Thickness" gone from the view once its page is accepted;
// - a Linear Pattern page open on the extrusion shows no "Depth" handle of the extrusion;
// - a 5 mm cut into the top face reads "Depth 5.000 mm" at its profile;
// - a counterbored hole's two depths rise from its centre along the placement normal, each
//   labelled by the depth it changes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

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
using HandlesOnFeaturesProgram = test::ProgramTest;

// Sketch1 on Top holds the 100 x 50 rectangle from the origin; Extrude1 raises it 25.
Document block_part() {
    Document part = new_part_document("Block");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {0, 0}, {100, 50});
    ExtrudeBoss boss;
    boss.sketch = add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    boss.distance = 25;
    insert_feature_node(part, "Extrude1", std::move(boss));
    return part;
}

fs::path save(const Document& part, const fs::path& path) {
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// A sketch on the plane 25 above Top: the block's top face.
SketchId sketch_on_top_face(Document& part, const std::string& name, sketch::Sketch s) {
    const PlaneRef above = plane_ref::Offset{Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), 25};
    return add_sketch(part, SketchNode{name, std::move(s), above, false});
}

// About where the label a click found begins, in window points: the click lands at the label's
// centre, and a label of 12.5-point text is about 6.9 points a character wide. A handle's label
// starts just past its arrow's tip. (-1, -1) when the click found none.
std::array<double, 2> clicked_at(QaRun& qa, const std::string& role, const std::string& name) {
    const Json answer = qa.call("click", {{"role", role}, {"name", name}});
    const Json data = answer.is_object() ? answer.value("data", Json()) : Json();
    if (answer.value("ok", false) && data.is_object() && data["x"].is_number() && data["y"].is_number())
        return {data["x"].get<double>() - 3.44 * static_cast<double>(name.size()), data["y"].get<double>()};
    ADD_FAILURE() << role << " \"" << name << "\": " << answer.dump(2);
    return {-1, -1};
}

// Where a handle's label begins, found by a click on it. The click opens the handle's value box
// beside the label, up and to the right, where it covers no label further down.
std::array<double, 2> handle_label_at(QaRun& qa, const std::string& name) { return clicked_at(qa, "Button", name); }

double distance(const std::array<double, 2>& a, const std::array<double, 2>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

TEST_F(HandlesOnFeaturesProgram, FilletRadiusAtItsEdgeShellThicknessGoneAfterOkNoDepthOnAPatternPage) {
    START_PROGRAM(qa, dir, save(block_part(), dir / "block.cadpart"));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    ASSERT_NEAR(volume(settled_state(qa)), 125000.0, 1e-3);

    // The front top edge (y = 0) rounded by 5.
    ok(qa, "pick_world", {{"x", 50.0}, {"y", 0.0}, {"z", 25.0}});
    ok(qa, "command", {{"name", "Fillet"}});
    ok(qa, "set_value", {{"name", "Radius"}, {"value", "5"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    ASSERT_EQ(feature_names(settled_state(qa)), (std::vector<std::string>{"Extrude1", "Fillet1"}));

    // Selected, the fillet shows its radius at the middle of the edge it rounded: its label sits
    // just off the edge's midpoint, nowhere near the back edge.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Fillet1"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    test::screenshot_image(qa, "fillet-radius-handle");
    const auto label = handle_label_at(qa, "Radius 5.000 mm");
    const auto edge = test::window_point(qa, 50, 0, 25);
    const auto back = test::window_point(qa, 50, 50, 25);
    ASSERT_GT(distance(edge, back), 80) << "the two edges lie apart on screen";
    EXPECT_LT(distance(label, edge), 50) << "label at (" << label[0] << ", " << label[1] << "), edge at (" << edge[0]
                                         << ", " << edge[1] << ")";

    // A Linear Pattern page opened on the extrusion takes it as its seed: no handle of the
    // extrusion's depth floats over the model.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    EXPECT_TRUE(test::qa_shows(qa, "Button", "Depth 25.000 mm")) << "selected, the extrusion shows its depth";
    ok(qa, "command", {{"name", "Linear Pattern"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    test::screenshot_image(qa, "linear-pattern-page");
    EXPECT_FALSE(test::qa_shows(qa, "Button", "Depth 25.000 mm"));
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});

    // The top face shelled 2 mm outward: the thickness shows at the face it opens, on the page and
    // after OK, when the new shell is the selection.
    // (Off the middle, where the selected extrusion's depth arrow ends and takes the click.)
    ok(qa, "pick_world", {{"x", 20.0}, {"y", 35.0}, {"z", 25.0}});
    ok(qa, "command", {{"name", "Shell"}});
    ok(qa, "set_value", {{"name", "Wall thickness"}, {"value", "2"}});
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Shell outward"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    const Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state).size(), 3u) << state.dump(2);
    test::screenshot_image(qa, "shell-accepted");
    const auto thickness = handle_label_at(qa, "Thickness 2.000 mm");
    EXPECT_LT(distance(thickness, test::window_point(qa, 50, 25, 25)), 50) << "at the opened face's middle";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(HandlesOnFeaturesProgram, ACutsDepthReadsAsTypedAndAHolesDepthsRiseFromItsCentre) {
    Document part = block_part();
    // Cut1: a 20 x 10 rectangle on the top face, 5 deep into the block (against the face's normal).
    sketch::Sketch pocket = sketch::new_sketch();
    sketch::add_corner_rectangle(pocket, {10, 10}, {30, 20});
    ExtrudeCut cut;
    cut.sketch = sketch_on_top_face(part, "Sketch2", std::move(pocket));
    cut.distance = 5;
    cut.reverse = true;
    insert_feature_node(part, "Cut1", std::move(cut));
    // Hole1: a counterbore at (70, 25) of the top face, 12 deep, its 11 mm recess 4 deep.
    sketch::Sketch centre = sketch::new_sketch();
    sketch::add_entity(centre, {.geo = sketch::Point{{70, 25}}});
    Hole hole;
    hole.sketch = sketch_on_top_face(part, "Sketch3", std::move(centre));
    hole.kind = hole_kind::Counterbore{6.6, 12.0, 11, 4};
    insert_feature_node(part, "Hole1", std::move(hole));
    START_PROGRAM(qa, dir, save(part, dir / "pocket.cadpart"));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    const Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state).size(), 3u) << state.dump(2);

    // With a face of the hole picked after it, the hole's handles stand there, the floor of its
    // counterbore: the depth (12) and the counterbore's (4), both rising along the axis.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole1"}});
    // The counterbore's floor, from the side the view sees into.
    ok(qa, "pick_world", {{"x", 70.0}, {"y", 29.4}, {"z", 21.0}, {"modifiers", {"ctrl"}}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    test::screenshot_image(qa, "hole-handles");
    const auto mouth = test::window_point(qa, 70, 25, 21);
    const auto depth = handle_label_at(qa, "Depth 12.000 mm");
    const auto recess = handle_label_at(qa, "Counterbore depth 4.000 mm");
    // Up the screen from the centre (+Z), the deeper one farther; both near the hole's axis.
    EXPECT_LT(recess[1], mouth[1]);
    EXPECT_LT(depth[1], recess[1]);
    EXPECT_LT(std::abs(recess[0] - mouth[0]), 30);
    EXPECT_LT(std::abs(depth[0] - mouth[0]), 30);

    // The cut's handle reads the depth the page shows, at the middle of its profile.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Cut1"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    EXPECT_FALSE(test::qa_shows(qa, "Button", "Depth -5.000 mm"));
    const auto cut_label = handle_label_at(qa, "Depth 5.000 mm");
    EXPECT_LT(distance(cut_label, test::window_point(qa, 20, 15, 20)), 50);

    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
