// Undo and redo of sheet edits, and whether a drawing has something to lose:
// - undo and redo on an empty history answer false and change nothing;
// - undo then redo brings back the working copy, the active sheet and the live-source link,
//   keeping pan and zoom while the sheet stays; an undo to another active sheet resets them and
//   ends the tool;
// - a new edit after an undo empties the redo stack;
// - a generated, never-saved drawing has content while it holds a view with its sheet layers or
//   an annotation; an opened drawing has content only while it differs from its baseline,
//   including by the active sheet alone, and a save makes it clean again.
#include <gtest/gtest.h>

#include <string>

#include "drawing/drawing_sheets.h"
#include "support/generated_drawing_mode.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_undo.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {
namespace {

DrawingView front_view() {
    DrawingView view;
    view.id = 1;
    view.name = "Front";
    ViewEdge edge;
    edge.points = {{0, 0}, {20, 0}};
    edge.visible = true;
    view.edges.push_back(edge);
    return view;
}

Layer visible_layer() {
    Layer layer;
    layer.name = "VISIBLE";
    layer.entities.push_back(drawing_entity::Line{{0, 0}, {20, 0}});
    return layer;
}

DrawingModeState two_sheet_state() {
    DrawingDocument d = new_drawing_document();
    d.sheets.push_back(new_drawing_document().sheets[0]);
    d.sheets[1].name = "Sheet2";
    auto state = drawing_mode_from_document(std::move(d));
    EXPECT_TRUE(state.has_value());
    return std::move(*state);
}

// One frame of the edit pattern.
template <class Edit>
void frame(DrawingModeState& s, Edit edit) {
    const DrawingDocument before = collect_drawing_sheets(s);
    edit(s);
    record_sheets_undo(s, before);
}

void switch_sheet(DrawingModeState& s, std::uint64_t index) {
    DrawingDocument d = collect_drawing_sheets(s);
    ASSERT_TRUE(select_sheet(d, index));
    load_drawing_sheets(s, std::move(d));
}

TEST(DrawingUndoTest, EmptyHistoryAnswersFalse) {
    DrawingModeState s = two_sheet_state();
    s.canvas_zoom = 3;
    s.active_tool = DrawingToolKind::Note;
    EXPECT_FALSE(undo_drawing_sheets(s));
    EXPECT_FALSE(redo_drawing_sheets(s));
    EXPECT_EQ(s.canvas_zoom, 3.0);
    EXPECT_EQ(s.active_tool, DrawingToolKind::Note);
}

TEST(DrawingUndoTest, UndoThenRedoRestoresTheDrawingAndItsLink) {
    DrawingModeState s = two_sheet_state();
    s.live_source_link = LiveSourceLink{2, 5};
    frame(s, [](DrawingModeState& st) { st.working.title_block.part = "BRACKET"; });
    s.live_source_link = LiveSourceLink{2, 6};  // the source model was edited since
    s.canvas_zoom = 2.5;
    s.canvas_pan_x = 40;

    ASSERT_TRUE(undo_drawing_sheets(s));
    EXPECT_EQ(s.working.title_block.part, "");
    EXPECT_EQ(s.live_source_link, (LiveSourceLink{2, 5}));
    EXPECT_EQ(s.canvas_zoom, 2.5);  // same sheet, same count
    EXPECT_EQ(s.canvas_pan_x, 40.0);
    EXPECT_TRUE(s.undo_stack.empty());
    EXPECT_EQ(s.redo_stack.size(), 1u);

    ASSERT_TRUE(redo_drawing_sheets(s));
    EXPECT_EQ(s.working.title_block.part, "BRACKET");
    EXPECT_EQ(s.live_source_link, (LiveSourceLink{2, 6}));
    EXPECT_EQ(s.canvas_zoom, 2.5);
    EXPECT_EQ(s.undo_stack.size(), 1u);
    EXPECT_TRUE(s.redo_stack.empty());
}

TEST(DrawingUndoTest, UndoToAnotherSheetResetsTheCanvasAndTheTool) {
    DrawingModeState s = two_sheet_state();
    frame(s, [](DrawingModeState& st) { switch_sheet(st, 1); });
    ASSERT_EQ(s.undo_stack.size(), 1u);
    s.canvas_zoom = 8;
    s.active_tool = DrawingToolKind::Centerline;
    s.selected_note = 0;
    ASSERT_TRUE(undo_drawing_sheets(s));
    EXPECT_EQ(collect_drawing_sheets(s).active_sheet, 0u);
    EXPECT_EQ(s.canvas_zoom, 1.0);
    EXPECT_EQ(s.active_tool, DrawingToolKind::Select);
    EXPECT_FALSE(s.selected_note);
}

TEST(DrawingUndoTest, AnEditAfterAnUndoEmptiesRedo) {
    DrawingModeState s = two_sheet_state();
    frame(s, [](DrawingModeState& st) { st.working.title_block.author = "A"; });
    frame(s, [](DrawingModeState& st) { st.working.title_block.author = "B"; });
    ASSERT_TRUE(undo_drawing_sheets(s));
    frame(s, [](DrawingModeState&) {});  // an idle frame keeps redo
    EXPECT_EQ(s.redo_stack.size(), 1u);
    frame(s, [](DrawingModeState& st) { st.working.title_block.author = "C"; });
    EXPECT_TRUE(s.redo_stack.empty());
    EXPECT_FALSE(redo_drawing_sheets(s));
    ASSERT_TRUE(undo_drawing_sheets(s));
    EXPECT_EQ(s.working.title_block.author, "A");
}

TEST(DrawingUndoTest, GeneratedDrawingHasContentWhileItHoldsSomething) {
    DrawingModeState s = drawing_mode_from_views({visible_layer()}, {front_view()}, std::nullopt);
    EXPECT_TRUE(drawing_has_content(s));
    s.working.views.clear();
    EXPECT_FALSE(drawing_has_content(s));  // layers without a view are nothing to keep
    drawing_annotation::Note note;
    note.position = {5, 5};
    note.text = "NOTE";
    s.working.annotations.annotations.push_back(note);
    EXPECT_TRUE(drawing_has_content(s));
    EXPECT_FALSE(drawing_has_content(default_drawing_mode_state()));

    // Once saved, only a difference from what was saved counts.
    DrawingModeState saved = drawing_mode_from_views({visible_layer()}, {front_view()}, std::nullopt);
    saved.drawing_file_path = "/drawings/new.caddraw";
    set_sheets_baseline(saved);
    EXPECT_FALSE(drawing_has_content(saved));
}

TEST(DrawingUndoTest, OpenedDrawingHasContentOnlyWhileChanged) {
    DrawingModeState s = two_sheet_state();
    s.working.views.push_back(front_view());
    s.working.sheet.layers.push_back(visible_layer());
    set_sheets_baseline(s);  // as opened with a view
    EXPECT_FALSE(drawing_has_content(s));

    frame(s, [](DrawingModeState& st) { st.working.title_block.date = "2026-12-29"; });
    EXPECT_TRUE(drawing_has_content(s));
    ASSERT_TRUE(undo_drawing_sheets(s));
    EXPECT_FALSE(drawing_has_content(s));

    frame(s, [](DrawingModeState& st) { switch_sheet(st, 1); });
    EXPECT_TRUE(drawing_has_content(s));  // the active sheet alone differs
    set_sheets_baseline(s);
    EXPECT_FALSE(drawing_has_content(s));
}

}  // namespace
}  // namespace cad::ui
