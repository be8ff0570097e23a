// What a view occupies on its sheet (label room by kind, dimensions, detail circles), the nudges
// that place new views and boxes clear of others, the fit factor, paper metrics and overlaps.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "drawing/view_bounds.h"
#include "support/bom_columns.h"
#include "support/special_values.h"
#include "support/view_paper_metrics.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

// The outline is one visible edge of five points; the first corner is repeated so the fourth side
// is drawn too. A non-finite x in both `lo` and `hi` spoils every corner, which is how tests below
// get a view without usable geometry.
DrawingView rect_view(ViewId id, std::string name, Point2 lo, Point2 hi) {
    DrawingView v;
    v.id = id;
    v.name = std::move(name);
    v.edges = {ViewEdge{{lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, lo}, true, {}, {}}};
    return v;
}

// The loop runs to 32 inclusive, so the 33rd point falls back on the first and the ring closes, up
// to rounding. Points at quarter turns (i = 0, 8, 16, 24) make the polyline's box as wide as the
// circle itself.
ViewEdge circle_edge(Point2 c, double r) {
    ViewEdge e;
    e.visible = true;
    for (int i = 0; i <= 32; ++i) {
        const double a = 2 * std::numbers::pi * i / 32;
        e.points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return e;
}

// The failed ASSERT leaves this helper and not the calling test, so later expectations there still
// run. The tolerance absorbs the rounding of paper lengths converted by the scale.
void expect_box(const std::optional<SheetBox>& got, SheetBox want) {
    ASSERT_TRUE(got);
    EXPECT_NEAR(got->min.x, want.min.x, 1e-9);
    EXPECT_NEAR(got->min.y, want.min.y, 1e-9);
    EXPECT_NEAR(got->max.x, want.max.x, 1e-9);
    EXPECT_NEAR(got->max.y, want.max.y, 1e-9);
}

TEST(ViewBounds, LabelRoomByKindAtHalfScale) {
    const DrawingView plain = rect_view(1, "Front", {0, 0}, {100, 50});
    // Labelled, no circle: (4.875, 3.4) up-right and (15.4, 20.5) down-left on paper, doubled.
    expect_box(sheet_geometry_bounds(plain, {}, {}, 0.5), {{-30.8, -41.0}, {109.75, 56.8}});
    DrawingView section = plain;
    // The section spec alone deepens the room below from 20.5 to 21 on paper: 21 / 0.5 = 42
    // instead of 41. The other three sides keep their values.
    section.section = SectionViewSpec{};
    expect_box(sheet_geometry_bounds(section, {}, {}, 0.5), {{-30.8, -42.0}, {109.75, 56.8}});
    DrawingView iso = rect_view(2, "ISO", {0, 0}, {10, 10});
    expect_box(sheet_geometry_bounds(iso, {}, {}, 1), {{0, -8.5}, {10, 10}});
    // The circle lies inside the square and leaves the edge box at (0, 0) to (10, 10). What grows
    // is the room up-right, by 18 and 8.4, while the 8.5 below stays and the left side gets none.
    iso.edges.push_back(circle_edge({5, 5}, 3));
    expect_box(sheet_geometry_bounds(iso, {}, {}, 1), {{0, -8.5}, {28, 18.4}});
    DrawingView exploded = rect_view(3, "Front", {0, 0}, {10, 10});
    // The name is still "Front", which is labelled for `plain` below, so the flag overrides the
    // name.
    exploded.exploded = true;
    EXPECT_FALSE(view_is_labelled(exploded));
    EXPECT_FALSE(view_is_labelled(rect_view(4, "Isometric", {0, 0}, {1, 1})));
    EXPECT_TRUE(view_is_labelled(plain));

    DrawingView empty = plain;
    // Each point has one finite coordinate, but that does not save it. With no point left there is
    // no box at all, even though this view is of a labelled kind.
    empty.edges = {ViewEdge{{{kNaN, 1}, {kInf, 2}}, true, {}, {}}};
    EXPECT_FALSE(sheet_geometry_bounds(empty, {}, {}, 1));
}

TEST(ViewBounds, DimensionsAndDetailCirclesWiden) {
    const DrawingView front = rect_view(1, "ISO", {0, 0}, {100, 50});
    DrawingView detail = rect_view(2, "Detail A", {300, 300}, {320, 320});
    // The circle is stored on the detail view but drawn on its parent, view 1, so the parent's
    // bounds need the whole view list. Centre (95, 45) and radius 20 reach 115 and 65; the left
    // and lower sides stay inside the parent's box.
    detail.detail = DetailViewSpec{1, {95, 45}, 20, 2, U'A', {300, 300}};
    const std::vector<DrawingView> views{front, detail};
    // The detail circle sticks out beyond the view's edges.
    expect_box(sheet_geometry_bounds(front, views, {}, 1), {{0, -8.5}, {115, 65}});

    // A reference names view, edge and point, so this dimension spans points 0 and 1 of the front
    // view's outline, from x = 0 to x = 100 along y = 0.
    Dimension width{dimension_kind::Horizontal{{1, 0, 0}, {1, 0, 1}}, -30};
    Dimension elsewhere{dimension_kind::Horizontal{{2, 0, 0}, {2, 0, 1}}, -300};
    const auto with = sheet_geometry_bounds(front, views, std::vector{width, elsewhere}, 1);
    ASSERT_TRUE(with);
    EXPECT_LT(with->min.y, -25);   // the dimension line 30 below the edge
    EXPECT_GT(with->min.y, -100);  // the other view's dimension does not count
    // A dimension that cannot be resolved is skipped.
    Dimension broken{dimension_kind::Horizontal{{1, 9, 0}, {1, 0, 1}}, -30};
    // The front view has no edge 9. One bad reference is enough to drop the dimension, and the box
    // falls back to edges, label room and detail circle instead of becoming empty.
    expect_box(sheet_geometry_bounds(front, views, std::vector{broken}, 1), {{0, -8.5}, {115, 65}});
}

TEST(ViewBounds, GeometryBoxesPairEachViewWithItsBounds) {
    const DrawingView front = rect_view(1, "ISO", {0, 0}, {100, 50});
    DrawingView detail = rect_view(2, "Detail A", {300, 300}, {320, 320});
    detail.detail = DetailViewSpec{1, {95, 45}, 20, 2, U'A', {300, 300}};
    // The view without a box stands in the middle, so the result's indices no longer match those
    // of `views`: entry 1 belongs to the detail view. Callers must pair boxes by id.
    DrawingView empty = rect_view(3, "ISO", {kNaN, 0}, {kInf, 1});
    const std::vector<DrawingView> views{front, empty, detail};
    const std::vector<ViewBox> boxes = view_boxes_from_geometry(views, 1);
    ASSERT_EQ(boxes.size(), 2u) << "a view without finite points has no box";
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        const DrawingView& view = k == 0 ? front : detail;
        const auto alone = sheet_geometry_bounds(view, views, {}, 1);
        ASSERT_TRUE(alone);
        EXPECT_EQ(boxes[k], (ViewBox{view.id, alone->min, alone->max}));
    }
}

