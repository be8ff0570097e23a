// Both pages of a feature open through its family's opener: what the family prepares (the folded
// extrude flags of an old file, the sheet parameters and bend-allowance text of sheet metal)
// shows on the page of a new feature and on its Edit Feature page alike, and only for the kinds
// that have it. A page command opens through the same door and keeps the revision its Cancel
// returns to.
#include "ui/part/page_openers.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "document/feature_value.h"
#include "document/history.h"
#include "document/undo.h"
#include "support/scripted_pm_command.h"
#include "support/temp_dir.h"
#include "ui/part/core/feature_kind_page.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_edit.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/pm_command.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

// An old file's mid-plane boss and through-all cut, still written with their flags.
FeatureDef old_boss() {
    ExtrudeBoss boss;
    boss.symmetric = true;
    return boss;
}
// Two flags are set at once here, so the fold has a definition with more than one old flag to deal
// with, where the boss has one.
FeatureDef old_cut() {
    ExtrudeCut cut;
    cut.through_all = true;
    cut.direction_2 = true;
    return cut;
}

// One row drives both a new page and an edit page. The two expectations are separate fields
// because they do not go together: the edge flange row carries the allowance text but sets up no
// sheet parameters.
struct FamilyCase {
    const char* what;
    FeatureDef definition;
    bool sheet_params;  // the page sets up the part's sheet parameters
    bool allowance;     // the edit carries the bend-allowance text
};

// The raw definition goes in by both routes, as a new page and as a stored feature opened for
// editing, and the two pages are compared with the same expected definition.
TEST(PageOpeners, NewAndEditPagesGetTheSamePreparationFromTheirFamily) {
    const FamilyCase cases[] = {
        {"old mid-plane boss", old_boss(), false, false},
        {"old through-all cut", old_cut(), false, false},
        {"base flange", BaseFlange{}, true, true},
        {"insert bends", InsertBends{}, true, true},
        {"edge flange", EdgeFlange{}, false, true},
        {"rip", Rip{}, false, false},
        {"fillet", Fillet{}, false, false},
        {"linear pattern", LinearPattern{}, false, false},
    };
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The expectation is made by the fold function itself, so the test shows that the openers
        // apply the fold, not that the fold gives the right result. A row whose definition the
        // fold leaves alone must come through the opener unchanged.
        FeatureDef folded = c.definition;
        fold_legacy_extrude_flags(folded);
        // Directory and state are made anew in the loop so that no open page or feature carries
        // over between rows. The directory is declared first and is therefore destroyed after the
        // state made from it.
        cad::test::TempDir dir;
        AppState state = test::test_app_state(dir);

        ASSERT_TRUE(
            open_feature_page(PartContext{state}, NewFeaturePage{c.definition, "New1", std::nullopt, std::nullopt}));
        // This has to be an ASSERT, since the lines below dereference the draft.
        ASSERT_TRUE(part_live_tab(state.active_session().wings).draft());
        EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->name, "New1");
        EXPECT_TRUE(feature_defs_equal(part_live_tab(state.active_session().wings).draft()->definition, folded));
        EXPECT_EQ(part_live_tab(state.active_session().wings).draft()->sheet_params.has_value(), c.sheet_params);
        // The draft is closed so that the edit below starts with no other page open.
        close_property_manager(PartContext{state});

        // The unfolded definition is stored in the part, as an old file would hold it, so a folded
        // definition on the edit page must come from opening it.
        const FeatureId id = insert_feature_node(state.active_session().part, "Old1", c.definition);
        ASSERT_TRUE(open_feature_page(PartContext{state}, FeatureEditPage{id}));
        ASSERT_TRUE(part_live_tab(state.active_session().wings).open_edit());
        EXPECT_TRUE(feature_defs_equal(part_live_tab(state.active_session().wings).open_edit()->definition, folded));
        // An edit holds its sheet parameters in sheet_working, where a draft holds them in
        // sheet_params; one expectation covers both.
        EXPECT_EQ(part_live_tab(state.active_session().wings).open_edit()->sheet_working.has_value(), c.sheet_params);
        EXPECT_EQ(part_live_tab(state.active_session().wings).open_edit()->allowance_text.has_value(), c.allowance);
        EXPECT_EQ(state.status_text, "Edit Feature: preview changes, then accept or cancel");
    }
}

