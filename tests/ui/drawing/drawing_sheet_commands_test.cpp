// The sheet commands of drawing mode:
// - a new sheet takes the next free "Sheet{n}" name, starts as an empty Engineering A4 landscape
//   sheet at 1:1 with automatic paper, inherits only the drawing-wide fields of the active page,
//   becomes active and is one undo step;
// - removing a sheet keeps the active index on its page (or the new last page), cancels a rename
//   of that sheet and moves a rename of a later one down with it, and refuses the only sheet
//   and an index past the end without a change;
// - a rename trims the typed name, may keep the sheet's own name, refuses an empty name, a name
//   another sheet has, a rename not begun and a sheet that went meanwhile;
// - Fit sheet scale picks the largest scale that fits, says so with its label, records no undo
//   step, refuses a Legacy sheet and a drawing too big for every scale (scale put back);
// - the fit check and the placement message follow the working copy's style and the page's
//   scale.
#include <gtest/gtest.h>

#include <string>

#include "drawing/drawing_sheets.h"
#include "support/box_view.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {
namespace {

using drawing_entity::Line;

DrawingSheetPage page_named(std::string name) {
    DrawingSheetPage page = new_drawing_document().sheets[0];
    page.name = std::move(name);
    return page;
}

DrawingModeState state_with_sheets(std::vector<std::string> names, std::uint64_t active) {
    DrawingDocument document = new_drawing_document();
    document.sheets.clear();
    for (auto& name : names) document.sheets.push_back(page_named(std::move(name)));
    document.active_sheet = active;
    auto state = drawing_mode_from_document(std::move(document));
    EXPECT_TRUE(state);
    return std::move(*state);
}

std::vector<std::string> sheet_names(const DrawingModeState& state) {
    std::vector<std::string> names;
    for (const DrawingSheetPage& page : state.document.sheets) names.push_back(page.name);
    return names;
}

// An Engineering page holding one line from the origin to `far`: on A4 at 1:1 a line to
// (100, 50) fits and one to (300, 150) does not.
DrawingModeState engineering_state(Point2 far) {
    DrawingModeState state = state_with_sheets({"Sheet1"}, 0);
    state.working.format_style = SheetFormatStyle::Engineering;
    state.working.sheet.layers = {Layer{"VISIBLE", {Line{{0, 0}, far}}}};
    state.working.views = {test::box_view(1, {far.x / 2, far.y / 2}, far.x / 2, far.y / 2)};
    return state;
}

TEST(DrawingAddSheet, NameSkipsTakenNumbers) {
    DrawingModeState state = state_with_sheets({"Sheet1", "Sheet3"}, 0);
    EXPECT_EQ(add_drawing_sheet(state), "Added sheet \"Sheet4\"");
    EXPECT_EQ(sheet_names(state), (std::vector<std::string>{"Sheet1", "Sheet3", "Sheet4"}));
    EXPECT_EQ(add_drawing_sheet(state), "Added sheet \"Sheet5\"");
}

TEST(DrawingAddSheet, NewSheetIsBlankEngineeringAndInheritsTheDrawingWideFields) {
    DrawingModeState state = state_with_sheets({"Sheet1"}, 0);
    DrawingSheetPage& active = state.working;
    active.format = SheetFormat::A3Portrait;
    active.format_style = SheetFormatStyle::Legacy;
    active.pdf_options = PdfPageOptions{SheetFormat::AnsiBLandscape, 0.25};
    active.title_block.project = "Gearbox";
    active.projection_convention = ProjectionConvention::FirstAngle;
    active.source = drawing_source::Part{"/parts/shaft.cadpart", "f1"};
    active.source_properties = std::map<std::string, std::string>{{"Title", "Shaft"}};
    active.source_stale = true;
    active.views = {test::box_view(1, {50, 50})};
    active.sheet.layers = {Layer{"VISIBLE", {Line{{0, 0}, {10, 0}}}}};
    active.bom = DrawingBom{};
    active.revision_table.push_back(RevisionRow{});
    const DrawingSheetPage old_active = active;
    state.canvas_zoom = 3;

    EXPECT_EQ(append_blank_sheet(state), 1u);
    EXPECT_EQ(state.document.active_sheet, 1u);
    EXPECT_EQ(state.canvas_zoom, 1.0);
    ASSERT_EQ(state.undo_stack.size(), 1u);
    EXPECT_EQ(state.undo_stack[0].document.sheets.size(), 1u);

    DrawingSheetPage expected;  // empty lists, no BOM, no standard views, no flat pattern
    expected.format = SheetFormat::A4Landscape;
    expected.format_style = SheetFormatStyle::Engineering;
    expected.pdf_options = PdfPageOptions{std::nullopt, 1.0};
    expected.title_block = old_active.title_block;
    expected.projection_convention = ProjectionConvention::FirstAngle;
    expected.source = old_active.source;
    expected.source_properties = old_active.source_properties;
    expected.source_stale = true;
    EXPECT_TRUE(same_page_content(state.working, expected));

    const DrawingDocument now = collect_drawing_sheets(state);
    EXPECT_EQ(now.sheets[1].name, "Sheet2");
    EXPECT_TRUE(same_page_content(now.sheets[0], old_active));
}

TEST(DrawingRemoveSheet, ActiveIndexFollowsItsPage) {
    struct Case {
        std::uint64_t active, removed, active_after;
        std::vector<std::string> names_after;
    };
    const Case cases[] = {
        {2, 2, 1, {"A", "B"}},  // the active last sheet: the new last one
        {2, 0, 1, {"B", "C"}},  // a sheet before the active one
        {0, 2, 0, {"A", "B"}},  // a sheet after it
    };
    for (const Case& c : cases) {
        DrawingModeState state = state_with_sheets({"A", "B", "C"}, c.active);
        ASSERT_TRUE(remove_drawing_sheet(state, c.removed));
        EXPECT_EQ(state.document.active_sheet, c.active_after) << c.removed;
        EXPECT_EQ(sheet_names(state), c.names_after) << c.removed;
        EXPECT_EQ(state.undo_stack.size(), 1u);
    }
}

TEST(DrawingRemoveSheet, RefusalsChangeNothing) {
    DrawingModeState only = state_with_sheets({"Sheet1"}, 0);
    EXPECT_EQ(remove_drawing_sheet(only, 0).error(), "Cannot remove the drawing's only sheet");
    EXPECT_EQ(only.document.sheets.size(), 1u);

    DrawingModeState two = state_with_sheets({"A", "B"}, 1);
    two.selected_view = 4;
    EXPECT_EQ(remove_drawing_sheet(two, 2).error(), "Sheet index out of range");
    EXPECT_EQ(sheet_names(two), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(two.selected_view, ViewId{4});
    EXPECT_TRUE(two.undo_stack.empty());
}

TEST(DrawingRemoveSheet, CancelsTheRenameOfTheRemovedSheetOnly) {
    DrawingModeState state = state_with_sheets({"A", "B", "C"}, 0);
    begin_sheet_rename(state, 1);
    ASSERT_TRUE(remove_drawing_sheet(state, 2));
    EXPECT_EQ(state.sheet_name_edit.sheet, std::uint64_t{1});
    ASSERT_TRUE(remove_drawing_sheet(state, 1));
    EXPECT_FALSE(state.sheet_name_edit.sheet);
}

TEST(DrawingRenameSheet, TrimmedNameReplacesOnlyTheName) {
    DrawingModeState state = state_with_sheets({"Sheet1", "Sheet2"}, 1);
    state.working.title_block.project = "kept";
    begin_sheet_rename(state, 0);
    EXPECT_EQ(state.sheet_name_edit.buffer, "Sheet1");
    state.sheet_name_edit.buffer = "  Front plate \t";
    ASSERT_TRUE(commit_sheet_rename(state));
    EXPECT_EQ(sheet_names(state), (std::vector<std::string>{"Front plate", "Sheet2"}));
    EXPECT_EQ(state.working.title_block.project, "kept");
    EXPECT_EQ(state.document.active_sheet, 1u);
    EXPECT_FALSE(state.sheet_name_edit.sheet);
    EXPECT_EQ(state.undo_stack.size(), 1u);

    // The sheet's own name is not "another sheet's": the rename succeeds and records nothing.
    begin_sheet_rename(state, 1);
    ASSERT_TRUE(commit_sheet_rename(state));
    EXPECT_EQ(state.undo_stack.size(), 1u);
}

TEST(DrawingRenameSheet, Refusals) {
    struct Case {
        std::optional<std::size_t> begun;
        std::string typed;
        std::string error;
    };
    const Case cases[] = {
        {std::nullopt, "X", "No sheet is being renamed"},
        {0, " \t ", "Sheet name cannot be empty"},
        {0, "  Sheet2  ", "A sheet named \"Sheet2\" already exists"},
    };
    for (const Case& c : cases) {
        DrawingModeState state = state_with_sheets({"Sheet1", "Sheet2"}, 0);
        if (c.begun) begin_sheet_rename(state, *c.begun);
        state.sheet_name_edit.buffer = c.typed;
        const auto renamed = commit_sheet_rename(state);
        ASSERT_FALSE(renamed) << c.typed;
        EXPECT_EQ(renamed.error(), c.error);
        EXPECT_EQ(sheet_names(state), (std::vector<std::string>{"Sheet1", "Sheet2"}));
        EXPECT_TRUE(state.undo_stack.empty());
    }

    DrawingModeState gone = state_with_sheets({"Sheet1", "Sheet2", "Sheet3"}, 0);
    begin_sheet_rename(gone, 5);  // no such sheet: nothing begins
    EXPECT_FALSE(gone.sheet_name_edit.sheet);
    // The sheet under rename follows its sheet when an earlier sheet goes, so the typed name
    // lands on the sheet the user chose and not on its neighbour.
    begin_sheet_rename(gone, 2);
    ASSERT_TRUE(remove_drawing_sheet(gone, 0));
    EXPECT_EQ(gone.sheet_name_edit.sheet, 1u);
    gone.sheet_name_edit.buffer = "New";
    ASSERT_TRUE(commit_sheet_rename(gone));
    EXPECT_EQ(sheet_names(gone), (std::vector<std::string>{"Sheet2", "New"}));
    // A later sheet going leaves the rename where it was.
    add_drawing_sheet(gone);
    begin_sheet_rename(gone, 0);
    ASSERT_TRUE(remove_drawing_sheet(gone, 2));
    EXPECT_EQ(gone.sheet_name_edit.sheet, 0u);
}

TEST(DrawingFitSheetScale, PicksTheLargestScaleThatFits) {
    struct Case {
        Point2 far;
        double scale;
        std::string status;
    };
    const Case cases[] = {
        {{100, 50}, 1.0, "Fit sheet scale selected 1:1"},
        {{300, 150}, 0.5, "Fit sheet scale selected 1:2"},
        {{3000, 1500}, 0.05, "Fit sheet scale selected 1:20"},
    };
    for (const Case& c : cases) {
        DrawingModeState state = engineering_state(c.far);
        state.working.pdf_options.scale = 0.01;
        EXPECT_EQ(fit_sheet_scale_command(state), c.status) << c.far.x;
        EXPECT_EQ(state.working.pdf_options.scale, c.scale);
        EXPECT_TRUE(state.undo_stack.empty());
    }
}

TEST(DrawingFitSheetScale, RefusalsKeepTheScale) {
    DrawingModeState huge = engineering_state({1e6, 5e5});
    huge.working.pdf_options.scale = 2;
    EXPECT_EQ(fit_sheet_scale_command(huge), "The drawing does not fit any supported Engineering sheet scale");
    EXPECT_EQ(huge.working.pdf_options.scale, 2);

    DrawingModeState legacy = engineering_state({300, 150});
    legacy.working.format_style = SheetFormatStyle::Legacy;
    legacy.working.pdf_options.scale = 2;
    EXPECT_EQ(drawing_fit_sheet_scale(legacy).error(), "Fit sheet scale requires Engineering presentation");
    EXPECT_EQ(legacy.working.pdf_options.scale, 2);
}

TEST(DrawingSheetFit, FollowsTheStyleAndWordsThePlacement) {
    DrawingModeState state = engineering_state({300, 150});
    state.working.pdf_options.scale = 0.4;
    EXPECT_TRUE(sheet_fits_paper(state, collect_drawing_sheets(state)));
    state.working.pdf_options.scale = 1;
    const DrawingDocument overflowing = collect_drawing_sheets(state);
    EXPECT_FALSE(sheet_fits_paper(state, overflowing));
    state.working.format_style = SheetFormatStyle::Legacy;
    EXPECT_TRUE(sheet_fits_paper(state, overflowing));

    DrawingDocument document = overflowing;
    document.sheets[0].pdf_options.scale = 0.4;
    EXPECT_EQ(placement_fit_message(document, true, "Placed DETAIL A"), "Placed DETAIL A");
    EXPECT_EQ(placement_fit_message(document, false, "Placed DETAIL A"),
              "Placed DETAIL A, but the sheet no longer fits its paper at 1:2.5; move it, or use Fit sheet scale or "
              "larger paper");
}

TEST(DrawingSheetCommands, NeedAViewAndASheetLayer) {
    DrawingModeState state = engineering_state({100, 50});
    EXPECT_TRUE(drawing_sheet_has_views(state));
    append_blank_sheet(state);
    EXPECT_FALSE(drawing_sheet_has_views(state));
    state.working.views = {test::box_view(1, {0, 0})};
    EXPECT_FALSE(drawing_sheet_has_views(state));
}

}  // namespace
}  // namespace cad::ui
