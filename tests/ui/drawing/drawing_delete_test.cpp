// The Delete command of drawing mode and the deletions it is made of:
// - the selection decides what goes, dimension first, then the GD&T symbol, the centre target,
//   the note and last the view; nothing selected is refused;
// - a deleted dimension moves the later ones down and the selection with them, and clears the
//   dimension edit target;
// - a deleted view goes with its dimensions and annotations, named in capitals with its counts;
//   a view that is not there changes nothing;
// - every index still held into a list that lost an item (note, GD&T symbol, centre target,
//   reattach target, dimension) follows it or is cleared, so that the next edit lands on the
//   item the user chose;
// - each Delete is one undo step, and a refusal changes nothing.
#include "ui/drawing/drawing_delete.h"
#include "ui/drawing/core/drawing_tab_files.h"

#include <gtest/gtest.h>

#include <string>

#include "support/annotated_drawing.h"
#include "support/box_view.h"
#include "support/view_selection.h"
#include "ui/commands/confirm_delete.h"
#include "ui/drawing/core/drawing_symbol_edit.h"
#include "ui/drawing/core/drawing_undo.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_annotation_edits.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {
namespace {

namespace da = drawing_annotation;
using test::annotated_state;
using test::center_mark;
using test::centerline;
using test::datum;
using test::linear_dimension;
using test::note;

// Returns a reference into the state, so each call reads the list as the last deletion left it.
// Copy an element before deleting if its old value is still needed.
const std::vector<DrawingAnnotation>& annotations(const DrawingModeState& s) {
    return s.working.annotations.annotations;
}

// All but the last case select two things at once. The answer and the three counts together show
// which one went and that the other stayed in the document.
TEST(DrawingDeleteSelection, TheFirstSelectedItemGoes) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each one is run
        // on a state built afresh for its case.
        void (*select)(DrawingModeState&);
        const char* answer;
        std::size_t dimensions_left;
        std::size_t annotations_left;
        bool view_left;
    };
    // Dimensions: 2; annotations: note 0, datum 1, centre mark 2; view 5.
    const Case cases[] = {
        {"dimension and view",
         [](DrawingModeState& s) {
             // The selection is a zero-based index while the answer counts from one, so index 1 is
             // reported as "Dimension 2". selected_view on the next line is different: it holds a
             // view's id, not its place in the list.
             s.selected_dimension = 1;
             s.selected_view = 5;
         },
         "Dimension 2 deleted", 1, 3, true},
        {"view and note",
         [](DrawingModeState& s) {
             s.selected_view = 5;
             s.selected_note = 0;
         },
         "Note deleted", 2, 2, true},
        {"GD&T symbol and note",
         [](DrawingModeState& s) {
             s.selected_gdt_symbol = 1;
             s.selected_note = 0;
         },
         "GD&T annotation deleted", 2, 2, true},
        {"centre mark and note",
         [](DrawingModeState& s) {
             s.center_edit_target = 2;
             s.selected_note = 0;
         },
         "Center mark deleted", 2, 2, true},
        {"view only", [](DrawingModeState& s) { s.selected_view = 5; }, "Deleted view VIEW 5", 2, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is rebuilt on every pass so that neither a deletion nor a selection carries
        // over into the next case.
        DrawingModeState s = annotated_state({note("A", {200, 200}), datum("B", {200, 100}), center_mark(3)},
                                             {linear_dimension(7), linear_dimension(8)});
        // View 5 owns none of them: they hang on edges of view 1, which is not on the sheet.
        s.working.views = {test::box_view(5, {50, 50})};
        c.select(s);
        const auto answer = delete_drawing_selection(s);
        // Must stop the test here on a refusal, because the next line dereferences the answer and
        // an expected that holds an error has no value to read.
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(*answer, c.answer);
        EXPECT_EQ(s.working.dimensions.size(), c.dimensions_left);
        EXPECT_EQ(annotations(s).size(), c.annotations_left);
        EXPECT_EQ(s.working.views.size(), c.view_left ? 1u : 0u);
        EXPECT_EQ(s.undo_stack.size(), 1u) << "one Delete, one undo step";
        // All three are empty even where the selected item is still in the list. In "GD&T symbol
        // and note" the note survives at index 0, yet its selection is dropped. The whole command
        // clears these selections, while delete_annotation on its own keeps those of the surviving
        // items.
        EXPECT_FALSE(s.selected_note);
        EXPECT_FALSE(s.selected_gdt_symbol);
        EXPECT_FALSE(s.center_edit_target);
    }
}