// Every kind's object is found for that kind and no other: an accessor handing out another kind's
// object would fail on the first definition it reads. The Command family's objects serve the rules
// and checks only, their page commands drawing the pages.
TEST(PageOpeners, EveryKindsPageObjectServesItsOwnKind) {
    const Document part = new_part_document("Kinds");
    // The fold over the comma operator calls one inner lambda per index, in ascending order. A
    // return inside it ends the checks of that one kind and the next index still runs.
    const auto each_kind = [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                const FeatureDef definition{std::in_place_index<I>};
                SCOPED_TRACE(feature_kind_name(definition));
                const FeatureKindPage* object = feature_kind_page(definition);
                const PageFamily family = page_kind(definition).family;
                // For a kind without a page object both sides are null, so this line also checks
                // that the record lookup finds nothing where the general one finds nothing. It
                // must stay above the early return.
                EXPECT_EQ(record_kind_page(definition), family == PageFamily::Command ? nullptr : object);
                if (!object) return;
                EXPECT_NE(family, PageFamily::None);
                // The result is dropped because a default definition may rightly be refused; what
                // counts is that nothing throws. Reading a variant with std::get as an alternative
                // it does not hold throws std::bad_variant_access.
                EXPECT_NO_THROW(
                    static_cast<void>(object->draft_refusal(part, definition, std::nullopt, feature_check_services())));
                // Both steps are run, since a check that reads the definition may sit in either
                // one.
                for (const DraftCheckStep step : {DraftCheckStep::BeforePickPrompt, DraftCheckStep::AfterPickPrompt})
                    EXPECT_NO_THROW(object->draft_checks(part, definition, std::nullopt, FeatureCheckServices{}, step));
                EXPECT_NO_THROW(object->edit_checks(part, definition, FeatureCheckServices{}));
            }(),
            ...);
    };
    each_kind(std::make_index_sequence<kFeatureKindCount>{});
}

TEST(PageOpeners, KindsWithoutAnEditPageOpenOnlyAsNewPages) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    const FeatureId helix = insert_feature_node(state.active_session().part, "Helix1", Helix{});
    // A known text is set first, so that the comparison after the refused opening shows that the
    // opener left the status line alone.
    state.status_text = "Ready";
    EXPECT_FALSE(open_feature_page(PartContext{state}, FeatureEditPage{helix}));
    EXPECT_FALSE(part_live_tab(state.active_session().wings).record_edit());
    EXPECT_EQ(state.status_text, "Ready");
    // The same kind opens as a new page in the same state, so the refusal above belongs to the
    // edit route and leaves nothing behind that blocks a page.
    EXPECT_TRUE(open_feature_page(PartContext{state}, NewFeaturePage{Helix{}, "Helix2", std::nullopt, std::nullopt}));
    EXPECT_TRUE(part_live_tab(state.active_session().wings).draft());
}

TEST(PageOpeners, APageCommandOpensThroughTheSameDoorAndKeepsItsOrigin) {
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
    const FeatureId block = insert_feature_node(state.active_session().part, "Boss-Extrude1", ExtrudeBoss{});
    // This open edit is what the first command attempt below runs into.
    ASSERT_TRUE(open_feature_page(PartContext{state}, FeatureEditPage{block}));

    EXPECT_FALSE(
        open_feature_page(PartContext{state}, NewCommandPage{cad::test::scripted_pm_command().first, std::nullopt}));
    EXPECT_EQ(state.status_text,
              "Linear Pattern: finish or cancel the active feature edit before starting another feature");
    EXPECT_FALSE(part_live_tab(state.active_session().wings).command());

    // The edit is dropped directly, with neither accept nor cancel, to clear the way for the
    // second attempt.
    part_live_tab(state.active_session().wings).close_edit();
    // A second scripted command is made because the first was handed over with the refused page.
    // The 7 is just a recognisable revision to find again in origin.
    ASSERT_TRUE(open_feature_page(PartContext{state},
                                  NewCommandPage{cad::test::scripted_pm_command().first, std::uint64_t{7}}));
    ASSERT_TRUE(part_live_tab(state.active_session().wings).command());
    EXPECT_EQ(part_live_tab(state.active_session().wings).command()->origin, std::optional<std::uint64_t>(7));
    EXPECT_EQ(part_live_tab(state.active_session().wings).command()->feature_name, "LinearPattern1");
    EXPECT_EQ(state.status_text, "Linear Pattern: select features to pattern");
}

