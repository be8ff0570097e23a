// The views of a sheet about to be deleted, listed under that sheet in the delete confirmation
// (the active sheet's from the working copy).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/drawing_sheets.h"
#include "ui/commands/confirm_delete.h"
#include "ui/drawing/core/drawing_mode_state.h"
#include "ui/drawing/core/drawing_working_copy.h"
#include "ui/drawing/drawing_dimension_properties.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {
namespace {

// Only the id, name and scale are set. The expected rows below are built from the names.
DrawingView view(ViewId id, std::string name) { return DrawingView{.id = id, .name = std::move(name), .scale = 1}; }

// Asks about two sheets in turn. The pending index picks the sheet in question, and only that
// sheet's views are listed under it.
TEST(DeletedSheetViewRows, TheConfirmationListsTheViewsOfTheSheetInQuestion) {
    DrawingDocument document = new_drawing_document();
    document.sheets[0].name = "Sheet1";
    document.sheets[0].views = {view(1, "Front"), view(2, "Top")};
    // Taken from a fresh document, so the second sheet is a complete page of its own before its
    // name and views are replaced.
    DrawingSheetPage second = new_drawing_document().sheets[0];
    second.name = "Sheet2";
    second.views = {view(5, "Iso")};
    document.sheets.push_back(second);
    auto drawing = drawing_mode_from_document(std::move(document));
    // Stops here on failure, because the result is dereferenced from here on.
    ASSERT_TRUE(drawing);
    // An edit not yet collected: the active sheet's views are the working copy's.
    drawing->working.views.push_back(view(3, "Detail A"));

    PendingDelete pending;
    // The last number of each target is the sheet's index in the document, and Sheet1 at 0 is the
    // active one.
    pending.candidates = {{"Sheet1", {DeleteTargetKind::DrawingSheet, {}, 0}},
                          {"Sheet2", {DeleteTargetKind::DrawingSheet, {}, 1}}};
    const Document part;
    ConfirmDeleteBody body = confirm_delete_body(part, FeatureOutcomes{}, pending, &*drawing);
    // The first flag marks the sheet in question, the second a view row under it. Detail A appears
    // although it was added to the working copy alone.
    EXPECT_EQ(body.rows, (std::vector<ConfirmDeleteRow>{{"Sheet1 (Sheet)", true, false},
                                                        {"FRONT \u2014 view, deleted", false, true},
                                                        {"TOP \u2014 view, deleted", false, true},
                                                        {"DETAIL A \u2014 view, deleted", false, true},
                                                        {"Sheet2 (Sheet)", false, false}}));
    // Moves on to Sheet2 with Sheet1 already confirmed: Sheet1 shrinks to one row without its
    // views, and Iso comes from the stored sheet, not the working copy.
    pending.index = 1;
    pending.confirmed = {pending.candidates[0].target};
    body = confirm_delete_body(part, FeatureOutcomes{}, pending, &*drawing);
    EXPECT_EQ(body.rows, (std::vector<ConfirmDeleteRow>{{"Sheet1 (Sheet) \u2014 will be deleted", false, false},
                                                        {"Sheet2 (Sheet)", true, false},
                                                        {"ISO \u2014 view, deleted", false, true}}));
}

}  // namespace
}  // namespace cad::ui
