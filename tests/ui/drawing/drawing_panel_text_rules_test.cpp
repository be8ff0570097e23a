// Two texts of the drawing panels:
// - the limit ranges after an ISO fit: nominal plus each deviation in stored order, six decimals
//   trimmed, no "-0", empty for a value that is not finite; the applied-fit status line joins them;
// - the views of a sheet about to be deleted: ASCII letters in capitals and nothing else changed.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ui/drawing/core/drawing_panel_texts.h"

namespace cad {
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

}  // namespace
}  // namespace cad
