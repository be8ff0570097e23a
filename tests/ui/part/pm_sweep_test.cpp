// The Sweep command on a part of closed, open, two-contour and empty sketches and a helix:
// - opening on the selection (either order), in sketch mode, and the start check's refusals;
// - the pick rules as a table of pick sequences with their texts and resulting boxes;
// - what OK refuses, in order, and the feature it builds;
// - the re-check after sketches or the helix left the part;
// - the page in a real toolkit frame: candidate lists per active box, clicks that pick, box
//   activation and clearing, and the Merge result box.
#include "ui/part/pm_sweep.h"
#include "support/command_page_drawing.h"
#include "ui/part/pm_command.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "app_fixture.h"
#include "profile_sketch_fixture.h"
#include "ui/commands/command_executor.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_loft.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_command.h"

namespace cad::ui {
namespace {

using test::SketchShape;

// Gives each test a fresh AppState whose part holds one sketch for every case the pick and finish
// rules tell apart: closed, open, two contours and no contour, plus a helix and a Fillet that can
// be neither profile nor path. Tests start the command, feed it picks or clicks, and read the
// result back through open() and the status text. The ids stay valid until a test erases the
// sketch or feature from the part.
class SweepCommandTest : public ::testing::Test {
protected:
    // The names given here are spelled out in the expected status texts and in the labels the page
    // tests click, so a rename or a new order of Sketch1 to Sketch5 has to be carried through
    // those expectations too.
    void SetUp() override {
        Document& part = state.active_session().part;
        circle = test::add_shape_sketch(part, "Sketch1", SketchShape::Circle);
        path = test::add_shape_sketch(part, "Sketch2", SketchShape::OpenPath, plane_ref::Reference{RefPlane::XZ});
        square = test::add_shape_sketch(part, "Sketch3", SketchShape::Rectangle);
        twin = test::add_shape_sketch(part, "Sketch4", SketchShape::TwoCircles);
        empty = test::add_shape_sketch(part, "Sketch5", SketchShape::Empty);
        helix = test::add_helix(part, "Helix1", true);
        block_feature = insert_feature_node(part, "Fillet1", Fillet{});
    }
    // Reads the state of the open Sweep afresh from the live tab. With no Sweep open it records a
    // failure along with the status text and returns an empty static state, so the caller's next
    // expectations fail instead of dereferencing null. The reference leads into the command's own
    // state, so call it again after a step that may close the command.
    const SweepPm& open() {
        const SweepPm* s = open_sweep_state(part_live_tab(state.active_session().wings));
        EXPECT_TRUE(s) << state.status_text;
        static const SweepPm none;
        return s ? *s : none;
    }
    // Hands one item straight to the command's pick handling without touching the session's
    // selection. The status text is not cleared first, so a pick that says nothing returns the
    // words of the step before it.
    std::optional<std::string> pick(const SelectionItem& item) {
        apply_pm_command_picks(PartContext{state}, {item});
        return state.status_text;
    }

