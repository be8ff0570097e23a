// Overall dimensions of a standard four-view sheet:
// - the menu's ten entries, their labels and requests;
// - adding them: counted as added or already present (the stored orientation not compared),
//   the single-request texts, a stop at a missing view or a refused standard-view set that keeps
//   what came before, a view that cannot be measured, no standard-view set, no requests;
// - the dimension record made for a request.
#include "drawing/overall_dimensions.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "drawing/drawing_sheets.h"
#include "support/box_view.h"

namespace cad {
namespace {

using O = StandardViewOrientation;
using A = OverallAxis;

// Front, Top, Right and Isometric views of a 40 x 30 box, each in its cell of a standard grid
// at scale 1; `with_right` false leaves the Right view and its cell out.
DrawingSheetPage standard_sheet(bool with_right = true) {
    DrawingSheetPage page = new_drawing_document().sheets.front();
    cad::test::add_standard_box_views(page, with_right);
    return page;
}

Dimension overall(ViewId view, O orientation, A axis) {
    Dimension d;
    d.kind = dimension_kind::Overall{view, orientation, axis};
    d.offset = -12;
    return d;
}

std::vector<dimension_kind::Overall> overall_kinds(const DrawingSheetPage& s) {
    std::vector<dimension_kind::Overall> out;
    for (const Dimension& d : s.dimensions) out.push_back(std::get<dimension_kind::Overall>(d.kind));
    return out;
}

TEST(DrawingOverallDimensions, TheTenChoices) {
    using R = std::vector<OverallRequest>;
    const std::vector<OverallDimensionChoice> expected{
        {"All views", R{{O::Front, A::Width},
                        {O::Front, A::Height},
                        {O::Top, A::Width},
                        {O::Top, A::Height},
                        {O::Right, A::Width},
                        {O::Right, A::Height}}},
        {"Front view: width and height", R{{O::Front, A::Width}, {O::Front, A::Height}}},
        {"Top view: width and height", R{{O::Top, A::Width}, {O::Top, A::Height}}},
        {"Right view: width and height", R{{O::Right, A::Width}, {O::Right, A::Height}}},
        {"Overall Front Width", R{{O::Front, A::Width}}},
        {"Overall Front Height", R{{O::Front, A::Height}}},
        {"Overall Top Width", R{{O::Top, A::Width}}},
        {"Overall Top Height", R{{O::Top, A::Height}}},
        {"Overall Right Width", R{{O::Right, A::Width}}},
        {"Overall Right Height", R{{O::Right, A::Height}}},
    };
    EXPECT_EQ(overall_dimension_choices(), expected);
}

TEST(DrawingOverallDimensions, AddingCountsAndStops) {
    const std::vector<OverallDimensionChoice> choices = overall_dimension_choices();
    const OverallDimensionChoice& all = choices[0];
    const OverallDimensionChoice& top_height = choices[7];

    struct Case {
        const char* name;
        DrawingSheetPage state;
        std::vector<std::pair<const OverallDimensionChoice*, std::string>> runs;  // in order
        std::size_t dimensions_after;
    };
    DrawingSheetPage front_width_present = standard_sheet();
    // Present is decided by view and axis; the orientation kept in the record is only shown.
    front_width_present.dimensions.push_back(overall(1, O::Isometric, A::Width));
    DrawingSheetPage no_standard = standard_sheet();
    no_standard.standard_views.reset();
    DrawingSheetPage refused_set = standard_sheet();
    refused_set.views.erase(refused_set.views.begin() + 2);  // Right's view, its cell kept

    std::vector<Case> cases;
    cases.push_back({"front width present",
                     front_width_present,
                     {{&all, "All views: 5 overall dimensions added, 1 already present"}},
                     6});
    cases.push_back({"top height twice",
                     standard_sheet(),
                     {{&top_height, "Overall Top Height dimension added"},
                      {&top_height, "Overall Top Height dimension already present"}},
                     1});
    cases.push_back({"no right view", standard_sheet(false), {{&all, "Overall dimensions require a Right view"}}, 4});
    cases.push_back(
        {"no standard views", no_standard, {{&all, "Overall dimensions require a standard four-view drawing"}}, 0});
    cases.push_back(
        {"refused set", refused_set, {{&top_height, "standard views: mapped view is absent from this page"}}, 0});

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [choice, answer] : c.runs)
            EXPECT_EQ(add_overall_dimensions(c.state, choice->label, choice->requests), answer);
        EXPECT_EQ(c.state.dimensions.size(), c.dimensions_after);
    }

    DrawingSheetPage none = standard_sheet();
    EXPECT_EQ(add_overall_dimensions(none, "All views", {}),
              "All views: 0 overall dimensions added, 0 already present");
    EXPECT_TRUE(none.dimensions.empty());
}

TEST(DrawingOverallDimensions, RecordsAndTheirOrder) {
    DrawingSheetPage s = standard_sheet(false);
    const OverallDimensionChoice all = overall_dimension_choices()[0];
    add_overall_dimensions(s, all.label, all.requests);
    // The four made before the stop, in request order, with the view of each orientation.
    const std::vector<dimension_kind::Overall> expected{
        {1, O::Front, A::Width}, {1, O::Front, A::Height}, {2, O::Top, A::Width}, {2, O::Top, A::Height}};
    EXPECT_EQ(overall_kinds(s), expected);
    const Dimension& made = s.dimensions.front();
    EXPECT_EQ(made, overall(1, O::Front, A::Width));
    EXPECT_EQ(made.tolerance, DimensionTolerance(dimension_tolerance::None{}));
    EXPECT_EQ(made.precision, 0);
    EXPECT_FALSE(made.whole_number);
    EXPECT_FALSE(made.unresolved);
}

TEST(DrawingOverallDimensions, AViewThatCannotBeMeasuredAddsNothing) {
    DrawingSheetPage s = standard_sheet();
    // Top's geometry is a single point: no height to measure.
    ViewEdge point;
    point.points = {{10, 70}};
    s.views[1].edges = {point};
    const OverallDimensionChoice top = overall_dimension_choices()[2];
    EXPECT_EQ(add_overall_dimensions(s, top.label, top.requests),
              "overall dimension: projected span must be finite and nonzero");
    EXPECT_TRUE(s.dimensions.empty());
}

}  // namespace
}  // namespace cad