TEST(DrawingDeleteSelection, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        void (*select)(DrawingModeState&);
        const char* refusal;
    };
    const Case cases[] = {
        {"nothing selected", [](DrawingModeState&) {}, "Select a dimension or annotation to delete"},
        {"dimension past the list", [](DrawingModeState& s) { s.selected_dimension = 4; },
         "Dimension no longer exists"},
        {"GD&T selection on a note", [](DrawingModeState& s) { s.selected_gdt_symbol = 0; },
         "GD&T annotation no longer exists"},
        {"centre target past the list", [](DrawingModeState& s) { s.center_edit_target = 9; },
         "Center annotation no longer exists"},
        {"note selection on a centre mark", [](DrawingModeState& s) { s.selected_note = 1; }, "Note no longer exists"},
        {"a view that is gone", [](DrawingModeState& s) { s.selected_view = 42; },
         "delete view: the view no longer exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingModeState s = annotated_state({note("A"), center_mark(3)}, {linear_dimension(0)});
        c.select(s);
        // The snapshot covers the document, not the selection. A refused GD&T delete still clears
        // selected_gdt_symbol, as the next test shows.
        const DrawingDocument before = collect_drawing_sheets(s);
        const auto answer = delete_drawing_selection(s);
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), c.refusal);
        EXPECT_EQ(collect_drawing_sheets(s), before);
        EXPECT_TRUE(s.undo_stack.empty());
    }
}

TEST(DrawingDeleteSelection, ASecondDeleteOfASymbolFallsThroughOrFindsItGone) {
    DrawingModeState s = annotated_state({datum("A"), note("N")});
    s.selected_gdt_symbol = 0;
    // value() throws on a refusal, so an unexpected error fails the test instead of being
    // compared.
    ASSERT_EQ(delete_drawing_selection(s).value(), "GD&T annotation deleted");
    EXPECT_EQ(delete_drawing_selection(s).error(), "Select a dimension or annotation to delete")
        << "the first success cleared the selection";

    s.selected_gdt_symbol = 0;  // re-selected by index: it names the note now
    EXPECT_EQ(delete_drawing_selection(s).error(), "GD&T annotation no longer exists");
    EXPECT_FALSE(s.selected_gdt_symbol) << "the GD&T selection is taken even when nothing goes";
    EXPECT_EQ(annotations(s).size(), 1u);
}

TEST(DrawingDeleteDimension, TheSelectionFollowsTheDimensionItNamed) {
    std::vector<Dimension> dims;
    // Each dimension is built from a different number, so that comparing by value with dims[4]
    // below can tell which one is selected.
    for (std::uint64_t i = 0; i < 6; ++i) dims.push_back(linear_dimension(i));
    DrawingModeState s = annotated_state({}, dims);
    s.selected_dimension = 4;
    s.dimension_edit_target = 4;
    // Removing index 2 of six moves the dimension at 4 down to 3. The selection follows it, but
    // the edit target, also 4, is cleared instead of being moved.
    ASSERT_TRUE(delete_dimension(s, 2));
    ASSERT_EQ(s.selected_dimension, 3u);
    EXPECT_EQ(s.working.dimensions[*s.selected_dimension], dims[4]) << "the same dimension stays selected";
    EXPECT_FALSE(s.dimension_edit_target) << "the properties panel reloads its fields";

    // Index 3 is now the selected dimension itself, so there is nothing left to follow and the
    // selection ends.
    ASSERT_TRUE(delete_dimension(s, 3));
    EXPECT_FALSE(s.selected_dimension);
    EXPECT_EQ(s.working.dimensions.size(), 4u);
    EXPECT_EQ(s.undo_stack.size(), 2u);

    // Four dimensions remain, so 4 is the first index past the end. The refusal must come before
    // an undo step is pushed, hence the count still at 2.
    EXPECT_EQ(delete_dimension(s, 4).error(), "Dimension no longer exists");
    EXPECT_EQ(s.undo_stack.size(), 2u);
}

