// Editing a feature of the part, on a block rebuilt by the real kernel and evaluator: opening the
// edit (silent refusals, the second-edit message, the kinds without an edit), accepting it (no
// change records nothing, a rename or a new value one "edit feature" step, the rebuilt volume
// follows), cancelling it, a feature deleted while open, the bend-allowance override text (kept by
// the pages that do not show it), the sheet parameters a sheet-metal page edits, and the
// in-view handle drag and dimension box with their undo labels and display units.
#include "ui/part/feature_edit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "document/history.h"
#include "document/parameters.h"
#include "document/undo.h"
#include "support/rebuilt_block.h"
#include "support/sheet_part.h"
#include "support/temp_dir.h"
#include "ui/part/core/feature_kind_look.h"
#include "ui/part/feature_checks.h"
#include "ui/part/feature_commit.h"
#include "ui/part/feature_handles.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/part_mode_state.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"

namespace cad::ui {
namespace {

// Each test starts from a part holding one 10 x 10 x 10 block, already rebuilt in an AppState of
// its own. The helpers go through the active session on each call instead of caching anything, so
// they show the document as it stands after a commit, a drag, an undo or a rebuild.
class FeatureEditing : public ::testing::Test {
protected:
    // The block goes in before the part is moved into rebuilt_state; from then on the block is
    // reached by its FeatureId, and the local `part` must not be used. A fatal failure here leaves
    // `holder` empty, and gtest then skips the test body, so state() is not dereferenced without a
    // value.
    void SetUp() override {
        Document part = new_part_document("Part1");
        block = cad::test::add_block(part, {0, 0}, {10, 10}, 10);
        auto rebuilt = cad::test::rebuilt_state(dir / "appdata", std::move(part));
        ASSERT_TRUE(rebuilt);
        holder.emplace(std::move(*rebuilt));
    }
    AppState& state() { return *holder; }
    // Tests take this count first and compare against it later, so they depend on how many steps
    // an action adds and not on how many the set-up left behind.
    std::size_t steps() const { return holder->active_session().part_history().undo_entries.size(); }
    // Needs at least one undo entry, since back() on an empty container is undefined. Call it
    // after a check that a step was recorded.
    std::string_view last_label() const { return holder->active_session().part_history().undo_entries.back().label; }
    // Reads the depth stored in the document, not the copy an open page or a running drag works
    // on, which is how the tests tell a pending value from an accepted one. The block must still
    // be in the document, and as an ExtrudeBoss.
    double depth() const {
        return std::get<ExtrudeBoss>(find_feature(holder->active_session().part, block)->def).distance;
    }
    // Measures the last body of the latest rebuild, so after an edit it shows the old solid until
    // settle() has run. No bodies and a failed measurement both give 0, which makes a volume check
    // fail instead of crashing the test.
    double volume() {
        const auto& bodies = state().active_session().rebuild_result().bodies;
        if (bodies.empty()) return 0;
        auto props = state().kernel().mass_properties(bodies.back().shape);
        return props ? props->volume : 0;
    }

    // Declared before `holder`: members are destroyed in reverse order, so the AppState that was
    // given a folder under this directory goes first and the directory last.
    cad::test::TempDir dir;
    // Optional because the state only exists once SetUp has a rebuilt result to move in.
    std::optional<AppState> holder;
    FeatureId block;
};

// The refusals are tried one at a time, each blocking condition removed before the next is set, so
// that a refusal can only come from the condition under test. The successful opening comes last
// and becomes the blocker for the plane at the end.
TEST_F(FeatureEditing, OpeningIsRefusedWhileAnotherFeatureActivityIsOpen) {
    part_live_tab(state().active_session().wings).set_draft(FeatureDraft{.name = "Extrude2"});
    // A marker text: the three refusals that follow must leave it in place, and the check for
    // "Ready" below covers them together. Setting it after the draft keeps whatever was shown
    // earlier out of the comparison.
    state().status_text = "Ready";
    EXPECT_FALSE(edit_feature_from_tree(PartContext{state()}, block));
    part_live_tab(state().active_session().wings).close_draft();
    // The draft is closed by now, so the profile step alone has to cause this refusal.
    state().active_session().part_mode->panel_edit.profile_step =
        PanelEditState::ProfileStep{.kind = ProfileCommandKind::Boss};
    EXPECT_FALSE(edit_feature_from_tree(PartContext{state()}, block));
    state().active_session().part_mode->panel_edit.profile_step.reset();
    // With nothing open any more, the reason is the id itself, which belongs to no feature of the
    // part.
    EXPECT_FALSE(edit_feature_from_tree(PartContext{state()}, FeatureId::new_id()));
    EXPECT_EQ(state().status_text, "Ready") << "silently";
    EXPECT_FALSE(part_live_tab(state().active_session().wings).record_edit());

    // Kinds without an edit page open nothing.
    const FeatureId helix = insert_feature_node(state().active_session().part, "Helix1", Helix{});
    const FeatureId dome = insert_feature_node(state().active_session().part, "Dome1", Dome{});
    EXPECT_FALSE(edit_feature_from_tree(PartContext{state()}, helix));
    EXPECT_FALSE(edit_feature_from_tree(PartContext{state()}, dome));

    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, block));
    EXPECT_EQ(state().status_text, "Edit Feature: preview changes, then accept or cancel");
    ASSERT_EQ(state().active_session().selection.size(), 1u);
    // Opening an edit also makes the edited feature the whole selection, identified by the bytes
    // of its id.
    EXPECT_EQ(state().active_session().selection[0].id, block.bytes());
    EXPECT_EQ(part_live_tab(state().active_session().wings).record_edit()->name, "Boss-Extrude1");
    // The text is optional, and its two empty forms differ: no text at all for a kind without a
    // bend allowance, as here, and an empty string for a sheet-metal kind that has no override, as
    // for Edge-Flange2 further down.
    EXPECT_FALSE(part_live_tab(state().active_session().wings).record_edit()->allowance_text) << "no sheet-metal kind";

