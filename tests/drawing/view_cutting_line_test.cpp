// The cutting-line gesture lifted to a section plane: the plane's axes, sight and origin for lines
// on a front view (the side click decides the sight, the view's scale and origin the origin),
// clicks on a broken view taken back across the breaks, and every refusal.

#include "drawing/view_cutting_line.h"

#include <gtest/gtest.h>

#include <limits>
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

// Builds a view that records its projection. The sheet's up direction is not stored but follows as
// right cross sight: {1, 0, 0} cross {0, 1, 0} gives {0, 0, 1}, so such a view prints model z
// upwards. The scale is only recorded; the outline has the same points at every scale.
DrawingView model_view(ViewId id, Vec3 right, Vec3 sight, double scale = 1) {
    DrawingView v;
    v.id = id;
    v.name = "View " + std::to_string(id);
    v.scale = scale;
    v.edges.push_back({{{0, 0}, {200, 0}, {200, 100}}, true});
    v.model_view = ModelViewSpec{model_view_orientation::Front{}, right, sight, std::nullopt};
    return v;
}

// The front view 1 shows model x to the right and z up; its projection origin prints at (100, 50).
// View 2 is the same at scale 2.
DrawingSheetPage front_page() {
    DrawingSheetPage page;
    page.views = {model_view(1, {1, 0, 0}, {0, 1, 0}), model_view(2, {1, 0, 0}, {0, 1, 0}, 2)};
    // The origins are kept on the page, keyed by view id, apart from the views themselves. Both
    // views share one, so cases on view 1 and view 2 differ by scale alone.
    page.view_origins = {{1, {100, 50}}, {2, {100, 50}}};
    return page;
}

TEST(CuttingLineTool, LiftsTheLineToAPlaneSeenAwayFromTheSideClick) {
    const DrawingSheetPage page = front_page();
    struct Case {
        const char* what;
        ViewId view;
        Point2 p1, p2, side;
        // The points above are sheet positions, these vectors are in model space. The origin is p1
        // lifted to the model and x_axis runs from p1 towards p2, so swapping the clicks moves the
        // origin and flips x_axis, while right stays the same.
        Vec3 origin, x_axis, y_axis, right;
    };
    // On view 1, p1 {110, 60} less the origin {100, 50} is {10, 10}, which lifts to {10, 0, 10};
    // view 2 divides by its scale 2 and gives {5, 0, 5}. Moving the side click across the line
    // flips only y_axis, and with it the sight.
    const Case cases[] = {
        {"horizontal, side above: seen looking down",
         1,
         {110, 60},
         {130, 60},
         {120, 70},
         {10, 0, 10},
         {1, 0, 0},
         {0, -1, 0},
         {1, 0, 0}},
        {"the mirrored side click: seen looking up",
         1,
         {110, 60},
         {130, 60},
         {120, 50},
         {10, 0, 10},
         {1, 0, 0},
         {0, 1, 0},
         {1, 0, 0}},
        {"vertical, side to the right: seen looking along -x",
         1,
         {110, 60},
         {110, 80},
         {120, 70},
         {10, 0, 10},
         {0, 0, 1},
         {0, 1, 0},
         {0, 1, 0}},
        {"drawn right to left", 1, {130, 60}, {110, 60}, {120, 70}, {30, 0, 10}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}},
        {"at scale 2 the sheet offset is halved",
         2,
         {110, 60},
         {130, 60},
         {120, 70},
         {5, 0, 5},
         {1, 0, 0},
         {0, -1, 0},
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cut = cutting_line_tool(page, c.view, c.p1, c.p2, c.side);
        // Must be an ASSERT, since the checks below read through cut.
        ASSERT_TRUE(cut) << cut.error();
        EXPECT_EQ(cut->plane.origin, c.origin);
        EXPECT_EQ(cut->plane.x_axis, c.x_axis);
        EXPECT_EQ(cut->plane.y_axis, c.y_axis);
        EXPECT_EQ(cut->right, c.right);
        // The sight lies in the view plane, across the line, away from the side click.
        const Vec3 sight = cross(cut->plane.x_axis, cut->plane.y_axis);
        // Sheet x pairs with model x and sheet y with model z, as the front view prints them. In
        // the first case the sight is {0, 0, -1} and to_side is {10, 10}, so the product is -10.
        const Point2 to_side{c.side.x - c.p1.x, c.side.y - c.p1.y};
        EXPECT_LT(sight[0] * to_side.x + sight[2] * to_side.y, 0);
        EXPECT_EQ(sight[1], 0);
    }
}