    // Has to stay above state: members are initialised in declaration order and test_app_state
    // needs the directory, and on the way out the state is destroyed before it.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    SketchId circle, path, square, twin, empty;
    FeatureId helix, block_feature;
};

TEST_F(SweepCommandTest, OpensOnAClosedAndAnOpenSketchInEitherOrder) {
    for (bool closed_first : {true, false}) {
        SCOPED_TRACE(closed_first ? "closed first" : "open first");
        // The second pass reuses the state of the first. Without closing both the command and its
        // draft, the start check would refuse the new Sweep because the old one is still open.
        part_live_tab(state.active_session().wings).close_command();
        part_live_tab(state.active_session().wings).close_draft();
        state.active_session().selection =
            closed_first ? std::vector{SelectionItem::sketch(circle), SelectionItem::sketch(path)}
                         : std::vector{SelectionItem::sketch(path), SelectionItem::sketch(circle)};
        execute_app_command(state, AppCommand(CommandKind::BeginSweep));
        const SweepPm& s = open();
        EXPECT_EQ(s.profile, circle);
        EXPECT_EQ(s.path, SweepPath{path});
        EXPECT_EQ(state.status_text, "Sweep: check the preview, then OK");
        // Sweep1 on both passes: the first command was closed without OK, so no feature took the
        // name.
        EXPECT_EQ(part_live_tab(state.active_session().wings).command()->feature_name, "Sweep1");
    }
}

TEST_F(SweepCommandTest, OpeningStatesFollowWhatWasPickedOrPreset) {
    // A profile alone waits for the path; nothing selected waits for the profile.
    state.active_session().selection = {SelectionItem::sketch(square), SelectionItem::feature(block_feature)};
    ASSERT_TRUE(begin_sweep(state));
    EXPECT_EQ(open().profile, square);
    // The Fillet selected together with the sketch cannot be a path. It is passed over at the
    // start without a refusal, and the command simply moves on to the empty Path box.
    EXPECT_TRUE(open().path_box_active);
    EXPECT_EQ(state.status_text, "Sweep: select the path (an open sketch or a helix)");

    part_live_tab(state.active_session().wings).close_command();
    state.active_session().selection.clear();
    ASSERT_TRUE(begin_sweep(state));
    EXPECT_FALSE(open().path_box_active);
    EXPECT_EQ(state.status_text, "Sweep: select the profile (a sketch with one closed contour)");

    // Presets are taken as given and the selection is not consulted.
    part_live_tab(state.active_session().wings).close_command();
    // Selects Sketch1 while the preset is Sketch3, so the next check can tell which of the two
    // sources filled the Profile box.
    state.active_session().selection = {SelectionItem::sketch(circle)};
    ASSERT_TRUE(begin_sweep(state, square, SweepPath{helix}));
    EXPECT_EQ(open().profile, square);
    EXPECT_EQ(open().path, SweepPath{helix});
    EXPECT_FALSE(open().path_box_active);
}

TEST_F(SweepCommandTest, InSketchModeTheEditedOpenSketchBecomesThePath) {
    enter_sketch_mode(SketchContext{state}, path);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    ASSERT_TRUE(begin_sweep(state));
    // The command leaves sketch mode by itself; the sketch that was being edited has no closed
    // contour, so it goes to the path and the profile is still to be picked.
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_EQ(open().path, SweepPath{path});
    EXPECT_FALSE(open().profile);
    EXPECT_FALSE(open().path_box_active) << "the Profile box stays active";
}

TEST_F(SweepCommandTest, TheStartCheckRefusesWhileSomethingElseIsOpen) {
    part_live_tab(state.active_session().wings).set_record_edit();
    // The edit has to name a feature; an edit on the Fillet stands in for any feature page the
    // user left open.
    part_live_tab(state.active_session().wings).record_edit()->feature = block_feature;
    EXPECT_FALSE(begin_sweep(state));
    EXPECT_EQ(state.status_text, "Sweep: finish or cancel the active feature edit before starting another feature");
    EXPECT_FALSE(part_live_tab(state.active_session().wings).command());

    part_live_tab(state.active_session().wings).close_edit();
    ASSERT_TRUE(begin_sweep(state));
    // Cleared so that the next text must come from the Loft check and cannot be left over from the
    // Sweep start.
    state.status_text.clear();
    EXPECT_FALSE(start_profile_command(state, "Loft"));
    EXPECT_EQ(state.status_text, "Loft: finish or cancel the active Sweep before starting another feature");

    // With the command and the draft closed, the 3D sketch mode is the one thing left that can
    // cause the refusal below.
    part_live_tab(state.active_session().wings).close_command();
    part_live_tab(state.active_session().wings).close_draft();
    state.active_session().editor_mode = EditorMode::Sketch3d;
    EXPECT_FALSE(begin_sweep(state));
    EXPECT_EQ(state.status_text, "Sweep: exit the 3D sketch first");
}

TEST_F(SweepCommandTest, PicksFollowTheActiveBoxAndRefuseWhatCannotBeAPath) {
    // One pick and the complete state expected after it. The rows run in one session and build on
    // each other, so a row's expected profile, path and box include what earlier rows set; moving
    // a row changes what the later ones should expect.
    struct Step {
        SelectionItem item;
        std::string said;
        std::optional<SketchId> profile;
        SweepPath path;
        bool path_box;
    };
    const SelectionItem edge = SelectionItem::edge(block_feature.bytes(), 3);
    const SelectionItem face = SelectionItem::face(block_feature.bytes(), 1);
    // The first row picks an open sketch with the Profile box active and no path yet: it becomes
    // the path and the Profile box stays active. Once a path is set, another sketch without a
    // closed contour is refused, as Sketch5 shows, but a helix still replaces it, so the path goes
    // from Sketch2 to Helix1. Refused picks leave profile and path as they were.
    const std::vector<Step> steps = {
        {SelectionItem::sketch(path), "Sweep: path Sketch2", std::nullopt, path, false},
        {SelectionItem::sketch(circle), "Sweep: profile Sketch1", circle, path, false},
        // A second open sketch while the Profile box is active and a path is set.
        {SelectionItem::sketch(empty), "Sweep: Sketch5 has no closed contour to sweep; click Path to replace the path",
         circle, path, false},
        {edge, "Sweep: a model edge cannot be the path yet; sketch the path, or use a helix", circle, path, false},
        {face, "Sweep: pick a closed sketch for the profile and an open sketch or helix for the path", circle, path,
         false},
        {SelectionItem::feature(block_feature), "Sweep: Fillet1 cannot be a path; use an open sketch or a helix",
         circle, path, false},
        {SelectionItem::feature(FeatureId::new_id()),
         "Sweep: (deleted feature) cannot be a path; use an open sketch or a helix", circle, path, false},
        // A suppressed helix is still a path.
        {SelectionItem::feature(helix), "Sweep: path Helix1", circle, helix, false},
        // A closed sketch as the new profile.
        {SelectionItem::sketch(square), "Sweep: profile Sketch3", square, helix, false},
    };
    ASSERT_TRUE(begin_sweep(state));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.said);
        EXPECT_EQ(pick(step.item), step.said);
        EXPECT_EQ(open().profile, step.profile);
        EXPECT_EQ(open().path, step.path);
        EXPECT_EQ(open().path_box_active, step.path_box);
    }
}