TEST(DrawingDeleteDimension, AReattachFollowsItsDimension) {
    DrawingModeState s = annotated_state({}, {linear_dimension(0), linear_dimension(1), linear_dimension(2)});
    // The reattach targets the last of three. Deleting index 0 moves the target from 2 to 1, and
    // deleting index 1 then hits the target itself and ends the reattach.
    s.reattach = ReattachState{ReattachKind::Dimension, 2, {0, 1}, {}, 0};
    ASSERT_TRUE(delete_dimension(s, 0));
    EXPECT_EQ(s.reattach.kind, ReattachKind::Dimension);
    EXPECT_EQ(s.reattach.target, 1u);
    ASSERT_TRUE(delete_dimension(s, 1));
    EXPECT_EQ(s.reattach.kind, ReattachKind::None) << "the dimension being reattached is gone";

    // An annotation reattach does not point into the dimensions.
    s = annotated_state({note("N")}, {linear_dimension(0), linear_dimension(1)});
    // The target has the same number as the dimension about to go, so the kind alone keeps this
    // reattach alive.
    s.reattach = ReattachState{ReattachKind::Annotation, 0, {0}, {}, 0};
    ASSERT_TRUE(delete_dimension(s, 0));
    EXPECT_EQ(s.reattach.kind, ReattachKind::Annotation);
    EXPECT_EQ(s.reattach.target, 0u);
}

// Indices held into the annotations: note 3, GD&T symbol 4, centre target 5, reattach 6.
DrawingModeState state_holding_indices() {
    // Each item's text or number matches its starting position, and one item follows the last held
    // index so that a deletion behind all of them can be tried.
    DrawingModeState s = annotated_state(
        {note("0"), note("1"), note("2"), note("3"), datum("4"), center_mark(5), centerline(), note("7")});
    s.selected_note = 3;
    s.selected_gdt_symbol = 4;
    s.center_edit_target = 5;
    // Filled so that clearing it can be seen when the centre target goes.
    s.center_mark_size_text = "5";
    s.reattach = ReattachState{ReattachKind::Annotation, 6, {0, 1}, {}, 0};
    return s;
}

