// The status bar's decisions and its row in the real frame, headless:
// - the document status (a rebuild in flight wins over a failed one, an origin-only sketch is
//   empty, drawings are ready, an assembly by its last mate solve) and its texts, the work-state line with the
//   "to rebuild" count and no line after a failed rebuild;
// - the snapshot: problem count and first problem ("Equations" when only equations failed), the
//   saved label for four seconds from the save, timed by the clock handed in;
// - the status message line: "Ready" hidden, the save notice and its expiry, a failed save left
//   to its button, rebuild reports condensed, long messages left whole for the row;
// - the centring rule of the row, the error and warning captions, the units menu rows;
// - a drawing's dimension and annotation counts, singular for one, none in the other modes;
// - a rebuild or preview that runs past a moment: what it builds, how far, and Cancel for a
//   rebuild, which stops it in the frame it is clicked;
// - in the frame: the row's nodes, an assembly's selected components named, the units menu changing the units as one
// undo step, the
//   errors button opening "Whats Wrong", whose rows, Escape, "Go to feature" and "Open
//   Equations" behave as the window should.
#include <gtest/gtest.h>

#include <imgui.h>

#include "app_fixture.h"
#include "assembly/assembly_edits.h"
#include "document/configurations.h"
#include "document/history.h"
#include "document/undo.h"
#include "sketch/builders.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/kit/font_setup.h"
#include "ui/kit/status_widgets.h"
#include "ui/kit/test_context.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/shell/editing_banner.h"
#include "ui/shell/status_bar.h"
#include "ui/shell/whats_wrong.h"

namespace cad::ui {
namespace {

using namespace std::chrono_literals;

class StatusBar : public ::testing::Test {
protected:
    // Writes the error straight into the feature's status, with no rebuild run. The insertion also
    // marks the feature as waiting for a rebuild, which tests that count waiting features have to
    // allow for.
    FeatureId fail(std::string_view name, std::string message) {
        const FeatureId id = insert_feature_node(state.active_session().part, name, ExtrudeBoss{});
        find_feature(state.active_session().part, id)->status = feature_status::Error{std::move(message)};
        return id;
    }
    // Puts the sketch straight into the part's map and does not make it active; a test that needs
    // it active sets active_sketch itself.
    SketchId add_sketch(std::string name, sketch::Sketch sk) {
        const SketchId id = SketchId::new_id();
        state.active_session().part.sketches.emplace(id, SketchNode{.name = std::move(name), .sketch = std::move(sk)});
        return id;
    }

