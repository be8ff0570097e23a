// Patterns end to end: the real program in test mode on a saved part holding a block across the
// Right Plane and a small boss standing on it, driven only through the test mode's verbs and read
// back from its state reports and the files it saves:
// - Linear Pattern with the boss selected, along the Right Plane's normal, 3 instances 12 apart,
//   OK: the state report's volume equals a rebuild of the saved file on the real kernel;
// - Circular Pattern about the origin's Z axis, 4 instances 120 degrees apart without Equal
//   spacing: OK is refused with the full-turn reason;
// - on a part of its own, Mirror of the boss about the Right Plane, OK;
// - Mirror about the boss's top face picked in the view: a second face picked while the features'
//   box takes the picks leaves the plane as it was.
// Each part is saved and opened again, and the features and the volume read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/history.h"
#include "document/rebuild.h"
#include "features/evaluator.h"
#include "file_io/part_file.h"
#include "geometry/occt/occt_kernel.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "sketch/builders.h"
#include "support/block_feature.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using PatternProgram = test::ProgramTest;
using test::rebuilt_volume;

fs::path save_fixture(const fs::path& path) {
    const Document part = test::block_and_peg_part();
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// The part opened at the size the runs use; its volume, the block and the peg.
double opened_volume(QaRun& qa) {
    EXPECT_TRUE(test::came_up(qa));
    ok(qa, "resize", {{"width", 1024}, {"height", 720}});
    const double start = volume(settled_state(qa));
    EXPECT_NEAR(start, 50000.0 + 2500.0, 1e-3);
    return start;
}

// Saved and opened again: the same features and volume.
void save_and_reopen(QaRun& qa, std::size_t features, double shown) {
    const std::string saved = ok(qa, "save")["file_path"];
    ok(qa, "open", {{"path", saved}, {"discard", true}});
    const Json state = settled_state(qa);
    EXPECT_EQ(feature_names(state).size(), features);
    EXPECT_NEAR(volume(state), shown, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(PatternProgram, LinearPatternAndCircularRefusalSaveReopen) {
    const fs::path fixture = save_fixture(dir / "pegs.cadpart");
    QaRun qa(dir, fixture);
    const double start = opened_volume(qa);
    if (HasFailure()) return;
    Json state;

    // Linear Pattern of the peg: it opens with the peg as its seed, waiting for a direction.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Peg"}});
    const Json linear = ok(qa, "command", {{"name", "Linear Pattern"}});
    EXPECT_EQ(status_of(linear),
              "Linear Pattern: select Direction 1 (a straight edge, an axis, or a plane or face for its normal)")
        << linear.dump(2);
    ok(qa, "click", {{"role", "Button"}, {"name", "Right Plane"}});
    ok(qa, "set_value", {{"name", "Spacing"}, {"value", "12"}});
    ok(qa, "set_value", {{"name", "Number of Instances"}, {"value", "3"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Block", "Peg", "LinearPattern1"})) << state.dump(2);
    // Two more pegs: the part grows by twice the peg's 25 mm standing above the block.
    EXPECT_NEAR(volume(state), start + 2 * 2500.0, 1e-3);
    EXPECT_NEAR(volume(state), rebuilt_volume(qa), 1e-6);

    // Circular Pattern spaced 120 degrees apart over 4 instances is a full turn: refused.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Peg"}});
    ok(qa, "command", {{"name", "Circular Pattern"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Origin Z axis"}});
    ok(qa, "click", {{"role", "CheckBox"}, {"name", "Equal spacing"}});
    ok(qa, "set_value", {{"name", "Angle"}, {"value", "120"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const Json refused = qa.call("click", {{"role", "Button"}, {"name", "Accept feature"}});
    EXPECT_FALSE(refused["ok"].get<bool>());
    const std::string error = refused["error"].is_string() ? refused["error"].get<std::string>() : "";
    EXPECT_TRUE(error.ends_with(
        "4 instances 120 degrees apart reach a full turn (360 degrees) and overlap the seed; lower the angle or the "
        "count, or use Equal spacing"))
        << error;
    state = settled_state(qa);
    EXPECT_EQ(feature_names(state).size(), 3u);
    ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});

    save_and_reopen(qa, 3, volume(state));
}

TEST_F(PatternProgram, MirrorAboutTheRightPlaneSaveReopen) {
    const fs::path fixture = save_fixture(dir / "pegs.cadpart");
    QaRun qa(dir, fixture);
    const double start = opened_volume(qa);
    if (HasFailure()) return;
    Json state;

    // Mirror of the peg about the Right Plane lands on the block's other half.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Peg"}});
    ok(qa, "command", {{"name", "Mirror"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Right Plane"}});
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Block", "Peg", "Mirror1"})) << state.dump(2);
    const double patterned = volume(state);
    EXPECT_NEAR(patterned, start + 2500.0, 1e-3);
    EXPECT_NEAR(patterned, rebuilt_volume(qa), 1e-6);

    save_and_reopen(qa, 3, patterned);
}

// The peg's top face picked in the view becomes the mirror plane and the features' box takes the
// picks; the block's top face picked next leaves the plane alone, so the mirrored peg stands on
// top of the peg, not under the block.
TEST_F(PatternProgram, AFacePickedForTheFeaturesLeavesTheMirrorPlane) {
    QaRun qa(dir, save_fixture(dir / "pegs.cadpart"));
    const double start = opened_volume(qa);
    if (HasFailure()) return;

    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Peg"}});
    ok(qa, "command", {{"name", "Mirror"}});
    const Json plane = ok(qa, "pick_world", {{"x", 12.0}, {"y", 18.0}, {"z", 35.0}});
    EXPECT_TRUE(status_of(plane).starts_with("Mirror: mirror plane Face ")) << plane.dump(2);
    const Json refused = ok(qa, "pick_world", {{"x", -30.0}, {"y", 25.0}, {"z", 10.0}});
    EXPECT_EQ(status_of(refused),
              "Mirror: a face sets the mirror plane only while the Mirror Face/Plane box is active; pick the features "
              "to mirror in the tree or the list")
        << refused.dump(2);
    ok(qa, "settle", {{"timeout_ms", 20000}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    const Json state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Block", "Peg", "Mirror1"})) << state.dump(2);
    EXPECT_NEAR(volume(state), start + 10.0 * 10.0 * 35.0, 1e-3) << "a whole peg on top of the peg";
    EXPECT_NEAR(volume(state), rebuilt_volume(qa), 1e-6);
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