TEST(DrawingDeleteAnnotation, HeldIndicesFollowTheirAnnotations) {
    struct Case {
        std::size_t removed;
        // Expected values after the deletion. A held index above the removed one drops by one, an
        // equal one becomes empty, and a lower one stays. With 4 removed, note 3 stays, the GD&T
        // symbol is cleared, centre 5 becomes 4 and reattach 6 becomes 5.
        std::optional<std::size_t> note, gdt, centre;
        std::optional<std::size_t> reattach;  // none: the reattach ended
    };
    // Covers a deletion before every held index, one on each of them, and one after them all,
    // where nothing moves.
    const Case cases[] = {
        {0, 2, 3, 4, 5},
        {3, std::nullopt, 3, 4, 5},
        {4, 3, std::nullopt, 4, 5},
        {5, 3, 4, std::nullopt, 5},
        {6, 3, 4, 5, std::nullopt},
        {7, 3, 4, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        DrawingModeState s = state_holding_indices();
        ASSERT_TRUE(delete_annotation(s, c.removed));
        EXPECT_EQ(s.selected_note, c.note);
        EXPECT_EQ(s.selected_gdt_symbol, c.gdt);
        EXPECT_EQ(s.center_edit_target, c.centre);
        // The size text is emptied only when its own mark is deleted. If the target merely shifts,
        // what was typed stays.
        EXPECT_EQ(s.center_mark_size_text.empty(), !c.centre) << "the buffers go with their target";
        if (c.reattach) {
            EXPECT_EQ(s.reattach.kind, ReattachKind::Annotation);
            EXPECT_EQ(s.reattach.target, *c.reattach);
            // A shifted reattach keeps its required picks, so it can go on where it was.
            EXPECT_EQ(s.reattach.picks_required.size(), 2u);
        } else {
            EXPECT_EQ(s.reattach.kind, ReattachKind::None);
        }
        EXPECT_EQ(s.undo_stack.size(), 1u);
    }
    DrawingModeState s = state_holding_indices();
    // There are eight annotations, so 8 is one past the end.
    EXPECT_EQ(delete_annotation(s, 8).error(), "Annotation no longer exists");
    EXPECT_TRUE(s.undo_stack.empty());
}

TEST(DrawingDeleteAnnotation, EditsAfterADeletionLandOnTheChosenItem) {
    // A note deleted before the centre mark being edited: the edit still reaches the mark.
    DrawingModeState s = annotated_state({note("A"), center_mark(2), datum("D")});
    s.selected_note = 0;
    s.center_edit_target = 1;
    s.selected_gdt_symbol = 2;
    // With the note gone, the centre target goes from 1 to 0 and the GD&T selection from 2 to 1.
    // Had the centre target stayed at 1, the edit below would have met the datum.
    ASSERT_TRUE(delete_selected_note(s));
    s.center_mark_size_text = "4";
    ASSERT_TRUE(apply_center_annotation_edit(s));
    // std::get throws if the item is of another kind, so this checks both what sits at index 0 and
    // that its size went from 2 to 4.
    EXPECT_EQ(std::get<da::CenterMark>(annotations(s)[0]).size, 4);
    s.datum_letter = "E";
    ASSERT_TRUE(apply_gdt_annotation_edit(s));
    EXPECT_EQ(std::get<da::DatumFeature>(annotations(s)[1]).datum, "E");

    // A symbol deleted before the centre mark: the centre target follows too.
    s = annotated_state({datum("D"), center_mark(2)});
    s.selected_gdt_symbol = 0;
    s.center_edit_target = 1;
    ASSERT_TRUE(delete_selected_gdt_annotation(s));
    EXPECT_EQ(s.center_edit_target, 0u);
    // Deletes whatever center_edit_target names, here the mark now at 0. It answers with the bare
    // name, whereas the full command reports "Center mark deleted".
    EXPECT_EQ(delete_center_annotation(s).value(), "Center mark");
    EXPECT_TRUE(annotations(s).empty());
}

TEST(DrawingDeleteAnnotation, RemovingAKindKeepsTheOthersSelected) {
    const da::HoleCallout callout{{10, 10}, {5, 5}, FeatureId{}, "M6"};
    // Callouts stand at 0, 2, 4 and 6, between the items that stay. One, two and three of them
    // precede the note, the datum and the centre mark, so the held indices 1, 3 and 5 become 0, 1
    // and 2.
    DrawingModeState s = annotated_state({callout, note("N"), callout, datum("D"), callout, center_mark(2), callout});
    s.selected_note = 1;
    s.selected_gdt_symbol = 3;
    s.center_edit_target = 5;
    s.reattach = ReattachState{ReattachKind::Annotation, 4, {0}, {}, 0};
    const auto is_callout = [](const DrawingAnnotation& a) { return std::holds_alternative<da::HoleCallout>(a); };
    // The result is the number of annotations removed.
    EXPECT_EQ(remove_annotations_where(s, is_callout), 4u);
    ASSERT_EQ(annotations(s).size(), 3u);
    EXPECT_EQ(s.selected_note, 0u);
    EXPECT_EQ(s.selected_gdt_symbol, 1u);
    EXPECT_EQ(s.center_edit_target, 2u);
    EXPECT_TRUE(std::holds_alternative<da::CenterMark>(annotations(s)[*s.center_edit_target]));
    EXPECT_EQ(s.reattach.kind, ReattachKind::None) << "the callout being reattached is gone";
}

TEST(DrawingDeleteView, NamesTheViewInCapitalsWithWhatWentWithIt) {
    DrawingModeState s =
        annotated_state({center_mark(3), note("far", {300, 300})}, {linear_dimension(0), linear_dimension(0)});
    DrawingView a = test::box_view(1, {50, 50});
    a.name = "a";
    DrawingView b = test::box_view(2, {150, 50});
    s.working.views = {a, b};
    // Hangs on view 2, unlike the two above, so it must survive the deletion of view 1 and go with
    // view 2 later.
    s.working.dimensions.push_back(linear_dimension(0, 2));
    s.selected_view = 1;
    // Set to something other than Select so that the return to Select after the deletion can be
    // observed.
    s.active_tool = DrawingToolKind::Note;
    ASSERT_TRUE(only_view_selected(s));
    const auto answer = delete_drawing_selection(s);
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, "Deleted view A with its 2 dimensions and 1 annotation");
    ASSERT_EQ(s.working.views.size(), 1u);
    EXPECT_EQ(s.working.dimensions.size(), 1u);
    EXPECT_EQ(annotations(s).size(), 1u);
    EXPECT_FALSE(s.selected_view);
    EXPECT_EQ(s.active_tool, DrawingToolKind::Select);
    ASSERT_EQ(s.undo_stack.size(), 1u);
    // The undo step holds the document as it was before the deletion, with both views.
    EXPECT_EQ(s.undo_stack.back().document.sheets[0].views.size(), 2u);

    // Called directly with an id, without a selection. One dimension is named in the singular, and
    // annotations are left out of the answer because none went.
    EXPECT_EQ(delete_drawing_view(s, 2).value(), "Deleted view VIEW 2 with its 1 dimension");
    // Takes back only the latest deletion, so view 2 returns and view 1 stays deleted.
    EXPECT_TRUE(undo_drawing_sheets(s));
    EXPECT_EQ(s.working.views.size(), 1u);
}

