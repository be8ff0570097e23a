// The page command frame, driven by scripted commands: the exclusion rule with its texts and
// order, default names, the opening prompt winning over what the first sync said, picks (order,
// last message wins, an empty list still syncs, no command), the pick filter precedence, and
// what stands in the way of OK. Decisions only: the kernel without geometry.
#include "ui/part/pm_command.h"
#include "ui/part/core/edit_target_actions.h"
#include "ui/part/page_command.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/state/part_mode_state.h"

#include <gtest/gtest.h>

#include <functional>

#include "app_fixture.h"
#include "document/history.h"
#include "document/undo.h"
#include "support/scripted_pm_command.h"
#include "ui/commands/cancel_command.h"
#include "ui/part/feature_commit.h"
#include "ui/sketch/sketch_mode_switch.h"

namespace cad::ui {
namespace {

using cad::test::PmScript;
using cad::test::scripted_pm_command;

// The display name and the prefix are the same here and both hold a space, so the default feature
// name becomes "Revolved Cut1". The default script keeps the two apart: "Linear Pattern" is shown
// to the user, while "LinearPattern" starts the feature name.
PmScript revolved_cut() {
    PmScript s;
    s.kind = PmCommandKind::Revolve;
    s.display_name = "Revolved Cut";
    s.prefix = "Revolved Cut";
    s.prompt = "Revolved Cut: select a sketch";
    return s;
}

// Plays the newcomer in the refusal tests, where its display name opens the expected status text,
// as in "Sweep: finish or cancel the active ...".
PmScript sweep() {
    PmScript s;
    s.kind = PmCommandKind::Sweep;
    s.display_name = "Sweep";
    s.prefix = "Sweep";
    s.prompt = "Sweep: select a profile and a path";
    return s;
}

// GoogleTest builds a new fixture for each test, so no command, feature or status text carries
// over from one test to the next.
class PmFrame : public ::testing::Test {
protected:
    // Must stay above the state: members are initialized in declaration order, and the state is
    // built from this directory.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);

