// Expressions typed into the pages of new features in the real program, through the test mode,
// on the 120 x 80 x 40 block with the global W = 8:
// - a Plane 'Offset distance' of =W*2 (16 above the Top Plane) and a Linear Pattern 'Spacing' of
//   =W*3 along the Right Plane's normal (24: the block and its copy span 144 x 80 x 40 =
//   460,800 mm³) stay bound: W 8 -> 12 moves the plane to 24 and the copy to 36 (156 x 80 x 40 =
//   499,200 mm³), and the file reopened holds both equations;
// - the instance count, which no equation drives, refuses '=W/4' where it was typed;
// - deleting W, which drives both, asks first and lists them by their page names; deleted, the
//   rebuild names them in those words and they keep 24 and 36.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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

}  // namespace
}  // namespace cad
