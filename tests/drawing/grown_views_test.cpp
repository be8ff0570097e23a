// Standard views that a refresh made larger, on New Drawing's grid of four rectangles (third and
// first angle): the row or column beside the front view moves away from it, to the gutter it had,
// only when the front view now runs into it; a view that grows into the bill of materials moves
// past it; growth that leaves every view clear, and a sheet whose views already lay over one
// another, move nothing.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "drawing/drawing_layout.h"
#include "drawing/grown_views.h"
#include "drawing/standard_views.h"

namespace cad {
namespace {

using O = StandardViewOrientation;

TypedView rect_view(std::string name, O orientation, double w, double h) {
    TypedView view{std::move(name), {}, orientation};
    view.edges.push_back({{{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}}, false});
    return view;
}

DrawingSheetPage grid_page(bool first_angle) {
    auto drawing = create_standard_views({rect_view("front", O::Front, 60, 30), rect_view("top", O::Top, 60, 40),
                                          rect_view("right", O::Right, 40, 30), rect_view("iso", O::Isometric, 40, 40)},
                                         false, first_angle, std::nullopt, 1);
    EXPECT_TRUE(drawing) << drawing.error().to_string();
    DrawingSheetPage page;
    page.sheet = drawing->sheet;
    page.views = drawing->views;
    page.standard_views = drawing->standard_views;
    page.projection_convention = first_angle ? ProjectionConvention::FirstAngle : ProjectionConvention::ThirdAngle;
    return page;
}

DrawingView& view_of(DrawingSheetPage& page, O o) {
    const ViewId id = page.standard_views->views.at(o);
    for (DrawingView& v : page.views)
        if (v.id == id) return v;
    ADD_FAILURE() << "no view";
    return page.views.front();
}

SheetBox box_of(DrawingSheetPage& page, O o) { return *view_extents(view_of(page, o)); }

// The view's rectangle grown by `dw` to the right (left when negative) and `dh` up, as a
// refresh of a larger model would leave it.
void grow(DrawingSheetPage& page, O o, double dw, double dh) {
    const SheetBox b = box_of(page, o);
    const double x0 = dw >= 0 ? b.min.x : b.min.x + dw, x1 = dw >= 0 ? b.max.x + dw : b.max.x;
    view_of(page, o).edges = {ViewEdge{
        {{x0, b.min.y}, {x1, b.min.y}, {x1, b.max.y + dh}, {x0, b.max.y + dh}}, true, std::nullopt, std::nullopt}};
}

TEST(GrownViews, TheRowOrColumnBesideTheFrontViewMovesToTheGutterItHad) {
    struct Case {
        const char* name;
        bool first_angle;
        double dw, dh;  // the front view's growth
        std::vector<std::string> moved;
    };
    const std::vector<Case> cases = {
        {"third angle, taller", false, 0, 40, {"top", "iso"}},
        {"third angle, wider", false, 50, 0, {"right", "iso"}},
        {"first angle, wider to the left", true, -50, 0, {"right", "iso"}},
        {"third angle, a little taller", false, 0, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawingSheetPage before = grid_page(c.first_angle);
        DrawingSheetPage page = before;
        grow(page, O::Front, c.dw, c.dh);
        const SheetBox right_before = box_of(page, O::Right), top_before = box_of(page, O::Top);
        EXPECT_EQ(move_grown_views_clear(before, page), c.moved);
        const SheetBox front = box_of(page, O::Front), right = box_of(page, O::Right), top = box_of(page, O::Top);
        DrawingSheetPage old = before;
        const double row_gutter = box_of(old, O::Top).min.y - box_of(old, O::Front).max.y;
        const double column_gutter = c.first_angle ? box_of(old, O::Front).min.x - box_of(old, O::Right).max.x
                                                   : box_of(old, O::Right).min.x - box_of(old, O::Front).max.x;
        if (c.dh > 5) EXPECT_NEAR(top.min.y - front.max.y, row_gutter, 1e-9);
        else EXPECT_EQ(top, top_before);
        if (c.dw > 0) EXPECT_NEAR(right.min.x - front.max.x, column_gutter, 1e-9);
        else if (c.dw < 0) EXPECT_NEAR(front.min.x - right.max.x, column_gutter, 1e-9);
        else EXPECT_EQ(right, right_before);
        // Still aligned with the front view (which grew away from the top view only to the left), and
        // on the grid the record keeps.
        if (c.dw >= 0) {
            EXPECT_DOUBLE_EQ(top.min.x, front.min.x);
        }
        EXPECT_DOUBLE_EQ(right.min.y, front.min.y);
        EXPECT_TRUE(validate_standard_views(*page.standard_views, page.views)) << c.name;
    }
}

TEST(GrownViews, AViewThatGrowsIntoTheBillOfMaterialsMovesPastIt) {
    const DrawingSheetPage plain = grid_page(false);
    DrawingSheetPage before = plain;
    const SheetBox iso = box_of(before, O::Isometric);
    before.bom = DrawingBom{{BomRow{.index = 1, .component_name = "block", .part_file_stem = "block", .quantity = 1}},
                            {},
                            Point2{iso.max.x + 20, iso.max.y},
                            BomSource::Assembly};
    DrawingSheetPage page = before;
    grow(page, O::Isometric, 30, 0);
    // The table hangs from the isometric view's top: going over it is the shorter way.
    EXPECT_EQ(move_grown_views_clear(before, page), (std::vector<std::string>{"top", "iso"}));
    EXPECT_GT(box_of(page, O::Isometric).min.y, iso.max.y) << "above the table's title";
    EXPECT_DOUBLE_EQ(box_of(page, O::Top).min.y, box_of(page, O::Isometric).min.y) << "the row stays a row";

    // A table of sixty rows hanging from far above the view and past its foot is passed on the right.
    for (std::uint64_t i = 2; i <= 60; ++i)
        before.bom->rows.push_back(BomRow{.index = i, .component_name = "pin", .part_file_stem = "pin", .quantity = 1});
    before.bom->origin = Point2{iso.max.x + 20, iso.max.y + 300};
    page = before;
    grow(page, O::Isometric, 30, 0);
    EXPECT_EQ(move_grown_views_clear(before, page), (std::vector<std::string>{"right", "iso"}));
    EXPECT_GT(box_of(page, O::Isometric).min.x, iso.max.x + 20) << "past the table's left side";
}

TEST(GrownViews, ViewsThatAlreadyLayOverOneAnotherStay) {
    DrawingSheetPage before = grid_page(false);
    const SheetBox front = box_of(before, O::Front);
    // The user dragged the top view down onto the front view.
    const double drop = box_of(before, O::Top).min.y - front.max.y + 5;
    for (ViewEdge& e : view_of(before, O::Top).edges)
        for (Point2& p : e.points) p.y -= drop;
    DrawingSheetPage page = before;
    grow(page, O::Front, 0, 2);
    EXPECT_TRUE(move_grown_views_clear(before, page).empty());
    EXPECT_EQ(page.views, [&] {
        DrawingSheetPage grown = before;
        grow(grown, O::Front, 0, 2);
        return grown.views;
    }());
}

}  // namespace
}  // namespace cad