    // Opens a command and returns the script it goes on reading. A test can therefore change the
    // result or the filter after opening and see the live command answer differently, or read the
    // counters of what it was asked. A refused opening is recorded as a failure together with the
    // status text, but does not stop the test.
    std::shared_ptr<PmScript> open(PmScript script = {}, std::optional<std::uint64_t> origin = std::nullopt) {
        auto [command, shared] = scripted_pm_command(std::move(script));
        EXPECT_TRUE(begin_pm_command(PartContext{state}, std::move(command), origin)) << state.status_text;
        return shared;
    }
};

TEST_F(PmFrame, EveryActivityInTheWayRefusesWithItsLabelInOrder) {
    // One activity in the way: a setter that puts it into a new state, and the words that must
    // name it in the refusal.
    struct Case {
        const char* what;
        std::function<void(AppState&)> set;
        const char* label;
    };
    const Case cases[] = {
        {"a profile command waits for its sketch",
         [](AppState& s) {
             s.active_session().part_mode->panel_edit.profile_step = PanelEditState::ProfileStep{
                 .phase = PanelEditState::ProfileStep::Phase::DrawingProfile, .kind = ProfileCommandKind::Boss};
         },
         "profile command"},
        {"a profile command waits for its plane",
         [](AppState& s) {
             // The phase is left at its default here, unlike in the case above. Both phases must
             // give the same label.
             s.active_session().part_mode->panel_edit.profile_step =
                 PanelEditState::ProfileStep{.kind = ProfileCommandKind::Cut};
         },
         "profile command"},
        {"a new feature's page",
         [](AppState& s) { part_live_tab(s.active_session().wings).set_draft(FeatureDraft{.name = "Extrude1"}); },
         "feature creation"},
        {"a feature edit",
         [](AppState& s) {
             part_live_tab(s.active_session().wings).set_record_edit(FeatureEdit{.feature = FeatureId::new_id()});
         },
         "feature edit"},
        {"Edge Flange waits", [](AppState& s) { s.active_session().part_mode->panel_edit.edge_flange_waiting = true; },
         "Edge Flange"},
        {"Miter Flange waits",
         [](AppState& s) {
             s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::MiterFlange;
         },
         "Miter Flange"},
        {"Hem waits",
         [](AppState& s) { s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Hem; },
         "Hem"},
        // Earlier entries of the order win over later ones.
        {"a draft opened over a feature edit",
         [](AppState& s) {
             // Both the edit and the draft are set, and the expected label is the draft's.
             // Checking for the edit first would break this case.
             part_live_tab(s.active_session().wings).set_record_edit(FeatureEdit{.feature = FeatureId::new_id()});
             part_live_tab(s.active_session().wings).set_draft(FeatureDraft{.name = "Extrude1"});
         },
         "feature creation"},
        {"a feature edit and Hem",
         [](AppState& s) {
             // Two unrelated activities at once: the text names just one of them, and the feature
             // edit comes before the waiting flange commands.
             part_live_tab(s.active_session().wings).set_record_edit(FeatureEdit{.feature = FeatureId::new_id()});
             s.active_session().part_mode->panel_edit.pending_sheet_metal = SheetMetalPickKind::Hem;
         },
         "feature edit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own state, since an activity left from the case before could win the
        // order and hide the one under test.
        AppState s = test::test_app_state(dir);
        c.set(s);
        // A known text beforehand shows that the refusal itself wrote the message compared below.
        s.status_text = "Ready";
        auto [command, script] = scripted_pm_command(sweep());
        EXPECT_FALSE(begin_pm_command(PartContext{s}, std::move(command)));
        // For the Hem case the whole text reads "Sweep: finish or cancel the active Hem before
        // starting another feature": the newcomer's display name comes first, then the label.
        EXPECT_EQ(s.status_text,
                  std::string("Sweep: finish or cancel the active ") + c.label + " before starting another feature");
        EXPECT_FALSE(part_live_tab(s.active_session().wings).command());
        EXPECT_EQ(script->finishes, 0) << "a refused command is never asked anything";
    }

    // Jog and Sketched Bend waiting, and a plain new sketch waiting for its plane, are in nobody's way.
    for (const auto kind : {SheetMetalPickKind::Jog, SheetMetalPickKind::SketchedBend}) {
        // Both harmless activities are set together, so one check covers them. What matters is the
        // kind: a profile step for Boss or Cut excludes a new command, the same step for Sketch
        // does not.
        AppState s = test::test_app_state(dir);
        s.active_session().part_mode->panel_edit.pending_sheet_metal = kind;
        s.active_session().part_mode->panel_edit.profile_step =
            PanelEditState::ProfileStep{.kind = ProfileCommandKind::Sketch};
        EXPECT_FALSE(pm_excluding_activity(ConstPartContext{s}));
    }
}

TEST_F(PmFrame, AnOpenCommandRefusesTheNextByItsDisplayNameAndStaysUntouched) {
    auto cut = open(revolved_cut());
    // The result arrives after opening, so it takes the explicit sync below to turn it into a
    // draft. The draft is needed to show at the end that the refusal left it alone.
    cut->result = FeatureDef{ReferencePlane{plane_ref::Reference{RefPlane::XY}}};
    sync_pm_draft(PartContext{state});
    // Read after the sync, which may itself ask the command to finish. An equal count later proves
    // that the refused newcomer caused no further call.
    const int finishes = cut->finishes;

    auto [command, script] = scripted_pm_command(sweep());
    EXPECT_FALSE(begin_pm_command(PartContext{state}, std::move(command)));
    EXPECT_EQ(state.status_text, "Sweep: finish or cancel the active Revolved Cut before starting another feature");
    ASSERT_TRUE(part_live_tab(state.active_session().wings).command());
    EXPECT_EQ(part_live_tab(state.active_session().wings).command()->feature_name, "Revolved Cut1");
    EXPECT_EQ(part_live_tab(state.active_session().wings).command()->command->display_name(), "Revolved Cut");
    EXPECT_EQ(cut->finishes, finishes);
    ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->name, "Revolved Cut1");
}

// The existing numbers for this prefix are 1 and 7, so the next is 8: the gap from 2 to 6 is not
// filled. CircularPattern3 has another prefix and does not count.
TEST_F(PmFrame, TheDefaultNameTakesTheNumberAfterTheLargestUsed) {
    insert_feature_node(state.active_session().part, "LinearPattern1",
                        ReferencePlane{plane_ref::Reference{RefPlane::XY}});
    insert_feature_node(state.active_session().part, "LinearPattern7",
                        ReferencePlane{plane_ref::Reference{RefPlane::XY}});
    insert_feature_node(state.active_session().part, "CircularPattern3",
                        ReferencePlane{plane_ref::Reference{RefPlane::XY}});
    // The second round shows that a cancelled command uses up no number: nothing entered the part,
    // so the name is LinearPattern8 again.
    for (int round = 0; round < 2; ++round) {
        open();
        EXPECT_EQ(part_live_tab(state.active_session().wings).command()->feature_name, "LinearPattern8");
        cancel_property_manager(PartContext{state});
        EXPECT_EQ(state.status_text, "Linear Pattern cancelled");
    }
    // Numbering goes by the prefix: 3 is the largest used here, which gives 4, whatever number the
    // linear patterns have reached.
    PmScript circular;
    circular.kind = PmCommandKind::CircularPattern;
    circular.prefix = "CircularPattern";
    open(circular);
    EXPECT_EQ(part_live_tab(state.active_session().wings).command()->feature_name, "CircularPattern4");
}

TEST_F(PmFrame, OpeningShowsThePromptOverWhatTheFirstSyncDidAndResetsTheSurroundings) {
    // Both leftovers are planted before opening, so that their absence afterwards is the work of
    // the opening.
    state.active_session().part_mode->panel_edit.properties_dismissed = true;
    state.active_session().face_menu_item = SelectionItem::feature(FeatureId::new_id());
    PmScript script;
    // Complete from the start, so the sync within the opening already produces a draft. The prompt
    // must still be the text that remains.
    script.result = FeatureDef{ReferencePlane{plane_ref::Reference{RefPlane::XY}}};
    auto s = open(script);
    EXPECT_EQ(state.status_text, "Linear Pattern: select features to pattern");
    EXPECT_FALSE(state.active_session().part_mode->panel_edit.properties_dismissed);
    EXPECT_FALSE(state.active_session().face_menu_item);
    EXPECT_EQ(s->prunes, 1) << "the first sync ran";
    ASSERT_TRUE(part_live_tab(state.active_session().wings).draft()) << "a complete command previews at once";
    EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->name, "LinearPattern1");
}

TEST_F(PmFrame, PicksGoInOrderAndTheLastMessageWins) {
    EXPECT_FALSE(apply_pm_command_picks(PartContext{state}, {SelectionItem::feature(FeatureId::new_id())}))
        << "no command: the caller keeps the picks";

    PmScript script;
    // Each pick takes the next entry. The three picks below get "first says", nothing and "second
    // says", and the single pick at the end gets the last, silent entry.
    script.pick_messages = {"first says", std::nullopt, "second says", std::nullopt};
    auto s = open(script);
    const int prunes = s->prunes;
    // True means that an open command took the picks, even when there were none. No message is
    // taken from the script, so the prompt stays.
    EXPECT_TRUE(apply_pm_command_picks(PartContext{state}, {}));
    EXPECT_EQ(s->prunes, prunes + 1) << "an empty list still syncs the preview";
    EXPECT_EQ(state.status_text, "Linear Pattern: select features to pattern");

    const SelectionItem a = SelectionItem::feature(FeatureId::new_id());
    // The same item three times counts as three picks; repeats are not merged. The silent second
    // pick does not stop the third from replacing the first message.
    EXPECT_TRUE(apply_pm_command_picks(PartContext{state}, {a, a, a}));
    EXPECT_EQ(s->picks, 3);
    EXPECT_EQ(state.status_text, "second says");

    state.status_text = "kept";
    EXPECT_TRUE(apply_pm_command_picks(PartContext{state}, {a}));  // says nothing
    EXPECT_EQ(state.status_text, "kept");
}

TEST_F(PmFrame, ThePickFilterPrefersWaitingFlangesThenTheCommandThenTheUsers) {
    state.pick_filter = PickFilter::Vertices;
    // Empty although the user has chosen Vertices: this function reports just the command's wish,
    // and falling back to the user's choice is left to effective_pick_filter.
    EXPECT_FALSE(pm_command_pick_filter(part_live_tab(state.active_session().wings)));
    PmScript script;
    script.filter = PickFilter::Faces;
    auto s = open(script);
    EXPECT_EQ(pm_command_pick_filter(part_live_tab(state.active_session().wings)), PickFilter::Faces);
    EXPECT_EQ(effective_pick_filter(ConstSketchContext{state}), PickFilter::Faces);
    s->filter.reset();  // no wish at this moment: the user's choice
    EXPECT_EQ(effective_pick_filter(ConstSketchContext{state}), PickFilter::Vertices);
    // The command's wish is restored first, so that Edges is seen to win over a command that asks
    // for Faces and not merely over the user's Vertices.
    s->filter = PickFilter::Faces;
    state.active_session().part_mode->panel_edit.edge_flange_waiting = true;
    EXPECT_EQ(effective_pick_filter(ConstSketchContext{state}), PickFilter::Edges);
}

TEST_F(PmFrame, WhatStandsInTheWayOfOk) {
    // Returns the reason against OK, if there is one. It is empty both without a command and with
    // a complete one, so an empty answer alone does not mean that there is something to create.
    EXPECT_FALSE(pm_feature_draft(ConstPartContext{state})) << "no command";
    auto s = open();
    EXPECT_EQ(pm_feature_draft(ConstPartContext{state}), "Select a feature to pattern");
    s->result = FeatureDef{ReferencePlane{plane_ref::Reference{RefPlane::XY}}};
    EXPECT_FALSE(pm_feature_draft(ConstPartContext{state}));

    // OK with an incomplete command keeps it open and reports its own message.
    s->result = std::unexpected(std::string("Select a direction"));
    EXPECT_FALSE(accept_property_manager(PartContext{state}));
    EXPECT_EQ(state.status_text, "Cannot create: Select a direction");
    EXPECT_TRUE(part_live_tab(state.active_session().wings).command());
    // A refused OK must leave neither a feature nor an undo entry behind.
    EXPECT_TRUE(state.active_session().part.features.empty());
    EXPECT_TRUE(state.active_session().part_history().undo_entries.empty());
}

TEST_F(PmFrame, ThePanelShowsTheCommandAndItsReasonAndRoutesOkAndCancel) {
    auto s = open();
    const auto target = current_edit_target(ConstSketchContext{state});
    ASSERT_TRUE(target);
    EXPECT_EQ(target->kind, EditTargetKind::CommandPage);
    EXPECT_EQ(edit_target_title(ConstPartContext{state}, *target), "Linear Pattern");
    EXPECT_EQ(edit_target_accept_check(state, *target), "Select a feature to pattern");

    handle_panel_action(state, *target);
    EXPECT_EQ(state.status_text, "Cannot create: Select a feature to pattern");
    EXPECT_TRUE(part_live_tab(state.active_session().wings).command());

    // No sync follows this change. The check and OK below must therefore ask the command for its
    // present result and not rely on an earlier answer.
    s->result = FeatureDef{ReferencePlane{plane_ref::Reference{RefPlane::XY}}};
    EXPECT_FALSE(edit_target_accept_check(state, *target));
    handle_panel_action(state, *target);
    EXPECT_EQ(state.status_text, "LinearPattern1 created");
    EXPECT_FALSE(part_live_tab(state.active_session().wings).command());
    ASSERT_EQ(state.active_session().part.features.size(), 1u);

    open();
    // Takes a new target for the newly opened command. The cancel text uses the display name,
    // whereas the creation text above uses the feature name.
    cancel_edit_target(state, *current_edit_target(ConstSketchContext{state}));
    EXPECT_FALSE(part_live_tab(state.active_session().wings).command());
    EXPECT_EQ(state.status_text, "Linear Pattern cancelled");
}

TEST_F(PmFrame, EscapeClosesTheOpenCommandAsCancelDoes) {
    state.active_session().part_mode->panel_edit.properties_dismissed = true;
    auto s = open(revolved_cut());
    s->result = FeatureDef{ReferencePlane{plane_ref::Reference{RefPlane::XY}}};
    sync_pm_draft(PartContext{state});
    // Draft and preview source must both exist first, or finding them gone after Escape would
    // prove nothing.
    ASSERT_TRUE(part_live_tab(state.active_session().wings).draft() && state.active_session().preview_source);
    // Set a second time because opening clears the flag; without this line the check after Escape
    // would pass even if cancelling never touched it.
    state.active_session().part_mode->panel_edit.properties_dismissed = true;
    cancel_active_command(state);
    EXPECT_FALSE(part_live_tab(state.active_session().wings).command());
    EXPECT_FALSE(part_live_tab(state.active_session().wings).draft());
    EXPECT_FALSE(state.active_session().preview_source);
    EXPECT_FALSE(state.active_session().part_mode->panel_edit.properties_dismissed);
    EXPECT_EQ(state.status_text, "Revolved Cut cancelled");
}

}  // namespace
}  // namespace cad::ui