    // Unlike a draft or a profile step, an open edit refuses with a message, which names both
    // features. The open edit must survive the attempt, so the last check looks at which feature
    // it belongs to.
    const FeatureId plane = insert_feature_node(state().active_session().part, "Plane1",
                                                ReferencePlane{plane_ref::Reference{RefPlane::XY}});
    EXPECT_FALSE(edit_feature_from_tree(PartContext{state()}, plane));
    EXPECT_EQ(state().status_text, "Edit Feature: finish or cancel the open Boss-Extrude1 edit before editing Plane1");
    EXPECT_EQ(part_live_tab(state().active_session().wings).record_edit()->feature, block);
}

TEST_F(FeatureEditing, AcceptRecordsOneStepOnlyForAChange) {
    // One baseline for the whole test: the unchanged accept leaves it at +0, the rename makes it
    // +1 and the new depth +2.
    const std::size_t before = steps();
    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, block));
    // Commit returns true here although nothing is recorded: accepting an unchanged page still
    // succeeds and closes it. The status text and the step count are what separate this from a
    // real change.
    EXPECT_TRUE(commit_feature_edit(PartContext{state()}, block));
    EXPECT_EQ(state().status_text, "Feature unchanged");
    EXPECT_EQ(steps(), before);
    EXPECT_FALSE(part_live_tab(state().active_session().wings).record_edit());

    // A rename alone is one step.
    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, block));
    part_live_tab(state().active_session().wings).record_edit()->name = "Block";
    // A commit for another id must leave the page open with its pending name; the accept on the
    // next line would otherwise have no rename to record.
    EXPECT_FALSE(commit_feature_edit(PartContext{state()}, FeatureId::new_id())) << "not the open edit";
    EXPECT_TRUE(commit_feature_edit(PartContext{state()}, block));
    EXPECT_EQ(state().status_text, "Feature edit accepted");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(last_label(), "edit feature");
    EXPECT_EQ(find_feature(state().active_session().part, block)->name, "Block");

    // A new depth: one step, and the rebuilt block follows it.
    ASSERT_NEAR(volume(), 1000.0, 1e-6);
    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, block));
    // Changes the page's own copy of the definition. The document keeps its 10 until commit writes
    // the copy back, which the two depth() checks around the commit show.
    std::get<ExtrudeBoss>(part_live_tab(state().active_session().wings).record_edit()->definition).distance = 25;
    EXPECT_EQ(depth(), 10) << "the document is untouched while the page is open";
    EXPECT_TRUE(commit_feature_edit(PartContext{state()}, block));
    EXPECT_EQ(steps(), before + 2);
    EXPECT_EQ(depth(), 25);
    // The commit changes the document, while volume() reads rebuild results, so the rebuild has to
    // finish first. The block is then 10 x 10 x 25 = 2500.
    ASSERT_TRUE(cad::test::settle(state()));
    EXPECT_NEAR(volume(), 2500.0, 1e-6);
}