// The Command family's kinds edit in the page command of their kind, opened on the feature's
// definition: the edit is the command's, Accept replaces the feature as one step and Cancel
// leaves it as it was. Sketch Pattern, without a command, keeps the plain edit.
TEST(PageOpeners, TheCommandKindsEditInThePageCommandOfTheirKind) {
    LinearPattern linear;
    linear.count = 3;
    linear.spacing = 5;
    linear.direction = {1, 0, 0};
    CircularPattern circular;
    circular.count = 3;
    circular.total_angle = 1;
    circular.axis_dir = {0, 0, 1};
    Revolve revolve;
    revolve.angle = 1;
    revolve.axis_dir = {0, 1};
    Mirror mirror;
    // The id is freshly made and matches no feature inserted in the part. The mirror row still
    // expects its commit to go through, so acceptance here does not depend on finding the mirrored
    // feature.
    mirror.features = {FeatureId::new_id()};
    // An empty command means the edit is expected in the plain record edit. A false accepted ends
    // the row after the cancel part, before the commit part.
    struct Case {
        const char* what;
        FeatureDef definition;
        std::optional<PmCommandKind> command;
        bool accepted;  // without profile sketches a sweep, loft or sketch pattern cannot be accepted
    };
    const Case cases[] = {
        {"revolve", revolve, PmCommandKind::Revolve, true},
        {"sweep", Sweep{}, PmCommandKind::Sweep, false},
        {"loft", Loft{}, PmCommandKind::Loft, false},
        {"mirror", mirror, PmCommandKind::Mirror, true},
        {"linear pattern", linear, PmCommandKind::LinearPattern, true},
        {"circular pattern", circular, PmCommandKind::CircularPattern, true},
        {"plane", ReferencePlane{plane_ref::Offset{PlaneRef(plane_ref::Reference{RefPlane::XY}), 20}},
         PmCommandKind::Plane, true},
        {"axis", ReferenceAxis{}, PmCommandKind::Axis, true},
        {"sketch pattern", SketchPattern{}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cad::test::TempDir dir;
        AppState state = test::test_app_state(dir);
        const FeatureId id = insert_feature_node(state.active_session().part, "Old1", c.definition);
        // A second feature with the same definition gives the refusal below another edit to ask
        // for while the first is open.
        const FeatureId other = insert_feature_node(state.active_session().part, "Other1", c.definition);

        ASSERT_TRUE(open_feature_page(PartContext{state}, FeatureEditPage{id}));
        EXPECT_EQ(state.status_text, "Edit Feature: preview changes, then accept or cancel");
        // This pointer leads into the open edit itself, so it must not be used once the edit is
        // cancelled further down.
        FeatureEdit* edit = part_live_tab(state.active_session().wings).open_edit();
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->feature, id);
        // A command that edits an existing feature must not be reported as one creating a new
        // feature, even though command() returns it.
        EXPECT_FALSE(part_live_tab(state.active_session().wings).new_command());
        if (c.command) {
            ASSERT_TRUE(part_live_tab(state.active_session().wings).command());
            EXPECT_EQ(part_live_tab(state.active_session().wings).command()->command->kind(), *c.command);
            // Addresses are compared, not contents: open_edit() must hand out the very object the
            // command holds, or a change made through one would be missed by the other. The plain
            // edit is checked the same way below.
            EXPECT_EQ(edit, &*part_live_tab(state.active_session().wings).command()->edited);
            EXPECT_FALSE(part_live_tab(state.active_session().wings).record_edit());
        } else {
            EXPECT_FALSE(part_live_tab(state.active_session().wings).command());
            EXPECT_EQ(edit, &*part_live_tab(state.active_session().wings).record_edit());
        }
        EXPECT_EQ(pm_excluding_activity(ConstPartContext{state}), std::optional<std::string>("feature edit"));
        // The refused request must leave the first edit open, since the lines below go on to
        // rename and cancel it.
        EXPECT_FALSE(open_feature_page(PartContext{state}, FeatureEditPage{other}));
        EXPECT_EQ(state.status_text, "Edit Feature: finish or cancel the open Old1 edit before editing Other1");

        // Renaming the open edit and finding Old1 in the part after the cancel shows that changes
        // stay in the edit until it is accepted.
        edit->name = "Cancelled1";
        ASSERT_TRUE(cancel_feature_edit(PartContext{state}, id));
        EXPECT_FALSE(part_live_tab(state.active_session().wings).open_edit());
        EXPECT_FALSE(part_live_tab(state.active_session().wings).command());
        EXPECT_EQ(find_feature(state.active_session().part, id)->name, "Old1");
        if (!c.accepted) continue;

        // The count is taken after the cancelled edit and just before the accepted one. If it
        // reads 2 here, it must read 3 after the commit, so a commit recorded as two steps or as
        // none fails.
        const std::size_t steps = state.active_session().part_history().undo_entries.size();
        ASSERT_TRUE(open_feature_page(PartContext{state}, FeatureEditPage{id}));
        // The name is the one thing changed, so a rename alone must be enough to make an undo
        // step.
        part_live_tab(state.active_session().wings).open_edit()->name = "New1";
        ASSERT_TRUE(commit_feature_edit(PartContext{state}, id)) << state.status_text;
        EXPECT_EQ(find_feature(state.active_session().part, id)->name, "New1");
        // As an ASSERT this also guards the next line: a size of steps + 1 means the list is not
        // empty when back() is called.
        ASSERT_EQ(state.active_session().part_history().undo_entries.size(), steps + 1);
        EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "edit feature");
        EXPECT_FALSE(part_live_tab(state.active_session().wings).open_edit());
        EXPECT_FALSE(part_live_tab(state.active_session().wings).command());
    }
}

}  // namespace
}  // namespace cad::ui