TEST(ViewBounds, NudgesAndFit) {
    const std::vector<DrawingView> views{rect_view(1, "ISO", {0, 0}, {100, 100})};
    // Clear space: the proposal stands; a zero step keeps a colliding proposal.
    EXPECT_EQ(nudge_view_position(views, 1, {500, 500}, 20, 20, {10, 0}, 16), (Point2{500, 500}));
    EXPECT_EQ(nudge_view_position(views, 1, {50, 50}, 20, 20, {0, 0}, 16), (Point2{50, 50}));
    // Right of the view: its box ends at x = 100, the new box starts 10 + 15.4 left of its centre.
    const Point2 moved = nudge_view_position(views, 1, {50, 50}, 20, 20, {10, 0}, 16);
    // A centre at 120 would still put the box's left side at 120 - 25.4 = 94.6, inside the view;
    // 130 gives 104.6 and is clear after eight steps.
    EXPECT_EQ(moved, (Point2{130, 50}));
    // Sixteen steps of 1 are used up before the view is cleared, and the last position tried is
    // returned, 50 + 16 = 66. The box variant below differs: when its steps run out it gives back
    // the proposal.
    EXPECT_EQ(nudge_view_position(views, 1, {50, 50}, 20, 20, {1, 0}, 16), (Point2{66, 50}));

    const std::vector<SheetBox> obstacles{{{0, 0}, {10, 10}}};
    EXPECT_EQ(nudge_box_position({20, 0}, {5, 5}, obstacles, {1, 0}, 3), (Point2{20, 0}));
    // The position is the box's lower left corner. Steps to 4 and 8 still overlap the obstacle,
    // which ends at 10, and the third and last permitted one reaches 12.
    EXPECT_EQ(nudge_box_position({0, 0}, {5, 5}, obstacles, {4, 0}, 3), (Point2{12, 0}));
    EXPECT_EQ(nudge_box_position({0, 0}, {5, 5}, obstacles, {1, 0}, 3), (Point2{0, 0}));
    // Touching does not collide.
    EXPECT_EQ(nudge_box_position({10, 0}, {5, 5}, obstacles, {1, 0}, 3), (Point2{10, 0}));

    EXPECT_EQ(fit_scale(200, 100, 100, 100), 0.5);
    // The width alone would ask for 100 / 1000 = 0.1, which is raised to 0.25, so a very large
    // view may still not fit.
    EXPECT_EQ(fit_scale(1000, 10, 100, 100), 0.25);
    EXPECT_EQ(fit_scale(10, 10, 100, 100), 1);
    // A zero size and a non-finite room give no usable ratio and fall back to 1, which is also the
    // upper limit for small views.
    EXPECT_EQ(fit_scale(0, 10, 100, 100), 1);
    EXPECT_EQ(fit_scale(10, 10, kInf, 100), 1);
    EXPECT_EQ(fit_scale(10, 10, 100, kNaN), 1);
}

