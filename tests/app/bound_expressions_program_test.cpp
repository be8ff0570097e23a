// Expressions typed into the pages of new features in the real program, through the test mode,
// on the 120 x 80 x 40 block with the global W = 8:
// - a Plane 'Offset distance' of =W*2 (16 above the Top Plane) and a Linear Pattern 'Spacing' of
//   =W*3 along the Right Plane's normal (24: the block and its copy span 144 x 80 x 40 =
//   460,800 mm³) stay bound: W 8 -> 12 moves the plane to 24 and the copy to 36 (156 x 80 x 40 =
//   499,200 mm³), and the file reopened holds both equations;
// - the instance count, which no equation drives, refuses '=W/4' where it was typed;
// - deleting W, which drives both, asks first and lists them by their page names; deleted, the
//   rebuild names them in those words and they keep 24 and 36.
// And the in-view value boxes of Extrude1's two depth arrows, on the block extruded 10 down as well:
// the first depth's box keeps =W*2 bound as the page's Depth does (16 + 10 -> 249,600 mm³; W 12:
// 24 + 10 -> 326,400 mm³) and opens on it again; the second depth's box refuses =W/4 where it was
// typed, as its page field does, and then takes 5 (24 + 5 -> 278,400 mm³); the first depth's
// arrow dragged 10 mm further is a number put in, which W 20 no longer moves.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using BoundExpressionsProgram = test::ProgramTest;