TEST_F(FeatureEditing, CancelAndAFeatureDeletedWhileOpen) {
    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, block));
    // This 30 lives only in the page's copy, so cancelling has nothing to restore in the document
    // and the depth still reads 10 afterwards.
    std::get<ExtrudeBoss>(part_live_tab(state().active_session().wings).record_edit()->definition).distance = 30;
    // A cancel for an id that is not the open one is refused and leaves the page alone; the cancel
    // that follows needs it still open.
    EXPECT_FALSE(cancel_feature_edit(PartContext{state()}, FeatureId::new_id()));
    EXPECT_TRUE(cancel_feature_edit(PartContext{state()}, block));
    EXPECT_EQ(state().status_text, "Feature edit cancelled");
    EXPECT_FALSE(part_live_tab(state().active_session().wings).record_edit());
    EXPECT_EQ(depth(), 10);

    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, block));
    // Counted before the deletion, so the final comparison covers both calls: neither deleting the
    // node directly nor the failed commit may add an undo entry.
    const std::size_t before = steps();
    delete_feature(state().active_session().part, block);
    // With its feature gone, the page has nowhere to write. Commit returns false but still closes
    // the page and reports it as a cancel, so no edit of a missing feature stays open.
    EXPECT_FALSE(commit_feature_edit(PartContext{state()}, block));
    EXPECT_EQ(state().status_text, "Feature edit cancelled");
    EXPECT_FALSE(part_live_tab(state().active_session().wings).record_edit());
    EXPECT_EQ(steps(), before);
}

TEST_F(FeatureEditing, TheBendAllowanceOverrideOpensAsTextAndClearsWhenEmptied) {
    const FeatureId flange =
        insert_feature_node(state().active_session().part, "Edge-Flange1", EdgeFlange{.length_mm = 20});
    // The override is held by the part's bend record for the feature, not by the EdgeFlange
    // definition, so the page has to look the record up to show 0.5 as the text "0.5".
    state().active_session().part.bends.push_back(BendRecord{.feature = flange, .allowance_override_mm = 0.5});
    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, flange));
    EXPECT_EQ(part_live_tab(state().active_session().wings).record_edit()->allowance_text, "0.5");
    // "-0" reads as negative zero, which compares equal to 0. Only std::signbit can tell the two
    // apart, so a plain comparison below would pass with the sign still stored.
    part_live_tab(state().active_session().wings).record_edit()->allowance_text = "-0";
    ASSERT_TRUE(commit_feature_edit(PartContext{state()}, flange));
    ASSERT_TRUE(state().active_session().part.bends.back().allowance_override_mm);
    EXPECT_FALSE(std::signbit(*state().active_session().part.bends.back().allowance_override_mm))
        << "-0 is stored as 0";
    EXPECT_TRUE(state().active_session().rebuild_pending);

    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, flange));
    EXPECT_EQ(part_live_tab(state().active_session().wings).record_edit()->allowance_text, "0");
    // An emptied field means "no override", which is not the same as an override of 0: the accept
    // has to reset the optional in the bend record, not store a number in it.
    part_live_tab(state().active_session().wings).record_edit()->allowance_text = "";
    ASSERT_TRUE(commit_feature_edit(PartContext{state()}, flange));
    EXPECT_EQ(state().status_text, "Feature edit accepted");
    EXPECT_FALSE(state().active_session().part.bends.back().allowance_override_mm);

    // A sheet-metal kind without a bend record opens with an empty text.
    const FeatureId other =
        insert_feature_node(state().active_session().part, "Edge-Flange2", EdgeFlange{.length_mm = 20});
    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, other));
    EXPECT_EQ(part_live_tab(state().active_session().wings).record_edit()->allowance_text, "");
    // The page's empty text and the missing bend record both mean no override, so accepting it
    // untouched must not count as a change.
    EXPECT_TRUE(commit_feature_edit(PartContext{state()}, other));
    EXPECT_EQ(state().status_text, "Feature unchanged");
}