TEST(ViewBounds, PaperMetricsAndOverlaps) {
    DrawingSheetPage page;
    page.pdf_options.scale = 2;
    // Ids are deliberately out of order: the metrics keep the page's order, while an overlapping
    // pair is reported with the smaller id first. On paper view 5 covers x 0 to 20 and view 3
    // covers x 10 to 40, so they overlap; view 9 starts at 200.
    page.views = {rect_view(5, "ISO", {0, 0}, {10, 10}), rect_view(3, "ISO", {5, 0}, {20, 10}),
                  rect_view(9, "ISO", {100, 100}, {110, 110}), rect_view(1, "ISO", {kNaN, 0}, {kNaN, 0})};
    page.views[3].edges = {ViewEdge{{{kNaN, 0}}, true, {}, {}}};
    const std::vector<ViewMetrics> metrics = paper_view_metrics(page);
    ASSERT_EQ(metrics.size(), 3u);
    EXPECT_EQ(metrics[0].view, 5u);
    EXPECT_EQ(metrics[0].model_box, (SheetBox{{0, 0}, {20, 20}}));
    // The full box: the 8.5 mm of paper below, then on paper again.
    EXPECT_EQ(metrics[0].full_box, (SheetBox{{0, -8.5}, {20, 20}}));
    EXPECT_EQ(overlapping_view_pairs(metrics), (std::vector<std::pair<ViewId, ViewId>>{{3, 5}}));
    EXPECT_EQ(new_bom_column("DESCRIPTION", "Description"), (BomColumn{"DESCRIPTION", "Description"}));
}

}  // namespace
}  // namespace cad
