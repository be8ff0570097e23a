// Selecting GD&T symbols and centre annotations and editing them through the fields:
// - a click picks the symbol whose leader anchor is nearest within 4 (4 itself included), the
//   earlier one on equal distances; other annotation kinds are never picked; a click that finds
//   nothing clears the selection;
// - selecting loads each kind's fields (numbers in shortest form, absent values empty) and
//   switches to the symbol's tool;
// - applying rebuilds the content from the fields and keeps position and anchor; a surface
//   finish becomes Basic and a weld a fillet weld; absent optional values stay absent;
// - typed fields that do not read refuse the apply with the parser's text and change nothing;
// - a centre annotation loads its size and flag; any other kind leaves no centre target.
#include "ui/drawing/core/drawing_symbol_edit.h"

#include <gtest/gtest.h>

#include "ui/drawing/core/drawing_mode_state.h"

#include <cmath>
#include <string>

#include "support/annotated_drawing.h"

namespace cad::ui {
namespace {

namespace da = drawing_annotation;
using cad::test::annotated_state;
using cad::test::center_mark;
using cad::test::centerline;
using cad::test::datum;
using cad::test::note;

// Only the pitch and the type vary. Size 6, length 50, tail "GMAW", all-around true and field
// false are fixed, and the select and apply tests below compare against them. Changing a value
// here means changing those expectations too.
da::WeldSymbol weld(std::optional<double> pitch, WeldSymbolType type = WeldSymbolType::Fillet) {
    return da::WeldSymbol{{80, 80}, {60, 60}, WeldSymbolData{type, 6, 50, pitch, "GMAW", true, false}};
}

// The lay is left absent, so that selecting this finish has to produce an empty lay field and
// applying it can show a lay being added.
da::SurfaceFinish finish(SurfaceFinishSymbol symbol = SurfaceFinishSymbol::Basic) {
    return da::SurfaceFinish{{30, 90}, {20, 80}, SurfaceFinishRequirement{symbol, 1.6, "GRIND", std::nullopt}};
}

// The frame is drawn 10 right of and 10 above the anchor in sheet coordinates, so frame({56, 50})
// stands at (66, 60).
da::FeatureControlFrame frame(DrawingPoint anchor) {
    return da::FeatureControlFrame{{anchor.x + 10, anchor.y + 10}, anchor, {"POSITION", "0.1", "A"}};
}

// Distance counts to where a symbol is drawn, not to the point its leader touches. A click at x 68
// is 2 from both symbols, so the lower index 2 wins; at 67.5 the frame is 1.5 away and the datum
// 2.5, so 3 wins. The click on (50, 50) hits only leader anchors and the note and balloon there,
// and picks nothing.
TEST(DrawingSymbolPick, NearestSymbolWithinReachEarlierOnTies) {
    struct Case {
        const char* name;
        Point2 click;
        std::optional<std::size_t> picked;
    };
    // 0 a note and 1 a balloon on the leader anchor (50, 50) of 2 a datum drawn at (70, 60);
    // 3 a frame drawn at (66, 60), 4 to the left of the datum.
    const Case cases[] = {
        {"between the datum and the frame", {68, 60}, 2},
        {"nearer the frame", {67.5, 60}, 3},
        {"4 from the datum", {74, 60}, 2},
        {"just past 4", {74.01, 60}, std::nullopt},
        {"on the leader's anchor, far from the symbol", {50, 50}, std::nullopt},
        {"not a number", {std::nan(""), 60}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingModeState s =
            annotated_state({note("N", {50, 50}), da::Balloon{{50, 50}, ComponentId{}, std::nullopt, std::nullopt},
                             datum("A", {50, 50}), frame({56, 50})});
        // Index 1 is the balloon, which no case expects. A hit therefore has to replace this
        // selection and a miss has to clear it; a pick that left the state alone would fail every
        // case.
        s.selected_gdt_symbol = 1;
        EXPECT_EQ(pick_gdt_annotation_at(s, c.click.x, c.click.y), c.picked);
        EXPECT_EQ(s.selected_gdt_symbol, c.picked);
    }
}

// The selections run on one state in list order, so each one also has to remove what the previous
// kind left in the fields.
TEST(DrawingSymbolSelect, LoadsTheFieldsAndTheToolOfEachKind) {
    DrawingModeState s = annotated_state({frame({0, 0}), datum("B"), finish(), weld(std::nullopt), note("N")});
    // Stale text in two fields: the frame's cells must overwrite the first, and the later
    // selections check that fields of other kinds end up empty.
    s.frame_cells_text = "old";
    s.datum_letter = "Z";

    select_gdt_annotation(s, 0);
    EXPECT_EQ(s.frame_cells_text, "POSITION|0.1|A");
    EXPECT_EQ(s.active_tool, DrawingToolKind::FeatureControlFrame);

    select_gdt_annotation(s, 1);
    EXPECT_EQ(s.datum_letter, "B");
    EXPECT_TRUE(s.frame_cells_text.empty());
    EXPECT_EQ(s.active_tool, DrawingToolKind::DatumFeature);

    select_gdt_annotation(s, 2);
    EXPECT_EQ(s.finish_roughness, "1.6");
    EXPECT_EQ(s.finish_process, "GRIND");
    EXPECT_EQ(s.finish_lay, "");
    EXPECT_TRUE(s.datum_letter.empty());
    EXPECT_EQ(s.active_tool, DrawingToolKind::SurfaceFinish);

    // Filled just before the weld is selected, so the empty pitch expected below can't simply be
    // the field's initial value.
    s.weld_pitch = "left over";
    select_gdt_annotation(s, 3);
    EXPECT_EQ(s.weld_size, "6");
    EXPECT_EQ(s.weld_length, "50");
    EXPECT_EQ(s.weld_pitch, "") << "no pitch, an empty field";
    EXPECT_EQ(s.weld_tail, "GMAW");
    EXPECT_TRUE(s.weld_all_around);
    EXPECT_FALSE(s.weld_field);
    EXPECT_EQ(s.active_tool, DrawingToolKind::WeldSymbol);

    // The note becomes the selected index like any other annotation, but the tool stays the one
    // the weld set.
    select_gdt_annotation(s, 4);
    EXPECT_EQ(s.selected_gdt_symbol, 4u);
    EXPECT_EQ(s.active_tool, DrawingToolKind::WeldSymbol) << "a note has no symbol tool";

    select_gdt_annotation(s, std::nullopt);
    EXPECT_FALSE(s.selected_gdt_symbol);
}

// The weld starts as a groove and the finish as material removal required, so the change to fillet
// and Basic shows. Each select must come before the typing, because it loads the fields that the
// apply then reads back in full.
TEST(DrawingSymbolApply, RebuildsTheContentInPlace) {
    DrawingModeState s =
        annotated_state({weld(std::nullopt, WeldSymbolType::Groove),
                         finish(SurfaceFinishSymbol::MaterialRemovalRequired), frame({5, 5}), datum("A")});
    select_gdt_annotation(s, 0);
    // Surrounding spaces are trimmed, so " 8 " reads as 8, and a tail of spaces only becomes an
    // absent tail. Length 50 and the all-around flag are not typed here; they come through from
    // the selection.
    s.weld_size = " 8 ";
    s.weld_tail = "  ";
    s.weld_field = true;
    ASSERT_TRUE(apply_gdt_annotation_edit(s));
    const auto& w = std::get<da::WeldSymbol>(s.working.annotations.annotations[0]);
    EXPECT_EQ(w.data, (WeldSymbolData{WeldSymbolType::Fillet, 8, 50, std::nullopt, std::nullopt, true, true}));
    EXPECT_EQ(w.position, (DrawingPoint{80, 80}));
    EXPECT_EQ(w.anchor, (DrawingPoint{60, 60}));

    select_gdt_annotation(s, 1);
    s.finish_lay = " M ";
    ASSERT_TRUE(apply_gdt_annotation_edit(s));
    const auto& f = std::get<da::SurfaceFinish>(s.working.annotations.annotations[1]);
    EXPECT_EQ(f.requirement, (SurfaceFinishRequirement{SurfaceFinishSymbol::Basic, 1.6, "GRIND", "M"}));
    EXPECT_EQ(f.anchor, (DrawingPoint{20, 80}));

    select_gdt_annotation(s, 2);
    // Splitting at the bars gives " FLATNESS ", " 0.05 " and two empty cells. Trimming the first
    // two and dropping the empty ones leaves two segments.
    s.frame_cells_text = " FLATNESS | 0.05 ||";
    ASSERT_TRUE(apply_gdt_annotation_edit(s));
    EXPECT_EQ(std::get<da::FeatureControlFrame>(s.working.annotations.annotations[2]).segments,
              (std::vector<std::string>{"FLATNESS", "0.05"}));

    select_gdt_annotation(s, 3);
    s.datum_letter = " C ";
    ASSERT_TRUE(apply_gdt_annotation_edit(s));
    EXPECT_EQ(std::get<da::DatumFeature>(s.working.annotations.annotations[3]).datum, "C");
    // Four applies have succeeded by now without adding an undo step, so a caller that wants the
    // edit undoable has to record it itself.
    EXPECT_TRUE(s.undo_stack.empty()) << "the frame around the apply records the step";
}

TEST(DrawingSymbolApply, FieldsThatDoNotReadChangeNothing) {
    struct Case {
        const char* name;
        std::size_t symbol;
        void (*type)(DrawingModeState&);
        const char* parser_text;  // what the placing tools show; nullptr where no parser speaks
    };
    // The symbol number is the index in the list built for each case below: 0 weld, 1 finish, 2
    // frame, 3 datum.
    const Case cases[] = {
        {"weld size not a number", 0, [](DrawingModeState& s) { s.weld_size = "6mm"; },
         "weld size must be a finite number"},
        {"weld size infinite", 0, [](DrawingModeState& s) { s.weld_size = "1e999"; },
         "weld size must be a finite number"},
        {"weld length", 0, [](DrawingModeState& s) { s.weld_length = "x"; }, "weld length must be a finite number"},
        {"weld pitch", 0, [](DrawingModeState& s) { s.weld_pitch = "1,5"; }, "weld pitch must be a finite number"},
        {"size reported before pitch", 0,
         [](DrawingModeState& s) {
             // The pitch is spoiled first, yet the size is the one reported: the order of checking
             // decides, not the order of typing.
             s.weld_pitch = "x";
             s.weld_size = "y";
         },
         "weld size must be a finite number"},
        {"roughness", 1, [](DrawingModeState& s) { s.finish_roughness = "Ra 1.6"; },
         "roughness must be a finite number"},
        {"frame without cells", 2, [](DrawingModeState& s) { s.frame_cells_text = " | | "; }, nullptr},
        {"datum letter of spaces", 3, [](DrawingModeState& s) { s.datum_letter = "   "; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingModeState s = annotated_state({weld(2), finish(), frame({5, 5}), datum("A")});
        select_gdt_annotation(s, c.symbol);
        c.type(s);
        // Copied after the typing, so the comparisons show that a refused apply leaves the drawing
        // alone and also keeps the typed weld size for the user to correct.
        const DrawingModeState typed = s;
        EXPECT_FALSE(apply_gdt_annotation_edit(s));
        EXPECT_EQ(s.working, typed.working);
        EXPECT_EQ(s.selected_gdt_symbol, c.symbol);
        EXPECT_EQ(s.weld_size, typed.weld_size);
        if (c.parser_text) {
            // Parser text is given only for symbols 0 and 1, so anything that is not the weld here
            // is the finish.
            const std::string text =
                c.symbol == 0 ? weld_symbol_from_fields(s).error() : surface_finish_from_fields(s).error();
            EXPECT_EQ(text, c.parser_text);
        }
    }
}

TEST(DrawingSymbolApply, NeedsASelectionThatStillExists) {
    DrawingModeState s = annotated_state({datum("A"), note("N")});
    EXPECT_FALSE(apply_gdt_annotation_edit(s));
    // Set directly rather than through a selection, to reach states where index and fields don't
    // belong together. The note at 1 is refused but stays selected; index 2 is one past the two
    // annotations, so it is refused and cleared.
    s.selected_gdt_symbol = 1;
    s.datum_letter = "B";
    EXPECT_FALSE(apply_gdt_annotation_edit(s)) << "a note is no symbol";
    EXPECT_EQ(s.selected_gdt_symbol, 1u);
    s.selected_gdt_symbol = 2;
    EXPECT_FALSE(apply_gdt_annotation_edit(s));
    EXPECT_FALSE(s.selected_gdt_symbol) << "a selection past the list is dropped";
}

TEST(DrawingCenterSelect, LoadsCentreAnnotationsOnly) {
    const da::HoleCallout callout{{10, 10}, {5, 5}, FeatureId{}, "M6"};
    DrawingModeState s = annotated_state({center_mark(2.5, true), centerline(true), callout});
    select_center_annotation(s, 0);
    EXPECT_EQ(s.center_edit_target, 0u);
    EXPECT_EQ(s.center_mark_size_text, "2.5");
    EXPECT_TRUE(s.center_mark_suppressed);

    // The centerline has no size, so the 2.5 loaded from the centre mark must give way to an empty
    // field.
    select_center_annotation(s, 1);
    EXPECT_EQ(s.center_edit_target, 1u);
    EXPECT_EQ(s.center_mark_size_text, "");
    EXPECT_TRUE(s.center_mark_suppressed);

    // The hole callout at 2, an index just past the list, and no index at all must end the same
    // way.
    for (std::optional<std::size_t> other :
         {std::optional<std::size_t>{2}, std::optional<std::size_t>{3}, std::optional<std::size_t>{}}) {
        // Loading the centre mark again puts 2.5 and a set flag in the fields, so each round
        // proves that they are cleared.
        select_center_annotation(s, 0);
        select_center_annotation(s, other);
        EXPECT_FALSE(s.center_edit_target);
        EXPECT_EQ(s.center_mark_size_text, "");
        EXPECT_FALSE(s.center_mark_suppressed);
    }
}

}  // namespace
}  // namespace cad::ui
