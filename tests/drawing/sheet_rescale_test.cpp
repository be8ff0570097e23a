// Rescaling a page's paper scale: views keep their paper place and model size, paper placement is
// multiplied, projected views stay aligned, detail circles follow their parents, and bad scales
// change nothing.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "drawing/sheet_rescale.h"
#include "drawing/view_detail.h"
#include "support/box_view.h"
#include "support/special_values.h"

namespace cad {
namespace {

namespace de = drawing_entity;
namespace da = drawing_annotation;

using cad::test::kNaN;

using test::box_view;

// Finds a layer by exact name or appends an empty one, so the tests fill and read layers through
// the same call. A mistyped name in a check yields an empty layer, and indexing its entities is
// then out of range.
Layer& layer(DrawingSheetPage& page, const std::string& name) {
    // Loops by reference: the caller needs the page's own layer, because entities added to a copy
    // would be lost.
    for (auto& l : page.sheet.layers)
        if (l.name == name) return l;
    return page.sheet.layers.emplace_back(Layer{name, {}});
}

// Midpoint of the box round the view's edges. The box is dereferenced unchecked, so the view needs
// at least one finite edge point; a view with only NaN points has no box.
Point2 edge_centre(const DrawingView& v) {
    const auto b = view_edge_box(v);
    return {(b->box.min.x + b->box.max.x) / 2, (b->box.min.y + b->box.max.y) / 2};
}

// A refusal must leave no trace: each scale gets its own copy of the page, which must still equal
// the original after the error.
TEST(RescaleSheet, BadScalesChangeNothing) {
    DrawingSheetPage page;
    page.views.push_back(box_view(1, {100, 50}));
    page.dimensions.push_back({.offset = 8});
    const double bad[] = {0.0, -1.0, std::numeric_limits<double>::infinity(), kNaN};
    for (double s : bad) {
        SCOPED_TRACE(s);
        auto copy = page;
        const auto result = rescale_sheet(copy, s);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "sheet rescale: scales must be finite and positive");
        EXPECT_EQ(copy, page);
    }
    // The stored scale is checked as well as the requested one. With 0 on the page and a valid 1.0
    // requested, the ratio old / new would be 0 and would collapse all paper placement onto the
    // origin.
    auto zero_scale = page;
    zero_scale.pdf_options.scale = 0;
    const auto before = zero_scale;
    EXPECT_FALSE(rescale_sheet(zero_scale, 1.0));
    EXPECT_EQ(zero_scale, before);
}

TEST(RescaleSheet, SameScaleChangesNothing) {
    DrawingSheetPage page;
    page.views.push_back(box_view(1, {100, 50}));
    layer(page, "NOTES").entities.emplace_back(std::in_place_type<de::Line>, Point2{10, 10}, Point2{20, 10});
    // 1.0 + 1e-13 is a different double from 1.0 but counts as the same scale, so a rounding error
    // in the request does not nudge the geometry.
    for (double s : {1.0, 1.0 + 1e-13}) {
        auto copy = page;
        ASSERT_TRUE(rescale_sheet(copy, s));
        EXPECT_EQ(copy, page);  // the stored scale is not rewritten either
    }
}

// Sheet units times scale give the place on paper, so going from the default scale 1 to 0.5 needs
// the ratio r = 1 / 0.5 = 2. Free items are multiplied by r. A view is translated by its box
// centre times (r - 1), here (100, 50): its centre goes from (100, 50) to (200, 100) and its edges
// keep their lengths.
TEST(RescaleSheet, ViewsKeepSizeWhilePaperPlacementDoubles) {
    DrawingSheetPage page;
    page.views.push_back(box_view(1, {100, 50}));
    // The view's box runs from (90, 40) to (110, 60). This centre lies inside it, as do the note
    // at (95, 45) and the balloon at (105, 55), so they move with the view; the items outside are
    // scaled with the paper.
    layer(page, "VISIBLE").entities.push_back(de::Circle{{104, 52}, 3});  // on the view
    layer(page, "NOTES").entities.push_back(de::Line{{10, 10}, {20, 10}});
    layer(page, "NOTES").entities.push_back(de::Circle{{300, 300}, 4});
    layer(page, "NOTES").entities.push_back(de::Text{{250, 10}, "free", 3.5, 0.5, TextRole::Note});
    page.dimensions.push_back({.offset = 8});
    page.dimensions.push_back({.kind = dimension_kind::Baseline{.spacing = 7}, .offset = -2});
    page.annotations.annotations.push_back(da::Note{.position = {95, 45}, .text = "on view"});
    page.annotations.annotations.push_back(da::Note{.position = {300, 200}, .text = "free"});
    page.annotations.annotations.push_back(da::Balloon{.position = {105, 55}, .bubble = DrawingPoint{130, 80}});
    page.annotations.annotations.push_back(da::HoleCallout{.position = {120, 70}, .anchor = {100, 50}});
    page.annotations.annotations.push_back(da::DatumFeature{.position = {310, 210}, .anchor = {300, 200}});
    page.bom = DrawingBom{.origin = Point2{5, 6}};
    page.view_origins[1] = {90, 40};

    ASSERT_TRUE(rescale_sheet(page, 0.5));
    EXPECT_DOUBLE_EQ(page.pdf_options.scale, 0.5);
    const auto& view = page.views[0];
    // Opposite corners stay 20 apart in both directions: the view is moved, not stretched.
    EXPECT_EQ(view.edges[0].points[0], (Point2{190, 90}));
    EXPECT_EQ(view.edges[0].points[2], (Point2{210, 110}));
    // Moved by the view's shift, (90 + 100, 40 + 50). Doubling it would give (180, 80) and part it
    // from the edges.
    EXPECT_EQ(page.view_origins[1], (Point2{190, 90}));

    // Both layers exist by now, so the later lookup of NOTES appends nothing and this reference
    // stays valid.
    const auto& visible = layer(page, "VISIBLE").entities;
    // On the view the radius 3 is model size and is kept, while the free circle below doubles its
    // radius from 4 to 8.
    EXPECT_EQ(std::get<de::Circle>(visible[0]), (de::Circle{{204, 102}, 3}));
    const auto& notes = layer(page, "NOTES").entities;
    EXPECT_EQ(std::get<de::Line>(notes[0]), (de::Line{{20, 20}, {40, 20}}));
    EXPECT_EQ(std::get<de::Circle>(notes[1]), (de::Circle{{600, 600}, 8}));
    // Only the position of a text is scaled; its 3.5 and 0.5 stay as they were.
    EXPECT_EQ(std::get<de::Text>(notes[2]), (de::Text{{500, 20}, "free", 3.5, 0.5, TextRole::Note}));

    // Offsets and the baseline spacing are paper gaps, so they are multiplied by r. The sign is
    // kept: -2 becomes -4.
    EXPECT_DOUBLE_EQ(page.dimensions[0].offset, 16);
    EXPECT_DOUBLE_EQ(page.dimensions[1].offset, -4);
    EXPECT_DOUBLE_EQ(std::get<dimension_kind::Baseline>(page.dimensions[1].kind).spacing, 14);

    const auto& a = page.annotations.annotations;
    EXPECT_EQ(std::get<da::Note>(a[0]).position, (DrawingPoint{195, 95}));
    EXPECT_EQ(std::get<da::Note>(a[1]).position, (DrawingPoint{600, 400}));
    const auto& balloon = std::get<da::Balloon>(a[2]);
    // The balloon and its bubble take the same shift, so they stay (25, 25) apart in sheet units,
    // unlike the callout label below.
    EXPECT_EQ(balloon.position, (DrawingPoint{205, 105}));
    EXPECT_EQ(balloon.bubble, (DrawingPoint{230, 130}));
    // Labels keep their paper offset from the anchor, which goes with its view or the paper.
    const auto& callout = std::get<da::HoleCallout>(a[3]);
    EXPECT_EQ(callout.anchor, (DrawingPoint{200, 100}));
    // The moved anchor plus the old offset (20, 20) times r: (200 + 40, 100 + 40). At scale 0.5
    // those 40 units are again 20 on paper.
    EXPECT_EQ(callout.position, (DrawingPoint{240, 140}));
    const auto& datum = std::get<da::DatumFeature>(a[4]);
    EXPECT_EQ(datum.anchor, (DrawingPoint{600, 400}));
    EXPECT_EQ(datum.position, (DrawingPoint{620, 420}));
    EXPECT_EQ(page.bom->origin, (Point2{10, 12}));
}

// A projected view takes its parent's shift along the shared axis and its own along the other. The
// Up view moves by (100, 150) and the Right view by (210, 50). Both start 10 off the parent's
// centre line, so the parent's shift and their own give different results.
TEST(RescaleSheet, ProjectedViewsStayAlignedWithTheirParents) {
    DrawingSheetPage page;
    page.views.push_back(box_view(1, {100, 50}));
    page.views.push_back(box_view(2, {110, 150}));
    page.views.back().projected = ProjectedViewSpec{1, ProjectionSide::Up};
    page.views.push_back(box_view(3, {210, 60}));
    page.views.back().projected = ProjectedViewSpec{1, ProjectionSide::Right};
    page.views.push_back(box_view(4, {300, 300}));
    page.views.back().projected = ProjectedViewSpec{1, ProjectionSide::Diagonal};
    ASSERT_TRUE(rescale_sheet(page, 0.5));
    EXPECT_EQ(edge_centre(page.views[0]), (Point2{200, 100}));
    EXPECT_EQ(edge_centre(page.views[1]), (Point2{210, 300}));  // dx of the parent
    EXPECT_EQ(edge_centre(page.views[2]), (Point2{420, 110}));  // dy of the parent
    // A diagonal view shares no axis with its parent, so both coordinates use its own shift (300,
    // 300).
    EXPECT_EQ(edge_centre(page.views[3]), (Point2{600, 600}));
}

TEST(RescaleSheet, DetailCircleFollowsParentAndDecorationsFollowTheirViews) {
    struct Case {
        const char* what;
        Point2 parent_centre;
        Point2 circle;
        double radius;
    };
    const Case cases[] = {
        {"plain numbers", {100, 50}, {105, 55}, 5},
        // The parent shifts by its box centre, 5.200000000000001 across, and the callout letter
        // sits 0.75 r right of the circle's centre: a translated letter would differ in its last
        // bit from the one the moved definition draws, and no longer be found as its callout.
        {"a translated letter would be one bit off", {5.2, 5.2}, {10, 10}, 1.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingSheetPage page;
        page.views.push_back(box_view(1, c.parent_centre, 30, 20));
        DrawingView detail = box_view(2, {200, 50}, 10, 10);
        // The circle's centre lies on the parent view but the placement belongs to the detail
        // view, so one spec needs two different shifts.
        detail.detail = DetailViewSpec{
            .parent_view = 1, .center = c.circle, .radius = c.radius, .scale = 2, .placement = {200, 50}};
        page.views.push_back(detail);
        const auto decorations = detail_decorations(*detail.detail);
        const char* layers[] = {"DETAIL_CALLOUT", "DETAIL_CALLOUT", "VISIBLE", "NOTES"};
        // Names and decorations pair up by index, and the checks below read them back by the same
        // indexes. There are four names, so a fifth decoration would need one more.
        for (std::size_t i = 0; i < decorations.size(); ++i) layer(page, layers[i]).entities.push_back(decorations[i]);
        // Read before the rescale moves the view. With r = 2 the factor r - 1 is 1, so the shift
        // equals the parent's centre itself.
        const Point2 shift = edge_centre(page.views[0]);

        ASSERT_TRUE(rescale_sheet(page, 0.5));
        const DetailViewSpec& moved_detail = *page.views[1].detail;
        EXPECT_EQ(moved_detail.center, (Point2{c.circle.x + shift.x, c.circle.y + shift.y}));  // the parent's shift
        EXPECT_EQ(moved_detail.placement, (Point2{400, 100}));  // with its own shift (200, 50)
        // Circle, letter and caption are where the moved detail draws them, caption included
        // although it lies below the detail view's box.
        const auto moved = detail_decorations(moved_detail);
        EXPECT_EQ(layer(page, "DETAIL_CALLOUT").entities, (std::vector<DrawingEntity>{moved[0], moved[1]}));
        EXPECT_EQ(layer(page, "VISIBLE").entities[0], moved[2]);
        EXPECT_EQ(layer(page, "NOTES").entities[0], moved[3]);
    }
}

TEST(RescaleSheet, SectionLabelsBreaksCellsAndFlatPatternMoveWithTheirViews) {
    DrawingSheetPage page;
    page.pdf_options.scale = 2;  // to 1: r = 2 as well
    DrawingView section = box_view(1, {100, 50});
    section.name = "SECTION A-A";
    section.section = SectionViewSpec{.placement = {100, 20}};
    page.views.push_back(section);
    const auto label = section_label_entity(section);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->view, 1u);
    layer(page, "NOTES").entities.push_back(label->entity);

    DrawingView broken = box_view(2, {300, 100});
    broken.broken = BrokenViewSpec{.axis = BreakAxis::Horizontal, .breaks = {{290, 295}}};
    page.views.push_back(broken);
    DrawingView standard = box_view(3, {50, 200});
    page.views.push_back(standard);
    page.standard_views = StandardViews{};
    page.standard_views->views[StandardViewOrientation::Front] = 3;
    // The cell origin (20, 30) differs from the box centre (50, 200), which tells the two possible
    // shifts of view 3 apart.
    page.standard_views->layout.cells[StandardViewOrientation::Front] = {{20, 30}, 100, 80};
    page.flat_pattern_view = FlatPatternViewSpec{.view_id = 2, .origin = {280, 90}};

    ASSERT_TRUE(rescale_sheet(page, 1.0));
    const auto& text = std::get<de::Text>(layer(page, "NOTES").entities[0]);
    EXPECT_EQ(text.position, (Point2{210, 73}));
    EXPECT_EQ(page.views[0].section->placement, (Point2{200, 70}));
    // Break limits are positions along the axis, so both take the view's x shift of 300 and the
    // gap stays 5 wide.
    EXPECT_EQ(page.views[1].broken->breaks[0], (std::pair{590.0, 595.0}));
    // The flat pattern names view 2, so its origin takes that view's shift (300, 100).
    EXPECT_EQ(page.flat_pattern_view->origin, (Point2{580, 190}));
    // A standard view moves by its cell origin, not by its edge box.
    EXPECT_EQ(edge_centre(page.views[2]), (Point2{70, 230}));
    EXPECT_EQ(page.standard_views->layout.cells[StandardViewOrientation::Front].origin, (Point2{40, 60}));
}

TEST(RescaleSheet, NonFiniteGeometryNeitherOwnsNorBreaks) {
    DrawingSheetPage page;
    DrawingView v = box_view(1, {100, 50});
    // Each bad point also has a finite y, 0 or 5. Filtering coordinate by coordinate would stretch
    // the box down to y = 0, so the whole point has to be dropped.
    v.edges.push_back({{{kNaN, 0}, {1e308 * 10, 5}}, true});
    page.views.push_back(v);
    EXPECT_EQ(view_edge_box(page.views[0])->box, (SheetBox{{90, 40}, {110, 60}}));
    DrawingView empty;
    empty.id = 2;
    empty.edges.push_back({{{kNaN, kNaN}}, true});
    EXPECT_FALSE(view_edge_box(empty));
    page.views.push_back(empty);
    page.annotations.annotations.push_back(da::Note{.position = {kNaN, 50}});
    ASSERT_TRUE(rescale_sheet(page, 0.5));
    EXPECT_EQ(page.views[0].edges[0].points[0], (Point2{190, 90}));
    // NaN compares unequal even to itself, so only isnan can show that the position came through
    // as NaN.
    EXPECT_TRUE(std::isnan(std::get<da::Note>(page.annotations.annotations[0]).position.x));
}

// Going from scale 1 to 4 makes r = 1 / 4, so paper placement shrinks to a quarter in sheet units.
TEST(RescaleSheet, PageWithoutViewsScalesOnlyPaperPlacement) {
    DrawingSheetPage page;
    layer(page, "NOTES").entities.push_back(de::Polyline{{{1, 2}, {3, 4}}, true});
    layer(page, "NOTES").entities.push_back(de::Arc{{10, 0}, 2, 0.1, 0.2, true});
    page.bom = DrawingBom{.origin = Point2{7, 8}};
    ASSERT_TRUE(rescale_sheet(page, 4));
    const auto& e = layer(page, "NOTES").entities;
    EXPECT_EQ(std::get<de::Polyline>(e[0]).points, (std::vector<Point2>{{0.25, 0.5}, {0.75, 1}}));
    // Centre and radius are lengths and shrink; the angles 0.1 and 0.2 do not depend on scale.
    EXPECT_EQ(std::get<de::Arc>(e[1]), (de::Arc{{2.5, 0}, 0.5, 0.1, 0.2, true}));
    EXPECT_EQ(page.bom->origin, (Point2{1.75, 2}));
}

}  // namespace
}  // namespace cad