TEST_F(SweepCommandTest, WithThePathBoxActiveAClosedSketchBecomesThePathUnlessItIsTheProfile) {
    state.active_session().selection = {SelectionItem::sketch(circle)};
    ASSERT_TRUE(begin_sweep(state));
    ASSERT_TRUE(open().path_box_active);
    // Sketch1 became the profile at the start, so offering it again for the path is refused and
    // the path stays empty.
    EXPECT_EQ(pick(SelectionItem::sketch(circle)),
              "Sweep: Sketch1 is the profile; pick a different sketch for the path");
    EXPECT_EQ(open().path, SweepPath{});
    EXPECT_EQ(pick(SelectionItem::sketch(square)), "Sweep: path Sketch3");
    EXPECT_EQ(open().path, SweepPath{square});
    EXPECT_TRUE(open().path_box_active) << "a profile is set: the Path box stays active";

    // Taking the path sketch as the new profile clears the path and moves on to it.
    const_cast<SweepPm*>(open_sweep_state(part_live_tab(state.active_session().wings)))->path_box_active = false;
    // Here the profile is Sketch1 and the path Sketch3. With the Profile box made active by hand,
    // Sketch3 moves to the profile; one sketch cannot fill both boxes, so the path is emptied and
    // its box becomes the active one.
    EXPECT_EQ(pick(SelectionItem::sketch(square)), "Sweep: profile Sketch3");
    EXPECT_EQ(open().profile, square);
    EXPECT_EQ(open().path, SweepPath{});
    EXPECT_TRUE(open().path_box_active);
}