    // Declared before state because the initialiser of state uses it, and members are built in the
    // order they are declared.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    // The tests add offsets to this time and hand the sum in, so four seconds can pass without a
    // wait.
    SteadyTime t0 = std::chrono::steady_clock::now();
};

// The conditions are piled on one another rather than set one at a time: an error, then a pending
// flag, then a running rebuild. Each new one has to win over those still present, which is what
// fixes the order of the rules.
TEST_F(StatusBar, DocumentStatusTakesTheFirstRuleThatApplies) {
    using S = DocumentStatus;
    EXPECT_EQ(document_status(state.active_session()), (DocumentStatusValue{S::Ready}));
    // The number beside the text is the state's index, of the kind status_state_colour takes
    // further down: 9 for ready, 1 for features that wait.
    EXPECT_EQ(status_state_line(state.active_session()), (StatusStateLine{"Ready", 9}));

    insert_feature_node(state.active_session().part, "Boss-Extrude1", ExtrudeBoss{});
    insert_feature_node(state.active_session().part, "Boss-Extrude2", ExtrudeBoss{});
    EXPECT_EQ(status_state_line(state.active_session()), (StatusStateLine{"2 features to rebuild", 1}));
    // Both the features and their marks go, so the failed feature added next is the only one in
    // the part.
    state.active_session().part.features.clear();
    state.active_session().part.features_to_rebuild.clear();

    fail("Boss-Extrude1", "profile is open");
    EXPECT_EQ(document_status(state.active_session()).status, S::RebuildError);
    EXPECT_EQ(status_state_line(state.active_session()), std::nullopt) << "the errors button says it";
    // The failed feature is still there, so the pending flag is shown to outrank it.
    state.active_session().rebuild_pending = true;
    EXPECT_EQ(document_status(state.active_session()).status, S::RebuildPending);
    // Nothing finishes or gives up this generation, so the rebuild counts as running from here on.
    state.active_session().rebuild_generations.advance();
    EXPECT_EQ(document_status(state.active_session()).status, S::Rebuilding) << "even though the last rebuild failed";

    // A whole new state drops the error, the pending flag and the running rebuild together; any of
    // them left behind could hide the rules for the other modes.
    state = test::test_app_state(dir);
    state.active_session().editor_mode = EditorMode::Drawing;
    EXPECT_EQ(document_status(state.active_session()).status, S::Ready);
    state.active_session().editor_mode = EditorMode::Assembly;
    EXPECT_EQ(document_status(state.active_session()).status, S::SolverIdle) << "mates never solved";
    // The assembly reads its last mate solve.
    std::optional<AssemblySolveReport>& report = assembly_tab_state(state.active_session()).mate_solve_report;
    // Pairs a solve outcome with the status it must give. The under-constrained one also has to
    // carry its number, 4, through to the status value.
    const std::vector<std::pair<AssemblySolveOutcome, DocumentStatusValue>> solves{
        {solve_outcome::NothingSolvable{}, {S::SolverIdle}},
        {solve_outcome::UnderConstrained{4}, {S::UnderConstrained, 4}},
        {solve_outcome::FullyConstrained{}, {S::FullyConstrained}},
        {solve_outcome::Inconsistent{}, {S::Inconsistent}},
    };
    for (const auto& [outcome, expected] : solves) {
        // Makes a new report for each outcome, so nothing set for the case before stays in it.
        report.emplace();
        report->outcome = outcome;
        EXPECT_EQ(document_status(state.active_session()), expected);
    }
    // The report still holds Inconsistent from the last case of the loop, so this shows that a
    // waiting refresh outranks the last solve.
    assembly_tab_state(state.active_session()).assembly_changed = true;
    EXPECT_EQ(document_status(state.active_session()).status, S::RebuildPending) << "a refresh waits";
    assembly_tab_state(state.active_session()).assembly_changed = false;
    report.reset();
    state.active_session().editor_mode = EditorMode::Sketch;
    EXPECT_EQ(document_status(state.active_session()).status, S::SolverIdle) << "no active sketch";

    const SketchId empty = add_sketch("Sketch1", sketch::new_sketch());
    state.active_session().active_sketch = empty;
    EXPECT_EQ(document_status(state.active_session()).status, S::EmptySketch);
    EXPECT_EQ(status_state_line(state.active_session()), (StatusStateLine{"Under-constrained (empty sketch)", 5}));

    // The rectangle makes the sketch non-empty, but adding it does not solve it. The status
    // therefore leaves EmptySketch and becomes SolverIdle, not a constraint state.
    sketch::Sketch square = sketch::new_sketch();
    sketch::add_corner_rectangle(square, {0, 0}, {10, 10});
    const SketchId drawn = add_sketch("Sketch2", std::move(square));
    state.active_session().active_sketch = drawn;
    EXPECT_EQ(document_status(state.active_session()).status, S::SolverIdle) << "not solved yet";
    sketch::Sketch& sk = state.active_session().part.sketches.at(drawn).sketch;
    // The solve state is written by hand, so the text is tested without running the solver.
    sk.solve_state.state = sketch::UnderConstrained{1};
    EXPECT_EQ(status_state_line(state.active_session()), (StatusStateLine{"Under-constrained (1 DOF)", 4}))
        << "no singular form";
    sk.solve_state.state = sketch::FullyConstrained{};
    EXPECT_EQ(model_status_text(document_status(state.active_session())), "Fully constrained");
    // The second argument tells the dark theme from the light one. Index 3 must differ between
    // them, while the idle and ready indices share one colour.
    EXPECT_NE(status_state_colour(3, true), status_state_colour(3, false)) << "the green follows the theme";
    EXPECT_EQ(status_state_colour(8, false), status_state_colour(9, false)) << "idle and ready alike";
}

// Only what the rebuild will build waits for it: a feature it skips (suppressed, also by the
// active configuration, or below the rollback bar) does not, nor a mark that names no feature of
// the history (a build stopped by an Undo that took its feature away).
TEST_F(StatusBar, TheRebuildCountHoldsOnlyFeaturesTheRebuildBuilds) {
    // The order of insertion matters: the rollback bar further down cuts the history by position,
    // not by id.
    const FeatureId a = insert_feature_node(state.active_session().part, "Boss-Extrude1", ExtrudeBoss{});
    const FeatureId b = insert_feature_node(state.active_session().part, "Boss-Extrude2", ExtrudeBoss{});
    const FeatureId c = insert_feature_node(state.active_session().part, "Cut-Extrude1", ExtrudeCut{});
    // None of the three may hold an error, since a failed rebuild has no state line and the lambda
    // below reads the line without checking that there is one.
    for (const FeatureId& id : {a, b, c}) find_feature(state.active_session().part, id)->status = feature_status::Ok{};
    const auto line = [&] { return status_state_line(state.active_session())->text; };
    EXPECT_EQ(line(), "3 features to rebuild");

    // Four marks for three features. The unknown id names nothing in the history and b is
    // suppressed, which leaves a and c.
    state.active_session().part.features_to_rebuild = {a, b, c, FeatureId::new_id()};
    find_feature(state.active_session().part, b)->suppressed = true;
    EXPECT_EQ(line(), "2 features to rebuild") << "a suppressed feature and a stale mark do not wait";
    // Index 2 keeps the first two features, a and b, above the bar. With c below it and b still
    // suppressed, a alone is counted.
    state.active_session().part.rollback_index = 2;
    EXPECT_EQ(line(), "1 feature to rebuild") << "nor a feature below the rollback bar";

    state.active_session().part.rollback_index.reset();
    find_feature(state.active_session().part, b)->suppressed = false;
    ASSERT_TRUE(new_configuration(state.active_session().part, "Short"));
    // The override suppresses b in "Short" only. Its own flag is off and "Short" is not applied
    // yet, so b still counts once while the unknown id does not.
    ASSERT_TRUE(set_configuration_override(state.active_session().part, "Short", b, true));
    state.active_session().part.features_to_rebuild = {b, FeatureId::new_id()};
    EXPECT_EQ(line(), "1 feature to rebuild");
    ASSERT_TRUE(apply_configuration(state.active_session().part, "Short"));
    // The marks are set again after the configuration is applied, so "Ready" follows from the
    // override and not from whatever applying it did to the marks.
    state.active_session().part.features_to_rebuild = {b, FeatureId::new_id()};
    EXPECT_EQ(line(), "Ready") << "suppressed by the active configuration";
}

TEST_F(StatusBar, SnapshotCountsProblemsAndShowsTheSavedLabelForFourSeconds) {
    StatusBarSnapshot s = status_bar_snapshot(state, t0);
    EXPECT_EQ(s.problem_count, 0u);
    EXPECT_FALSE(s.first_problem);
    EXPECT_FALSE(s.saved_label);

    // With no failed feature, an equation message alone gives "Equations" as the first problem.
    // Once features fail as well, the first of them takes its place.
    state.active_session().rebuild_messages = {"unknown name \"D9\""};
    EXPECT_EQ(status_bar_snapshot(state, t0).first_problem, "Equations");
    fail("Boss-Extrude2", "no profile");
    fail("Fillet1", "radius too large");
    // Warnings have a count of their own: the total below stays at 2 features + 1 message = 3.
    state.active_session().rebuild_warnings = {{FeatureId::new_id(), "gauge"}};
    s = status_bar_snapshot(state, t0);
    EXPECT_EQ(s.first_problem, "Boss-Extrude2");
    EXPECT_EQ(s.problem_count, 3u) << "two features and one equation";
    EXPECT_EQ(s.warning_count, 1u);
    EXPECT_EQ(error_button_text(s.problem_count, s.first_problem), "3 errors: Boss-Extrude2");

    // The label lasts 4000 ms from the save. At 3900 ms it has 100 ms left, and at exactly 4 s it
    // is already gone.
    state.last_save = LastSave{dir.path() / "bracket.cadpart", t0};
    s = status_bar_snapshot(state, t0 + 3900ms);
    EXPECT_EQ(s.saved_label, "Saved bracket.cadpart");
    EXPECT_EQ(s.saved_label_left, 100ms) << "the repaint that ends it";
    EXPECT_FALSE(status_bar_snapshot(state, t0 + 4s).saved_label);
    // The root path has an empty file name, so the label falls back to the whole path instead of
    // ending after "Saved".
    state.last_save = LastSave{"/", t0};
    EXPECT_EQ(status_bar_snapshot(state, t0).saved_label, "Saved /") << "a path without a file name";
}

TEST_F(StatusBar, StatusMessageLine) {
    const std::filesystem::path saved = dir.path() / "bracket.cadpart";
    // Sets the message and takes a new snapshot at the given time. The last save and the save
    // failure stay in the state between calls, so the order of the checks below matters.
    const auto line = [&](std::string message, SteadyTime now) {
        state.status_text = std::move(message);
        return status_message_line(ConstPartContext{state}, status_bar_snapshot(state, now));
    };
    EXPECT_EQ(line("Ready", t0), StatusLine{});
    EXPECT_EQ(line("Ready.", t0), (StatusLine{"Ready.", std::nullopt, 0})) << "only the exact text is hidden";
    EXPECT_EQ(line("", t0), StatusLine{});

    // While the notice lives, the line is cut to the file name with the full path as its hover,
    // and its last field is 1. Messages of other kinds have 0 there.
    state.last_save = LastSave{saved, t0};
    EXPECT_EQ(line("Saved " + saved.string(), t0 + 1s), (StatusLine{"Saved bracket.cadpart", saved.string(), 1}));
    EXPECT_EQ(line("Saved " + saved.string(), t0 + 4s), StatusLine{}) << "expired, the message unchanged";
    // This path is not the one last saved, so the text is treated as an ordinary message and is
    // not shortened.
    EXPECT_EQ(line("Saved /elsewhere/other.cadpart", t0 + 1s).text, "Saved /elsewhere/other.cadpart");
    EXPECT_EQ(line("No interferences found", t0 + 1s).text, "No interferences found")
        << "a new message replaces the notice at once";

    const std::string failure = "Save failed: " + std::string(50, 'x');
    // The line is hidden because the message equals the stored failure. Clearing that failure
    // brings the same text back, as the next check shows.
    state.save_failure = failure;
    EXPECT_EQ(line(failure, t0), StatusLine{}) << "the row's button carries it";
    state.save_failure.reset();
    EXPECT_EQ(line(failure, t0), (StatusLine{failure, std::nullopt, 0})) << "whole: the row cuts it to its room";

    // The count becomes a plural without "(s)", and the timing moves to the hover, below the full
    // report. A count of 1 gives the singular.
    EXPECT_EQ(line("Rebuilt 3 feature(s) in 41.0 ms (2 reused)", t0),
              (StatusLine{"Rebuilt 3 features",
                          "Rebuilt 3 feature(s) in 41.0 ms (2 reused)\nLast rebuild: 41.0 ms, 2 reused", 0}));
    EXPECT_EQ(line("Rebuilt 1 feature(s) in 2.5 ms (0 reused)", t0).text, "Rebuilt 1 feature");
}

TEST_F(StatusBar, WorkStateHoverNamesKernelRebuildAndSave) {
    state.status_text = "Rebuilt 3 feature(s) in 41.2 ms (0 reused)";
    // The rebuild time and the reused count are read from the status text. There is no save yet,
    // so the hover has no saved line.
    EXPECT_EQ(status_state_hover(ConstPartContext{state}, status_bar_snapshot(state, t0), t0),
              "Kernel: " + std::string(state.kernel().kernel_name()) + "\nLast rebuild: 41.2 ms, 0 reused");
    state.status_text = "Ready";
    state.last_save = LastSave{"a.cadpart", t0};
    // The age is measured to the last argument and rounded down: 3599 s is 59 min 59 s and gives
    // 59. With "Ready" as the status text, the rebuild line is gone.
    EXPECT_EQ(status_state_hover(ConstPartContext{state}, status_bar_snapshot(state, t0), t0 + 3599s),
              "Kernel: " + std::string(state.kernel().kernel_name()) + "\nSaved 59 min ago");
}

TEST_F(StatusBar, ModeStatusLinesFollowTheEditorMode) {
    using R = ModeLineRole;
    const FeatureId boss = insert_feature_node(state.active_session().part, "Boss-Extrude1", ExtrudeBoss{});
    EXPECT_EQ(mode_status_lines(state, status_bar_snapshot(state, t0)),
              (std::vector<ModeStatusLine>{{"Selection: none"}}))
        << "\"Ready\" is not repeated";

    state.status_text = "Fillet created";
    // Faces are numbered from 0 in the selection item and from 1 in the text, so index 0 reads
    // "Face 1". The feature's name is found through the id bytes.
    state.active_session().hovered = SelectionItem::face(boss.bytes(), 0);
    EXPECT_EQ(
        mode_status_lines(state, status_bar_snapshot(state, t0)),
        (std::vector<ModeStatusLine>{
            {"Selection: none"}, {"Fillet created", std::nullopt, R::Status}, {"Hover: Face 1 of Boss-Extrude1"}}));

    state.status_text = "Ready";
    // The hovered face is still set from above, yet 3D sketch mode shows neither it nor the
    // selection, just its prompt.
    state.active_session().editor_mode = EditorMode::Sketch3d;
    EXPECT_EQ(mode_status_lines(state, status_bar_snapshot(state, t0)),
              (std::vector<ModeStatusLine>{{"Point/Line: click to place; switch plane in the viewport toolbar"}}))
        << "the prompt without any status message";
}

TEST_F(StatusBar, ARunningJobSaysWhatItBuildsOnceItHasRunAMoment) {
    EXPECT_FALSE(running_job_line(ConstPartContext{state}, t0));
    state.active_session().rebuild_generations.advance();
    // Times are measured from the moment the generation itself recorded, not from t0, because the
    // delay counts from when the rebuild was asked for.
    const SteadyTime asked = state.active_session().rebuild_generations.asked;
    EXPECT_FALSE(running_job_line(ConstPartContext{state}, asked + kRunningJobDelay / 2))
        << "a short rebuild shows nothing new";
    // Tells how long until the line first has to appear, so that a repaint can be timed for it:
    // half of the delay has passed, half is left. Once the line is due, there is nothing to wait
    // for.
    EXPECT_EQ(running_job_line_due(state.active_session(), asked + kRunningJobDelay / 2), kRunningJobDelay / 2);
    // Until a step begins, the job has neither a name nor a percentage to show. The last field
    // says that it can be cancelled.
    EXPECT_EQ(running_job_line(ConstPartContext{state}, asked + kRunningJobDelay),
              (RunningJobLine{"Rebuilding\u2026", {}, true}));
    state.active_session().rebuild_generations.job->begin_step("CircularPattern1");
    // The percentage is cut, not rounded: 0.376 gives 37, where rounding would give 38.
    state.active_session().rebuild_generations.job->set_fraction(0.376);
    EXPECT_EQ(running_job_line(ConstPartContext{state}, asked + kRunningJobDelay),
              (RunningJobLine{"Rebuilding CircularPattern1\u2026", "37%", true}));
    EXPECT_FALSE(running_job_line_due(state.active_session(), asked + kRunningJobDelay));
    // Giving the rebuild up removes its line at once. It also leaves the preview below as the only
    // job running.
    state.active_session().rebuild_generations.give_up();
    EXPECT_FALSE(running_job_line(ConstPartContext{state}, asked + kRunningJobDelay));

    // A preview is told as a rebuild is, with its progress and Cancel; a new feature is named as
    // its page will name it.
    state.active_session().preview_generations.advance();
    const SteadyTime previewed = state.active_session().preview_generations.asked;
    EXPECT_FALSE(running_job_line(ConstPartContext{state}, previewed + kRunningJobDelay / 2))
        << "a short preview shows nothing new";
    // "Preview" is the step's name but not what the user reads: while a page is open, its feature
    // name stands in the line instead.
    state.active_session().preview_generations.job->begin_step("Preview");
    state.active_session().preview_generations.job->set_fraction(0.72);
    part_live_tab(state.active_session().wings).set_command(ActivePmCommand{std::nullopt, "CircularPattern1", nullptr});
    EXPECT_EQ(running_job_line(ConstPartContext{state}, previewed + kRunningJobDelay),
              (RunningJobLine{"Previewing CircularPattern1\u2026", "72%", true}));
    EXPECT_EQ(running_job_cancel_hover(state.active_session()), "Stop the preview; the page keeps its values");
    // With the page closed, the line has to take its name from the step itself.
    part_live_tab(state.active_session().wings).close_command();
    // Beginning a step also drops the progress of the one before: the 72% set above is gone from
    // the next line.
    state.active_session().preview_generations.job->begin_step("Boss");
    EXPECT_EQ(running_job_line(ConstPartContext{state}, previewed + kRunningJobDelay),
              (RunningJobLine{"Previewing Boss\u2026", {}, true}));

    // Its Cancel stops the preview alone.
    const JobHandle job = state.active_session().preview_generations.job;
    EXPECT_TRUE(stop_running_job(state));
    // Read through the handle kept from before the stop, which shows that the job itself was told
    // to cancel and not merely dropped from the session.
    EXPECT_TRUE(job->cancelled());
    EXPECT_FALSE(state.active_session().preview_generations.outstanding());
    EXPECT_EQ(state.status_text, "Preview stopped at Boss; change a value to preview again.");
    EXPECT_FALSE(running_job_line(ConstPartContext{state}, previewed + kRunningJobDelay));
    // With nothing running, a second stop does nothing and says so by returning false.
    EXPECT_FALSE(stop_running_job(state));
}

TEST(StatusRowGap, CentresTheMiddleGroupClearOfTheSelection) {
    struct Case {
        // The gap is the room left between the group and the right edge, since the row is laid out
        // from right to left.
        float width, selection, middle, gap;
    };
    // The group starts at the middle of the row, moved right by the selection text, and never
    // past the right edge.
    const Case cases[] = {
        {1000, 0, 300, 200},              // spans 500..800
        {1000, 100, 300, 100},            // spans 600..900
        {1000, 400, 300, 0},              // would pass the edge: it ends there
        {1000, 600, 300, 0},              //
        {100, 200, 300, 0},               // narrower than the selection: no gap, no group
        {1000, 0, 0, 500},                // nothing to place: the gap reaches the middle
        {1000, 100.02f, 300, 99.96875f},  // to the nearest 1/32 point
        {0, 0, 50, 0},
    };
    // The expected gaps are width / 2 - selection - middle, never below 0: 1000 / 2 - 100 - 300 =
    // 100. For the fraction, 500 - 100.02 - 300 = 99.98, which is 3199.36 steps of 1/32; the
    // nearest whole step is 3199, or 99.96875.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(status_row_gap(c.width, c.selection, c.middle), c.gap)
            << c.width << " " << c.selection << " " << c.middle;
}

TEST_F(StatusBar, BannerTexts) {
    EXPECT_EQ(editing_banner_text(state.active_session()), "Editing Part");
    const SketchId sk = add_sketch("Sketch7", sketch::new_sketch());
    state.active_session().editor_mode = EditorMode::Sketch;
    state.active_session().active_sketch = sk;
    EXPECT_EQ(editing_banner_text(state.active_session()), "Editing Sketch7");
    // An active id that names no sketch leaves the name empty; the text must still come out, not
    // fail on the lookup.
    state.active_session().active_sketch = SketchId::new_id();
    EXPECT_EQ(editing_banner_text(state.active_session()), "Editing ");
    const SketchId three_d = SketchId::new_id();
    sketch::Sketch3d yz;
    // Set to YZ before the sketch is stored, because the banner adds the active plane in brackets
    // after the name.
    yz.active_plane = sketch::ActivePlane::YZ;
    state.active_session().part.sketches_3d.emplace(three_d, Sketch3dNode{.name = "3DSketch1", .sketch = yz});
    state.active_session().editor_mode = EditorMode::Sketch3d;
    // The one active_sketch field serves both kinds of sketch, and the editor mode decides which
    // map the id is looked up in. The mode and the id therefore have to be changed together.
    state.active_session().active_sketch = three_d;
    EXPECT_EQ(editing_banner_text(state.active_session()), "Editing 3DSketch1 (YZ)");
    // The active sketch stays set on purpose: in Drawing and Assembly mode the banner takes no
    // notice of it.
    state.active_session().editor_mode = EditorMode::Drawing;
    EXPECT_EQ(editing_banner_text(state.active_session()), "Editing Drawing");
    state.active_session().editor_mode = EditorMode::Assembly;
    EXPECT_EQ(editing_banner_text(state.active_session()), "Editing Assembly");
}

TEST_F(StatusBar, DrawingCountsNameTheActiveSheetsDimensionsAndAnnotations) {
    // Replaces the contents of the working sheet, so the counts are exact for the case and do not
    // add up from one case to the next.
    const auto sheet_with = [&](std::size_t dimensions, std::size_t annotations) {
        DrawingSheetPage& page = drawing_mode_state(state.active_session()).working;
        page.dimensions.assign(dimensions, Dimension{});
        page.annotations.annotations.assign(annotations, drawing_annotation::Note{});
    };
    struct Case {
        EditorMode mode;
        std::size_t dimensions, annotations;
        std::optional<DrawingStatusCounts> counts;
    };
    // Zero takes the plural and is still shown in a drawing. In the other modes the result is no
    // counts at all, which is not the same as two zeros.
    const Case cases[] = {
        {EditorMode::Drawing, 1, 0, DrawingStatusCounts{"1 dimension", "0 annotations"}},
        {EditorMode::Drawing, 2, 1, DrawingStatusCounts{"2 dimensions", "1 annotation"}},
        {EditorMode::Drawing, 0, 3, DrawingStatusCounts{"0 dimensions", "3 annotations"}},
        {EditorMode::Part, 1, 1, std::nullopt},  // a leftover working copy counts for nothing
        {EditorMode::Assembly, 1, 1, std::nullopt},
        {EditorMode::Sketch, 1, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        state.active_session().editor_mode = c.mode;
        sheet_with(c.dimensions, c.annotations);
        EXPECT_EQ(drawing_status_counts(state.active_session()), c.counts) << c.dimensions << " " << c.annotations;
    }
}

TEST_F(StatusBar, WhatsWrongRowsListEachFeatureOnce) {
    const FeatureId both = fail("Boss-Extrude1", "status text");
    const FeatureId only_status = fail("Fillet1", "radius too large");
    const FeatureId gone = FeatureId::new_id();
    // "both" has an error in its status and one in this list. It must give a single row, with the
    // text of the list.
    state.active_session().rebuild_errors = {{both, "rebuild text"}, {gone, "lost"}};
    const std::vector<ProblemRow> rows = whats_wrong_window_rows(state.active_session());
    // The rows follow the rebuild errors in their order, then the features with just a failed
    // status. The last field is false for the id that is no longer in the part, which has no name
    // to show either.
    const std::vector<ProblemRow> expected{{both, "Boss-Extrude1", "rebuild text", true},
                                           {gone, "(removed feature)", "lost", false},
                                           {only_status, "Fillet1", "radius too large", true}};
    EXPECT_EQ(rows, expected);
}

// ---- the real frame, headless

class StatusBarFrame : public ::testing::Test {
protected:
    // The fonts go in before the first frame because the row is laid out from text widths. The two
    // services are the real panels, so the tests run through the same update as the application.
    StatusBarFrame() {
        install_fonts(ui.ctx());
        app.services.status_bar = status_bar_panel;
        app.services.whats_wrong_window = whats_wrong_window;
    }
    void frame() {
        ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    }
    // Null when the last frame drew no such label. The tests look a node up again after another
    // frame instead of keeping the old pointer.
    const AccessNode* node(std::string_view label) { return ui.access().find_by_label(label); }
    FeatureId fail(std::string_view name) {
        const FeatureId id = insert_feature_node(app.state.active_session().part, name, ExtrudeBoss{});
        find_feature(app.state.active_session().part, id)->status = feature_status::Error{"no closed profile"};
        return id;
    }

    cad::test::TempDir dir;
    CadApp app = test::test_app(dir);
    test::RecordingWindow window;
    // The window height of 900 appears as a plain number in the position checks below, so the two
    // have to change together.
    TestUi ui{true, {1440, 900}};
};

TEST_F(StatusBarFrame, TheRowShowsItsTextsAtTheFootOfTheWindow) {
    app.state.status_text = "Rebuilt 3 feature(s) in 41.2 ms (0 reused)";
    frame();
    for (const char* label : {"Selection: none", "Editing Part", "Units: Millimeters", "Ready", "Rebuilt 3 features"}) {
        const AccessNode* n = node(label);
        ASSERT_NE(n, nullptr) << label;
        ASSERT_TRUE(n->bounds) << label;
        // The middle of the node is compared rather than its edges, so a text box slightly taller
        // than the row still counts as inside it.
        const double middle = (n->bounds->top + n->bounds->bottom) / 2;
        EXPECT_GT(middle, 900 - kStatusRowHeight) << label << ": in the bottom row";
        EXPECT_LT(middle, 900) << label;
    }
    EXPECT_EQ(node("Rebuilt 3 features")->description,
              "Rebuilt 3 feature(s) in 41.2 ms (0 reused)\nLast rebuild: 41.2 ms, 0 reused");
    const AccessNode* selection = node("Selection: none");
    const AccessNode* banner = node("Editing Part");
    EXPECT_LT(selection->bounds->right, banner->bounds->left) << "the selection on the left, the banner after it";
    // With no problems there is no errors button at all, not one that shows a zero.
    EXPECT_EQ(node("0 errors"), nullptr);
}

// A long message is shown whole where the row has room for it; in a narrow window it ends at a
// word with "…", the whole of it on hover.
TEST_F(StatusBarFrame, ALongMessageShowsAsMuchAsTheRowHoldsAndAllOfItOnHover) {
    const std::string message =
        "Feature edit accepted \u2014 Rebuild errors \u2014 Fillet1: operation failed: fillet failed: radius "
        "infeasible for the selected edges";
    app.state.status_text = message;
    frame();
    const AccessNode* whole = node(message);
    ASSERT_NE(whole, nullptr) << "a 1440 point row holds it";
    EXPECT_TRUE(whole->description.empty());

    // A second UI draws the same application state at 640 points. It has its own context, so it
    // needs the fonts installed too.
    TestUi narrow{true, {640, 480}};
    install_fonts(narrow.ctx());
    narrow.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); });
    const AccessNode* cut = nullptr;
    // Found by its hover text, because where the label is cut depends on the width of the glyphs.
    for (const AccessNode& n : narrow.access().nodes())
        if (n.description == message) cut = &n;
    ASSERT_NE(cut, nullptr) << "the whole message is the cut line's hover";
    EXPECT_TRUE(cut->label.ends_with("\u2026")) << cut->label;
    // The ellipsis takes three bytes in UTF-8, so three are taken off to get the part of the
    // message that was kept.
    const std::string head = cut->label.substr(0, cut->label.size() - 3);
    EXPECT_TRUE(message.starts_with(head)) << "cut at its end, not its middle";
    // The byte just after the kept part is a space in the message, so the cut fell between two
    // words and left no trailing space before the ellipsis.
    EXPECT_EQ(message[head.size()], ' ') << "after a whole word";
}