// The other sheet-metal pages show no override field: accepting one keeps the override the
// feature's bend record holds.
TEST_F(FeatureEditing, PagesWithoutTheOverrideFieldKeepTheOverride) {
    struct Case {
        const char* name;
        FeatureDef def;
    };
    const Case cases[] = {
        {"Hem1", Hem{.length_mm = 10}},
        {"Miter-Flange1",
         MiterFlange{.edges = {GeometryRef{FeatureId::new_id(), TopoKind::Edge, {}}}, .length_mm = 10}},
        {"Jog1", Jog{.offset_mm = 5, .length_mm = 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FeatureId id = insert_feature_node(state().active_session().part, c.name, c.def);
        // Each round appends the record of its own feature, so bends.back() is the record of the
        // case being tested when it is read at the end of the round.
        state().active_session().part.bends.push_back(BendRecord{.feature = id, .allowance_override_mm = 1.25});
        ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, id));
        // The rename makes this a real change. An untouched page would end as "Feature unchanged"
        // and would not show that writing the edit back leaves the 1.25 alone.
        part_live_tab(state().active_session().wings).record_edit()->name = std::string(c.name) + " renamed";
        // The streamed message is evaluated only when the commit fails, and only then is there
        // still an open edit to dereference. It gives the reason the page's check finds, which
        // makes a failing case readable.
        ASSERT_TRUE(commit_feature_edit(PartContext{state()}, id))
            << check_feature_edit_state(state().active_session().part,
                                        *part_live_tab(state().active_session().wings).record_edit(), std::nullopt)
                   .value_or("");
        EXPECT_EQ(state().status_text, "Feature edit accepted");
        EXPECT_EQ(state().active_session().part.bends.back().allowance_override_mm, 1.25);
    }
}

// A sheet-metal page edits the part's sheet parameters with the feature: accepting records a
// step when they differ from the part's, and nothing when they do not.
TEST_F(FeatureEditing, SheetParametersCountAsAChangeOnlyWhenTheyDiffer) {
    // The helper also gives the part its sheet parameters, which the next line relies on when it
    // dereferences them. The flange's corners lie clear of the block, which ends at x = 10.
    const FeatureId flange = cad::test::add_base_flange(state().active_session().part, {30, 0}, {60, 20});
    const SheetParams stored = *state().active_session().part.sheet_params;
    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, flange));
    ASSERT_EQ(part_live_tab(state().active_session().wings).record_edit()->sheet_working, stored);
    const std::size_t before = steps();
    EXPECT_TRUE(commit_feature_edit(PartContext{state()}, flange));
    EXPECT_EQ(state().status_text, "Feature unchanged");
    EXPECT_EQ(steps(), before);

    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, flange));
    // Only the page's copy of the sheet parameters changes and the flange's definition does not,
    // so the step recorded below can only come from comparing the parameters.
    part_live_tab(state().active_session().wings).record_edit()->sheet_working->k_factor = 0.4;
    ASSERT_TRUE(commit_feature_edit(PartContext{state()}, flange)) << state().status_text;
    EXPECT_EQ(state().status_text, "Feature edit accepted");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(state().active_session().part.sheet_params->k_factor, 0.4);

    // A part without sheet parameters takes the page's, even when they are the defaults.
    state().active_session().part.sheet_params.reset();
    ASSERT_TRUE(edit_feature_from_tree(PartContext{state()}, flange));
    // The page opens with parameters even though the part has none. Having none counts as
    // different from any set of values, so the untouched page is still accepted as a change, and
    // the part has parameters afterwards.
    ASSERT_TRUE(part_live_tab(state().active_session().wings).record_edit()->sheet_working);
    EXPECT_TRUE(commit_feature_edit(PartContext{state()}, flange));
    EXPECT_EQ(state().status_text, "Feature edit accepted");
    // The direct reset above added no step, so the count moves by one from the k-factor's accept
    // to this one.
    EXPECT_EQ(steps(), before + 2);
    EXPECT_TRUE(state().active_session().part.sheet_params);
}