TEST_F(SweepCommandTest, FinishingRefusesInOrderAndBuildsTheSweep) {
    const PmPickContext context = pm_pick_context(state.active_session());
    const SketchId gone = SketchId::new_id();
    // The SweepPm values below are written in member order: profile, Path box active, merge
    // result, path.
    struct Case {
        const char* what;
        SweepPm sweep;
        std::string error;
    };
    // The row where the profile is the path uses Sketch2, which is also open. It expects the text
    // about the path sketch, so that check has to come before the closed contour check.
    const std::vector<Case> cases = {
        {"no profile",
         {std::nullopt, false, true, SweepPath{path}},
         "Select the sweep profile: a sketch with one closed contour"},
        {"no path", {circle, true, true, {}}, "Select the sweep path: an open sketch or a helix"},
        {"the helix left", {circle, true, true, SweepPath{FeatureId::new_id()}}, "The path helix no longer exists"},
        {"the path sketch left", {circle, true, true, SweepPath{gone}}, "The path sketch no longer exists"},
        {"the profile left", {gone, true, true, SweepPath{path}}, "Sweep profile sketch no longer exists"},
        {"the profile is the path",
         {path, true, true, SweepPath{path}},
         "Sweep profile 'Sketch2' is the path sketch; choose a different profile"},
        {"an open profile", {empty, true, true, SweepPath{path}}, "Sweep profile 'Sketch5' is not a closed contour"},
        {"two contours",
         {twin, true, true, SweepPath{path}},
         "Sweep profile 'Sketch4' has 2 closed contours; a sweep profile needs exactly one"},
    };
    for (const Case& c : cases) {
        const auto built = finish_sweep(c.sweep, context);
        // Stops the test here, because reading error() from a result that holds a feature would
        // not be valid.
        ASSERT_FALSE(built) << c.what;
        EXPECT_EQ(built.error(), c.error) << c.what;
    }

    const auto along_path = finish_sweep({circle, true, false, SweepPath{path}}, context);
    ASSERT_TRUE(along_path) << along_path.error();
    // A sketch path fills the second member of the feature and leaves the helix empty; the helix
    // case below does the reverse. The last member is the merge flag, passed as false here and
    // true there.
    EXPECT_EQ(std::get<Sweep>(*along_path), (Sweep{circle, path, std::nullopt, false}));
    const auto along_helix = finish_sweep({circle, true, true, SweepPath{helix}}, context);
    ASSERT_TRUE(along_helix) << along_helix.error();
    EXPECT_EQ(std::get<Sweep>(*along_helix), (Sweep{circle, std::nullopt, helix, true}));
}

TEST_F(SweepCommandTest, TheRecheckClearsWhatLeftThePartAndKeepsTheActiveBox) {
    // Made once, before anything is erased, yet the re-check below notices the missing sketch
    // through it: the context looks at the live part and is no copy of it.
    PmPickContext context = pm_pick_context(state.active_session());
    SweepPm sweep{circle, true, true, SweepPath{path}};
    state.active_session().part.sketches.erase(path);
    prune_sweep_state(sweep, context);
    EXPECT_EQ(sweep, (SweepPm{circle, true, true, {}}));

    sweep.path = helix;
    // Erased straight from the part without an undo step, as is the profile sketch after it, so
    // one re-check has to clear two boxes at once while the Path box stays the active one.
    std::erase_if(state.active_session().part.features, [&](const FeatureNode& n) { return n.id == helix; });
    state.active_session().part.sketches.erase(circle);
    prune_sweep_state(sweep, context);
    EXPECT_EQ(sweep, (SweepPm{std::nullopt, true, true, {}}));
}

// ---- the page

void in_sweep_panel(UiContext&, const std::function<void()>& body) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(500, 700));
    // The fixed place and size fit inside the 1280 by 800 test window, and without saved settings
    // no layout from an earlier run can move the widgets the tests click.
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
    body();
    ImGui::End();
}

// Draws the command page in toolkit frames on top of the same part, and finds its widgets by their
// accessibility labels. State changes show in the labels after the next frame, which is why the
// tests call frame() between a click and the checks on what is shown.
class SweepPageTest : public SweepCommandTest {
protected:
    void frame() {
        ui.frame([&](UiContext& ctx) { in_sweep_panel(ctx, [&] { show_pm_command_page(ctx, PartContext{state}); }); });
    }
    bool shown(std::string_view label) { return ui.access().find_by_label(label) != nullptr; }
    // Queues the click and draws the frame that delivers it. False means the request for that
    // label was not accepted, and no frame is drawn then.
    bool click(std::string_view label) {
        if (!ui.request_click(label)) return false;
        frame();
        return true;
    }
    TestUi ui{true, {1280, 800}};
};