// In Assembly mode the row names the selected components, not the part's empty selection.
TEST_F(StatusBarFrame, AnAssemblyNamesItsSelectedComponents) {
    app.state.active_session().editor_mode = EditorMode::Assembly;
    // Two instances of the same part, so that the name shown below has to carry the instance
    // number: the second one is "plate<2>".
    const ComponentId a =
        new_component_instance(app.state.active_session().assembly(), "plate", RelativePath{"plate.cadpart"});
    const ComponentId b =
        new_component_instance(app.state.active_session().assembly(), "plate", RelativePath{"plate.cadpart"});
    frame();
    EXPECT_NE(node("Selection: none"), nullptr);
    assembly_tab_state(app.state.active_session()).selected_component = b;
    frame();
    EXPECT_NE(node("Selected: plate<2>"), nullptr);
    EXPECT_EQ(node("Selection: none"), nullptr);
    // b is still the selected component, and a is now in the separate set. The row counts the two
    // together, which gives 2.
    assembly_tab_state(app.state.active_session()).selected_components = {a};
    frame();
    EXPECT_NE(node("Selected: 2 components"), nullptr);
}

TEST_F(StatusBarFrame, ADrawingShowsItsCountsLeftOfTheBanner) {
    // Drawn first in Part mode, where even counts of zero must not appear.
    frame();
    EXPECT_EQ(node("0 dimensions"), nullptr) << "a part has no counts";

    app.state.active_session().editor_mode = EditorMode::Drawing;
    drawing_mode_state(app.state.active_session()).working.dimensions.assign(1, Dimension{});
    drawing_mode_state(app.state.active_session())
        .working.annotations.annotations.assign(2, drawing_annotation::Note{});
    frame();
    const AccessNode* dimensions = node("1 dimension");
    const AccessNode* annotations = node("2 annotations");
    const AccessNode* banner = node("Editing Drawing");
    ASSERT_TRUE(dimensions && annotations && banner);
    ASSERT_TRUE(dimensions->bounds && annotations->bounds && banner->bounds);
    EXPECT_LT(dimensions->bounds->right, banner->bounds->left);
    // Later items sit further left: annotations, then dimensions, then the banner when read from
    // the left.
    EXPECT_LT(annotations->bounds->right, dimensions->bounds->left) << "the row runs right to left";
    // One point of slack, because the text box may begin slightly above the row.
    EXPECT_GT(annotations->bounds->top, 900 - kStatusRowHeight - 1) << "in the status row";
}

