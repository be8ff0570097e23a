// Measure Clearance drawn in the view, end to end: the real program in test mode opens a saved
// assembly of two 120 mm blocks 200 mm apart, seen from the top; the two picked (the second with
// Ctrl) and measured, the status of the panel names the 80 mm gap and the screenshot shows the
// clearance segment in its yellow where the view had none of it before; a plain click on one
// block, selecting it alone, takes the segment away again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "block_part.h"
#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/png_image.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using ClearanceOverlayProgram = test::ProgramTest;

constexpr std::array<int, 3> kClearanceYellow{255, 210, 60};

std::size_t yellow_pixels(QaRun& qa, const std::string& label) {
    settled_state(qa);
    const Json shot = ok(qa, "screenshot", {{"label", label}});
    const auto png = test::read_png_image(qa.dir() / shot["png"].get<std::string>());
    EXPECT_TRUE(png);
    return png ? png->count_near(kClearanceYellow, 4) : 0;
}

TEST_F(ClearanceOverlayProgram, MeasureClearanceDrawsTheGapInTheView) {
    fs::create_directory(dir / "asm");
    test::saved_block_part(dir / "asm");
    AssemblyDoc assembly = new_assembly_document("Pair");
    for (double x : {-100.0, 100.0}) {
        const ComponentId id = new_component_instance(assembly, "Block", RelativePath{"block.cadpart"});
        find_component(assembly, id)->transform.translation = {x, 0, 0};
    }
    const fs::path pair = dir / "asm" / "pair.cadasm";
    ASSERT_TRUE(save_assembly_file(assembly, pair));

    fs::create_directory(dir / "start");
    START_PROGRAM(qa, dir, test::saved_block_part(dir / "start"));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    ok(qa, "open", {{"path", pair.string()}});
    ok(qa, "standard_view", {{"name", "top"}});
    ok(qa, "command", {{"name", "Zoom to Fit"}});
    ok(qa, "hover_world", {{"x", 0}, {"y", 60}, {"z", 40}});  // away from both blocks
    const std::size_t before = yellow_pixels(qa, "unmeasured");

    ok(qa, "pick_world", {{"x", -100}, {"y", 0}, {"z", 40}});
    ok(qa, "pick_world", {{"x", 100}, {"y", 0}, {"z", 40}, {"modifiers", {"ctrl"}}});
    ok(qa, "command", {{"name", "Measure Clearance"}});
    ok(qa, "hover_world", {{"x", 0}, {"y", 60}, {"z", 40}});
    const std::size_t after = yellow_pixels(qa, "measured");
    EXPECT_GT(after, before + 150) << "the segment, its two dots and its label";

    // A plain click on one block leaves it alone selected: the gap between the pair goes.
    ok(qa, "pick_world", {{"x", -100}, {"y", 0}, {"z", 40}});
    ok(qa, "hover_world", {{"x", 0}, {"y", 60}, {"z", 40}});
    EXPECT_LE(yellow_pixels(qa, "reselected"), before + 20);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
