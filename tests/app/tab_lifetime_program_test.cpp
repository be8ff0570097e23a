// What the status bar says waits or runs, and what a tab takes with it when it goes, end to end:
// the real program in test mode on the plate with one round hole (support/one_hole_plate.h),
// driven only through the test mode's verbs:
// - the status bar counts only the features that wait for the rebuild: a part opened with a
//   feature suppressed, or with the rollback bar raised, shows "Ready";
// - the "New part" of the tab that replaced the last one gives way to the rebuild of the file
//   opened into it;
// - a plane pick and the Equations window belong to their tab: a tab switched to shows neither,
//   the tab switched back to shows both, and a closed tab takes them along, so that neither the
//   next Part1 nor a file opened after shows them;
// - a Sketch waiting for its plane outlasts the view commands and ends with any other command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "document/history.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/one_hole_plate.h"
#include "support/temp_dir.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using test::modal_open;
using test::qa_shows;

constexpr double kPlate = 100.0 * 100.0 * 10.0;
const double kHole = std::numbers::pi * 3.0 * 3.0 * 10.0;

// The plate with its hole, saved; `suppressed` with the hole suppressed, `rolled_back` with the
// rollback bar above it.
fs::path save_plate(const fs::path& path, bool suppressed = false, bool rolled_back = false) {
    Document part = test::one_hole_plate();
    part.features.back().suppressed = suppressed;
    if (rolled_back) part.rollback_index = 1;
    auto saved = save_part_file(part, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// The work state the status bar shows once the program has settled.
bool work_state_shows(QaRun& qa, const std::string& text) { return qa_shows(qa, "Label", text); }

class TabLifetimeProgram : public test::ProgramTest {
protected:
    // The program started on `fixture` at the size the runs use, settled.
    QaRun& started(const fs::path& fixture) {
        qa_.emplace(dir, fixture);
        EXPECT_TRUE(test::came_up(*qa_));
        ok(*qa_, "resize", {{"width", 1280}, {"height", 800}});
        settled_state(*qa_);
        return *qa_;
    }

private:
    std::optional<QaRun> qa_;
};

// Opened with the hole suppressed, and with the bar above it: nothing waits for the rebuild. The
// last tab closed says "New part", until a file is opened into the tab that replaced it.
TEST_F(TabLifetimeProgram, NothingWaitsForASkippedFeatureAndNewPartEndsWithAnOpen) {
    QaRun& qa = started(save_plate(dir / "suppressed.cadpart", true, false));
    if (HasFailure()) return;
    EXPECT_NEAR(volume(settled_state(qa)), kPlate, 1e-3);
    EXPECT_TRUE(work_state_shows(qa, "Ready"));
    EXPECT_FALSE(work_state_shows(qa, "1 feature to rebuild"));
    ok(qa, "open", {{"path", save_plate(dir / "rolled.cadpart", false, true).string()}});
    EXPECT_NEAR(volume(settled_state(qa)), kPlate, 1e-3);
    EXPECT_TRUE(work_state_shows(qa, "Ready"));
    EXPECT_FALSE(work_state_shows(qa, "1 feature to rebuild"));

    ok(qa, "close_session", {{"index", 0}});
    EXPECT_EQ(status_of(ok(qa, "close_session", {{"index", 0}})), "New part");
    ok(qa, "open", {{"path", save_plate(dir / "plate.cadpart").string()}});
    const Json state = settled_state(qa);
    EXPECT_NEAR(volume(state), kPlate - kHole, 1e-3);
    EXPECT_TRUE(status_of(state).starts_with("Rebuilt 2 feature(s) in ")) << state.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(TabLifetimeProgram, AClosedTabTakesItsPlanePickAndItsEquationsWindowAlong) {
    const fs::path other = save_plate(dir / "other.cadpart");
    QaRun& qa = started(save_plate(dir / "plate.cadpart"));
    if (HasFailure()) return;
    // The plane pick's page, which takes the left panel's place (it is not drawn while the
    // Equations window is open over the view). An Extrude's pick, since the New Part that opens
    // the second tab ends a plain Sketch's wait, as every command but the view ones does.
    const auto plane_pick_shown = [&] {
        return qa_shows(qa, "Label",
                        "Select a plane or a planar face to sketch the profile on, or an existing sketch.");
    };
    const auto equations_open = [&] { return modal_open(settled_state(qa), "equations"); };
    const auto open_equations = [&] {
        ok(qa, "click", {{"role", "MenuItem"}, {"name", "Tools"}});
        ok(qa, "click", {{"role", "MenuItem"}, {"name", "Equations\u2026"}});
    };
    // Extrude waits for its plane, and the Equations window opens over it.
    const auto open_both = [&] {
        ok(qa, "command", {{"name", "Extrude"}});
        EXPECT_TRUE(plane_pick_shown());
        open_equations();
        EXPECT_TRUE(equations_open());
    };
    open_both();
    if (HasFailure()) return;

    // A new tab shows neither; back in the plate's tab, both are there again.
    ok(qa, "command", {{"name", "New Part"}});
    EXPECT_FALSE(equations_open());
    EXPECT_FALSE(plane_pick_shown());
    ok(qa, "switch_session", {{"index", 0}});
    EXPECT_TRUE(equations_open());
    ok(qa, "click", {{"role", "Button"}, {"name", "Close"}});
    EXPECT_TRUE(plane_pick_shown());
    open_equations();

    // Closed, the plate's tab takes them along: the Part1 left shows neither.
    ok(qa, "close_session", {{"index", 0}});
    EXPECT_FALSE(equations_open());
    EXPECT_FALSE(plane_pick_shown());

    // The same in the last tab: neither the fresh Part1 nor the file opened into it shows them.
    open_both();
    ok(qa, "close_session", {{"discard", true}});
    EXPECT_FALSE(equations_open());
    EXPECT_FALSE(plane_pick_shown());
    ok(qa, "open", {{"path", other.string()}});
    EXPECT_FALSE(equations_open());
    EXPECT_FALSE(plane_pick_shown());
    EXPECT_TRUE(qa_shows(qa, "TreeItem", "Hole")) << "the opened part's tree in the panel";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(TabLifetimeProgram, ASketchWaitingForItsPlaneOutlastsViewCommandsOnly) {
    QaRun& qa = started(save_plate(dir / "plate.cadpart"));
    if (HasFailure()) return;
    const auto waiting = [&] { return qa_shows(qa, "Label", "Select a plane or a planar face to sketch on."); };
    ok(qa, "command", {{"name", "Sketch"}});
    EXPECT_TRUE(waiting());
    for (const char* view : {"Zoom to Fit", "Top", "Wireframe"}) {
        ok(qa, "command", {{"name", view}});
        EXPECT_TRUE(waiting()) << view;
    }
    ok(qa, "command", {{"name", "Rebuild"}});
    EXPECT_FALSE(waiting()) << "Rebuild ends the wait before it runs";
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
