// Solid features and reference geometry on their pages, end to end: the real program in test
// mode on saved parts, driven only through the test mode's verbs and read back from its state
// reports:
// - a datum plane offset from Top, edited from the tree: the standard plane clicked in its base
//   chooser is the one it is moved to, and the cylinder sketched on it follows;
// - a Rib, whose kind has no edit of its own: Edit Feature opens its page, a new height applies
//   to the model at once, OK closes the page and Undo takes the height back;
// - the prompts and hints of the Plane, Axis, Mirror and Circular Pattern pages stay inside the
//   side panel, however long, and so does the edit page's row of pattern shortcuts;
// - a listed entry too long for one line, the Revolve page's pre-selected axis, wraps short of its
//   Remove button, which stays in reach;
// - the Circular Pattern edit page's axis point and direction rows keep their Z fields whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <variant>
#include <vector>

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
using FeatWorkflowFixesProgram = test::ProgramTest;

PlaneRef above_top(double distance) {
    return plane_ref::Offset{Box<PlaneRef>(PlaneRef(plane_ref::Reference{RefPlane::XY})), distance};
}

fs::path save(const Document& part, const fs::path& path) {
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

void open_edit_from_tree(QaRun& qa, const std::string& feature) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", feature}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
}

// The body's extent along x, y and z in the state report.
Json body_size(const Json& state) { return state["data"]["part"]["bounds_mm"]["size"]; }
double body_min(const Json& state, int axis) { return state["data"]["part"]["bounds_mm"]["min"][axis]; }

TEST_F(FeatWorkflowFixesProgram, TheDatumPlaneMovesToTheStandardPlaneClickedInItsEdit) {
    // Plane1 60 above Top; a circle of radius 10 on it extruded 10 along its normal.
    Document part = new_part_document("Datum");
    const FeatureId plane = insert_feature_node(part, "Plane1", ReferencePlane{above_top(60)});
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, {sketch::Circle{{0, 0}, 10}});
    ExtrudeBoss boss;
    boss.sketch = add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Datum{plane}, true});
    boss.distance = 10;
    insert_feature_node(part, "Extrude1", std::move(boss));
    START_PROGRAM(qa, dir, save(part, dir / "datum.cadpart"));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    Json state = settled_state(qa);
    ASSERT_NEAR(body_min(state, 2), 60, 1e-3) << state.dump(2);

    // The chooser shows Front, Top and Right under "Base", side by side; each click must land on its own.
    open_edit_from_tree(qa, "Plane1");
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Right"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    const Document saved = test::saved_part(qa);
    const auto* datum = std::get_if<ReferencePlane>(&find_feature(saved, plane)->def);
    ASSERT_NE(datum, nullptr);
    const auto* offset = std::get_if<plane_ref::Offset>(&datum->plane);
    ASSERT_NE(offset, nullptr);
    const auto* base = std::get_if<plane_ref::Reference>(&*offset->base);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->value, RefPlane::YZ) << "the clicked Right plane is the new base";
    // The cylinder now stands 60 along x, its axis along x.
    EXPECT_NEAR(body_min(state, 0), 60, 1e-3) << state.dump(2);
    EXPECT_NEAR(body_size(state)[0].get<double>(), 10, 1e-3) << state.dump(2);
    EXPECT_NEAR(body_size(state)[2].get<double>(), 20, 1e-3) << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(FeatWorkflowFixesProgram, EditFeatureOnARibOpensItsPageWhereTheHeightApplies) {
    // A block 40 x 30 x 20 and a rib 3 thick on its top face along the line y = 15, x 5..35.
    Document part = new_part_document("Ribbed");
    sketch::Sketch block = sketch::new_sketch();
    sketch::add_corner_rectangle(block, {0, 0}, {40, 30});
    ExtrudeBoss boss;
    boss.sketch = add_sketch(part, SketchNode{"Sketch1", std::move(block), plane_ref::Reference{RefPlane::XY}, false});
    boss.distance = 20;
    insert_feature_node(part, "Extrude1", std::move(boss));
    sketch::Sketch line = sketch::new_sketch();
    sketch::entities_from_segments(line, {{5, 15}, {35, 15}});
    const SketchId chain = add_sketch(part, SketchNode{"Sketch2", std::move(line), above_top(20), false});
    insert_feature_node(part, "Rib1", Rib{.sketch = chain, .thickness_mm = 3, .height_mm = 10, .flip = false});
    START_PROGRAM(qa, dir, save(part, dir / "ribbed.cadpart"));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    constexpr double kBlock = 40.0 * 30.0 * 20.0;
    ASSERT_NEAR(volume(settled_state(qa)), kBlock + 30 * 3 * 10, 1e-2);

    open_edit_from_tree(qa, "Rib1");
    ok(qa, "set_value", {{"name", "Height"}, {"value", "5"}});
    EXPECT_NEAR(volume(settled_state(qa)), kBlock + 30 * 3 * 5, 1e-2);
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    EXPECT_TRUE(test::qa_shows(qa, "TreeItem", "Rib1")) << "OK closes the page";

    ok(qa, "command", {{"name", "Undo"}});
    EXPECT_NEAR(volume(settled_state(qa)), kBlock + 30 * 3 * 10, 1e-2);
    ok(qa, "quit", {{"discard", true}});
}

