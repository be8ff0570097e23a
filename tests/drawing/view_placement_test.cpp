// How views sit on a page: effective scales along projection chains, sheet origins, alignment
// with parents, the cutting line of a section drawn on a model view, and new section placement.

#include "drawing/view_placement.h"
#include "support/view_placement_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cad {
namespace {

// The outline is 60 x 40 from (100, 100) and left open: the first point is not repeated at the
// end. The auxiliary alignment test depends on that, since its chord then runs from (100, 100) to
// (100, 140). Model x maps to the right and model y upwards on the sheet.
DrawingView model_view(ViewId id, double scale) {
    DrawingView v{.id = id, .name = "Top", .scale = scale};
    v.model_view = ModelViewSpec{model_view_orientation::Top{}, {1, 0, 0}, {0, 0, -1}, std::nullopt};
    v.edges = {ViewEdge{{{100, 100}, {160, 100}, {160, 140}, {100, 140}}, true, std::nullopt, std::nullopt}};
    return v;
}

DrawingView projected(ViewId id, ViewId parent, ProjectionSide side, double scale = 1) {
    DrawingView v{.id = id, .name = "Projected", .scale = scale};
    v.projected = ProjectedViewSpec{parent, side};
    return v;
}

// View 3 reaches model view 1 through view 2 and keeps its own scale of 2; the scales along the
// chain are not multiplied, which would give 12. A chain that ends at a detail (5) or runs in a
// circle (6 and 7) has no model view at its root, and the result is 1, as it is for the detail
// itself.
TEST(ViewPlacement, EffectiveScaleFollowsTheProjectionChain) {
    DrawingSheetPage page;
    page.views = {model_view(1, 3), projected(2, 1, ProjectionSide::Up, 2), projected(3, 2, ProjectionSide::Left, 2)};
    DrawingView detail{.id = 4, .name = "DETAIL A", .scale = 6};
    detail.detail = DetailViewSpec{};
    page.views.push_back(detail);
    page.views.push_back(projected(5, 4, ProjectionSide::Up, 2));
    page.views.push_back(projected(6, 7, ProjectionSide::Up, 2));
    page.views.push_back(projected(7, 6, ProjectionSide::Up, 2));
    struct Case {
        ViewId id;
        double scale;
    };
    for (const Case c : {Case{3, 2}, Case{1, 3}, Case{5, 1}, Case{4, 1}, Case{6, 1}})
        EXPECT_EQ(effective_view_scale(page, *std::ranges::find(page.views, c.id, &DrawingView::id)), c.scale) << c.id;
    // Only view 3's own scale is spoiled here; its parent still has 2, so the result of 1 shows
    // that no scale is borrowed from the chain.
    for (const double bad : {0.0, -2.0, double(NAN), double(INFINITY)}) {
        page.views[2].scale = bad;
        EXPECT_EQ(effective_view_scale(page, page.views[2]), 1.0) << bad;
    }
    // The result points into page.views, so it holds only until that vector changes.
    EXPECT_EQ(root_model_view(page.views, 3), &page.views[0]);
    EXPECT_EQ(root_model_view(page.views, 6), nullptr) << "a loop ends after the step limit";
    // View 5 leads to the detail, which is not a model view.
    EXPECT_EQ(root_model_view(page.views, 5), nullptr);
}

TEST(ViewPlacement, SheetOrigins) {
    DrawingSheetPage page;
    page.views = {model_view(1, 2), model_view(2, 2)};
    page.standard_views = StandardViews{};
    page.standard_views->views = {{StandardViewOrientation::Front, 1}, {StandardViewOrientation::Top, 2}};
    page.standard_views->model_min = {{StandardViewOrientation::Front, {5, -10}},
                                      {StandardViewOrientation::Top, {1, 1}}};
    EXPECT_FALSE(view_sheet_origin(page, page.views[0])) << "legacy frames give no origin";
    page.standard_views->frames = ViewFrames::Eye;
    // The origin is the drawn box's lower left corner less the model minimum at the view's scale:
    // 100 - 2 * 5 = 90 and 100 - 2 * -10 = 120.
    EXPECT_EQ(view_sheet_origin(page, page.views[0]), (Point2{90, 120}));
    page.view_origins[1] = {NAN, 0};
    EXPECT_FALSE(view_sheet_origin(page, page.views[0])) << "a stored origin wins even when unusable";
    page.view_origins[1] = {7, 8};
    EXPECT_EQ(view_sheet_origin_by_id(page, 1), (Point2{7, 8}));
    page.views[0].broken = BrokenViewSpec{};
    // The stored origin (7, 8) is still there, but a broken view gives none.
    EXPECT_FALSE(view_sheet_origin_by_id(page, 1));
    EXPECT_FALSE(view_sheet_origin_by_id(page, 9));
    EXPECT_EQ(standard_view_orientation(page, 2), StandardViewOrientation::Top);
    EXPECT_FALSE(standard_view_orientation(page, 9));
}

TEST(ViewPlacement, AlignmentWithParents) {
    DrawingSheetPage page;
    page.views = {model_view(1, 1),
                  model_view(2, 1),
                  model_view(3, 1),
                  model_view(4, 1),
                  projected(5, 1, ProjectionSide::Up),
                  projected(6, 1, ProjectionSide::Diagonal),
                  projected(7, 1, ProjectionSide::Right)};
    page.standard_views = StandardViews{};
    page.standard_views->views = {{StandardViewOrientation::Front, 1},
                                  {StandardViewOrientation::Top, 2},
                                  {StandardViewOrientation::Right, 3},
                                  {StandardViewOrientation::Isometric, 4}};
    DrawingView aux{.id = 8, .name = "View B"};
    // The auxiliary view names its parent by id, 1, and the edge by its index in the parent's
    // list, 0.
    aux.auxiliary = AuxiliaryViewSpec{1, 0, {1, 0, 0}};
    page.views.push_back(aux);
    struct Case {
        ViewId id;
        std::optional<ViewAlignment> alignment;
    };
    // Standard views are aligned with the front view, so Front itself has no axis; Top slides
    // vertically and Right horizontally. Isometric and diagonal views are free, and an id that is
    // not on the page gives none.
    const std::vector<Case> cases{
        {2, ViewAlignment{{0, 1}, 1}},
        {3, ViewAlignment{{1, 0}, 1}},
        {4, std::nullopt},
        {1, std::nullopt},
        {5, ViewAlignment{{0, 1}, 1}},
        {6, std::nullopt},
        {7, ViewAlignment{{1, 0}, 1}},
        {9, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(view_alignment_axis(page, c.id), c.alignment) << c.id;
    // The parent's edge 0 is a closed outline: no chord, no alignment; an open one gives its normal.
    EXPECT_EQ(view_alignment_axis(page, 8), (ViewAlignment{{-1, 0}, 1})) << "the chord of the open outline is +y";
    // Repeating the first point makes the ends coincide, so there is no direction from one to the
    // other to take a normal of.
    page.views[0].edges[0].points.push_back({100, 100});
    EXPECT_FALSE(view_alignment_axis(page, 8)) << "a closed loop has no chord";
    page.views[0].edges[0].points = {{0, 0}, {0, 10}};
    EXPECT_EQ(view_alignment_axis(page, 8), (ViewAlignment{{-1, 0}, 1}));
}

// A section cut along y = 5 drawn on the top view 1, its origin at (100, 100).
DrawingSheetPage page_with_drawn_section(double parent_scale) {
    DrawingSheetPage page;
    page.views = {model_view(1, parent_scale)};
    page.view_origins[1] = {100, 100};
    DrawingView section{.id = 2, .name = "SECTION A-A"};
    section.section = SectionViewSpec{};
    // The plane's axes are model x and z, and x cross z is -y: the normal that the arrow
    // directions below follow.
    section.section->plane = Plane{{10, 5, 0}, {1, 0, 0}, {0, 0, 1}};
    section.section->line = SectionLineSpec{1, {1, 0, 0}};
    section.edges = {ViewEdge{{{0, 0}, {10, 10}}, true, std::nullopt, std::nullopt}};
    page.views.push_back(section);
    return page;
}

TEST(ViewPlacement, DrawnSectionLineRunsThroughThePlaneOriginOnItsParent) {
    DrawingSheetPage page = page_with_drawn_section(2);
    const auto line = section_cutting_line(page, 2, "SECTION A-A", *page.views[1].section);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->parent, 1u);
    // At scale 2 the plane origin (10, 5) lands at (100 + 20, 100 + 10), which sets y = 110. The
    // ends lie 8 beyond the parent's outline, which runs from x 100 to 160.
    EXPECT_EQ(line->points, (std::vector<Point2>{{92, 110}, {168, 110}}));
    EXPECT_EQ(line->start_direction, (Point2{0, -1})) << "the arrows look along the plane normal, -y";
    EXPECT_EQ(line->letter, 'A');
    EXPECT_FALSE(section_cutting_line(page, 1, "SECTION A-A", *page.views[1].section)) << "not on itself";
    EXPECT_FALSE(section_view_alignment(page, 2, "SECTION A-A", *page.views[1].section)) << "parent not at scale 1";
}

TEST(ViewPlacement, SectionViewSlidesAlongItsArrowWhileOnItsLine) {
    DrawingSheetPage page = page_with_drawn_section(1);
    const auto a = section_view_alignment(page, 2, "SECTION A-A", *page.views[1].section);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->d, (Point2{0, -1}));
    EXPECT_EQ(a->n, (Point2{1, 0}));
    EXPECT_EQ(a->anchor, (Point2{110, 105}));
    EXPECT_EQ(a->parent_min, (Point2{100, 100}));
    // Only the offset along n from the anchor (110, 105) counts: x = 110 is on the line however
    // far down the view stands, and one millimetre sideways already ends the alignment.
    page.view_origins[2] = {110, 20};
    EXPECT_EQ(view_alignment_axis(page, 2), (ViewAlignment{{0, -1}, 1}));
    page.view_origins[2] = {111, 20};
    EXPECT_FALSE(view_alignment_axis(page, 2)) << "moved off its line";

    // A new section's box of 20 x 10 about its projection origin, aimed below the parent: the
    // translation (where that origin lands) is pulled sideways onto the cutting line's anchor.
    SectionViewSpec section_def = *page.views[1].section;
    // Centring the box on (130, 40) would give (130 - 10, 40 - 5) = (120, 35). The pull onto the
    // anchor then changes x to 110 and leaves y, the direction of the arrow, as it was.
    const Point2 offset = section_view_offset(page, "SECTION B-B", section_def, {0, 0}, {20, 10}, {0, 130, 40});
    EXPECT_EQ(offset, (Point2{110, 35}));
}

// Without a cutting line nothing is pulled sideways. The first of the last three values picks the
// rule: at 1 the box's left edge goes to x 50 and the 99 is not used; at 0 the box's centre (7, 7)
// goes to (50, 99), giving (43, 92).
TEST(ViewPlacement, SectionOffsetWithoutAlignment) {
    DrawingSheetPage page;
    SectionViewSpec section_def;
    EXPECT_EQ(section_view_offset(page, "S", section_def, {2, 4}, {12, 10}, {1, 50, 99}), (Point2{48, -4}))
        << "left edge at x 50, bottom edge at 0";
    EXPECT_EQ(section_view_offset(page, "S", section_def, {2, 4}, {12, 10}, {0, 50, 99}), (Point2{43, 92}));
}

// A polyline needs two finite points to be usable, so the first two are passed over. In the third
// the point that is not a number is skipped and (4, 5) is matched with the view's (10, 20), giving
// (6, 15).
TEST(ViewPlacement, AnchorOffsetFromTheFirstUsablePolyline) {
    DrawingView view{.id = 1};
    view.edges = {ViewEdge{{{10, 20}, {30, 20}}, true, std::nullopt, std::nullopt}};
    const std::vector<HlrPolyline> lines{
        {{{1, 1}}, false}, {{{NAN, 0}, {2, 3}}, false}, {{{NAN, 0}, {4, 5}, {6, 7}}, true}};
    EXPECT_EQ(view_anchor_offset(view, lines), (Point2{6, 15}));
    EXPECT_FALSE(view_anchor_offset(DrawingView{}, lines));
    EXPECT_FALSE(view_anchor_offset(view, std::vector<HlrPolyline>{}));
}

}  // namespace
}  // namespace cad
