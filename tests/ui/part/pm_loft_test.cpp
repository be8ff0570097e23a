// The Loft command on a part of parallel circle sketches at different heights, one on the same
// plane as another, and a sketch of two contours:
// - opening on the selection (selection order) and on a given list, and the refusal of both
//   while another activity is open;
// - the pick rules and the prompts as the list grows;
// - OK's refusals (too few, same plane) and the feature it builds, ruled by default;
// - the page in a real toolkit frame: numbered rows, Up, Down and Remove, the candidate list,
//   the Ruled box, and renumbering after a profile's sketch left the part.
#include "ui/part/pm_loft.h"
#include "ui/part/pm_command.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "app_fixture.h"
#include "profile_sketch_fixture.h"
#include "ui/commands/command_executor.h"
#include "ui/kit/accessibility.h"
#include "ui/kit/test_context.h"
#include "ui/part/feature_page_hooks.h"
#include "ui/part/feature_tree_panel.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/sketch/sketch_mode_switch.h"
#include "ui/state/app_command.h"

namespace cad::ui {
namespace {

using test::SketchShape;

// Every test starts from the same five sketches. Base and Level share the XY plane at height 0,
// which the same-plane refusal depends on, and Twin is the one sketch with two contours, which the
// one-contour rule depends on. Changing a height or a shape here changes what those tests prove.
class LoftCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        Document& part = state.active_session().part;
        base = test::add_shape_sketch(part, "Base", SketchShape::Rectangle);
        middle = test::add_shape_sketch(part, "Middle", SketchShape::Circle, test::offset_plane(RefPlane::XY, 20));
        top = test::add_shape_sketch(part, "Top", SketchShape::Circle, test::offset_plane(RefPlane::XY, 40));
        level = test::add_shape_sketch(part, "Level", SketchShape::Circle, test::offset_plane(RefPlane::XY, 0));
        twin = test::add_shape_sketch(part, "Twin", SketchShape::TwoCircles, test::offset_plane(RefPlane::XY, 60));
    }
    // Looks the state up again on each call, so a test sees the list as it stands after the last
    // pick or click. With no Loft open it records a failure that carries the status text and
    // returns an empty state, so the caller's next comparison fails instead of dereferencing null.
    const LoftPm& open() {
        const LoftPm* l = open_loft_state(part_live_tab(state.active_session().wings));
        EXPECT_TRUE(l) << state.status_text;
        static const LoftPm none;
        return l ? *l : none;
    }
    // Sends a one-item selection through the same call the command uses for picks and hands back
    // the status line, since that is where both acceptances and refusals are reported.
    std::string pick(const SelectionItem& item) {
        apply_pm_command_picks(PartContext{state}, {item});
        return state.status_text;
    }

    // Must stay declared before the state, which is built from it; members are destroyed in
    // reverse order, so the directory outlives the state.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    SketchId base, middle, top, level, twin;
};

TEST_F(LoftCommandTest, OpensOnTheSelectedSketchesInSelectionOrder) {
    // The unknown feature in the middle and the second Top are there to be skipped: five items
    // come down to Top, Base, Middle, with the repeated sketch keeping its first position.
    state.active_session().selection = {SelectionItem::sketch(top), SelectionItem::feature(FeatureId::new_id()),
                                        SelectionItem::sketch(base), SelectionItem::sketch(middle),
                                        SelectionItem::sketch(top)};
    execute_app_command(state, AppCommand(CommandKind::BeginLoft));
    EXPECT_EQ(open().sketches, (std::vector{top, base, middle}));
    EXPECT_TRUE(open().ruled);
    EXPECT_EQ(state.status_text, "Loft: add more profiles or reorder them, then OK");
    EXPECT_EQ(part_live_tab(state.active_session().wings).command()->feature_name, "Loft1");
}

TEST_F(LoftCommandTest, TheSketchBeingEditedComesFirst) {
    // Starting a Loft from inside a sketch has to leave sketch mode first, so the mode is checked
    // before and after the call, and the sketch that was open becomes profile 1.
    enter_sketch_mode(SketchContext{state}, middle);
    ASSERT_EQ(state.active_session().editor_mode, EditorMode::Sketch);
    ASSERT_TRUE(begin_loft(state));
    EXPECT_EQ(state.active_session().editor_mode, EditorMode::Part);
    EXPECT_EQ(open().sketches, (std::vector{middle}));
    EXPECT_EQ(state.status_text, "Loft: select the next profile sketch");
}