TEST(DrawingDeleteView, TheConfirmationCountsWhatGoesWithTheView) {
    DrawingModeState s = annotated_state({center_mark(3)}, {linear_dimension(0)});
    s.working.views = {test::box_view(1, {50, 50}), test::box_view(2, {150, 50})};
    PendingDelete pending;
    // The last member of each target is the view's id, matching the two views placed above.
    pending.candidates = {{"A", {DeleteTargetKind::DrawingView, {}, 1}}, {"B", {DeleteTargetKind::DrawingView, {}, 2}}};
    const Document part;
    // The consequence rows come straight after the current candidate, here A. B is listed without
    // any because its turn has not come.
    EXPECT_EQ(confirm_delete_body(part, FeatureOutcomes{}, pending, &s).rows,
              (std::vector<ConfirmDeleteRow>{{"A (Drawing View)", true, false},
                                             {"1 dimension \u2014 deleted", false, true},
                                             {"1 annotation \u2014 deleted", false, true},
                                             {"B (Drawing View)", false, false}}));
    // Makes B current, which leaves just the two candidate rows: A's dimension and annotation are
    // no longer listed.
    pending.index = 1;
    EXPECT_EQ(confirm_delete_body(part, FeatureOutcomes{}, pending, &s).rows.size(), 2u)
        << "a view with nothing attached has no consequence rows";
    EXPECT_EQ(s.working.views.size(), 2u) << "the count is taken on a copy";
}

TEST(DrawingDeleteView, OnlyViewSelected) {
    DrawingModeState s = annotated_state({note("N")});
    s.working.views = {test::box_view(3, {50, 50})};
    EXPECT_FALSE(only_view_selected(s));
    s.selected_view = 4;
    EXPECT_FALSE(only_view_selected(s)) << "a view that is not on the sheet";
    s.selected_view = 3;
    EXPECT_TRUE(only_view_selected(s));
    // The unary plus turns each lambda into a function pointer. Without it every lambda has its
    // own type and the list could not be deduced.
    for (auto select :
         {+[](DrawingModeState& t) { t.selected_dimension = 0; },
          +[](DrawingModeState& t) { t.selected_gdt_symbol = 0; },
          +[](DrawingModeState& t) { t.center_edit_target = 0; }, +[](DrawingModeState& t) { t.selected_note = 0; }}) {
        // Works on a copy so that each selection is tried alone beside the view. Index 0 is a
        // note, yet a GD&T or centre selection of 0 still makes the answer false: being set is
        // enough.
        DrawingModeState t = s;
        select(t);
        EXPECT_FALSE(only_view_selected(t));
    }
}

}  // namespace
}  // namespace cad::ui
