// Long work never holds the user, end to end: the real program in test mode on a plate with one
// round hole cut through it at x = 30, a Circular Pattern of that hole about the origin's Z axis,
// driven through the test mode's verbs (the ones that start long work asked not to wait for it):
// - "Number of Instances" typed as 100000 stops at 500 and previews; Cancel leaves it at once and
//   its Booleans stop within two seconds, and a pattern of 6 is then previewed and accepted, all
//   within seconds, on the real kernel;
// - Accept of 500 instances starts a rebuild that says what it builds in the status bar, and Undo
//   while it runs gives the plate with one hole back within seconds, with nothing left to
//   rebuild; Rebuild's "Rebuild requested" then ends with the rebuild it asks for;
// - a tab closed while its rebuild runs goes at once and its work stops within two seconds (the
//   program's processor use falls to an idle window's), and the other tab and the program's end
//   do not wait for that rebuild, nor does a file opened into the tab left say "Rebuilding…";
// - while one tab rebuilds 500 instances, a part opened into another tab is rebuilt and shown
//   beside it within seconds, not after it;
// - a preview of 500 that runs shows its progress in the status bar, whose Cancel beside it stops
//   it, and the page stays open;
// - a new value typed into the page while its preview of 500 runs is previewed at once, Escape
//   leaves a page whose preview runs, and Escape stops a running rebuild with no page open;
// - the drawing of the plate patterned with many holes, brought up to date on the way back to it
//   after the part changed: the window answers while the views are projected, the status bar says
//   so, and the views updated to the new part are there after;
// - an assembly of fifteen plates with twenty holes each: New Drawing is stopped by Escape and by
//   the status bar's Cancel beside "Making the standard drawing…", is made when left to run, and
//   its "Refresh assembly to new sheet" rebuilds the saved assembly while the window answers,
//   landing on a new sheet; asked again, the status bar's Cancel stops it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "document/assembly_doc.h"
#include "file_io/assembly_file.h"
#include "file_io/part_file.h"
#include "program_test.h"
#include "qa_part_checks.h"
#include "support/holed_plate.h"
#include "support/one_hole_plate.h"
#include "support/temp_dir.h"
#include "x11_client.h"