TEST_F(SweepPageTest, EachActiveBoxOffersItsOwnCandidates) {
    ASSERT_TRUE(begin_sweep(state));
    frame();
    frame();
    // The Profile box is active: one-contour sketches only.
    EXPECT_TRUE(shown("Sketches:"));
    EXPECT_TRUE(shown("Sketch1"));
    EXPECT_TRUE(shown("Sketch3"));
    EXPECT_FALSE(shown("Sketch4")) << "two closed contours";
    EXPECT_FALSE(shown("Sketch2")) << "open";
    EXPECT_FALSE(shown("Paths:"));
    EXPECT_TRUE(shown("Select a sketch with one closed contour."));

    ASSERT_TRUE(click("Sketch3"));
    EXPECT_EQ(open().profile, square);
    EXPECT_TRUE(open().path_box_active);
    EXPECT_EQ(state.status_text, "Sweep: profile Sketch3");
    frame();
    // The Path box is active: open sketches, then every helix, suppressed or not.
    EXPECT_TRUE(shown("Paths:"));
    EXPECT_FALSE(shown("Sketches:"));
    EXPECT_TRUE(shown("Sketch2"));
    EXPECT_TRUE(shown("Sketch5"));
    EXPECT_TRUE(shown("Helix1"));
    EXPECT_FALSE(shown("Sketch1")) << "closed";

    ASSERT_TRUE(click("Helix1"));
    EXPECT_EQ(open().path, SweepPath{helix});
    frame();
    EXPECT_TRUE(shown("Remove Helix1 from Path"));
    // Filling the second box also brought the live draft up to date: it holds the finished Sweep
    // with the helix in the helix member and no sketch path.
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->definition,
              FeatureDef(Sweep{square, std::nullopt, helix, true}));
}

TEST_F(SweepPageTest, BoxesActivateAndClearAndMergeResultFollowsItsBox) {
    state.active_session().selection = {SelectionItem::sketch(circle), SelectionItem::sketch(path)};
    ASSERT_TRUE(begin_sweep(state));
    frame();
    frame();
    ASSERT_TRUE(shown("Remove Sketch1 from Profile"));
    ASSERT_TRUE(shown("Remove Sketch2 from Path"));

    ASSERT_TRUE(click("Path"));
    EXPECT_TRUE(open().path_box_active);
    frame();
    ASSERT_TRUE(click("Profile"));
    EXPECT_FALSE(open().path_box_active);
    frame();

    // The Profile box was active a moment ago. Clearing a box makes that box active, so the next
    // pick refills what was just removed.
    ASSERT_TRUE(click("Remove Sketch2 from Path"));
    EXPECT_EQ(open().path, SweepPath{});
    EXPECT_TRUE(open().path_box_active);
    frame();
    ASSERT_TRUE(click("Remove Sketch1 from Profile"));
    EXPECT_FALSE(open().profile);
    EXPECT_FALSE(open().path_box_active);
    frame();
    // The hint of the empty Path box shows even though the Profile box is the active one now.
    EXPECT_TRUE(shown("Select an open sketch or a helix."));

    EXPECT_TRUE(open().merge_result);
    ASSERT_TRUE(click("Merge result"));
    EXPECT_FALSE(open().merge_result);
}

TEST_F(SweepPageTest, DrawsNothingWhileAnotherCommandIsOpen) {
    // The Sweep page is called directly below, past the choice of page by open command, so its own
    // check for a Sweep state is what must keep it blank while Loft is open.
    ASSERT_TRUE(begin_loft(state));
    for (int i = 0; i < 2; ++i)
        ui.frame([&](UiContext& ctx) { in_sweep_panel(ctx, [&] { cad::test::sweep_path_page(ctx, state); }); });
    EXPECT_FALSE(shown("Profile"));
    EXPECT_FALSE(shown("Merge result"));
}

}  // namespace
}  // namespace cad::ui