TEST_F(LoftCommandTest, OpeningWithAListIgnoresTheSelectionAndRefusesWhileBusy) {
    state.active_session().selection = {SelectionItem::sketch(top)};
    // Top is selected but not in the given list, so its absence from the result shows that the
    // selection was not read. Twin is dropped from the middle of the list without disturbing the
    // order of its neighbours.
    ASSERT_TRUE(begin_loft_with_sketches(PartContext{state}, {middle, twin, base}));
    EXPECT_EQ(open().sketches, (std::vector{middle, base})) << "the two-contour sketch is refused";

    // Cleared so that the text checked next can only come from the refused call.
    state.status_text.clear();
    EXPECT_FALSE(begin_loft_with_sketches(PartContext{state}, {top}));
    EXPECT_EQ(state.status_text, "Loft: finish or cancel the active Loft before starting another feature");
    EXPECT_FALSE(begin_loft(state));
    EXPECT_EQ(state.status_text, "Loft: finish or cancel the active Loft before starting another feature");
}

TEST_F(LoftCommandTest, PicksAppendOneContourSketchesOnceWithTheirTexts) {
    ASSERT_TRUE(begin_loft(state));
    EXPECT_EQ(state.status_text, "Loft: select the profile sketches in loft order");
    EXPECT_EQ(pick(SelectionItem::sketch(base)), "Loft: profile 1 is Base");
    EXPECT_EQ(open_loft_state(part_live_tab(state.active_session().wings))->sketches.size(), 1u);
    EXPECT_EQ(loft_prompt(open()), "Loft: select the next profile sketch");
    EXPECT_EQ(pick(SelectionItem::sketch(middle)), "Loft: profile 2 is Middle");

    // The cases share one open command that already holds Base and Middle. An id with no sketch
    // behind it gets the same refusal as a sketch with two contours, under the name "(deleted
    // sketch)", while items that are not sketches get the general hint.
    const struct {
        SelectionItem item;
        const char* said;
    } refused[] = {
        {SelectionItem::sketch(middle), "Loft: Middle is already profile 2"},
        {SelectionItem::sketch(twin), "Loft: Twin needs exactly one closed contour to be a profile"},
        {SelectionItem::sketch(SketchId::new_id()),
         "Loft: (deleted sketch) needs exactly one closed contour to be a profile"},
        {SelectionItem::feature(FeatureId::new_id()), "Loft: pick sketches for the profiles, in loft order"},
        {SelectionItem::reference_plane(0), "Loft: pick sketches for the profiles, in loft order"},
    };
    // The list is compared after each case, not once at the end, so a pick that was wrongly
    // accepted is reported at its own entry.
    for (const auto& r : refused) {
        EXPECT_EQ(pick(r.item), r.said);
        EXPECT_EQ(open().sketches, (std::vector{base, middle})) << r.said;
    }
    EXPECT_EQ(loft_prompt(open()), "Loft: add more profiles or reorder them, then OK");
}

TEST_F(LoftCommandTest, FinishingNeedsTwoProfilesOnDifferentPlanes) {
    // finish_loft works on a state and a context alone, so hand-built states are enough and no
    // command is opened. The part does not change during the test, so one context serves all the
    // calls.
    const PmPickContext context = pm_pick_context(state.active_session());
    const auto one = finish_loft({{base}, true}, context);
    ASSERT_FALSE(one);
    EXPECT_EQ(one.error(), "Select at least two profile sketches, in loft order");
    // The page takes a profile on the same plane; OK does not.
    const auto same = finish_loft({{base, middle, level}, true}, context);
    ASSERT_FALSE(same);
    EXPECT_EQ(same.error(), "Loft profiles 'Base' and 'Level' lie on the same plane");
    // The message gives the position, counted from 1, because a missing sketch has no name to
    // show.
    const auto gone = finish_loft({{base, SketchId::new_id()}, true}, context);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), "Loft profile 2 references a sketch that no longer exists");

    // The higher sketch comes first on purpose: the feature must keep the order of the picks
    // rather than sort by height, and must carry the cleared ruled flag through.
    const auto built = finish_loft({{top, base}, false}, context);
    ASSERT_TRUE(built) << built.error();
    EXPECT_EQ(std::get<Loft>(*built), (Loft{{top, base}, false}));
}

// ---- the page

void in_panel(UiContext&, const std::function<void()>& body) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(600, 700));
    // A fixed place and size keep the layout the same on each run, and NoSavedSettings keeps ImGui
    // from storing the window or restoring an earlier one. End must be called whatever Begin
    // returns.
    ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoSavedSettings);
    body();
    ImGui::End();
}

// Draws the command page alone in a plain window, without the rest of the application, on top of
// the sketches of the base fixture.
class LoftPageTest : public LoftCommandTest {
protected:
    void frame() {
        ui.frame([&](UiContext& ctx) { in_panel(ctx, [&] { show_pm_command_page(ctx, PartContext{state}); }); });
    }
    bool shown(std::string_view label) { return ui.access().find_by_label(label) != nullptr; }
    // The request is made before the frame that handles it, so the state can be checked as soon as
    // this returns. A label that cannot be clicked gives false and runs no frame.
    bool click(std::string_view label) {
        if (!ui.request_click(label)) return false;
        frame();
        return true;
    }
    TestUi ui{true, {1280, 800}};
};