TEST_F(StatusBarFrame, AFailedSaveWaitsInItsButtonUntilDismissed) {
    const std::string failure = "Save failed: permission denied";
    // The message is in both places, as after a failed save. The equal text is what makes the
    // status line leave it to the button.
    app.state.status_text = failure;
    app.state.save_failure = failure;
    app.state.active_session().rebuild_warnings = {
        {FeatureId::new_id(), "a"}, {FeatureId::new_id(), "b"}, {FeatureId::new_id(), "c"}};
    frame();
    ASSERT_NE(node("Save failed"), nullptr);
    EXPECT_EQ(node("Save failed")->description, failure);
    EXPECT_EQ(node(failure), nullptr) << "the status line leaves it to the button";
    EXPECT_NE(node("3 warnings"), nullptr);
    ASSERT_NE(node("\u00d7"), nullptr);
    EXPECT_EQ(node("\u00d7")->description, "Dismiss save failure");

    // A requested click is carried out by the next frame, so a frame has to run before its effect
    // is checked.
    ASSERT_TRUE(ui.request_click("Save failed"));
    frame();
    EXPECT_EQ(app.state.save_failure, failure) << "the failure button itself does nothing";
    ASSERT_TRUE(ui.request_click("\u00d7"));
    frame();
    EXPECT_FALSE(app.state.save_failure);
    // The click cleared the failure during the frame before; one more frame is drawn so that the
    // row is built without it.
    frame();
    EXPECT_EQ(node("Save failed"), nullptr);
    EXPECT_NE(node(failure), nullptr) << "the message is shown as any other";
}

