// An assembly in the view end to end: the real program in test mode opens a saved assembly of
// two components of a saved 120 x 80 x 40 block, 200 mm apart. Zoom to Fit from the top frames
// both; the screenshot shows each block drawn over the background; a click on one selects it
// (the state report's assembly.selected names it), a Ctrl-click adds the other, and a click on
// empty space between them clears the selection. The faces those clicks keep for the next Mate
// are drawn in the selection colour, before the Mate command and in the editor it opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using AssemblyViewProgram = test::ProgramTest;
using test::colour_difference;
using test::pixel_at;
using test::window_point;

std::vector<std::string> selected(QaRun& qa) {
    const Json state = settled_state(qa);
    EXPECT_TRUE(state["data"]["assembly"].is_object()) << state.dump(2);
    return state["data"]["assembly"]["selected"].get<std::vector<std::string>>();
}

TEST_F(AssemblyViewProgram, TwoBlocksDrawnAndSelectedByClicks) {
    const fs::path assembly = test::saved_block_pair(dir.path());
    START_PROGRAM(qa, dir, dir / "block.cadpart");
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "open", {{"path", assembly.string()}});
    Json state = settled_state(qa);
    ASSERT_EQ(state["mode"], "Assembly") << state.dump(2);
    EXPECT_TRUE(state["data"]["assembly"]["errors"].empty()) << state.dump(2);
    EXPECT_TRUE(state["data"]["assembly"]["selected"].empty());

    ok(qa, "standard_view", {{"name", "top"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    settled_state(qa);

    // Both blocks are drawn: their top faces differ from the background between them.
    const auto left = window_point(qa, -100, 0, 40);
    const auto right = window_point(qa, 100, 0, 40);
    const auto between = window_point(qa, 0, 0, 40);
    ok(qa, "hover_world", {{"x", 0}, {"y", 60}, {"z", 40}});  // away from both, so neither is tinted
    const test::PngImage png = test::screenshot_image(qa, "pair");
    ASSERT_GT(png.width, 0u);
    const auto background = pixel_at(png, between);
    EXPECT_GT(colour_difference(pixel_at(png, left), background), 40);
    EXPECT_GT(colour_difference(pixel_at(png, right), background), 40);

    // A click selects the block under it; Ctrl adds the other; a click on nothing clears.
    ok(qa, "pick_world", {{"x", -100}, {"y", 0}, {"z", 40}});
    EXPECT_EQ(selected(qa), (std::vector<std::string>{"Block<1>"}));
    ok(qa, "pick_world", {{"x", 100}, {"y", 0}, {"z", 40}, {"modifiers", {"ctrl"}}});
    EXPECT_EQ(selected(qa), (std::vector<std::string>{"Block<1>", "Block<2>"}));
    ok(qa, "pick_world", {{"x", 0}, {"y", 0}, {"z", 40}});
    EXPECT_TRUE(selected(qa).empty());
    ok(qa, "quit", {{"discard", true}});
}

// The faces a Mate would take are drawn in the selection colour, flat and unlit, over the lit
// tint of their selected component: the one clicked, then with Ctrl the other block's, and still
// both in the editor the Mate command opens on them. A click on nothing forgets them.
TEST_F(AssemblyViewProgram, TheFacesTheMateWillTakeAreTinted) {
    const fs::path assembly = test::saved_block_pair(dir.path());
    QaRun qa(dir, dir / "block.cadpart");
    ASSERT_TRUE(test::show_assembly(qa, assembly, "isometric"));
    ok(qa, "command", {{"name", "Reference Planes"}});  // no plane drawn across the blocks
    settled_state(qa);

    // Points of the top faces and of the left block's front face.
    const auto left_top = window_point(qa, -100, -20, 40);
    const auto left_side = window_point(qa, -100, -40, 20);
    const auto right_top = window_point(qa, 100, -20, 40);
    // The view's selection colour, which the test mode draws with one sample per pixel; the lit
    // tint of a selected component's top face is a dozen steps away from it.
    constexpr std::array<int, 3> kSelected{240, 140, 30};
    const auto shot = [&](const std::string& label) {
        ok(qa, "hover_world", {{"x", 0}, {"y", 300}, {"z", 0}});  // away from both blocks
        return test::screenshot_image(qa, label);
    };
    const auto tinted = [&](const test::PngImage& png, const std::array<double, 2>& at) {
        return colour_difference(pixel_at(png, at), kSelected) <= 3;
    };
    const auto pick = [&](double x, bool ctrl = false) {
        Json args{{"x", x}, {"y", -20}, {"z", 40}};
        if (ctrl) args["modifiers"] = {"ctrl"};
        ok(qa, "pick_world", args);
    };

    pick(-100);
    test::PngImage png = shot("one");
    EXPECT_TRUE(tinted(png, left_top)) << "the clicked face";
    EXPECT_FALSE(tinted(png, left_side)) << "the rest of the selected block keeps its lit tint";
    EXPECT_FALSE(tinted(png, right_top));

    pick(0);  // nothing there
    png = shot("none");
    EXPECT_FALSE(tinted(png, left_top));

    pick(-100);
    pick(100, true);
    png = shot("two");
    EXPECT_TRUE(tinted(png, left_top));
    EXPECT_TRUE(tinted(png, right_top));

    ok(qa, "command", {{"name", "Mate"}});
    png = shot("editor");
    EXPECT_TRUE(tinted(png, left_top)) << "a Coincident mate takes both planes";
    EXPECT_TRUE(tinted(png, right_top));
    EXPECT_FALSE(tinted(png, left_side));
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
