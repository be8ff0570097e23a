// An edit of a hole early in a history, end to end: the real program in test mode on a saved
// plate whose Hole1 comes before a patterned boss and a chamfer. Edit Feature on Hole1 from the
// tree, Diameter 13, its preview waited for, then Accept: the model shown loses exactly the
// four rings the larger holes take, and the file it saves rebuilds from scratch to the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <string>
#include <variant>

#include "document/history.h"
#include "document/rebuild_release.h"
#include "file_io/part_file.h"
#include "file_io/rebuilt_part.h"
#include "geometry/occt/occt_kernel.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/featured_plate.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

using EditAcceptProgram = test::ProgramTest;

TEST_F(EditAcceptProgram, AHoleEditedEarlyInTheHistoryAcceptsWhatItPreviewed) {
    const std::filesystem::path path = dir / "plate.cadpart";
    const test::FeaturedPlate plate = test::featured_plate();
    ASSERT_TRUE(save_part_file(plate.part, path));
    START_PROGRAM(qa, dir, path);
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    const double before = volume(settled_state(qa));
    ASSERT_GT(before, 0);
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole1"}, {"button", "secondary"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Edit feature"}});
    ok(qa, "set_value", {{"name", "Diameter"}, {"value", "13"}});
    (void)settled_state(qa);  // the preview has come
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    const Json state = settled_state(qa);
    const double accepted = volume(state);
    // Four rings from Ø10 to Ø13 through the 10 mm plate.
    const double rings = 4 * std::numbers::pi * (6.5 * 6.5 - 5 * 5) * 10;
    EXPECT_NEAR(accepted, before - rings, 1e-2) << state.dump(2);
    const std::filesystem::path saved = ok(qa, "save")["file_path"].get<std::string>();
    ok(qa, "quit", {{"discard", true}});
    EXPECT_EQ(qa.finish().exit_code, 0);

    auto loaded = load_part_file(saved);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    auto kernel = new_occt_kernel();
    const FeatureNode* hole = find_feature(*loaded, plate.hole);
    ASSERT_TRUE(hole);
    EXPECT_EQ(std::get<hole_kind::Through>(std::get<Hole>(hole->def).kind).diameter, 13);
    test::Rebuilt rebuilt = test::rebuild(*loaded, *kernel);
    EXPECT_TRUE(rebuilt.report.errors.empty());
    EXPECT_NEAR(test::total_volume(*kernel, rebuilt.state), accepted, 1e-6 * accepted)
        << "the file, rebuilt from scratch";
    release_rebuild_state(*kernel, rebuilt.state);
}

}  // namespace
}  // namespace cad