TEST_F(FeatureEditing, TheDimensionBoxReadsTheDisplayUnitOrAUnitAndRecordsOnlyAChange) {
    // One row is one use of the box: the display unit, the text the box opened with, the text in
    // it when applied, and the outcome. `stored` is in millimetres whatever the display unit.
    struct Case {
        UnitSystem units;
        const char* initial;
        const char* typed;
        std::optional<double> stored;  // none: nothing recorded
        const char* status;
    };
    // A bare number is read in the display unit and a typed unit wins over it: " 2 " in inches and
    // "2 in" in a millimetre part both give 2 x 25.4 = 50.8, while "12.5 mm" stays 12.5 in an inch
    // part. Spaces around the number are ignored. "1e999" is beyond the range of a double and
    // "1,5" is refused whole, not cut to 1. The opening text "0.3937" is 10 / 25.4 rounded, so it
    // stands for 9.99998 and not exactly 10.
    const Case cases[] = {
        {UnitSystem::Inches, "0.3937", " 2 ", 50.8, "Dimension updated"},
        {UnitSystem::Millimeters, "10", "12.5", 12.5, "Dimension updated"},
        {UnitSystem::Millimeters, "10", "10", std::nullopt, "Dimension unchanged"},
        {UnitSystem::Centimeters, "1", "1", std::nullopt, "Dimension unchanged"},
        {UnitSystem::Millimeters, "10", "abc", std::nullopt, "Invalid dimension value"},
        {UnitSystem::Millimeters, "10", "", std::nullopt, "Invalid dimension value"},
        {UnitSystem::Millimeters, "10", "1e999", std::nullopt, "Invalid dimension value"},
        {UnitSystem::Inches, "0.3937", "12.5 mm", 12.5, "Dimension updated"},
        {UnitSystem::Millimeters, "10", "2 in", 50.8, "Dimension updated"},
        {UnitSystem::Millimeters, "10", "1,5", std::nullopt, "Invalid dimension value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        // Earlier rows may have left 12.5 or 50.8 behind, so the depth is put back to 10 directly,
        // which adds no undo step and keeps the rows independent of their order.
        std::get<ExtrudeBoss>(find_feature(state().active_session().part, block)->def).distance = 10;
        state().active_session().part.units = c.units;
        part_tab_state(state().active_session()).dimension_edit = DimensionEditState{c.initial, c.typed, block, 0};
        const std::size_t before = steps();
        edit_feature_from_viewport(PartContext{state()});
        // The box closes on all three outcomes, an unreadable number included. A refused
        // expression is different: it keeps the box open, as a later test shows.
        EXPECT_FALSE(part_tab_state(state().active_session()).dimension_edit);
        EXPECT_EQ(state().status_text, c.status);
        if (c.stored) {
            EXPECT_EQ(steps(), before + 1);
            EXPECT_EQ(last_label(), "edit feature depth");
            // The inch rows pass through a multiplication by 25.4, so the comparison allows for
            // rounding.
            EXPECT_NEAR(depth(), *c.stored, 1e-12);
        } else {
            EXPECT_EQ(steps(), before);
        }
    }

    // On a new feature's page the value goes to the draft, without an undo step.
    state().active_session().part.units = UnitSystem::Millimeters;
    open_property_manager(PartContext{state()}, ExtrudeBoss{.sketch = SketchId::new_id(), .distance = 10}, "Extrude2");
    // No feature id in the box means the value belongs to the page that is open, here the draft of
    // Extrude2.
    part_tab_state(state().active_session()).dimension_edit = DimensionEditState{"10", "15", std::nullopt, 0};
    const std::size_t before = steps();
    edit_feature_from_viewport(PartContext{state()});
    EXPECT_EQ(std::get<ExtrudeBoss>(part_live_tab(state().active_session().wings).draft()->definition).distance, 15);
    EXPECT_EQ(steps(), before);
    EXPECT_TRUE(state().active_session().preview_source);

    // Dropping the box must discard the 99. The last row of the table was refused with the block's
    // depth at 10, so 10 is what must still be there.
    part_tab_state(state().active_session()).dimension_edit = DimensionEditState{"10", "99", block, 0};
    drop_dimension_edit(PartContext{state()});
    EXPECT_FALSE(part_tab_state(state().active_session()).dimension_edit);
    EXPECT_EQ(depth(), 10);
}

// A reversed extrusion's box reads its depth without the sign, as its handle's label does: a typed
// depth keeps the side, a typed minus turns it over.
TEST_F(FeatureEditing, AReversedExtrusionsBoxKeepsItsSide) {
    auto& boss = std::get<ExtrudeBoss>(find_feature(state().active_session().part, block)->def);
    boss.reverse = true;
    state().active_session().selection = {SelectionItem::feature(block)};
    // The handle passes a signed value, -10 for a depth of 10 on the reversed side, and the box
    // has to open with the text "10".
    open_handle_value_entry(PartContext{state()}, 0, -10, 0, 0);
    ASSERT_TRUE(part_tab_state(state().active_session()).dimension_edit);
    EXPECT_EQ(part_tab_state(state().active_session()).dimension_edit->text, "10");
    struct Case {
        const char* typed;
        double distance;
        bool reverse;
    };
    // The rows build on each other without a reset. The 7 is applied to the reversed block and
    // leaves it reversed; the -4 then starts from that state, turns the side over and is stored as
    // a positive 4.
    for (const Case& c : {Case{"7", 7, true}, Case{"-4", 4, false}}) {
        SCOPED_TRACE(c.typed);
        part_tab_state(state().active_session()).dimension_edit = DimensionEditState{"10", c.typed, block, 0};
        edit_feature_from_viewport(PartContext{state()});
        const auto& now = std::get<ExtrudeBoss>(find_feature(state().active_session().part, block)->def);
        EXPECT_EQ(now.distance, c.distance);
        EXPECT_EQ(now.reverse, c.reverse);
    }
}

// A hole's depth (3) and counterbore depth (4) from the dimension box: only of a form that has
// them; a counterbore depth off the standard's forgets the size, a hole depth keeps it.
TEST_F(FeatureEditing, TheDimensionBoxSetsAHolesDepths) {
    const HoleWizardSpec m6{HoleStandard::IsoMetric, "M6", ClearanceFit::Normal, std::nullopt};
    struct Case {
        HoleKind kind;
        std::uint8_t dimension;
        HoleKind expected;
        bool wizard_kept;
    };
    // In the through and second blind rows the form has no such depth, so the hole must come back
    // exactly as it was, size included. The counterbore goes from 6 to 7 and loses its wizard
    // data; the blind hole and the slot change to 7 and keep theirs.
    const Case cases[] = {
        {hole_kind::Through{6.6}, 3, hole_kind::Through{6.6}, true},
        {hole_kind::Blind{6.6, 10}, 3, hole_kind::Blind{6.6, 7}, true},
        {hole_kind::Blind{6.6, 10}, 4, hole_kind::Blind{6.6, 10}, true},
        {hole_kind::Counterbore{6.6, std::nullopt, 11, 6}, 4, hole_kind::Counterbore{6.6, std::nullopt, 11, 7}, false},
        {hole_kind::Slot{6.6, 12, 0, 4.0, hole_recess::None{}}, 3,
         hole_kind::Slot{6.6, 12, 0, 7.0, hole_recess::None{}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.index());
        open_property_manager(PartContext{state()}, Hole{.sketch = SketchId::new_id(), .kind = c.kind, .wizard = m6},
                              "Hole1");
        part_tab_state(state().active_session()).dimension_edit =
            DimensionEditState{"6.6", "7", std::nullopt, c.dimension};
        edit_feature_from_viewport(PartContext{state()});
        const Hole& hole = std::get<Hole>(part_live_tab(state().active_session().wings).draft()->definition);
        EXPECT_EQ(hole.kind, c.expected);
        EXPECT_EQ(hole.wizard.has_value(), c.wizard_kept);
        // Closes the draft so that the next row starts without an open page.
        close_property_manager(PartContext{state()});
    }
}

// The box binds exactly the values its page binds: the value an applied handle writes is the
// feature value it names, and a handle that names none writes no value an equation drives.
TEST(HandleEquationNames, NameTheValueTheHandleWrites) {
    const SketchId sketch = SketchId::new_id();
    const FeatureDef defs[] = {
        ExtrudeBoss{.sketch = sketch, .distance = 10},
        ExtrudeCut{.sketch = sketch, .distance = 10},
        EdgeFlange{},
        Hole{.sketch = sketch, .kind = hole_kind::Counterbore{6.6, 20.0, 11, 6}},
        Fillet{},
        FaceFillet{},
        Chamfer{},
        Shell{},
    };
    // Tries each handle number on each definition, also the pairs that make no sense.
    // apply_handle_value returns nothing for those, and then no equation name may be offered
    // either.
    for (const FeatureDef& def : defs) {
        for (std::uint8_t dimension = 0; dimension < kFeatureDimensionNames.size(); ++dimension) {
            const auto written = apply_handle_value(def, feature_kind_look(def).handles, dimension, 7.25);
            const std::optional<std::string_view> name = handle_equation_name(def, dimension);
            SCOPED_TRACE(testing::Message() << def.index() << " handle " << int(dimension));
            if (!written) {
                EXPECT_FALSE(name) << "no handle, nothing to bind";
                continue;
            }
            // Two copies of the definition, with and without the handle's value, are compared
            // field by field below to find which of the bindable values the handle moved.
            FeatureDef after = *written;
            FeatureDef before = def;
            for (const std::string_view value : feature_value_names()) {
                const double* was = feature_value_field(before, value);
                const double* now = feature_value_field(after, value);
                // A value name this kind of feature does not have gives a null pointer and is
                // skipped.
                if (!was) continue;
                // An empty `name` equals no value name, so for a handle that names none every
                // bindable value falls into the else branch and must be unchanged. For an
                // extrusion's handle 0 the name is "Distance": that field must read 7.25 and the
                // others must keep what they had.
                if (name == value) EXPECT_EQ(*now, 7.25);
                else EXPECT_EQ(*now, *was) << value << " moved without being the handle's";
            }
        }
    }
    EXPECT_EQ(handle_equation_name(ExtrudeBoss{.sketch = sketch}, 0), "Distance");
    EXPECT_FALSE(handle_equation_name(ExtrudeBoss{.sketch = sketch}, 1)) << "the second depth's field binds none";
}

// An expression typed into the box of a value its page binds stays bound and follows W; a number
// typed over it unbinds it; a dimension whose field binds none refuses it and keeps the box.
TEST_F(FeatureEditing, TheDimensionBoxBindsAnExpressionOrRefusesIt) {
    // `part` and `box` below are references into the live session, so they show what each edit,
    // rebuild and undo does to it. `box` refers to the optional itself: assigning to it opens a
    // box, and an applied edit empties it.
    Document& part = state().active_session().part;
    part.globals["W"] = "8";
    state().active_session().selection = {SelectionItem::feature(block)};
    auto& box = part_tab_state(state().active_session()).dimension_edit;

    // With W at 8 the depth becomes 8 x 2 = 16. The equation is stored without its leading "=",
    // under the name of the value it drives.
    box = DimensionEditState{"10", "=W*2", block, 0};
    const std::size_t before = steps();
    edit_feature_from_viewport(PartContext{state()});
    EXPECT_EQ(state().status_text, "Dimension updated");
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(last_label(), "edit feature depth");
    EXPECT_EQ(depth(), 16);
    EXPECT_EQ(feature_equations_of(part, block), (std::map<std::string, std::string>{{"Distance", "W*2"}}));
    // The box opens on the equation, as the page's field shows it; Apply on it changes nothing.
    open_handle_value_entry(PartContext{state()}, 0, 16, 0, 0);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "=W*2");
    // The text is still the one the box opened with, so applying it is no change, although it is
    // an equation and not a number.
    edit_feature_from_viewport(PartContext{state()});
    EXPECT_EQ(state().status_text, "Dimension unchanged");
    EXPECT_EQ(steps(), before + 1);
    // W 8 -> 12: the depth follows, 10 x 10 x 24.
    part.globals["W"] = "12";
    // Writing to the globals map marks no feature as out of date, so the features are invalidated
    // and a rebuild requested by hand. The equation is evaluated during that rebuild and writes 12
    // x 2 = 24 into the document's depth.
    invalidate_all_features(part);
    request_rebuild(state().active_session());
    ASSERT_TRUE(cad::test::settle(state()));
    EXPECT_EQ(depth(), 24);
    EXPECT_NEAR(volume(), 2400, 1e-6);
    // Undo takes the binding back with the value (and W back to the 8 its step was taken at).
    ASSERT_TRUE(undo(state().active_session().part_history(), part));
    EXPECT_TRUE(feature_equations_of(part, block).empty());
    EXPECT_EQ(part.globals.at("W"), "8");

    // Binds the depth again, now to W alone, to have an equation that the typed 15 can remove.
    box = DimensionEditState{"10", "=W", block, 0};
    edit_feature_from_viewport(PartContext{state()});
    ASSERT_EQ(feature_equations_of(part, block).size(), 1u);
    box = DimensionEditState{"=W", "15", block, 0};
    edit_feature_from_viewport(PartContext{state()});
    EXPECT_EQ(depth(), 15);
    EXPECT_TRUE(feature_equations_of(part, block).empty()) << "a number unbinds it";

    // The second depth and a hole's depths take numbers only; the box keeps the refused text.
    const std::size_t kept = steps();
    // The message quotes the expression without its outer spaces, while the box keeps the text
    // exactly as typed, together with the refusal, so that it can be corrected. Nothing is
    // recorded.
    box = DimensionEditState{"10", " =W/4 ", block, 1};
    edit_feature_from_viewport(PartContext{state()});
    EXPECT_EQ(state().status_text, "=W/4 cannot follow the globals in this field; type a number");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, " =W/4 ");
    EXPECT_EQ(box->refusal, "=W/4 cannot follow the globals in this field; type a number");
    EXPECT_EQ(steps(), kept);
    open_property_manager(PartContext{state()}, Hole{.sketch = SketchId::new_id(), .kind = hole_kind::Blind{6.6, 10}},
                          "Hole1");
    box = DimensionEditState{"10", "=W", std::nullopt, 3};
    edit_feature_from_viewport(PartContext{state()});
    EXPECT_EQ(state().status_text, "=W cannot follow the globals in this field; type a number");
    // The refusal also has to leave the draft's own definition alone: the hole is still 10 deep.
    EXPECT_EQ(std::get<Hole>(part_live_tab(state().active_session().wings).draft()->definition).kind,
              HoleKind(hole_kind::Blind{6.6, 10}));
    close_property_manager(PartContext{state()});

    // A drag of a bound depth puts a number in: the depth stays where it was dragged, unbound,
    // and a drag of the second depth leaves the first depth's equation alone.
    box = DimensionEditState{"15", "=W", block, 0};
    edit_feature_from_viewport(PartContext{state()});
    ASSERT_EQ(feature_equations_of(part, block).size(), 1u);
    // Handle 1 is the second depth. The drag edits a working copy, and drag_feature_edit plays the
    // release that writes it back, so only the value that was dragged may lose its equation.
    ASSERT_TRUE(begin_handle_drag(PartContext{state()}, 1, {}));
    std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance_2 = 14;
    drag_feature_edit(PartContext{state()});
    EXPECT_EQ(feature_equations_of(part, block).size(), 1u);
    ASSERT_TRUE(begin_handle_drag(PartContext{state()}, 0, {}));
    std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance = 18;
    drag_feature_edit(PartContext{state()});
    EXPECT_EQ(last_label(), "drag feature depth");
    EXPECT_TRUE(feature_equations_of(part, block).empty());
    // This rebuild is the real test of the unbinding: with "=W" still in place and W at 8, it
    // would set the depth back to 8.
    ASSERT_TRUE(cad::test::settle(state()));
    EXPECT_EQ(depth(), 18) << "no equation takes it back";

    // A new feature's page takes the binding with the value, for the feature it makes.
    open_property_manager(PartContext{state()}, ExtrudeBoss{.sketch = SketchId::new_id(), .distance = 10}, "Extrude2");
    // W is 8, so the draft's depth becomes 9. The feature does not exist yet, so the equation is
    // kept in the draft beside the value and not among the part's equations.
    box = DimensionEditState{"10", "=W+1", std::nullopt, 0};
    edit_feature_from_viewport(PartContext{state()});
    const FeatureDraft* draft = part_live_tab(state().active_session().wings).draft();
    EXPECT_EQ(std::get<ExtrudeBoss>(draft->definition).distance, 9);
    EXPECT_EQ(draft->equations, (std::map<std::string, std::string>{{"Distance", "W+1"}}));
    ASSERT_TRUE(begin_handle_drag(PartContext{state()}, 0, {}));
    std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance = 30;
    drag_feature_edit(PartContext{state()});
    EXPECT_TRUE(part_live_tab(state().active_session().wings).draft()->equations.empty()) << "dragged, the page's too";
}