fs::path saved_block_with_w(const fs::path& dir) {
    Document part = new_part_document("Block");
    test::add_block(part, "Extrude1");
    part.globals["W"] = "8";
    const fs::path path = dir / "block.cadpart";
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

const FeatureNode* named(const Document& part, std::string_view name) {
    for (const FeatureNode& node : part.features)
        if (node.name == name) return &node;
    ADD_FAILURE() << "no " << name;
    return nullptr;
}

double plane_offset(const Document& part) {
    const FeatureNode* plane = named(part, "Plane1");
    return plane ? std::get<plane_ref::Offset>(std::get<ReferencePlane>(plane->def).plane).distance : 0.0;
}

double pattern_spacing(const Document& part) {
    const FeatureNode* pattern = named(part, "LinearPattern1");
    return pattern ? std::get<LinearPattern>(pattern->def).spacing : 0.0;
}

TEST_F(BoundExpressionsProgram, APlanesOffsetAndAPatternsSpacingFollowW) {
    START_PROGRAM(qa, dir, saved_block_with_w(dir.path()));
    ok(qa, "resize", {{"width", 1440}, {"height", 900}});
    ASSERT_NEAR(test::volume(test::settled_state(qa)), test::kBlockVolume, 1e-3);

    ok(qa, "click_viewport", {{"x", 0.03}, {"y", 0.9}});
    ok(qa, "command", {{"name", "Plane"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Top Plane"}});
    EXPECT_EQ(ok(qa, "set_value", {{"name", "Offset distance"}, {"value", "=W*2"}})["data"]["value"], "=W*2");
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    ok(qa, "command", {{"name", "Linear Pattern"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Right Plane"}});
    EXPECT_EQ(ok(qa, "set_value", {{"name", "Spacing"}, {"value", "=W*3"}})["data"]["value"], "=W*3");
    ok(qa, "set_value", {{"name", "Number of Instances"}, {"value", "=W/4"}});
    EXPECT_TRUE(test::qa_shows(qa, "Label",
                               "Number of Instances: =W/4 cannot follow the globals in this field; type a number"));
    ok(qa, "set_value", {{"name", "Number of Instances"}, {"value", "2"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    Json state = test::settled_state(qa);
    ASSERT_EQ(test::feature_names(state), (std::vector<std::string>{"Extrude1", "Plane1", "LinearPattern1"}))
        << state.dump(2);
    EXPECT_NEAR(test::volume(state), 144.0 * 80 * 40, 1e-3);
    Document part = test::saved_part(qa);
    EXPECT_DOUBLE_EQ(plane_offset(part), 16.0);
    EXPECT_DOUBLE_EQ(pattern_spacing(part), 24.0);

    // W 8 -> 12 in the Equations window: both follow.
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Equations\u2026"}});
    ok(qa, "set_value", {{"name", "Expression of W"}, {"value", "12"}});
    state = test::settled_state(qa);
    EXPECT_NEAR(test::volume(state), 156.0 * 80 * 40, 1e-3);
    part = test::saved_part(qa);
    EXPECT_DOUBLE_EQ(plane_offset(part), 24.0);
    EXPECT_DOUBLE_EQ(pattern_spacing(part), 36.0);

    // Deleting W asks first, naming what it drives as the pages name it.
    ok(qa, "click", {{"role", "Button"}, {"name", "Delete W"}});
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Delete the global W?"));
    EXPECT_TRUE(test::qa_shows(qa, "Label", "  Plane1 Offset distance"));
    EXPECT_TRUE(test::qa_shows(qa, "Label", "  LinearPattern1 Spacing"));
    ok(qa, "click", {{"role", "Button"}, {"name", "Keep W"}});
    EXPECT_TRUE(test::saved_part(qa).globals.contains("W"));
    // Deleted all the same: the rebuild names the values that lost it in the pages' words, and
    // they keep what they were.
    ok(qa, "click", {{"role", "Button"}, {"name", "Delete W"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Delete W"}});
    const std::string said = test::status_of(test::settled_state(qa));
    EXPECT_NE(said.find("Plane1 Offset distance: undefined variable 'W'"), std::string::npos) << said;
    EXPECT_NE(said.find("LinearPattern1 Spacing: undefined variable 'W'"), std::string::npos) << said;
    EXPECT_EQ(said.find("PlaneOffset"), std::string::npos) << said;
    part = test::saved_part(qa);
    EXPECT_FALSE(part.globals.contains("W"));
    EXPECT_DOUBLE_EQ(plane_offset(part), 24.0);
    EXPECT_DOUBLE_EQ(pattern_spacing(part), 36.0);
    ok(qa, "click", {{"role", "Button"}, {"name", "Close"}});

    // The file keeps the bindings.
    const std::string saved = ok(qa, "save")["file_path"];
    auto reread = load_part_file(saved);
    ASSERT_TRUE(reread) << reread.error().to_string();
    const FeatureNode* plane = named(*reread, "Plane1");
    const FeatureNode* pattern = named(*reread, "LinearPattern1");
    ASSERT_TRUE(plane && pattern);
    EXPECT_EQ(reread->feature_equations.at(plane->id).at("PlaneOffset"), "W*2");
    EXPECT_EQ(reread->feature_equations.at(pattern->id).at("PatternSpacing"), "W*3");
    ok(qa, "quit", {{"discard", true}});
}

// The block with W = 8, extruded 10 below its sketch as well as 40 above.
fs::path saved_two_way_block_with_w(const fs::path& dir) {
    Document part = new_part_document("Block");
    const FeatureId block = test::add_block(part, "Extrude1");
    auto& boss = std::get<ExtrudeBoss>(find_feature(part, block)->def);
    boss.direction_2 = true;
    boss.distance_2 = 10;
    part.globals["W"] = "8";
    const fs::path path = dir / "block.cadpart";
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// A double click on a world point: a handle's value box. The pause first, so that an earlier
// click does not pair with the first of the two.
void double_click_at(QaRun& qa, double x, double y, double z) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ok(qa, "pick_world", {{"x", x}, {"y", y}, {"z", z}, {"clicks", 2}});
}

TEST_F(BoundExpressionsProgram, TheDepthArrowsBoxesFollowTheirPageFieldsRule) {
    START_PROGRAM(qa, dir, saved_two_way_block_with_w(dir.path()));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ASSERT_NEAR(test::volume(test::settled_state(qa)), 120.0 * 80 * 50, 1e-3);

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    double_click_at(qa, 0, 0, 30);
    EXPECT_EQ(ok(qa, "set_value", {{"name", "depth"}, {"value", "=W*2"}})["data"]["value"], "=W*2");
    EXPECT_EQ(test::status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}})), "Dimension updated");
    EXPECT_NEAR(test::volume(test::settled_state(qa)), 120.0 * 80 * 26, 1e-3);

    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Equations\u2026"}});
    ok(qa, "set_value", {{"name", "Expression of W"}, {"value", "12"}});
    EXPECT_NEAR(test::volume(test::settled_state(qa)), 120.0 * 80 * 34, 1e-3) << "the depth followed W";
    ok(qa, "click", {{"role", "Button"}, {"name", "Close"}});

    // The box opens again on the equation it follows.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    double_click_at(qa, 0, 0, 30);
    const Json shown = qa.call("click", {{"role", "TextInput"}, {"value", "=W*2"}});
    EXPECT_TRUE(shown["ok"] == true || shown["error"].get<std::string>().starts_with("the injected click"))
        << shown.dump(2);
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel"}});

    // The second depth's field binds no equation: its box refuses one where it was typed.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    double_click_at(qa, 0, 0, -5);
    ok(qa, "set_value", {{"name", "depth 2"}, {"value", "=W/4"}});
    const Json refused = ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}});
    EXPECT_EQ(test::status_of(refused), "=W/4 cannot follow the globals in this field; type a number");
    EXPECT_TRUE(test::qa_shows(qa, "Label", "depth 2: =W/4 cannot follow the globals in this field; type a number"));
    EXPECT_NEAR(test::volume(test::settled_state(qa)), 120.0 * 80 * 34, 1e-3) << "nothing built";
    ok(qa, "set_value", {{"name", "depth 2"}, {"value", "5"}});
    EXPECT_EQ(test::status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Apply"}})), "Dimension updated");
    EXPECT_NEAR(test::volume(test::settled_state(qa)), 120.0 * 80 * 29, 1e-3);

    const std::string saved = ok(qa, "save")["file_path"];
    auto reread = load_part_file(saved);
    ASSERT_TRUE(reread) << reread.error().to_string();
    const FeatureNode* extrude = named(*reread, "Extrude1");
    ASSERT_TRUE(extrude);
    EXPECT_EQ(reread->feature_equations.at(extrude->id), (std::map<std::string, std::string>{{"Distance", "W*2"}}));

    // The arrow dragged by 10 screen steps of a millimetre puts a number in, as the page's field
    // would: 24 -> about 34, which W no longer moves.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Extrude1"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json base = ok(qa, "hover_world", {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}});
    const Json step = ok(qa, "hover_world", {{"x", 0.0}, {"y", 0.0}, {"z", 1.0}});
    const double sx = step["data"]["x"].get<double>() - base["data"]["x"].get<double>();
    const double sy = step["data"]["y"].get<double>() - base["data"]["y"].get<double>();
    ok(qa, "drag_viewport", {{"x", 0.0}, {"y", 0.0}, {"z", 20.0}, {"dx", 10 * sx}, {"dy", 10 * sy}});
    const double dragged = test::volume(test::settled_state(qa));
    EXPECT_NEAR(dragged, 120.0 * 80 * 39, 0.02 * 120.0 * 80 * 39);
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Equations\u2026"}});
    ok(qa, "set_value", {{"name", "Expression of W"}, {"value", "20"}});
    EXPECT_NEAR(test::volume(test::settled_state(qa)), dragged, 1e-3) << "the dragged depth follows W no more";
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