TEST_F(StatusBarFrame, CancelBesideARunningRebuildStopsIt) {
    app.state.active_session().rebuild_generations.advance();
    // The frame reads the real clock, so the request is moved back by twice the delay to make the
    // job look old enough without waiting.
    app.state.active_session().rebuild_generations.asked -= 2 * kRunningJobDelay;
    app.state.active_session().rebuild_generations.job->begin_step("CircularPattern1");
    app.state.active_session().rebuild_generations.job->set_fraction(0.05);
    // The test keeps its own handle, so it can still ask the job whether it was cancelled after
    // the session has let it go.
    const JobHandle job = app.state.active_session().rebuild_generations.job;
    frame();
    ASSERT_NE(node("Rebuilding CircularPattern1\u2026"), nullptr);
    EXPECT_NE(node("5%"), nullptr);
    ASSERT_TRUE(ui.request_click("Cancel"));
    frame();
    EXPECT_TRUE(job->cancelled());
    EXPECT_FALSE(app.state.active_session().rebuild_generations.outstanding());
    EXPECT_EQ(app.state.status_text,
              "Rebuild stopped at CircularPattern1; the view shows the model as it was last rebuilt.");
    // The stop happened while the row was being drawn, so the missing line and button are looked
    // for in a new frame.
    frame();
    EXPECT_EQ(node("Cancel"), nullptr);
    EXPECT_EQ(node("Rebuilding CircularPattern1\u2026"), nullptr);
}

