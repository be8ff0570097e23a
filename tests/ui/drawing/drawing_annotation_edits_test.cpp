// Editing and deleting centre annotations and deleting the selected note:
// - the size text of a centre mark is read trimmed as a decimal number; a text that is not one,
//   and a size that is not finite and positive, are refused with their texts and change nothing;
// - a centerline takes only the suppressed flag, whatever the size text holds;
// - a missing target, a target of another kind and a target past the list are refused;
// - deleting the centre target names what was removed, clears the target with its buffers and
//   is one undo step; a target left behind by an earlier deletion no longer exists;
// - deleting the selected note moves the later annotations down and ends the tool; a selection
//   that names a balloon removes nothing but is gone.
#include "ui/drawing/drawing_annotation_edits.h"

#include <gtest/gtest.h>

#include <string>

#include "support/annotated_drawing.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_delete.h"

namespace cad::ui {
namespace {

namespace da = drawing_annotation;
using cad::test::annotated_state;
using cad::test::center_mark;
using cad::test::centerline;
using cad::test::note;

const da::CenterMark& mark_at(const DrawingModeState& s, std::size_t i) {
    return std::get<da::CenterMark>(s.working.annotations.annotations.at(i));
}

TEST(DrawingCenterEdit, SizeTextIsReadAsAPositiveFiniteDecimal) {
    struct Case {
        const char* text;
        double size;          // the size after the edit
        const char* refusal;  // nullptr: accepted
    };
    const Case cases[] = {
        {" 6.5 ", 6.5, nullptr},
        {"\t12\n", 12, nullptr},
        {"1e-3", 0.001, nullptr},
        {"6,5", 2, "Center mark size must be a number"},
        {"", 2, "Center mark size must be a number"},
        {"six", 2, "Center mark size must be a number"},
        {"0", 2, "Center mark size must be finite and positive"},
        {"-0", 2, "Center mark size must be finite and positive"},
        {"-1", 2, "Center mark size must be finite and positive"},
        {"inf", 2, "Center mark size must be finite and positive"},
        {"-Infinity", 2, "Center mark size must be finite and positive"},
        {"NaN", 2, "Center mark size must be finite and positive"},
        {"1e400", 2, "Center mark size must be finite and positive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DrawingModeState s = annotated_state({note("N"), center_mark(2)});
        s.center_edit_target = 1;
        s.center_mark_size_text = c.text;
        s.center_mark_suppressed = true;
        const auto done = apply_center_annotation_edit(s);
        if (c.refusal) {
            ASSERT_FALSE(done);
            EXPECT_EQ(done.error(), c.refusal);
            EXPECT_FALSE(mark_at(s, 1).suppressed) << "a refused edit changes nothing";
            EXPECT_TRUE(s.undo_stack.empty());
        } else {
            ASSERT_TRUE(done) << done.error();
            EXPECT_TRUE(mark_at(s, 1).suppressed);
            EXPECT_EQ(s.undo_stack.size(), 1u);
            EXPECT_EQ(std::get<da::CenterMark>(s.undo_stack.back().document.sheets[0].annotations.annotations[1]).size,
                      2)
                << "the undo step holds the mark as it was";
        }
        EXPECT_DOUBLE_EQ(mark_at(s, 1).size, c.size);
    }
}

TEST(DrawingCenterEdit, CenterlineTakesOnlyTheFlag) {
    DrawingModeState s = annotated_state({centerline(false)});
    s.center_edit_target = 0;
    s.center_mark_size_text = "not a size";
    s.center_mark_suppressed = true;
    ASSERT_TRUE(apply_center_annotation_edit(s));
    EXPECT_TRUE(std::get<da::Centerline>(s.working.annotations.annotations[0]).suppressed);
    EXPECT_EQ(s.undo_stack.size(), 1u);
}

TEST(DrawingCenterEdit, TargetsThatCannotBeEditedAreRefused) {
    struct Case {
        const char* name;
        std::optional<std::size_t> target;
        const char* refusal;
    };
    const Case cases[] = {
        {"no target", std::nullopt, "Choose a center mark or centerline to edit"},
        {"a note", 0, "Choose a center mark or centerline to edit"},
        {"past the list", 2, "Center annotation no longer exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingModeState s = annotated_state({note("N"), center_mark(2)});
        const auto before = s.working;
        s.center_edit_target = c.target;
        s.center_mark_size_text = "5";
        const auto done = apply_center_annotation_edit(s);
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error(), c.refusal);
        EXPECT_EQ(s.working, before);
    }
}

TEST(DrawingCenterDelete, NamesTheKindAndClearsTheTarget) {
    DrawingModeState s = annotated_state({center_mark(2), centerline(), note("N")});
    s.center_edit_target = 1;
    s.center_mark_suppressed = true;
    const auto line = delete_center_annotation(s);
    ASSERT_TRUE(line) << line.error();
    EXPECT_EQ(*line, "Centerline");
    EXPECT_FALSE(s.center_edit_target);
    EXPECT_FALSE(s.center_mark_suppressed);
    ASSERT_EQ(s.working.annotations.annotations.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<da::Note>(s.working.annotations.annotations[1]));
    EXPECT_EQ(s.undo_stack.size(), 1u);

    s.center_edit_target = 0;
    s.center_mark_size_text = "2";
    const auto mark = delete_center_annotation(s);
    ASSERT_TRUE(mark) << mark.error();
    EXPECT_EQ(*mark, "Center mark");
    EXPECT_TRUE(s.center_mark_size_text.empty());
    EXPECT_EQ(s.undo_stack.size(), 2u);
}

TEST(DrawingCenterDelete, RefusesAMissingOrStaleTarget) {
    DrawingModeState s = annotated_state({note("A"), center_mark(2)});
    const auto none = delete_center_annotation(s);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "Choose a center mark or centerline to delete");

    s.center_edit_target = 0;  // a note
    EXPECT_EQ(delete_center_annotation(s).error(), "Center annotation no longer exists");

    // A target left behind by a change of the list that did not go through the deletions.
    s.center_edit_target = 1;
    s.working.annotations.annotations.erase(s.working.annotations.annotations.begin());
    const auto stale = delete_center_annotation(s);
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error(), "Center annotation no longer exists");
    EXPECT_EQ(s.working.annotations.annotations.size(), 1u);
    EXPECT_TRUE(s.undo_stack.empty());
}

TEST(DrawingNoteDelete, RemovesTheNoteAndEndsTheTool) {
    DrawingModeState s = annotated_state({note("A"), note("B"), center_mark(2)});
    s.selected_note = 0;
    s.active_tool = DrawingToolKind::Note;
    s.symbol_anchor = Point2{1, 1};
    EXPECT_TRUE(delete_selected_note(s));
    ASSERT_EQ(s.working.annotations.annotations.size(), 2u);
    EXPECT_EQ(std::get<da::Note>(s.working.annotations.annotations[0]).text, "B");
    EXPECT_FALSE(s.selected_note);
    EXPECT_EQ(s.active_tool, DrawingToolKind::Select);
    EXPECT_FALSE(s.symbol_anchor);
}

TEST(DrawingNoteDelete, ASelectionThatIsNoNoteRemovesNothing) {
    const da::Balloon balloon{{5, 5}, ComponentId{}, std::nullopt, std::nullopt};
    for (std::size_t selected : {std::size_t{0}, std::size_t{7}}) {
        DrawingModeState s = annotated_state({balloon});
        s.selected_note = selected;
        s.active_tool = DrawingToolKind::Note;
        EXPECT_FALSE(delete_selected_note(s));
        EXPECT_EQ(s.working.annotations.annotations.size(), 1u) << "the balloon stays";
        EXPECT_FALSE(s.selected_note) << "but the selection is gone";
        EXPECT_EQ(s.active_tool, DrawingToolKind::Note);
    }
}

}  // namespace
}  // namespace cad::ui
