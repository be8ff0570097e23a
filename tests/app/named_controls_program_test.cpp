// Every control of a page is reached by the name its label shows, end to end: the real program in
// test mode on a saved 100 x 50 x 10 block with a 10 x 10 peg standing on it, driven through the
// test mode's verbs:
// - a Linear Pattern made along the Right Plane opens its Edit Feature page naming that plane as
//   its Axis source; its "Instances" and "Skip instances" take typed values, and OK keeps them;
// - the extrusion's "End condition" takes a condition typed by its name, and refuses none it does
//   not offer by leaving the condition as it was;
// - the tree's chevrons are named after their rows: "Expand History", then "Collapse History";
// - the Revolve page's axis candidates too long for the panel are cut short inside it, and keep
//   their full names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "sketch/edit.h"
#include "support/block_feature.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using NamedControlsProgram = test::ProgramTest;

fs::path save_fixture(const fs::path& path) {
    const Document part = test::block_and_peg_part();
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

void open_edit_from_tree(QaRun& qa, const std::string& feature) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", feature}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
}

const FeatureNode* named(const Document& part, const std::string& name) {
    for (const FeatureNode& node : part.features)
        if (node.name == name) return &node;
    return nullptr;
}

TEST_F(NamedControlsProgram, PatternEditRowsAndEndConditionsTakeTypedValuesByName) {
    START_PROGRAM(qa, dir, save_fixture(dir / "pegs.cadpart"));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    const double start = volume(settled_state(qa));
    ASSERT_NEAR(start, 50000.0 + 2500.0, 1e-3);

    // The peg patterned along the Right Plane's normal: 3 instances 12 apart.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Peg"}});
    ok(qa, "command", {{"name", "Linear Pattern"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Right Plane"}});
    ok(qa, "set_value", {{"name", "Spacing"}, {"value", "12"}});
    ok(qa, "set_value", {{"name", "Number of Instances"}, {"value", "3"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    ASSERT_NEAR(volume(settled_state(qa)), start + 2 * 2500.0, 1e-3);

    // Its edit page names the plane it was made along, not a bare world direction.
    open_edit_from_tree(qa, "LinearPattern1");
    const Json source = qa.call("click", {{"role", "ComboBox"}, {"value", "Right Plane"}});
    EXPECT_EQ(source["ok"], true) << source.dump(2);
    qa.call("click", {{"role", "Label"}, {"name", "Linear Pattern"}});  // a click beside it closes its list
    // Four instances, the second left out, typed by the rows' names.
    ok(qa, "set_value", {{"name", "Instances"}, {"value", "4"}});
    ok(qa, "set_value", {{"name", "Skip instances"}, {"value", "2"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    // The copies at x = 22 and 46: the last stands 6 mm past the block's edge, where it reaches
    // down to the sketch plane.
    EXPECT_NEAR(volume(settled_state(qa)), start + 2500.0 + 4 * 10 * 25 + 6 * 10 * 35, 1e-3)
        << "the second instance is skipped";
    Document part = saved_part(qa);
    const FeatureNode* pattern = named(part, "LinearPattern1");
    ASSERT_TRUE(pattern);
    const auto& linear = std::get<LinearPattern>(pattern->def);
    EXPECT_EQ(linear.count, 4u);
    EXPECT_EQ(linear.skipped, std::vector<std::uint32_t>{2});

    // The peg's end condition typed: Mid Plane is taken by its name (in any case); a condition
    // the list does not offer leaves it.
    open_edit_from_tree(qa, "Peg");
    ok(qa, "set_value", {{"name", "End condition"}, {"value", "mid plane"}});
    ok(qa, "set_value", {{"name", "End condition"}, {"value", "Sideways"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    settled_state(qa);
    part = saved_part(qa);
    const FeatureNode* peg = named(part, "Peg");
    ASSERT_TRUE(peg);
    EXPECT_TRUE(std::holds_alternative<extrude_end::MidPlane>(std::get<ExtrudeBoss>(peg->def).end))
        << "end condition " << std::get<ExtrudeBoss>(peg->def).end.index();

    // The History folder's chevron is its own, apart from every feature's.
    ok(qa, "click", {{"role", "Button"}, {"name", "Expand History"}});
    EXPECT_TRUE(test::qa_shows(qa, "Button", "Collapse History"));
    EXPECT_TRUE(test::qa_shows(qa, "Button", "Expand Block"));
    EXPECT_FALSE(test::qa_shows(qa, "Button", "Expand"));
    ok(qa, "screenshot", {{"label", "history-expanded"}});
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(NamedControlsProgram, TheRevolvePagesLongAxisCandidatesFitThePanelByTheirFullNames) {
    // A rectangle beside a centerline on the sketch's Y axis, which Revolve pre-selects.
    Document part = new_part_document("Ring");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {10, 0}, {20, 30});
    sketch::add_entity(s, sketch::Entity{sketch::Line{{0, 0}, {0, 30}}, true, false});
    add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XZ}, true});
    const fs::path path = dir / "ring.cadpart";
    ASSERT_TRUE(save_part_file(part, path));
    START_PROGRAM(qa, dir, path);
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    const double panel_right = settled_state(qa)["data"]["viewport"]["rect"]["x"];
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Sketch1"}});
    ok(qa, "command", {{"name", "Revolve"}});
    // The axis taken away, the page lists the candidates: the longest ones are cut short inside
    // the panel, and still clicked by their full names.
    const std::string preselected = "Centerline: sketch Y axis (vertical through origin) (pre-selected)";
    ok(qa, "click", {{"role", "Button"}, {"name", "Remove " + preselected + " from Axis of Revolution"}});
    test::screenshot_image(qa, "revolve-axes");
    for (const std::string name :
         {"Line: sketch X axis (horizontal through origin)", "Centerline: sketch Y axis (vertical through origin)"}) {
        const Json found = qa.call("click", {{"role", "Button"}, {"name", name}});
        ASSERT_EQ(found["ok"], true) << found.dump(2);
        // The button starts at the panel's left margin: its right edge is twice its middle less it.
        EXPECT_LE(2 * found["data"]["x"].get<double>() - 8, panel_right) << name;
        ok(qa, "click", {{"role", "Button"}, {"name", "Remove " + name + " from Axis of Revolution"}});
    }
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