TEST_F(FeatureEditing, AHandleDragIsOneStepOnReleaseAndNoneBackAtTheStart) {
    EXPECT_FALSE(begin_handle_drag(PartContext{state()}, 0, {})) << "nothing selected";
    state().active_session().selection = {SelectionItem::feature(block)};
    ASSERT_TRUE(begin_handle_drag(PartContext{state()}, 1, {}));
    EXPECT_FALSE(begin_handle_drag(PartContext{state()}, 0, {})) << "one drag at a time";
    // The move to 14 and back shows that the release compares the end value with the start and
    // does not ask whether the handle moved in between. The second depth is 10 when the drag
    // begins.
    std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance_2 = 14;
    std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance_2 =
        10;  // back where it began
    const std::size_t before = steps();
    drag_feature_edit(PartContext{state()});
    EXPECT_EQ(steps(), before);
    EXPECT_FALSE(part_tab_state(state().active_session()).feature_drag);

    ASSERT_TRUE(begin_handle_drag(PartContext{state()}, 0, {}));
    // `existing` tells a drag on a feature of the part, which is recorded as a step on release,
    // from a drag on a new feature's draft, which is not.
    EXPECT_TRUE(part_tab_state(state().active_session()).feature_drag->existing);
    std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance = 18;
    drag_feature_edit(PartContext{state()});
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(last_label(), "drag feature depth");
    EXPECT_EQ(depth(), 18);
    EXPECT_TRUE(state().active_session().rebuild_pending);

    // A new feature's page is dragged on its own definition; nothing is recorded.
    open_property_manager(PartContext{state()}, ExtrudeBoss{.sketch = SketchId::new_id(), .distance = 10}, "Extrude2");
    ASSERT_TRUE(begin_handle_drag(PartContext{state()}, 0, {}));
    EXPECT_FALSE(part_tab_state(state().active_session()).feature_drag->existing);
    std::get<ExtrudeBoss>(part_tab_state(state().active_session()).feature_drag->working).distance = 40;
    drag_feature_edit(PartContext{state()});
    // Still +1, from the drag to 18 alone: the 40 is written to the draft.
    EXPECT_EQ(steps(), before + 1);
    close_property_manager(PartContext{state()});
}

}  // namespace
}  // namespace cad::ui