TEST_F(LoftPageTest, RowsReorderAndRemoveAndTheCandidatesFollow) {
    state.active_session().selection = {SelectionItem::sketch(base), SelectionItem::sketch(middle),
                                        SelectionItem::sketch(top)};
    ASSERT_TRUE(begin_loft(state));
    frame();
    frame();
    EXPECT_TRUE(shown("1. Base"));
    EXPECT_TRUE(shown("3. Top"));
    EXPECT_TRUE(shown("Level")) << "a candidate";
    EXPECT_FALSE(shown("Twin")) << "two contours are never offered";
    // Labels are matched whole: the row "1. Base" is on the page, yet "Base" alone is not found,
    // which tells a profile row from a candidate.
    EXPECT_FALSE(shown("Base")) << "already a profile";

    // Row 3 moves to row 2, so Base, Middle, Top becomes Base, Top, Middle.
    ASSERT_TRUE(click("Move 3. Top up in Profiles"));
    EXPECT_EQ(open().sketches, (std::vector{base, top, middle}));
    // Row labels contain the position, so the next click needs rows drawn from the changed list.
    frame();
    ASSERT_TRUE(click("Move 1. Base down in Profiles"));
    EXPECT_EQ(open().sketches, (std::vector{top, base, middle}));
    frame();
    ASSERT_TRUE(click("Remove 1. Top from Profiles"));
    EXPECT_EQ(open().sketches, (std::vector{base, middle}));
    frame();
    EXPECT_TRUE(shown("Top"));
    // A candidate is appended at the end: Top was row 1 before its removal and comes back as row
    // 3.
    ASSERT_TRUE(click("Top"));
    EXPECT_EQ(open().sketches, (std::vector{base, middle, top}));
    EXPECT_EQ(state.status_text, "Loft: profile 3 is Top");
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->definition,
              FeatureDef(Loft{{base, middle, top}, true}));
}

TEST_F(LoftPageTest, RuledIsClearedByItsBoxAndADeletedProfileLeavesTheList) {
    ASSERT_TRUE(begin_loft_with_sketches(PartContext{state}, {base, middle, top}));
    frame();
    frame();
    const AccessNode* ruled = ui.access().find_by_label("Ruled");
    ASSERT_TRUE(ruled);
    EXPECT_EQ(ruled->description, "Straight faces between the profiles instead of a smooth blend");
    // A Loft opens with the box ticked, so one click clears it.
    ASSERT_TRUE(click("Ruled"));
    EXPECT_FALSE(open().ruled);

    // As an undo would: the sketch leaves the part, the next re-check drops it, later rows move up.
    state.active_session().part.sketches.erase(middle);
    frame();
    frame();
    EXPECT_EQ(open().sketches, (std::vector{base, top}));
    EXPECT_TRUE(shown("2. Top"));
    EXPECT_FALSE(shown("3. Top"));
}

// In the application's own frame the page's changes reach the draft in the frame they are made.
TEST_F(LoftCommandTest, TheWindowsFrameKeepsTheDraftInStepWithThePage) {
    CadApp app;
    // From here on the fixture's own state is moved from, so open() and pick() must not be used;
    // the rest of the test reads app.state.
    app.state = std::move(state);
    install_feature_tree_services(app.services);
    // Has to follow the move, which would overwrite whatever had been put into app.state earlier.
    install_feature_page_hooks(app.state);
    test::RecordingWindow window;
    TestUi ui{true, {1440, 900}};
    const auto frame = [&] { ui.frame([&](UiContext& ctx) { cad_app_update(app, ctx, window); }); };
    ASSERT_TRUE(begin_loft_with_sketches(PartContext{app.state}, {base, middle}));
    frame();
    frame();
    ASSERT_TRUE(part_live_tab(app.state.active_session().wings).draft());
    EXPECT_EQ(part_live_tab(app.state.active_session().wings).draft()->definition,
              FeatureDef(Loft{{base, middle}, true}));
    // One frame follows the request, with no second one to catch up, so the draft must change in
    // the very frame that handles the click.
    ASSERT_TRUE(ui.request_click("Move 2. Middle up in Profiles"));
    frame();
    EXPECT_EQ(part_live_tab(app.state.active_session().wings).draft()->definition,
              FeatureDef(Loft{{middle, base}, true}));
    // The reordered list must survive this change: the draft keeps Middle, Base and differs in the
    // flag alone.
    ASSERT_TRUE(ui.request_click("Ruled"));
    frame();
    EXPECT_EQ(part_live_tab(app.state.active_session().wings).draft()->definition,
              FeatureDef(Loft{{middle, base}, false}));
}

}  // namespace
}  // namespace cad::ui
