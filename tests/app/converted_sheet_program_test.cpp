// A converted sheet-metal part in the real program: a saved shelled open box made sheet metal by
// Insert Bends with its corners ripped opens in test mode with no rebuild errors, one body that
// is the part's sheet, and the four bend records the same file rebuilds to here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "document/document.h"
#include "file_io/part_file.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using ConvertedSheetProgram = test::ProgramTest;

TEST_F(ConvertedSheetProgram, SavedInsertBendsBoxOpensWithoutRebuildErrors) {
    fs::create_directories(dir / "parts");
    const fs::path path = dir / "parts" / "box.cadpart";
    {
        Document part = new_part_document("Box");
        test::add_shelled_box(part, test::BoxRips::EdgesToRip);
        ASSERT_TRUE(save_part_file(part, path));
    }
    // What the saved file rebuilds to outside the program.
    auto saved = load_part_file(path);
    ASSERT_TRUE(saved) << saved.error().to_string();
    auto kernel = new_occt_kernel();
    const test::Rebuilt headless = test::rebuild(*saved, *kernel);
    ASSERT_TRUE(headless.report.errors.empty());
    ASSERT_EQ(saved->bends.size(), 4u);
    const double headless_volume = test::total_volume(*kernel, headless.state);

    START_PROGRAM(qa, dir, path);
    const Json state = settled_state(qa);
    EXPECT_EQ(state["rebuild_errors"], 0) << state.dump(2);
    EXPECT_EQ(state["data"]["body_count"], 1);
    EXPECT_NEAR(volume(state), headless_volume, 1e-6 * headless_volume) << state.dump(2);
    EXPECT_EQ(state["data"]["part"]["sheet_bodies"], 1) << state["data"]["part"].dump(2);
    EXPECT_EQ(state["data"]["part"]["bends"].size(), 4u);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