TEST_F(StatusBarFrame, TheUnitsMenuChangesTheUnitsAsOneUndoStep) {
    frame();
    ASSERT_TRUE(ui.request_click("Units: Millimeters"));
    // One frame takes the click, and a second one draws the opened menu. The menu rows cannot be
    // found before that.
    frame();
    frame();
    // A bullet marks the unit in use, and the other rows begin with two spaces instead. The labels
    // must match with these prefixes, as in "  Inches" below.
    ASSERT_NE(node("\u2022 Millimeters"), nullptr) << "the menu is open";
    ASSERT_TRUE(ui.request_click("\u2022 Millimeters"));
    frame();
    // Choosing the unit already in use must not leave an undo step that changes nothing.
    EXPECT_TRUE(undo_labels_newest_first(app.state.active_session().part_history()).empty())
        << "the current unit records nothing";

    ASSERT_TRUE(ui.request_click("Units: Millimeters"));
    frame();
    frame();
    ASSERT_TRUE(ui.request_click("  Inches"));
    frame();
    frame();
    EXPECT_EQ(app.state.active_session().part.units, UnitSystem::Inches);
    EXPECT_EQ(undo_labels_newest_first(app.state.active_session().part_history()),
              (std::vector<std::string_view>{"change units"}));
    EXPECT_NE(node("Units: Inches"), nullptr);
    // "  Feet" is looked for because that row exists only in the menu; the new unit's name is also
    // on the button and would prove nothing.
    EXPECT_EQ(node("  Feet"), nullptr) << "a choice closes the menu";
}

