// The second family of feature pages end to end: the real program in test mode on a saved
// 120 x 80 x 40 block, driven only through the test mode's verbs and read back from its state
// reports and the files it saves. Each on the block:
// - a top edge filleted at 5 mm;
// - an M6 clearance hole through the block from the Hole Wizard.
// Each on the block filleted and holed so, as written by the libraries:
// - a Linear Pattern of that hole, three instances 15 mm apart along the Right Plane's normal;
// - a Circular Pattern of four holes 120 degrees apart refused by the full-turn check.
// Each on the block again: a reference plane 20 mm above the Top Plane, and one through three
// vertices of the block. Each part is saved and opened again: the state report's volume equals a
// rebuild of the saved file on the real kernel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "block_part.h"
#include "document/document.h"
#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using test::rebuilt_volume;

using test::kBlockVolume;

constexpr double kFilletedVolume = kBlockVolume - (1 - std::numbers::pi / 4) * 25 * 120;
// An M6 clearance hole (Normal fit, 6.6 mm across) through the block.
constexpr double kM6Cylinder = std::numbers::pi * 3.3 * 3.3 * 40.0;

// The part opened in the program at the size the runs use, with its volume.
void open_part(QaRun& qa, double volume_expected) {
    ASSERT_TRUE(test::came_up(qa));
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    const Json state = settled_state(qa);
    ASSERT_NEAR(volume(state), volume_expected, 1e-2) << state.dump(2);
}
void open_block(QaRun& qa) { open_part(qa, kBlockVolume); }

// The block as the fillet and Hole Wizard steps leave it, saved: its front top edge (along x at
// y = -40) filleted at 5 and one M6 clearance hole through all from (20, 10) on the top face.
fs::path save_filleted_holed_block(const fs::path& path) {
    Document part = new_part_document("Block");
    const FeatureId extrude = test::add_block(part, "Extrude1", false);
    test::add_fillet_and_hole(part, extrude, -40, 5, {20, 10}, 6.6);
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// What the program shows is what the saved file rebuilds to; and again after reopening.
void save_and_reopen(QaRun& qa, const test::TempDir& dir, std::size_t features) {
    Json state = settled_state(qa);
    const double shown = volume(state);
    EXPECT_NEAR(shown, rebuilt_volume(qa), 1e-6 * shown);
    const std::string saved = ok(qa, "save")["file_path"];
    ok(qa, "save_as", {{"path", (dir / "copy.cadpart").string()}});
    ok(qa, "open", {{"path", saved}, {"discard", true}});
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state).size(), features);
    EXPECT_NEAR(volume(state), shown, 1e-6 * shown);
    EXPECT_NEAR(volume(state), rebuilt_volume(qa), 1e-6 * shown);
    ok(qa, "quit", {{"discard", true}});
}

// Each case a program of its own, on a part written into the case's own folder.
class FeaturePagesTourProgram : public test::ProgramTest {
protected:
    // The program started on `part`.
    QaRun& start(const fs::path& part) { return qa_.emplace(dir, part); }
    // The program on the saved block, shown as it opens.
    QaRun& open_saved_block() {
        QaRun& qa = start(test::saved_block_part(dir.path()));
        open_block(qa);
        return qa;
    }

private:
    std::optional<QaRun> qa_;  // after `dir`, so that the program ends before its folder goes
};