TEST(CuttingLineTool, ClicksOnABrokenViewAreTakenBackAcrossTheBreaks) {
    DrawingSheetPage page;
    DrawingView broken = model_view(1, {1, 0, 0}, {0, 1, 0});
    // The cut 40..80 is drawn as a gap of 10, at 40..50 on the sheet. A click at 45 is halfway
    // through the gap and so means 60; one at 55 is 5 past it and means 85.
    broken.broken = BrokenViewSpec{BreakAxis::Horizontal, {{40, 80}}, 10, BreakStyle::Straight};
    page.views = {broken};
    page.view_origins = {{1, {0, 0}}};
    // Before the break, in the drawn gap (spread over the cut 40..80), and beyond it.
    const std::pair<double, double> cases[] = {{30, 30}, {45, 60}, {55, 85}};
    for (const auto& [sheet_x, model_x] : cases) {
        SCOPED_TRACE(sheet_x);
        const auto cut = cutting_line_tool(page, 1, {sheet_x, 5}, {sheet_x, 15}, {sheet_x + 1, 10});
        ASSERT_TRUE(cut) << cut.error();
        EXPECT_EQ(cut->plane.origin, (Vec3{model_x, 0, 5}));
    }
}

TEST(CuttingLineTool, RefusalsNameTheProblem) {
    DrawingSheetPage page = front_page();
    DrawingView detail;
    detail.id = 3;
    detail.edges.push_back({{{0, 0}, {10, 10}}, true});
    // Has a parent and a radius but no projection of its own. It has no recorded origin either, so
    // its expected message also fixes that the projection is checked first.
    detail.detail = DetailViewSpec{.parent_view = 1, .radius = 5};
    page.views.push_back(detail);
    page.views.push_back(model_view(4, {1, 0, 0}, {0, 1, 0}));  // no recorded origin
    // The large scale makes a short sheet line tiny in the model: 0.0005 becomes 5e-7.
    page.views.push_back(model_view(5, {1, 0, 0}, {0, 1, 0}, 1000));
    page.views.push_back(model_view(6, {0, 1, 0}, {0, 1, 0}));  // looks along its own right axis
    page.views.push_back(model_view(7, {1, 0, 0}, {0, 1, 0}));
    page.view_origins[5] = {0, 0};
    page.view_origins[6] = {0, 0};
    // With a click at x = 1e308 the offset is 2e308, beyond the range of a double, so the lift
    // overflows although every input is finite.
    page.view_origins[7] = {-1e308, 0};
    struct Case {
        ViewId view;
        Point2 p1, p2, side;
        const char* error;
    };
    // The side click is tested against the endless line, not just the drawn piece: {25, 0} lies
    // past the end at {10, 0} and is still refused. On view 6 the line runs along the sight
    // itself, so the two span no plane.
    const Case cases[] = {
        {1, {kNaN, 0}, {10, 0}, {5, 5}, "the cutting line must be finite"},
        {1, {0, 0}, {10, 0}, {5, kInf}, "the cutting line must be finite"},
        {9, {0, 0}, {10, 0}, {5, 5}, "the view the line was drawn on no longer exists"},
        {3,
         {0, 0},
         {10, 0},
         {5, 5},
         "draw the cutting line on a view that knows its projection (a standard, model or projected view)"},
        {4, {0, 0}, {10, 0}, {5, 5}, "this view does not record where the model prints on it; update its views first"},
        {1, {3, 4}, {3, 4}, {5, 5}, "click two different points to draw the cutting line"},
        {5, {0, 0}, {0.0005, 0}, {0, 5}, "click two different points to draw the cutting line"},
        {1, {0, 0}, {10, 0}, {5, 0}, "click beside the cutting line to place the section"},
        {1, {0, 0}, {10, 0}, {25, 0}, "click beside the cutting line to place the section"},
        {6, {0, 0}, {10, 0}, {5, 5}, "the cutting line is degenerate on this view"},
        {7, {1e308, 0}, {1e308, 10}, {0, 5}, "the cutting line could not be lifted to a plane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const auto cut = cutting_line_tool(page, c.view, c.p1, c.p2, c.side);
        ASSERT_FALSE(cut);
        EXPECT_EQ(cut.error(), std::string("Section View: ") + c.error);
    }
    // The accepted neighbour of the short line refused above: 0.0015 at scale 1000 is 1.5e-6 in
    // the model, so the limit lies between that and 5e-7.
    EXPECT_TRUE(cutting_line_tool(page, 5, {0, 0}, {0.0015, 0}, {0, 5})) << "a micrometre and a half of the model";
}

}  // namespace
}  // namespace cad