TEST_F(StatusBarFrame, TheErrorsButtonOpensWhatsWrongAndItsButtonsAct) {
    const FeatureId boss = fail("Boss-Extrude2");
    // One failed feature and one equation message make the 2 in the button, which names the
    // feature.
    app.state.active_session().rebuild_messages = {"unknown name \"D9\""};
    frame();
    ASSERT_NE(node("2 errors: Boss-Extrude2"), nullptr);
    EXPECT_EQ(node("2 errors: Boss-Extrude2")->description, "Show the rebuild errors (Whats Wrong)");
    EXPECT_EQ(node("Ready"), nullptr) << "no work state after a failed rebuild";
    ASSERT_TRUE(ui.request_click("2 errors: Boss-Extrude2"));
    frame();
    EXPECT_TRUE(app.state.active_session().whats_wrong_open);
    // The click only sets the flag that opens the window; this frame is drawn with the flag set,
    // so the rows can be looked up.
    frame();
    for (const char* label : {"Equation errors", "unknown name \"D9\"", "Open Equations", "Boss-Extrude2",
                              "no closed profile", "Go to feature", "Close"}) {
        EXPECT_NE(node(label), nullptr) << label;
    }
    EXPECT_EQ(node("No rebuild errors."), nullptr);

    // Escape counts only with the pointer over the window.
    ui.move({100, 100}).key(Key::Escape);
    frame();
    EXPECT_TRUE(app.state.active_session().whats_wrong_open);

    ASSERT_TRUE(ui.request_click("Go to feature"));
    frame();
    // The button puts the feature into the selection as its single item, and the window stays open
    // so that another problem can be picked.
    ASSERT_EQ(app.state.active_session().selection.size(), 1u);
    EXPECT_TRUE(same_selection_item(app.state.active_session().selection.front(), SelectionItem::feature(boss)));
    // The tree is asked to show that row and take the keyboard the next time it draws it.
    const FeatureTreeState& tree = part_live_tab(app.state.active_session().wings).tree;
    EXPECT_EQ(tree.current_key, TreeKey::feature(boss));
    EXPECT_EQ(tree.scroll_to_key, TreeKey::feature(boss));
    EXPECT_EQ(tree.focus_key, TreeKey::feature(boss));
    EXPECT_TRUE(app.state.active_session().whats_wrong_open);

    // The Close button is used only for its position: a point two points inside its corner surely
    // lies over the window.
    const AccessNode* close = node("Close");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->bounds);
    ui.move({static_cast<float>(close->bounds->left + 2), static_cast<float>(close->bounds->top + 2)});
    // A frame has to pass with the pointer in its new place before Escape is sent, so that the
    // window knows it is hovered.
    frame();
    ui.key(Key::Escape);
    frame();
    EXPECT_FALSE(app.state.active_session().whats_wrong_open) << "Escape over the window closes it";

    // Escape has just closed the window, so the flag is set again directly, without another click
    // on the errors button.
    app.state.active_session().whats_wrong_open = true;
    frame();
    ASSERT_TRUE(ui.request_click("Open Equations"));
    frame();
    EXPECT_FALSE(app.state.active_session().whats_wrong_open) << "closed in the same frame";
    EXPECT_TRUE(app.state.active_session().equations_dialog_open);
}