// The rectangle a click verb's answer says it clicked; null when it clicked nothing.
Json click_target(const Json& answer) {
    const Json data = answer.is_object() ? answer.value("data", Json()) : Json();
    const Json input = data.is_object() ? data.value("input", Json()) : Json();
    return input.is_object() ? input.value("click_target", Json()) : Json();
}

// Where a label's right edge may lie at most: the click verb answers the centre of the label's
// bounds, and its left edge lies right of the window's left edge, so twice the centre's x is at
// least the right edge.
double right_edge_bound(QaRun& qa, const std::string& text) {
    const Json answer = qa.call("click", {{"role", "Label"}, {"name", text}});
    const Json data = answer.is_object() ? answer.value("data", Json()) : Json();
    const Json x = data.is_object() ? data.value("x", Json()) : Json();
    EXPECT_TRUE(x.is_number()) << answer.dump(2);
    return x.is_number() ? 2 * x.get<double>() : 1e9;
}

TEST_F(FeatWorkflowFixesProgram, PagePromptsAndHintsStayInsideTheSidePanel) {
    // A cylinder for the Mirror and Circular Pattern pages to take as their seed.
    Document part = new_part_document("Pages");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, {sketch::Circle{{20, 0}, 5}});
    ExtrudeBoss boss;
    boss.sketch = add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    boss.distance = 10;
    insert_feature_node(part, "Extrude1", std::move(boss));
    START_PROGRAM(qa, dir, save(part, dir / "pages.cadpart"));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    const double panel_right = settled_state(qa)["data"]["viewport"]["rect"]["x"];

    struct Page {
        std::string selected, command;
        std::vector<std::string> texts;
    };
    const std::vector<Page> pages{
        {"Top",
         "Plane",
         {"Select a plane, face, edge, axis, vertex or point.",
          "Or pick faces, edges and vertices in the graphics area."}},
        {"Extrude1",
         "Axis",
         {"Select a straight edge, two planes, two points or a cylindrical face.",
          "Pick edges, faces, vertices or sketch points in the graphics area."}},
        {"Extrude1",
         "Mirror",
         {"Select Front, Top, Right, a datum plane or a planar face.",
          "A mirrored copy that misses the body is refused: OK stays disabled and the reason shows above."}},
        {"Extrude1",
         "Circular Pattern",
         {"Select an axis, a cylindrical face, or a circular or straight edge.",
          "Or pick a cylindrical face, circular edge or straight edge in the graphics area."}},
    };
    for (const Page& page : pages) {
        ok(qa, "click", {{"role", "TreeItem"}, {"name", page.selected}});
        ok(qa, "command", {{"name", page.command}});
        for (const std::string& text : page.texts)
            EXPECT_LE(right_edge_bound(qa, text), panel_right) << page.command << ": " << text;
        ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});
    }

    // The edit page's row of pattern shortcuts: its last button lies inside the panel and opens
    // the Mirror page on the edited feature.
    open_edit_from_tree(qa, "Extrude1");
    const Json mirror = ok(qa, "click", {{"role", "Button"}, {"name", "Mirror\u2026"}});
    const Json button = click_target(mirror);
    ASSERT_TRUE(button.is_object()) << mirror.dump(2);
    EXPECT_LE(button["x"].get<double>() + button["width"].get<double>(), panel_right) << mirror.dump(2);
    EXPECT_TRUE(test::status_of(mirror).starts_with("Mirror:")) << mirror.dump(2);
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Extrude1")) << "Extrude1 is the seed";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(FeatWorkflowFixesProgram, ALongRevolveAxisKeepsItsRemoveButtonInsideThePanel) {
    // A rectangle beside a centerline on the sketch's Y axis, which Revolve pre-selects.
    Document part = new_part_document("Ring");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {10, 0}, {20, 30});
    sketch::add_entity(s, sketch::Entity{sketch::Line{{0, 0}, {0, 30}}, true, false});
    add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XZ}, true});
    START_PROGRAM(qa, dir, save(part, dir / "ring.cadpart"));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    const double panel_right = settled_state(qa)["data"]["viewport"]["rect"]["x"];

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Sketch1"}});
    ok(qa, "command", {{"name", "Revolve"}});
    const std::string axis = "Centerline: sketch Y axis (vertical through origin) (pre-selected)";
    EXPECT_LE(right_edge_bound(qa, axis), panel_right);
    const Json removed = ok(qa, "click", {{"role", "Button"}, {"name", "Remove " + axis + " from Axis of Revolution"}});
    const Json button = click_target(removed);
    ASSERT_TRUE(button.is_object()) << removed.dump(2);
    EXPECT_LE(button["x"].get<double>() + button["width"].get<double>(), panel_right) << removed.dump(2);
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Select a centerline, line, straight model edge or reference axis."))
        << "the axis box is empty again";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(FeatWorkflowFixesProgram, TheCircularPatternEditKeepsItsAxisFieldsInsideThePanel) {
    // A cylinder of radius 5 at x = 20, patterned four times about the Z axis.
    Document part = new_part_document("Pins");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_entity(s, {sketch::Circle{{20, 0}, 5}});
    ExtrudeBoss boss;
    boss.sketch = add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XY}, false});
    boss.distance = 10;
    CircularPattern pattern;
    pattern.feature = insert_feature_node(part, "Extrude1", std::move(boss));
    pattern.axis_dir = {0, 0, 1};
    pattern.count = 4;
    pattern.total_angle = 2 * std::numbers::pi;
    insert_feature_node(part, "CircularPattern1", pattern);
    START_PROGRAM(qa, dir, save(part, dir / "pins.cadpart"));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    Json state = settled_state(qa);
    const double panel_right = state["data"]["viewport"]["rect"]["x"];
    ASSERT_NEAR(volume(state), 4 * std::numbers::pi * 25 * 10, 1e-2);

    // The last field of each row lies in the panel: the click verb aims at the middle of its
    // bounds, and a field of the rows' narrowest width, 40, ends 20 right of it.
    open_edit_from_tree(qa, "CircularPattern1");
    for (const auto& [role, name] :
         {std::pair{"TextInput", "Axis point Z"}, std::pair{"TextInput", "Axis direction Z"}}) {
        const Json answer = ok(qa, "click", {{"role", role}, {"name", name}});
        const Json data = answer.value("data", Json());
        ASSERT_TRUE(data.is_object() && data.value("x", Json()).is_number()) << answer.dump(2);
        EXPECT_LE(data["x"].get<double>() + 20, panel_right) << name;
    }
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});
    EXPECT_NEAR(volume(settled_state(qa)), 4 * std::numbers::pi * 25 * 10, 1e-2);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
