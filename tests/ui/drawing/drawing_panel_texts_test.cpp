// Two texts of the drawing panels:
// - the limit ranges after an ISO fit: nominal plus each deviation in stored order, six decimals
//   trimmed, no "-0", empty for a value that is not finite; the applied-fit status line joins them;
// - the views of a sheet about to be deleted: ASCII letters in capitals and nothing else changed,
//   listed under that sheet in the delete confirmation (the active sheet's from the working copy).
#include <gtest/gtest.h>

#include <limits>

#include "drawing/drawing_sheets.h"
#include "ui/commands/confirm_delete.h"
#include "ui/drawing/drawing_dimension_properties.h"
#include "ui/drawing/drawing_mode_state.h"
#include "ui/drawing/drawing_panel_texts.h"
#include "ui/drawing/drawing_working_copy.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {
namespace {

FitDeviation fit(double nominal, double lower, double upper) {
    FitDeviation f;
    f.grade = "7";
    f.zone = "H";
    f.nominal_mm = nominal;
    f.lower_mm = lower;
    f.upper_mm = upper;
    return f;
}

TEST(FitLimitRanges, NominalPlusEachDeviationTrimmed) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        FitDeviation fit;
        const char* range;
    };
    const Case cases[] = {
        {fit(10, -0.025, 0), "9.975..10"},
        {fit(20, 0, 0.021), "20..20.021"},
        {fit(6, 0.0000004, 0.0123456789), "6..6.012346"},  // six decimals, rounded
        {fit(-0.0, -0.0, 0), "0..0"},                      // never "-0"
        {fit(0.001, -0.0010000001, 0), "0..0.001"},        // a tiny negative rounds to 0
        {fit(inf, 0, 0), ".."},                            // a value that is not finite is empty
    };
    for (const Case& c : cases) {
        const FitDeviation one[] = {c.fit};
        EXPECT_EQ(fit_limit_ranges(one), (std::vector<std::string>{c.range})) << c.range;
    }
    const FitDeviation two[] = {fit(10, -0.025, 0), fit(30, 0.02, 0.041)};
    EXPECT_EQ(fit_limit_ranges(two), (std::vector<std::string>{"9.975..10", "30.02..30.041"}));
    EXPECT_EQ(applied_fit_text(two, 1), "Applied ISO H7 to dimension 2 (9.975..10, 30.02..30.041 mm)");
}

DrawingView view(ViewId id, std::string name) { return DrawingView{.id = id, .name = std::move(name), .scale = 1}; }

TEST(DeletedSheetViewRows, NamesInAsciiCapitals) {
    const DrawingView views[] = {view(1, "Front"), view(2, "Section a-a"), view(3, "Détail b_2"), view(4, "")};
    EXPECT_EQ(deleted_sheet_view_rows(views), (std::vector<DeletedViewRow>{{"FRONT", "view, deleted"},
                                                                           {"SECTION A-A", "view, deleted"},
                                                                           {"DéTAIL B_2", "view, deleted"},
                                                                           {"", "view, deleted"}}));
    EXPECT_TRUE(deleted_sheet_view_rows({}).empty());
}

TEST(DeletedSheetViewRows, TheConfirmationListsTheViewsOfTheSheetInQuestion) {
    DrawingDocument document = new_drawing_document();
    document.sheets[0].name = "Sheet1";
    document.sheets[0].views = {view(1, "Front"), view(2, "Top")};
    DrawingSheetPage second = new_drawing_document().sheets[0];
    second.name = "Sheet2";
    second.views = {view(5, "Iso")};
    document.sheets.push_back(second);
    auto drawing = drawing_mode_from_document(std::move(document));
    ASSERT_TRUE(drawing);
    // An edit not yet collected: the active sheet's views are the working copy's.
    drawing->working.views.push_back(view(3, "Detail A"));

    PendingDelete pending;
    pending.candidates = {{"Sheet1", {DeleteTargetKind::DrawingSheet, {}, 0}},
                          {"Sheet2", {DeleteTargetKind::DrawingSheet, {}, 1}}};
    const Document part;
    ConfirmDeleteBody body = confirm_delete_body(part, FeatureOutcomes{}, pending, &*drawing);
    EXPECT_EQ(body.rows, (std::vector<ConfirmDeleteRow>{{"Sheet1 (Sheet)", true, false},
                                                        {"FRONT \u2014 view, deleted", false, true},
                                                        {"TOP \u2014 view, deleted", false, true},
                                                        {"DETAIL A \u2014 view, deleted", false, true},
                                                        {"Sheet2 (Sheet)", false, false}}));
    pending.index = 1;
    pending.confirmed = {pending.candidates[0].target};
    body = confirm_delete_body(part, FeatureOutcomes{}, pending, &*drawing);
    EXPECT_EQ(body.rows, (std::vector<ConfirmDeleteRow>{{"Sheet1 (Sheet) \u2014 will be deleted", false, false},
                                                        {"Sheet2 (Sheet)", true, false},
                                                        {"ISO \u2014 view, deleted", false, true}}));
}

}  // namespace
}  // namespace cad::ui