namespace cad {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kPlate = 100.0 * 100.0 * 10.0;
const double kHole = std::numbers::pi * 3.0 * 3.0 * 10.0;

// The plate with its one hole (support/one_hole_plate.h), saved.
fs::path save_fixture(const fs::path& path) {
    auto saved = save_part_file(test::one_hole_plate(), path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

// The part opened at the size the runs use: the plate with its hole.
void open_plate(QaRun& qa) {
    ASSERT_TRUE(test::came_up(qa));
    ok(qa, "resize", {{"width", 1280}, {"height", 800}});
    EXPECT_NEAR(volume(settled_state(qa)), kPlate - kHole, 1e-3);
}

// Every run needs a display and starts from the program on the saved plate, opened at that size.
class LongJobsProgram : public test::ProgramTest {
protected:
    // `extra_env` as QaRun takes it; the test returns on a failure here.
    QaRun& plate_opened(const std::map<std::string, std::string>& extra_env = {}) {
        qa_.emplace(dir, save_fixture(dir / "plate.cadpart"), extra_env);
        open_plate(*qa_);
        return *qa_;
    }

private:
    std::optional<QaRun> qa_;
};

// The Circular Pattern page on the hole, about the origin's Z axis, with `count` typed into its
// instance field without waiting for the preview it starts.
void pattern_typed(QaRun& qa, const std::string& count) {
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole"}});
    ok(qa, "command", {{"name", "Circular Pattern"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Origin Z axis"}});
    ok(qa, "set_value", {{"name", "Number of Instances"}, {"value", count}, {"settle", false}});
}

// Whether a label shows now, asked without waiting for the work under way (a label takes no
// click; a name not drawn "was not rendered").
bool label_shown_now(QaRun& qa, const std::string& name) {
    const Json answer = qa.call("click", {{"role", "Label"}, {"name", name}, {"settle", false}});
    const std::string error = answer["error"].is_string() ? answer["error"].get<std::string>() : "";
    return answer["ok"] == true || error.starts_with("the injected click did not register as a click");
}

// Waits up to `limit` for the label, asking every tenth of a second.
bool label_within(QaRun& qa, const std::string& name, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (label_shown_now(qa, name)) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// Clicks the button once it shows, trying every twentieth of a second for up to `limit`: the
// answer of the click that registered.
std::optional<Json> click_once_shown(QaRun& qa, const std::string& name, std::chrono::seconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        const Json answer = qa.call("click", {{"role", "Button"}, {"name", name}, {"settle", false}});
        if (answer["ok"] == true) return answer;
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

// The program's window, found by the title and the process its ready.json names.
std::optional<Window> program_window(const test::X11Client& x, QaRun& qa) {
    const auto ready = qa.ready();
    if (!ready) return std::nullopt;
    return x.wait_for_window((*ready)["window_title"].get<std::string>(), (*ready)["pid"].get<pid_t>(), 30s);
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The cores the program uses over the second that starts two seconds after `since`. Long work
// that was stopped then has ended: a window at rest uses a small part of one core, the Booleans
// of a long pattern one core or more.
double cores_in_use_two_seconds_on(QaRun& qa, Clock::time_point since) {
    const auto ready = qa.ready();
    if (!ready) return 1e9;
    const pid_t pid = (*ready)["pid"].get<pid_t>();
    std::this_thread::sleep_until(since + 2s);
    const double before = test::process_cpu_seconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(1s);
    const double after = test::process_cpu_seconds(pid);
    if (before < 0 || after < 0) return 1e9;
    return (after - before) / seconds_since(start);
}

TEST_F(LongJobsProgram, AHundredThousandInstancesStopAtTheLimitCancelAndSixArePreviewedAndAccepted) {
    QaRun& qa = plate_opened();
    if (HasFailure()) return;

    const auto start = Clock::now();
    pattern_typed(qa, "100000");
    // The preview of the 500 the field stops at runs; the page's Cancel leaves it at once.
    EXPECT_TRUE(label_within(qa, "Previewing CircularPattern1\u2026", 10s)) << "the status bar names the preview";
    const auto cancel = Clock::now();
    const Json cancelled = ok(qa, "click", {{"role", "Button"}, {"name", "Cancel feature"}});
    EXPECT_LT(seconds_since(cancel), 2.0) << "Cancel waited for the preview";
    EXPECT_EQ(test::status_of(cancelled), "Circular Pattern cancelled");
    EXPECT_EQ(feature_names(settled_state(qa)), (std::vector<std::string>{"Plate", "Hole"}));
    EXPECT_LT(cores_in_use_two_seconds_on(qa, cancel), 0.5) << "the cancelled preview's Booleans went on";

    // Six instances: previewed and accepted while nothing else holds the worker.
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole"}});
    ok(qa, "command", {{"name", "Circular Pattern"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Origin Z axis"}});
    ok(qa, "set_value", {{"name", "Number of Instances"}, {"value", "6"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    const Json state = settled_state(qa);
    const double elapsed = seconds_since(start);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Plate", "Hole", "CircularPattern1"})) << state.dump(2);
    EXPECT_NEAR(volume(state), kPlate - 6 * kHole, 1e-3);
    EXPECT_LT(elapsed, 20.0) << "from typing 100000 to the accepted pattern of 6";
    RecordProperty("seconds_from_typing_to_accepted_six", std::to_string(elapsed));
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(LongJobsProgram, TheStatusBarsCancelStopsALongPreviewAndThePageStaysOpen) {
    QaRun& qa = plate_opened();
    if (HasFailure()) return;
    pattern_typed(qa, "500");
    ASSERT_TRUE(label_within(qa, "Previewing CircularPattern1\u2026", 10s)) << "the status bar names the preview";
    // How far it is: the percentages asked for in turn meet the one shown, which only grows and
    // grows more slowly than they are asked for.
    // The first figure may come a moment after the label on a slow build, so the round is asked
    // again until one shows.
    std::optional<int> percent;
    for (const auto until = Clock::now() + 10s; !percent && Clock::now() < until;)
        for (int k = 0; k <= 100 && !percent; ++k)
            if (label_shown_now(qa, std::to_string(k) + "%")) percent = k;
    EXPECT_TRUE(percent) << "the status bar showed no progress of the preview";

    // The status bar's Cancel beside it, as a rebuild has: the preview ends at once.
    const auto cancel = Clock::now();
    const std::optional<Json> stopped = click_once_shown(qa, "Cancel", 5s);
    ASSERT_TRUE(stopped) << "the status bar offered no Cancel while the preview ran";
    Json state = settled_state(qa);
    EXPECT_LT(seconds_since(cancel), 5.0) << "Cancel waited for the preview";
    EXPECT_EQ(test::status_of(state), "Preview stopped at CircularPattern1; change a value to preview again.")
        << state.dump(2);
    EXPECT_FALSE(label_shown_now(qa, "Previewing CircularPattern1\u2026"));

    // The page is still open on its values; a new one is previewed and accepted.
    ok(qa, "set_value", {{"name", "Number of Instances"}, {"value", "6"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    state = settled_state(qa);
    ASSERT_EQ(feature_names(state), (std::vector<std::string>{"Plate", "Hole", "CircularPattern1"})) << state.dump(2);
    EXPECT_NEAR(volume(state), kPlate - 6 * kHole, 1e-3);
    ok(qa, "quit", {{"discard", true}});
}

// Accept of 500 instances, until the status bar says the rebuild runs with its Cancel beside it.
void long_rebuild_running(QaRun& qa) {
    pattern_typed(qa, "500");
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}, {"settle", false}});
    EXPECT_TRUE(label_within(qa, "Rebuilding CircularPattern1\u2026", 10s)) << "the status bar names the rebuild";
}

TEST_F(LongJobsProgram, UndoWhileALongRebuildRunsGivesThePlateBackAtOnce) {
    QaRun& qa = plate_opened();
    if (HasFailure()) return;
    long_rebuild_running(qa);
    if (HasFailure()) return;

    const auto undo = Clock::now();
    ok(qa, "command", {{"name", "Undo"}});
    const Json state = settled_state(qa);
    EXPECT_LT(seconds_since(undo), 5.0) << "Undo waited for the rebuild it made stale";
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Plate", "Hole"})) << state.dump(2);
    EXPECT_NEAR(volume(state), kPlate - kHole, 1e-3);
    EXPECT_FALSE(label_shown_now(qa, "Rebuilding CircularPattern1\u2026"));
    // The pattern whose build was stopped is gone, and nothing waits for the rebuild.
    EXPECT_TRUE(label_shown_now(qa, "Ready"));
    EXPECT_FALSE(label_shown_now(qa, "1 feature to rebuild"));

    // Rebuild finds nothing to build: its "Rebuild requested" ends with it.
    ok(qa, "command", {{"name", "Rebuild"}});
    const Json rebuilt = settled_state(qa);
    EXPECT_EQ(test::status_of(rebuilt), "Ready") << rebuilt.dump(2);
    EXPECT_TRUE(label_shown_now(qa, "Ready"));
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(LongJobsProgram, ATabClosedWhileItsRebuildRunsGoesAtOnce) {
    QaRun& qa = plate_opened();
    if (HasFailure()) return;
    ok(qa, "command", {{"name", "New Part"}});
    ok(qa, "switch_session", {{"index", 0}});
    long_rebuild_running(qa);
    if (HasFailure()) return;

    const auto close = Clock::now();
    const Json closed = ok(qa, "close_session", {{"index", 0}, {"discard", true}});
    EXPECT_LT(seconds_since(close), 3.0) << "closing waited for the tab's rebuild";
    EXPECT_EQ(closed["data"]["closed"], true) << closed.dump(2);
    EXPECT_LT(cores_in_use_two_seconds_on(qa, close), 0.5) << "the closed tab's rebuild went on";
    const auto ping = Clock::now();
    ok(qa, "ping");
    EXPECT_LT(seconds_since(ping), 1.0);
    const Json state = settled_state(qa);
    EXPECT_TRUE(feature_names(state).empty()) << "the new part is the tab left";

    // A file opened into that tab: its rebuild reports, and the closed tab's rebuild says nothing.
    ok(qa, "open", {{"path", save_fixture(dir / "other.cadpart").string()}});
    const Json opened = settled_state(qa);
    EXPECT_NEAR(volume(opened), kPlate - kHole, 1e-3);
    EXPECT_TRUE(test::status_of(opened).starts_with("Rebuilt 2 feature(s) in ")) << opened.dump(2);
    EXPECT_FALSE(label_shown_now(qa, "Rebuilding\u2026"));
    EXPECT_TRUE(label_shown_now(qa, "Ready"));

    // The program's end waits for nothing the closed tab left running.
    const auto quit = Clock::now();
    ok(qa, "quit", {{"discard", true}});
    const test::ProcessResult ended = qa.finish();
    EXPECT_EQ(ended.exit_code, 0) << ended.err;
    EXPECT_LT(seconds_since(quit), 10.0);
}

TEST_F(LongJobsProgram, AnotherTabsPartIsRebuiltBesideALongRebuild) {
    QaRun& qa = plate_opened();
    if (HasFailure()) return;
    long_rebuild_running(qa);
    if (HasFailure()) return;

    // A second plate, opened into a tab of its own while the first tab's Booleans run.
    const auto open = Clock::now();
    ok(qa, "open", {{"path", save_fixture(dir / "other.cadpart").string()}});
    const Json opened = settled_state(qa);
    const double waited = seconds_since(open);
    EXPECT_NEAR(volume(opened), kPlate - kHole, 1e-3) << opened.dump(2);
    EXPECT_TRUE(test::status_of(opened).starts_with("Rebuilt 2 feature(s) in ")) << opened.dump(2);
    // Alone it takes half a second; behind the 500 instances it took seven and more.
    EXPECT_LT(waited, 3.0) << "the second tab's rebuild waited for the first's";
    RecordProperty("seconds_to_open_beside_the_long_rebuild", std::to_string(waited));
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(LongJobsProgram, ANewValueOrEscapeDropsTheRunningJob) {
    QaRun& qa = plate_opened({{"CAD_QA_REAL_INPUT", "1"}});
    if (HasFailure()) return;
    test::X11Client x;
    ASSERT_TRUE(x);
    const auto window = program_window(x, qa);
    ASSERT_TRUE(window);

    // 6 typed over the running preview of 500: previewed without waiting for the 500.
    pattern_typed(qa, "500");
    ASSERT_TRUE(label_within(qa, "Previewing CircularPattern1\u2026", 10s));
    const auto typed = Clock::now();
    ok(qa, "set_value", {{"name", "Number of Instances"}, {"value", "6"}});
    EXPECT_LT(seconds_since(typed), 5.0) << "the preview of 6 waited for the one of 500";
    EXPECT_FALSE(label_shown_now(qa, "Previewing CircularPattern1\u2026"));

    // Escape leaves the page while its preview runs.
    ok(qa, "set_value", {{"name", "Number of Instances"}, {"value", "500"}, {"settle", false}});
    ASSERT_TRUE(label_within(qa, "Previewing CircularPattern1\u2026", 10s));
    const auto escape = Clock::now();
    x.tap(*window, XK_Escape);
    Json state = settled_state(qa);
    EXPECT_LT(seconds_since(escape), 5.0) << "Escape waited for the preview";
    EXPECT_EQ(state["status"], "Circular Pattern cancelled") << state.dump(2);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Plate", "Hole"}));

    // With no page open, Escape stops the rebuild that runs; the view keeps the plate with one hole.
    long_rebuild_running(qa);
    if (HasFailure()) return;
    const auto stop = Clock::now();
    x.tap(*window, XK_Escape);
    state = settled_state(qa);
    EXPECT_LT(seconds_since(stop), 5.0) << "Escape waited for the rebuild";
    EXPECT_TRUE(state["status"].get<std::string>().starts_with("Rebuild stopped")) << state.dump(2);
    EXPECT_EQ(feature_names(state), (std::vector<std::string>{"Plate", "Hole", "CircularPattern1"}));
    EXPECT_NEAR(volume(state), kPlate - kHole, 1e-3) << "the model as last rebuilt";
    ok(qa, "quit", {{"discard", true}});
}

TEST_F(LongJobsProgram, ADrawingOfAHeavyPartIsProjectedWhileTheWindowAnswers) {
    QaRun& qa = plate_opened();
    if (HasFailure()) return;
    constexpr int kHoles = 40;
    pattern_typed(qa, std::to_string(kHoles));
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    settled_state(qa);
    const Json made = ok(qa, "command", {{"name", "New Drawing"}});
    ASSERT_TRUE(test::status_of(made).starts_with("Drawing sheet ready at 1:")) << made.dump(2);

    // Back to the part, saving the drawing, and the part changed under it: a second pattern.
    ok(qa, "command", {{"name", "Return to model"}});
    ok(qa, "arm_file_dialog", {{"purpose", "save"}, {"path", (dir / "plate.caddraw").string()}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Save drawing"}});
    ASSERT_EQ(settled_state(qa)["mode"], "Part");
    ok(qa, "click", {{"role", "TreeItem"}, {"name", "Hole"}});
    ok(qa, "command", {{"name", "Circular Pattern"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Origin Z axis"}});
    // Three, not two: a half turn would put the copy on a hole the forty already cut.
    ok(qa, "set_value", {{"name", "Number of Instances"}, {"value", "3"}});
    ok(qa, "click", {{"role", "Button"}, {"name", "Accept feature"}});
    settled_state(qa);

    // The drawing again: its views are projected off the frame.
    const auto start = Clock::now();
    const Json asked = ok(qa, "command", {{"name", "New Drawing"}, {"settle", false}});
    const std::string running = "Returned to this model's drawing; Updating the views of Sheet1\u2026";
    EXPECT_EQ(test::status_of(asked), running);
    EXPECT_EQ(asked["mode"], "Drawing");
    const auto ping = Clock::now();
    const Json answered = ok(qa, "ping");
    EXPECT_LT(seconds_since(ping), 1.0) << "a frame waited on the projection";
    EXPECT_EQ(test::status_of(answered), running) << "still projecting when the window answered";
    const Json state = settled_state(qa);
    RecordProperty("seconds_to_update_views", std::to_string(seconds_since(start)));
    EXPECT_EQ(state["mode"], "Drawing") << state.dump(2);
    EXPECT_EQ(test::status_of(state), "Returned to this model's drawing; Views updated to match the model")
        << state.dump(2);

    // Standard 3 View on a new sheet: laid out off the frame too.
    ok(qa, "command", {{"name", "Add Sheet"}});
    const Json three = ok(qa, "command", {{"name", "Standard 3 View"}, {"settle", false}});
    EXPECT_EQ(test::status_of(three), "Projecting Front, Top and Right\u2026");
    const auto three_ping = Clock::now();
    ok(qa, "ping");
    EXPECT_LT(seconds_since(three_ping), 1.0) << "a frame waited on Standard 3 View";
    const Json placed = settled_state(qa);
    EXPECT_TRUE(test::status_of(placed).starts_with("Placed Front, Top and Right at 1:")) << placed.dump(2);
    ok(qa, "quit", {{"discard", true}});
}

// Fifteen of the test plates with twenty holes and rounded corners (support/holed_plate.h), in a
// row of five by three 150 mm apart, saved as plates.cadasm beside holed.cadpart: enough edges that
// their drawing takes a good part of a second, so that it can be stopped on its way.
fs::path save_plates_assembly(const fs::path& dir) {
    auto saved_plate = save_part_file(test::holed_plate().part, dir / "holed.cadpart");
    EXPECT_TRUE(saved_plate) << saved_plate.error().to_string();
    AssemblyDoc assembly = new_assembly_document("Plates");
    for (int k = 0; k < 15; ++k) {
        const ComponentId id = new_component_instance(assembly, "Plate", RelativePath{"holed.cadpart"});
        find_component(assembly, id)->transform.translation = {150.0 * (k % 5), 150.0 * (k / 5), 0.0};
    }
    const fs::path path = dir / "plates.cadasm";
    auto saved = save_assembly_file(assembly, path);
    EXPECT_TRUE(saved) << saved.error().to_string();
    return path;
}

TEST_F(LongJobsProgram, AnAssemblysDrawingIsStoppedMadeAndRefreshedWhileTheWindowAnswers) {
    const fs::path plates = save_plates_assembly(dir.path());
    QaRun& qa = plate_opened({{"CAD_QA_REAL_INPUT", "1"}});
    if (HasFailure()) return;
    test::X11Client x;
    ASSERT_TRUE(x);
    const auto window = program_window(x, qa);
    ASSERT_TRUE(window);
    ok(qa, "open", {{"path", plates.string()}});
    ASSERT_EQ(settled_state(qa)["mode"], "Assembly");

    // Escape stops New Drawing on its way; so does the status bar's Cancel once it names it.
    const Json asked = ok(qa, "command", {{"name", "New Drawing"}, {"settle", false}});
    EXPECT_EQ(test::status_of(asked), "Making the standard drawing");
    const auto escape = Clock::now();
    x.tap(*window, XK_Escape);
    Json state = settled_state(qa);
    EXPECT_LT(seconds_since(escape), 5.0) << "Escape waited for the drawing";
    EXPECT_EQ(test::status_of(state), "Standard drawing stopped") << state.dump(2);
    EXPECT_EQ(state["mode"], "Assembly");

    ok(qa, "command", {{"name", "New Drawing"}, {"settle", false}});
    ASSERT_TRUE(label_within(qa, "Making the standard drawing\u2026", 10s)) << "the status bar names it";
    const Json cancelled = ok(qa, "click", {{"role", "Button"}, {"name", "Cancel"}, {"settle", false}});
    EXPECT_EQ(test::status_of(cancelled), "Standard drawing stopped") << cancelled.dump(2);
    state = settled_state(qa);
    EXPECT_EQ(state["mode"], "Assembly") << state.dump(2);

    // Left to run, it is made; saved beside the assembly, it is refreshed from the saved file.
    const Json made = ok(qa, "command", {{"name", "New Drawing"}});
    ASSERT_EQ(made["mode"], "Drawing") << made.dump(2);
    ok(qa, "save_as", {{"path", (dir / "plates.caddraw").string()}});
    ASSERT_TRUE(fs::exists(dir / "plates.caddraw"));
    const auto start = Clock::now();
    const Json refresh =
        ok(qa, "click", {{"role", "Button"}, {"name", "Refresh assembly to new sheet"}, {"settle", false}});
    EXPECT_LT(seconds_since(start), 1.0) << "the frame that asked waited on the refresh";
    const std::string running = "Projecting the saved assembly to a new sheet\u2026";
    EXPECT_EQ(test::status_of(refresh), running);
    const auto ping = Clock::now();
    ok(qa, "ping");
    EXPECT_LT(seconds_since(ping), 1.0) << "a frame waited on the refresh";
    state = settled_state(qa);
    RecordProperty("seconds_to_refresh_assembly", std::to_string(seconds_since(start)));
    EXPECT_EQ(test::status_of(state), "Refreshed saved source to a new sheet; original sheet retained")
        << state.dump(2);

    // Asked again, the status bar's Cancel beside the running refresh stops it.
    ok(qa, "click", {{"role", "Button"}, {"name", "Refresh assembly to new sheet"}, {"settle", false}});
    const std::optional<Json> stopped = click_once_shown(qa, "Cancel", 10s);
    ASSERT_TRUE(stopped) << "the status bar offered no Cancel while the refresh ran";
    EXPECT_EQ(test::status_of(*stopped), "Drawing projection stopped") << stopped->dump(2);
    EXPECT_EQ(test::status_of(settled_state(qa)), "Drawing projection stopped");
    ok(qa, "quit", {{"discard", true}});
}

}  // namespace
}  // namespace cad