// A rebuild job that threw is no equation error: it is said as a failed rebuild, with no way into
// the Equations dialog, and the status bar names the rebuild as the first problem.
TEST_F(StatusBarFrame, ARebuildJobThatThrewIsNotListedAsAnEquationError) {
    // Equation errors come through this same list. It is the flag on the next line that makes the
    // row and the window speak of a failed rebuild.
    app.state.active_session().rebuild_messages = {"background rebuild failed: boom"};
    app.state.active_session().rebuild_job_failed = true;
    frame();
    ASSERT_NE(node("1 error: Rebuild"), nullptr);
    app.state.active_session().whats_wrong_open = true;
    frame();
    EXPECT_NE(node("Rebuild failed"), nullptr);
    EXPECT_NE(node("background rebuild failed: boom"), nullptr);
    // "No rebuild errors." must be absent as well: a rebuild that threw leaves no failed feature
    // behind, yet the window is not empty.
    for (const char* absent : {"Equation errors", "Open Equations", "No rebuild errors."})
        EXPECT_EQ(node(absent), nullptr) << absent;
}

TEST_F(StatusBarFrame, ARemovedFeatureCannotBeReached) {
    // A new id matches no feature in the part, as when a feature was deleted after the rebuild
    // that reported it.
    app.state.active_session().rebuild_errors = {{FeatureId::new_id(), "lost"}};
    app.state.active_session().whats_wrong_open = true;
    frame();
    const AccessNode* go = node("Go to feature");
    ASSERT_NE(go, nullptr);
    // The button stays in the row but is disabled, and its hover gives the reason. The row itself
    // remains, so the error text can still be read.
    EXPECT_TRUE(go->disabled);
    EXPECT_EQ(go->description, "This feature is no longer in the tree");
    EXPECT_NE(node("(removed feature)"), nullptr);

    // The window stays open when its last row goes. It then shows the empty text and keeps Close,
    // while the buttons that belonged to the row disappear.
    app.state.active_session().rebuild_errors.clear();
    frame();
    EXPECT_NE(node("No rebuild errors."), nullptr);
    EXPECT_NE(node("Close"), nullptr);
    EXPECT_EQ(node("Go to feature"), nullptr);
}

}  // namespace
}  // namespace cad::ui
