// Drawing mode's working copy of the active sheet and the undo record of sheet edits:
// - a fresh state holds the empty "Sheet1" with the Select tool and nothing selected;
// - drawings compare as values: a NaN sheet scale still equals its own copy, -0 equals 0, and
//   any other field, the active index and a page name make them differ;
// - collect and load round-trip a document; a rename lives only in the document copy; pan and
//   zoom survive a load of the same sheet and reset when the active sheet or sheet count
//   changes; a load clears selections, picks and the tool;
// - a document without a valid active sheet is refused with its text;
// - record_sheets_undo pushes one step for a change, nothing for no change or a repeat of the
//   newest entry (redo kept), and keeps the 128 newest of 130 edits; a NaN page records nothing;
// - Discard returns to the baseline, also for a drawing generated from views;
// - refreshed pages keep the user's style and get the next free "Refreshed sheet" name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "document/undo.h"
#include "drawing/drawing_sheets.h"
#include "support/generated_drawing_mode.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {
namespace {

Layer layer_named(std::string name) {
    Layer layer;
    layer.name = std::move(name);
    layer.entities.push_back(drawing_entity::Line{{0, 0}, {10, 0}});
    return layer;
}

DrawingView view_with_id(ViewId id) {
    DrawingView view;
    view.id = id;
    view.name = "Front";
    ViewEdge edge;
    edge.points = {{0, 0}, {20, 0}, {20, 10}};
    edge.visible = true;
    view.edges.push_back(edge);
    return view;
}

drawing_annotation::Note note_at(double x, double y) {
    drawing_annotation::Note note;
    note.position = {x, y};
    note.text = "N";
    note.height = 3.5;
    return note;
}

// Three sheets, the second active, each told apart by its title-block project text.
DrawingDocument three_sheets() {
    DrawingDocument d = new_drawing_document();
    d.sheets[0].title_block.project = "first";
    DrawingSheetPage second = new_drawing_document().sheets[0];
    second.name = "Sheet2";
    second.title_block.project = "second";
    second.views.push_back(view_with_id(7));
    second.sheet.layers.push_back(layer_named("VISIBLE"));
    DrawingSheetPage third = new_drawing_document().sheets[0];
    third.name = "Sheet3";
    third.title_block.project = "third";
    d.sheets.push_back(second);
    d.sheets.push_back(third);
    d.active_sheet = 1;
    return d;
}

DrawingModeState state_of(DrawingDocument d) {
    auto state = drawing_mode_from_document(std::move(d));
    EXPECT_TRUE(state.has_value());
    return std::move(*state);
}

void edit_project(DrawingModeState& state, const std::string& text) {
    const DrawingDocument before = collect_drawing_sheets(state);
    state.working.title_block.project = text;
    record_sheets_undo(state, before);
}

TEST(DrawingModeStateTest, FreshStateIsOneEmptySheetWithNothingPicked) {
    const DrawingModeState s = default_drawing_mode_state();
    const DrawingDocument d = collect_drawing_sheets(s);
    EXPECT_TRUE(same_drawing(d, new_drawing_document()));
    EXPECT_EQ(s.active_tool, DrawingToolKind::Select);
    EXPECT_FALSE(s.selected_dimension || s.selected_note || s.selected_view || s.selected_gdt_symbol ||
                 s.center_edit_target || s.context_view || s.balloon_pending);
    EXPECT_TRUE(std::holds_alternative<detail_stage::Idle>(s.detail_stage));
    EXPECT_EQ(s.canvas_zoom, 1.0);
    EXPECT_EQ(s.canvas_pan_x, 0.0);
    EXPECT_FALSE(s.baseline);
    EXPECT_TRUE(s.undo_stack.empty() && s.redo_stack.empty());
    // The model-view tool starts at Front, on the sheet scale, going on with projected views.
    EXPECT_TRUE(std::holds_alternative<model_view_orientation::Front>(s.model_view_orientation));
    EXPECT_FALSE(s.model_view_scale);
    EXPECT_TRUE(s.auto_start_projected);
    EXPECT_EQ(s.section_label, "SECTION A-A");
    EXPECT_EQ(s.hatch_spacing, 1.0);
}

TEST(DrawingModeStateTest, DrawingsCompareAsValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    DrawingDocument nan_scale = three_sheets();
    nan_scale.sheets[1].pdf_options.scale = nan;
    nan_scale.sheets[1].views[0].edges[0].points[1].x = nan;
    EXPECT_TRUE(same_drawing(nan_scale, DrawingDocument(nan_scale)));
    EXPECT_FALSE(nan_scale == DrawingDocument(nan_scale));  // what the records' own == says

    DrawingDocument negative_zero = three_sheets();
    negative_zero.sheets[1].views[0].edges[0].points[0].x = -0.0;
    EXPECT_TRUE(same_drawing(negative_zero, three_sheets()));

    const struct {
        const char* what;
        void (*change)(DrawingDocument&);
    } differences[] = {
        {"NaN against a number", [](DrawingDocument& d) { d.sheets[1].pdf_options.scale = std::nan(""); }},
        {"a point", [](DrawingDocument& d) { d.sheets[1].views[0].edges[0].points[2].y = 10.5; }},
        {"a page name", [](DrawingDocument& d) { d.sheets[2].name = "Sheet 3"; }},
        {"the active sheet", [](DrawingDocument& d) { d.active_sheet = 0; }},
        {"the version", [](DrawingDocument& d) { d.format_version = 3; }},
        {"a sheet more", [](DrawingDocument& d) { d.sheets.push_back(d.sheets[0]); }},
        {"an annotation", [](DrawingDocument& d) { d.sheets[0].annotations.annotations.push_back(note_at(1, 2)); }},
        {"the view origins",
         [](DrawingDocument& d) {
             d.sheets[1].view_origins[7] = Point2{1, 1};
         }},
    };
    for (const auto& c : differences) {
        DrawingDocument changed = three_sheets();
        c.change(changed);
        EXPECT_FALSE(same_drawing(changed, three_sheets())) << c.what;
        EXPECT_FALSE(same_drawing(three_sheets(), changed)) << c.what;
    }
}

TEST(DrawingWorkingCopyTest, CollectGivesBackTheLoadedDocument) {
    const DrawingModeState s = state_of(three_sheets());
    EXPECT_TRUE(same_drawing(collect_drawing_sheets(s), three_sheets()));
    EXPECT_EQ(s.working.title_block.project, "second");
    EXPECT_TRUE(s.working.name.empty());
    ASSERT_TRUE(s.baseline);
    EXPECT_TRUE(same_drawing(*s.baseline, three_sheets()));
}

TEST(DrawingWorkingCopyTest, RenameLivesInTheDocumentCopy) {
    DrawingModeState s = state_of(three_sheets());
    s.document.sheets[1].name = "Elevations";
    DrawingDocument snapshot = collect_drawing_sheets(s);
    EXPECT_EQ(snapshot.sheets[1].name, "Elevations");
    EXPECT_EQ(snapshot.sheets[1].title_block.project, "second");

    snapshot.sheets[1].name = "Ignored by the working copy";
    snapshot.sheets[1].title_block.project = "edited";
    load_drawing_sheets(s, snapshot);
    EXPECT_TRUE(s.working.name.empty());
    EXPECT_EQ(collect_drawing_sheets(s).sheets[1].name, "Ignored by the working copy");
    EXPECT_EQ(s.working.title_block.project, "edited");
}

TEST(DrawingWorkingCopyTest, PanAndZoomResetOnlyWhenTheSheetChanges) {
    const struct {
        const char* what;
        void (*change)(DrawingDocument&);
        bool resets;
    } cases[] = {
        {"same sheet, edited", [](DrawingDocument& d) { d.sheets[1].title_block.author = "A"; }, false},
        {"another active sheet", [](DrawingDocument& d) { d.active_sheet = 2; }, true},
        {"a sheet added", [](DrawingDocument& d) { d.sheets.push_back(d.sheets[0]); }, true},
        {"a sheet removed", [](DrawingDocument& d) { remove_sheet(d, 2); }, true},
    };
    for (const auto& c : cases) {
        DrawingModeState s = state_of(three_sheets());
        s.canvas_pan_x = 12;
        s.canvas_pan_y = -3;
        s.canvas_zoom = 4;
        s.selected_view = 7;
        s.selected_dimension = 0;
        s.selected_note = 1;
        s.active_tool = DrawingToolKind::Detail;
        s.detail_stage = detail_stage::CentrePicked{{5, 5}};
        s.balloon_pending = BalloonPending{ComponentId::new_id(), {1, 1}, 7};
        s.center_mark_size_text = "3";
        DrawingDocument d = collect_drawing_sheets(s);
        c.change(d);
        load_drawing_sheets(s, d);
        EXPECT_EQ(s.canvas_zoom, c.resets ? 1.0 : 4.0) << c.what;
        EXPECT_EQ(s.canvas_pan_x, c.resets ? 0.0 : 12.0) << c.what;
        EXPECT_EQ(s.canvas_pan_y, c.resets ? 0.0 : -3.0) << c.what;
        // Whatever the load, nothing picked on the old content survives it.
        EXPECT_EQ(s.active_tool, DrawingToolKind::Select) << c.what;
        EXPECT_FALSE(s.selected_view || s.selected_dimension || s.selected_note || s.balloon_pending) << c.what;
        EXPECT_TRUE(std::holds_alternative<detail_stage::Idle>(s.detail_stage)) << c.what;
        EXPECT_TRUE(s.center_mark_size_text.empty()) << c.what;
    }
}

TEST(DrawingWorkingCopyTest, DocumentWithoutAValidActiveSheetIsRefused) {
    DrawingDocument none;
    none.sheets.clear();
    DrawingDocument past_end = three_sheets();
    past_end.active_sheet = 3;
    for (DrawingDocument d : {none, past_end}) {
        const auto state = drawing_mode_from_document(d);
        ASSERT_FALSE(state.has_value());
        EXPECT_EQ(state.error(), "Drawing has no valid active sheet");
    }
}

TEST(DrawingWorkingCopyTest, AnEditRecordsOneStepAndNoChangeRecordsNothing) {
    DrawingModeState s = state_of(three_sheets());
    edit_project(s, "A");
    ASSERT_EQ(s.undo_stack.size(), 1u);
    EXPECT_EQ(s.undo_stack[0].document.sheets[1].title_block.project, "second");

    // A history with something to redo: one step back.
    s.redo_stack.push_back(SheetsUndoEntry{collect_drawing_sheets(s), std::nullopt});
    const DrawingDocument now = collect_drawing_sheets(s);
    EXPECT_FALSE(record_sheets_undo(s, now));                           // the frame changed nothing
    EXPECT_FALSE(record_sheets_undo(s, s.undo_stack.back().document));  // a repeat of the newest
    EXPECT_EQ(s.undo_stack.size(), 1u);
    EXPECT_EQ(s.redo_stack.size(), 1u);

    edit_project(s, "B");
    EXPECT_EQ(s.undo_stack.size(), 2u);
    EXPECT_TRUE(s.redo_stack.empty());
}

TEST(DrawingWorkingCopyTest, APageHoldingNaNRecordsNothingWhileUnchanged) {
    DrawingModeState s = state_of(three_sheets());
    s.working.pdf_options.scale = std::numeric_limits<double>::quiet_NaN();
    s.redo_stack.push_back(SheetsUndoEntry{collect_drawing_sheets(s), std::nullopt});
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(record_sheets_undo(s, collect_drawing_sheets(s)));
    EXPECT_TRUE(s.undo_stack.empty());
    EXPECT_EQ(s.redo_stack.size(), 1u);
    EXPECT_EQ(active_sheet_scale(s), 1.0);
}

TEST(DrawingWorkingCopyTest, HistoryKeepsTheNewest128Edits) {
    DrawingModeState s = state_of(three_sheets());
    for (int i = 1; i <= 130; ++i) edit_project(s, "edit " + std::to_string(i));
    ASSERT_EQ(s.undo_stack.size(), 128u);
    // The two oldest snapshots ("second" and "edit 1") are gone.
    EXPECT_EQ(s.undo_stack.front().document.sheets[1].title_block.project, "edit 2");
    EXPECT_EQ(s.undo_stack.back().document.sheets[1].title_block.project, "edit 129");
}

TEST(DrawingWorkingCopyTest, DiscardReturnsToTheBaseline) {
    DrawingModeState s = state_of(three_sheets());
    s.drawing_file_path = "/drawings/a.caddraw";
    s.live_source_link = LiveSourceLink{3, 9};
    edit_project(s, "A");
    ASSERT_TRUE(revert_sheets_to_baseline(s));
    EXPECT_TRUE(same_drawing(collect_drawing_sheets(s), three_sheets()));
    EXPECT_FALSE(s.live_source_link);
    EXPECT_TRUE(s.undo_stack.empty() && s.redo_stack.empty());

    // Saving moves the baseline.
    edit_project(s, "saved");
    set_sheets_baseline(s);
    edit_project(s, "after the save");
    ASSERT_TRUE(revert_sheets_to_baseline(s));
    EXPECT_EQ(s.working.title_block.project, "saved");

    DrawingModeState fresh = default_drawing_mode_state();
    fresh.working.title_block.project = "typed";
    EXPECT_FALSE(revert_sheets_to_baseline(fresh));  // nothing to return to
    EXPECT_EQ(fresh.working.title_block.project, "typed");
}

TEST(DrawingWorkingCopyTest, DiscardTakesAGeneratedDrawingBackAsGenerated) {
    DrawingModeState s = drawing_mode_from_views({layer_named("VISIBLE")}, {view_with_id(1)}, std::nullopt);
    EXPECT_FALSE(s.drawing_file_path);  // never saved
    const DrawingDocument generated = collect_drawing_sheets(s);
    s.working.views.clear();
    s.working.annotations.annotations.push_back(note_at(1, 2));
    ASSERT_TRUE(revert_sheets_to_baseline(s));
    EXPECT_TRUE(same_drawing(collect_drawing_sheets(s), generated));
    EXPECT_EQ(s.working.views.size(), 1u);
}

TEST(DrawingWorkingCopyTest, ReplacedSheetKeepsTheChosenStyle) {
    DrawingModeState s = state_of(three_sheets());
    s.working.format_style = SheetFormatStyle::Engineering;
    DrawingSheetPage page = collect_drawing_sheets(s).sheets[1];
    page.format_style = SheetFormatStyle::Legacy;
    page.views.push_back(view_with_id(8));
    replace_active_sheet(s, page);
    EXPECT_EQ(s.working.format_style, SheetFormatStyle::Engineering);
    EXPECT_EQ(s.working.views.size(), 2u);
    EXPECT_EQ(s.undo_stack.size(), 1u);
}

TEST(DrawingWorkingCopyTest, AppendedSheetsTakeTheNextFreeName) {
    DrawingModeState s = state_of(three_sheets());
    s.document.sheets[0].name = "Refreshed sheet 5";  // taken: the second append skips it
    s.working.projection_convention = ProjectionConvention::FirstAngle;
    DrawingSheetPage page = new_drawing_document().sheets[0];
    page.title_block.project = "regenerated";
    append_refreshed_sheet(s, page);
    append_refreshed_sheet(s, page);
    const DrawingDocument d = collect_drawing_sheets(s);
    ASSERT_EQ(d.sheets.size(), 5u);
    EXPECT_EQ(d.sheets[3].name, "Refreshed sheet 4");
    EXPECT_EQ(d.sheets[4].name, "Refreshed sheet 6");
    EXPECT_EQ(d.active_sheet, 4u);
    EXPECT_EQ(d.sheets[3].projection_convention, ProjectionConvention::FirstAngle);
    EXPECT_EQ(s.undo_stack.size(), 2u);
}

}  // namespace
}  // namespace cad::ui
