// Composing the active sheet and trying a sheet scale:
// - the given revision rows replace the working copy's, an empty list empties the table, and
//   the state is never changed;
// - a composition failure is worded "Drawing could not render: {error}";
// - an engineering page whose title block links to source properties prints the snapshot's
//   values; without a snapshot the links print as they are, which the REV cell cannot hold;
// - a scale at which the auto-dimensioned views fit is kept, one at which they overflow the
//   engineering page (or that the page refuses) leaves the previous scale; no dimension is
//   ever added to the drawing.
#include <gtest/gtest.h>

#include "drawing/drawing_sheets.h"
#include "drawing/engineering_page.h"
#include "support/box_view.h"
#include "support/sheet_scale_trial.h"
#include "ui/drawing/core/drawing_active_sheet.h"
#include "ui/drawing/core/drawing_tab_files.h"
#include "ui/drawing/core/drawing_working_copy.h"

namespace cad::ui {
namespace {

DrawingModeState drawing_with_box(double w, double h) {
    DrawingDocument d = new_drawing_document();
    d.sheets[0].views.push_back(cad::test::corner_box_view(1, w, h));
    d.sheets[0].sheet.layers.push_back(Layer{"VISIBLE", {drawing_entity::Line{{0, 0}, {w, 0}}}});
    return std::move(*drawing_mode_from_document(std::move(d)));
}

bool sheet_has_text(const DrawingSheet& sheet, std::string_view value) {
    for (const Layer& layer : sheet.layers)
        for (const DrawingEntity& e : layer.entities)
            if (const auto* t = std::get_if<drawing_entity::Text>(&e); t && t->value.find(value) != std::string::npos)
                return true;
    return false;
}

TEST(DrawingActiveSheet, GivenRevisionRowsReplaceTheWorkingCopysOwn) {
    DrawingModeState state = drawing_with_box(40, 20);
    state.working.revision_table = {RevisionRow{"A", "First issue", "2026-01-02", "JB"}};
    const DrawingDocument before = collect_drawing_sheets(state);

    const auto own = compose_active_sheet(state, state.working.revision_table);
    ASSERT_TRUE(own) << own.error();
    EXPECT_TRUE(sheet_has_text(*own, "First issue"));

    const auto none = compose_active_sheet(state, {});
    ASSERT_TRUE(none);
    EXPECT_FALSE(sheet_has_text(*none, "First issue"));

    const std::vector<RevisionRow> other{RevisionRow{"B", "Holes moved", "2026-02-03", "KL"}};
    const auto given = compose_active_sheet(state, other);
    ASSERT_TRUE(given);
    EXPECT_TRUE(sheet_has_text(*given, "Holes moved"));
    EXPECT_FALSE(sheet_has_text(*given, "First issue"));

    EXPECT_TRUE(drawing_equals_state(state, before));
}

TEST(DrawingActiveSheet, CompositionFailureNamesTheError) {
    DrawingModeState state = drawing_with_box(40, 20);
    Dimension overall;
    overall.kind = dimension_kind::Overall{1, StandardViewOrientation::Front, OverallAxis::Width};
    state.working.dimensions.push_back(overall);
    const auto sheet = compose_active_sheet(state, {});
    ASSERT_FALSE(sheet);
    EXPECT_EQ(sheet.error(),
              "Drawing could not render: overall dimension: this page has no typed standard-view metadata");
}

TEST(DrawingActiveSheet, LinkedTitleTextsPrintTheSnapshotsValues) {
    DrawingModeState state = drawing_with_box(40, 20);
    state.working.format_style = SheetFormatStyle::Engineering;
    state.working.title_block = default_model_title_block();
    state.working.source_properties = std::map<std::string, std::string>{{"Title", "BRACKET"}, {"Revision", "C"}};
    const auto shown = [&] {
        const DrawingDocument drawing = collect_drawing_sheets(state);
        return engineering_sheet(drawing.sheets[drawing.active_sheet], 1, 1);
    };
    const auto linked = shown();
    ASSERT_TRUE(linked) << linked.error().to_string();
    EXPECT_TRUE(sheet_has_text(linked->sheet, "BRACKET"));
    EXPECT_FALSE(sheet_has_text(linked->sheet, "$PRP:"));

    state.working.source_properties.reset();
    const auto unresolved = shown();
    ASSERT_FALSE(unresolved);
    EXPECT_EQ(unresolved.error().to_string(), "engineering sheet: REV does not fit its fixed cell");
}

TEST(DrawingActiveSheet, TrySheetScaleKeepsOnlyAScaleThatFits) {
    DrawingModeState state = drawing_with_box(40, 20);
    state.working.pdf_options.scale = 1.0;

    EXPECT_TRUE(try_sheet_scale(state, 2.0));
    EXPECT_DOUBLE_EQ(state.working.pdf_options.scale, 2.0);
    EXPECT_TRUE(state.working.dimensions.empty()) << "the trial's dimensions are dropped";

    for (const double too_much : {50.0, 1000.0}) {  // overflows the page; refused by the page
        EXPECT_FALSE(try_sheet_scale(state, too_much)) << too_much;
        EXPECT_DOUBLE_EQ(state.working.pdf_options.scale, 2.0);
        EXPECT_TRUE(state.working.dimensions.empty());
    }
}

}  // namespace
}  // namespace cad::ui