TEST_F(FeaturePagesTourProgram, FilletSaveReopen) {
    QaRun& qa = open_saved_block();
    if (HasFatalFailure()) return;

    // The front top edge (along x at y = -40), Fillet, radius 5.
    ok(qa, "pick_world", {{"x", 10.0}, {"y", -40.0}, {"z", 40.0}});
    ok(qa, "command", {{"name", "Fillet"}});
    ok(qa, "set_value", {{"name", "Radius"}, {"value", "5"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    const Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Fillet1"})) << state.dump(2);
    EXPECT_NEAR(volume(state), kFilletedVolume, 1e-2);

    save_and_reopen(qa, dir, 2);
}

TEST_F(FeaturePagesTourProgram, HoleWizardSaveReopen) {
    QaRun& qa = open_saved_block();
    if (HasFatalFailure()) return;

    // Hole Wizard on the top face: one centre at (20, 10), Finish Positions, M6 with the Normal
    // fit and Through All.
    ok(qa, "pick_world", {{"x", 30.0}, {"y", 10.0}, {"z", 40.0}});
    ok(qa, "command", {{"name", "Hole Wizard"}});
    ok(qa, "pick_world", {{"x", 20.0}, {"y", 10.0}, {"z", 40.0}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Finish Positions"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "Hole Wizard: Type page"}});
    ok(qa, "click", {{"role", "ComboBox"}, {"name", "Hole size"}});
    ok(qa, "click", {{"role", "ListBoxOption"}, {"name", "M6"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    const Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state).size(), 2u) << state.dump(2);
    EXPECT_NEAR(volume(state), kBlockVolume - kM6Cylinder, 1e-2) << state.dump(2);

    save_and_reopen(qa, dir, 2);
}

TEST_F(FeaturePagesTourProgram, LinearPatternOfTheHoleSaveReopen) {
    QaRun& qa = start(save_filleted_holed_block(dir / "holed.cadpart"));
    double expected = kFilletedVolume - kM6Cylinder;
    open_part(qa, expected);
    if (HasFatalFailure()) return;

    // Linear Pattern of the hole: three instances 15 apart along x (centres 20, 35, 50).
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole1"}});
    ok(qa, "command", {{"name", "Linear Pattern"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Right Plane"}});
    ok(qa, "set_value", {{"name", "Spacing"}, {"value", "15"}});
    ok(qa, "set_value", {{"name", "Number of Instances"}, {"value", "3"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    const Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state).size(), 4u) << state.dump(2);
    EXPECT_EQ(feature_names(state).back(), "LinearPattern1");
    expected -= 2 * kM6Cylinder;
    EXPECT_NEAR(volume(state), expected, 1e-2) << state.dump(2);

    save_and_reopen(qa, dir, 4);
}

TEST_F(FeaturePagesTourProgram, ACircularPatternReachingAFullTurnIsRefusedSaveReopen) {
    QaRun& qa = start(save_filleted_holed_block(dir / "holed.cadpart"));
    const double expected = kFilletedVolume - kM6Cylinder;
    open_part(qa, expected);
    if (HasFatalFailure()) return;

    // Circular Pattern of the hole, 4 instances 120 degrees apart without Equal spacing: a full
    // turn, refused.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole1"}});
    ok(qa, "command", {{"name", "Circular Pattern"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Origin Z axis"}});
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Equal spacing"}});
    ok(qa, "set_value", {{"name", "Angle"}, {"value", "120"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json refused = qa.call("click", {{"role", "Button"}, {"name", "Accept feature"}});
    EXPECT_FALSE(refused["ok"].get<bool>()) << refused.dump(2);
    const std::string error = refused["error"].is_string() ? refused["error"].get<std::string>() : "";
    EXPECT_TRUE(error.ends_with(
        "4 instances 120 degrees apart reach a full turn (360 degrees) and overlap the seed; lower the angle or the "
        "count, or use Equal spacing"))
        << error;
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});
    const Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state).size(), 3u) << state.dump(2);
    EXPECT_NEAR(volume(state), expected, 1e-2) << "the refused pattern added nothing";

    save_and_reopen(qa, dir, 3);
}

TEST_F(FeaturePagesTourProgram, AnOffsetPlaneSaveReopen) {
    QaRun& qa = open_saved_block();
    if (HasFatalFailure()) return;

    // A plane 20 above the Top Plane; a click on empty space first so that Plane does not open on
    // what is still selected.
    ok(qa, "click_viewport", {{"x", 0.03}, {"y", 0.9}});
    ok(qa, "command", {{"name", "Plane"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Top Plane"}});
    ok(qa, "set_value", {{"name", "Offset distance"}, {"value", "20"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    const Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state).size(), 2u) << state.dump(2);
    EXPECT_NEAR(volume(state), kBlockVolume, 1e-2) << "reference planes add no material";

    save_and_reopen(qa, dir, 2);
}

TEST_F(FeaturePagesTourProgram, APlaneThroughThreeVerticesSaveReopen) {
    QaRun& qa = open_saved_block();
    if (HasFatalFailure()) return;

    // A plane through three corners of the block: two on the back top edge, one under the front
    // left; a click on empty space first so that Plane does not open on what is still selected.
    ok(qa, "click_viewport", {{"x", 0.03}, {"y", 0.9}});
    ok(qa, "command", {{"name", "Plane"}});
    for (const Vec3& c : std::vector<Vec3>{{60, 40, 40}, {-60, 40, 40}, {-60, -40, 0}})
        ok(qa, "pick_world", {{"x", c[0]}, {"y", c[1]}, {"z", c[2]}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    const Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state).size(), 2u) << state.dump(2);
    EXPECT_NEAR(volume(state), kBlockVolume, 1e-2) << "reference planes add no material";

    save_and_reopen(qa, dir, 2);
}

}  // namespace
}  // namespace cad
