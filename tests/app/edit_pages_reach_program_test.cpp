// Edit Feature pages that reach what the feature is made of, in the real program in test mode,
// driven only through the test mode's verbs and read back from the files it saves:
// - a Linear Pattern's Direction 2 is typed and reversed on its Edit Feature page as on the
//   command's page: reversed, the second row of pegs stands across the block's edge, and the
//   volume is the hand figure;
// - a Revolve's Edit Feature page names its profile sketch and opens it with Edit Sketch, while
//   the tree keeps that sketch folded under the revolve's row.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
using EditPagesReachProgram = test::ProgramTest;

void open_edit_page(QaRun& qa, const std::string& feature) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", feature}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "MenuItem"}, {"name", "Edit Feature"}});
}

TEST_F(EditPagesReachProgram, ALinearPatternsDirectionTwoIsReversedOnItsEditPage) {
    // The block 100 x 50 x 10 from (-50, 0), the 10 x 10 peg 35 high at (10, 10), patterned 2 x 2:
    // 20 apart along x and 15 along y, every peg standing 25 above the block.
    Document part = test::block_and_peg_part();
    LinearPattern pattern{.feature = part.features.back().id, .direction = {1, 0, 0}, .count = 2, .spacing = 20};
    pattern.direction_2 = PatternDirection2{.direction = {0, 1, 0}, .count = 2, .spacing = 15};
    insert_feature_node(part, "LinearPattern1", pattern);
    const fs::path path = dir / "pattern.cadpart";
    ASSERT_TRUE(save_part_file(part, path));
    START_PROGRAM(qa, dir, path);
    ok(qa, "resize", {{"width", 1024}, {"height", 900}});
    ASSERT_NEAR(test::volume(test::settled_state(qa)), 50000 + 4 * 2500, 1e-3);

    open_edit_page(qa, "LinearPattern1");
    EXPECT_TRUE(test::qa_shows(qa, "TextInput", "Direction 2 Y")) << "the direction is typed, not only shown";
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Reverse Direction 2"}});
    EXPECT_EQ(status_of(ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}})), "Feature edit accepted");
    // The second row now at y -5..5: 10 x 5 x 25 above the block and 10 x 5 x 35 beside it.
    EXPECT_NEAR(test::volume(test::settled_state(qa)), 50000 + 2 * 2500 + 2 * (1250 + 1750), 1e-3);
    const Document saved = test::saved_part(qa);
    const auto& reversed = std::get<LinearPattern>(saved.features.back().def).direction_2;
    ASSERT_TRUE(reversed);
    EXPECT_EQ(reversed->direction, (Vec3{0, -1, 0}));

    // Ticked against what the feature now stores: open again, it reads unticked, and ticking
    // turns the row back.
    open_edit_page(qa, "LinearPattern1");
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Reverse Direction 2"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    EXPECT_NEAR(test::volume(test::settled_state(qa)), 50000 + 4 * 2500, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(EditPagesReachProgram, ARevolvesEditPageOpensItsProfileSketch) {
    Document part = new_part_document("Ring");
    sketch::Sketch s = sketch::new_sketch();
    sketch::add_corner_rectangle(s, {10, 0}, {20, 30});
    const SketchId profile = add_sketch(part, SketchNode{"Sketch1", std::move(s), plane_ref::Reference{RefPlane::XZ}});
    Revolve revolve;
    revolve.sketch = profile;
    revolve.axis_origin = {0, 0};
    revolve.axis_dir = {0, 1};
    revolve.angle = 3.141592653589793;
    insert_feature_node(part, "Revolve1", revolve);
    const fs::path path = dir / "ring.cadpart";
    ASSERT_TRUE(save_part_file(part, path));
    START_PROGRAM(qa, dir, path);
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    test::settled_state(qa);
    EXPECT_FALSE(test::qa_shows(qa, "TreeItem", "Sketch1")) << "folded under Revolve1";

    open_edit_page(qa, "Revolve1");
    EXPECT_TRUE(test::qa_shows(qa, "Label", "Profile: Sketch1"));
    const Json opened = ok(qa, "click", {{"role", "Button"}, {"name", "Edit Sketch"}});
    EXPECT_EQ(opened["mode"], "SketchEdit") << opened.dump(2);
    EXPECT_EQ(status_of(opened), "Edit the feature sketch, then Exit Sketch");
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
