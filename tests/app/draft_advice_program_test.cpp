// Draft offers what can work and says what would, in the real program in test mode on the saved
// 120 x 80 x 40 block whose back top edge Fillet1 rounds (R5) and which Hole1 pierces, driven
// only through the test mode's verbs:
// - the bottom face picked, the quick Draft row offers Front Plane as the neutral plane, not the
//   Top plane the face lies in, and the draft built about it is made;
// - the back face, which meets the fillet along a tangent edge, fails at the default angle with
//   the face named as the page names it and the advice to draft it before Fillet1, never "enter a
//   smaller Angle";
// - that advice followed (rolled back above Fillet1, the same face drafted there, rolled forward)
//   builds the draft and the round: the taper moves the rounded edge 40 tan 5° in, and Fillet1
//   follows it there, every feature ok and the volume the block's less the hole, the wedge and
//   the round of the 95° corner.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "block_part.h"
#include "document/document.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using DraftAdviceProgram = test::ProgramTest;

// The block less the R5 round of one 120 mm edge and the 10 mm hole through its 40 mm.
constexpr double kPartVolume = 120.0 * 80 * 40 - (25 - 25 * std::numbers::pi / 4) * 120 - std::numbers::pi * 25 * 40;

fs::path saved_fixture(const fs::path& folder) {
    Document part = new_part_document("Block");
    const FeatureId extrude = test::add_block(part, "Extrude1");
    test::add_fillet_and_hole(part, extrude, 40, 5, {20, 0}, 10);
    const fs::path path = folder / "rounded.cadpart";
    EXPECT_TRUE(save_part_file(part, path));
    return path;
}

Json click(QaRun& qa, const std::string& role, const std::string& name) {
    return ok(qa, "click", {{"role", role}, {"name", name}});
}

bool all_built(const Json& state) {
    for (const Json& f : state["data"]["features"])
        if (f["state"] != "ok") return false;
    return true;
}

TEST_F(DraftAdviceProgram, TheDefaultPlaneAndTheAdviceCanWork) {
    START_PROGRAM(qa, dir, saved_fixture(dir.path()));
    ok(qa, "resize", {{"width", 1280}, {"height", 900}});
    ASSERT_NEAR(test::volume(test::settled_state(qa)), kPartVolume, 1e-3);

    // ---- The bottom face lies in the Top plane: Front Plane is offered instead
    ok(qa, "standard_view", {{"name", "bottom"}});
    ok(qa, "pick_world", {{"x", -30.0}, {"y", -10.0}, {"z", 0.0}});
    EXPECT_TRUE(
        test::qa_shows(qa, "Label", "Neutral plane: Front Plane (pull -Y). Pick another in the Draft feature page."));
    EXPECT_FALSE(
        test::qa_shows(qa, "Label", "Neutral plane: Top Plane (pull +Z). Pick another in the Draft feature page."));
    click(qa, "Button", "Create Draft");
    ok(qa, "settle", {{"timeout_ms", 20000}});
    EXPECT_EQ(status_of(click(qa, "Button", "Accept feature")), "Draft1 created");
    Json state = test::settled_state(qa);
    EXPECT_TRUE(all_built(state)) << state["data"]["features"].dump(2);
    ok(qa, "command", {{"name", "Undo"}});
    ASSERT_NEAR(test::volume(test::settled_state(qa)), kPartVolume, 1e-3);

    // ---- The back face meets the fillet: no angle would do, and the line says what would
    ok(qa, "standard_view", {{"name", "back"}});
    ok(qa, "pick_world", {{"x", -30.0}, {"y", 40.0}, {"z", 15.0}});
    click(qa, "Button", "Create Draft");
    ok(qa, "settle", {{"timeout_ms", 20000}});
    const std::string refused = status_of(test::settled_state(qa));
    EXPECT_TRUE(refused.starts_with("Preview unavailable: draft failed on Face "));
    EXPECT_NE(refused.find(" of Hole1: it meets a rounded face (Face "), std::string::npos) << refused;
    EXPECT_NE(refused.find("draft it before Fillet1 rounds that edge (roll back above Fillet1 and add the draft "
                           "there)"),
              std::string::npos)
        << refused;
    EXPECT_EQ(refused.find("smaller Angle"), std::string::npos) << refused;
    click(qa, "Button", "Cancel feature");

    // ---- The advice followed
    ok(qa, "rollback_bar", {{"index", 1}});
    ok(qa, "pick_world", {{"x", -30.0}, {"y", 40.0}, {"z", 15.0}});
    click(qa, "Button", "Create Draft");
    ok(qa, "settle", {{"timeout_ms", 20000}});
    EXPECT_EQ(status_of(click(qa, "Button", "Accept feature")), "Draft1 created");
    ok(qa, "rollback_bar", {{"index", 4}});
    state = test::settled_state(qa);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Extrude1", "Draft1", "Fillet1", "Hole1"}));
    EXPECT_TRUE(all_built(state)) << state["data"]["features"].dump(2);
    EXPECT_EQ(state["rebuild_errors"], 0) << state["data"]["features"].dump(2);
    // The taper turns the back face about its foot on the Top plane: the wedge it takes is 40
    // high, 40 tan 5° deep at the top and 120 long. The rounded edge, moved that far in, now
    // closes a corner of 95° rather than 90°, whose R5 round takes r² (cot 47.5° − (180° − 95°) / 2)
    // of its section over the same 120; the Ø10 hole runs through the whole 40 and meets neither.
    const double t = std::tan(5 * std::numbers::pi / 180);
    const double wedge = 0.5 * 40 * (40 * t) * 120;
    const double corner = 95 * std::numbers::pi / 180;
    const double round = 25 * (1 / std::tan(corner / 2) - (std::numbers::pi - corner) / 2) * 120;
    const double drafted = 120.0 * 80 * 40 - std::numbers::pi * 25 * 40 - wedge - round;
    EXPECT_NEAR(test::volume(state), drafted, 1e-3) << state.dump(2);

    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
