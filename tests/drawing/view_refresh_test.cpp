// The view refresh of a page: the order views are regenerated in, where a regenerated view lands
// (stored origin, kept centre, a standard view's corner, a projected child on its parent's line),
// what leaves and what reaches the sheet layers, detail views rebuilt with their parents, broken
// views re-broken with their clip points on the break, sections and flat patterns, every failure
// text and a failing last view that leaves the page alone; then the re-attachment pass over
// dimensions (also one spanning two views), note leaders, centre marks and lines, auxiliary views
// and the standard-view frames.

#include "drawing/view_refresh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "drawing/view_broken.h"
#include "drawing/view_detail.h"
#include "drawing/view_flat_pattern.h"
#include "drawing/view_labels.h"
#include "drawing/view_reattach.h"
#include "drawing/view_section_place.h"
#include "support/special_values.h"

namespace cad {
namespace {

namespace rv = regenerated_view;
using cad::test::kNaN;

const Layer* find_layer(const DrawingSheet& sheet, std::string_view name) {
    for (const Layer& l : sheet.layers)
        if (l.name == name) return &l;
    return nullptr;
}

std::size_t entity_count(const DrawingSheet& sheet, std::string_view name) {
    const Layer* l = find_layer(sheet, name);
    return l ? l->entities.size() : 0;
}

std::vector<Point2> circle_points(Point2 c, double r, std::size_t n = 32) {
    std::vector<Point2> points;
    for (std::size_t i = 0; i <= n; ++i) {
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return points;
}

// A w x h plate with one hole of radius r at (hx, 10), as the kernel would project it: the
// outline's four lines, then the hole.
std::vector<ProjectedPolyline> plate_projection(double w, double h, double hx, double r = 3) {
    return {{{{0, 0}, {w, 0}}, false},
            {{{w, 0}, {w, h}}, false},
            {{{w, h}, {0, h}}, false},
            {{{0, h}, {0, 0}}, false},
            {circle_points({hx, 10}, r), false}};
}

RegeneratedView edges_of(std::vector<ProjectedPolyline> polylines) { return rv::Edges{std::move(polylines)}; }

// Places a projection on a page the way the view creation does: edges on the view, polylines on
// "VISIBLE" and "HIDDEN".
DrawingView placed_view(DrawingSheetPage& page, ViewId id, std::string name,
                        const std::vector<ProjectedPolyline>& projection, double scale, Point2 origin) {
    DrawingView view{.id = id, .name = std::move(name), .scale = scale};
    view.edges = view_edges_from_projection(projection, scale, origin);
    add_edge_polylines(page.sheet, view.edges);
    page.views.push_back(view);
    return view;
}

// A page with the front view of a 40 x 20 plate at (100, 100), scale 1, with a stored origin,
// and a second free view "Side" without one.
DrawingSheetPage plate_page() {
    DrawingSheetPage page;
    placed_view(page, 1, "Front", plate_projection(40, 20, 10), 1, {100, 100});
    page.view_origins[1] = {100, 100};
    placed_view(page, 2, "Side", plate_projection(20, 20, 10), 1, {200, 100});
    return page;
}

TEST(ViewRefresh, OrderPutsParentsFirstAndCyclesLast) {
    std::vector<DrawingView> views(5);
    views[0].id = 10;
    views[0].projected = ProjectedViewSpec{11, ProjectionSide::Right};  // child before its parent
    views[1].id = 11;
    views[2].id = 12;
    views[2].detail = DetailViewSpec{.parent_view = 10};  // grandchild
    views[3].id = 13;
    views[3].auxiliary = AuxiliaryViewSpec{14};
    views[4].id = 14;
    views[4].projected = ProjectedViewSpec{13, ProjectionSide::Up};  // 13 and 14 form a cycle
    EXPECT_EQ(refresh_order(views), (std::vector<ViewId>{11, 10, 12, 13, 14}));
}

TEST(ViewRefresh, NothingRegeneratedIsACopy) {
    const DrawingSheetPage page = plate_page();
    const auto r = refresh_drawing_views(page, {{99, edges_of(plate_projection(5, 5, 2))}});
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->page, page) << "an entry for a view that is not on the page is ignored";
    EXPECT_EQ(r->untouched, (std::vector<std::string>{"Front", "Side"}));
    EXPECT_EQ(r->unresolved, 0u);

    // A projected child without an entry of its own keeps its geometry when its parent changes.
    DrawingSheetPage family = plate_page();
    family.views[1].projected = ProjectedViewSpec{1, ProjectionSide::Right};
    const auto parent_only = refresh_drawing_views(family, {{1, edges_of(plate_projection(60, 30, 10))}});
    ASSERT_TRUE(parent_only) << parent_only.error().to_string();
    EXPECT_EQ(parent_only->untouched, (std::vector<std::string>{"Side"}));
    EXPECT_EQ(parent_only->page.views[1], family.views[1]);
    EXPECT_EQ(entity_count(parent_only->page.sheet, "VISIBLE"), 10u) << "its polylines stay, the parent's are new";
}

TEST(ViewRefresh, RegeneratedViewsStayWhereTheyWere) {
    const DrawingSheetPage page = plate_page();
    // The plate grew to 60 x 30; the side view shrank to 10 x 10.
    const auto r = refresh_drawing_views(
        page, {{1, edges_of(plate_projection(60, 30, 10))}, {2, edges_of(plate_projection(10, 10, 5, 2))}});
    ASSERT_TRUE(r) << r.error().to_string();
    const DrawingView& front = r->page.views[0];
    EXPECT_EQ(front.edges[0].points, (std::vector<Point2>{{100, 100}, {160, 100}})) << "the stored origin holds";
    EXPECT_EQ(r->page.view_origins.at(1), (Point2{100, 100}));
    const DrawingView& side = r->page.views[1];
    // The old side view's box was (200..220, 100..120) around its centre (210, 110); the new
    // projection spans (0..10, 0..12) with its hole.
    EXPECT_EQ(side.edges[0].points, (std::vector<Point2>{{205, 104}, {215, 104}})) << "the centre holds";
    EXPECT_EQ(r->page.view_origins.at(2), (Point2{205, 104}));
    EXPECT_TRUE(r->untouched.empty());
    // Old polylines are gone, new ones written once: five edges per view.
    EXPECT_EQ(entity_count(r->page.sheet, "VISIBLE"), 10u);
    ASSERT_NE(find_layer(r->page.sheet, "HIDDEN"), nullptr);
    EXPECT_EQ(entity_count(r->page.sheet, "HIDDEN"), 0u);
}

TEST(ViewRefresh, StandardViewKeepsItsCornerAndProjectedChildFollowsItsParent) {
    DrawingSheetPage page;
    placed_view(page, 0, "Front", plate_projection(40, 20, 10), 1, {50, 50});
    page.standard_views = StandardViews{};
    page.standard_views->views[StandardViewOrientation::Front] = 0;
    page.standard_views->model_min[StandardViewOrientation::Front] = {0, 0};
    // A projected child beside the front view, listed first, without a stored origin; the page
    // uses mirrored frames, so no origin comes from model_min either.
    DrawingView child = placed_view(page, 5, "Right", plate_projection(20, 20, 10), 1, {150, 50});
    child.projected = ProjectedViewSpec{0, ProjectionSide::Right};
    page.views.back() = child;
    std::rotate(page.views.begin(), page.views.end() - 1, page.views.end());

    // Every coordinate of the new projections is shifted by (-10, -7): the front view's corner
    // stays at (50, 50), which moves its origin, and the child slides onto that new origin's line.
    auto shifted = [](std::vector<ProjectedPolyline> lines) {
        for (auto& l : lines)
            for (Point2& p : l.points) p = {p.x - 10, p.y - 7};
        return lines;
    };
    const auto r = refresh_drawing_views(page, {{0, edges_of(shifted(plate_projection(40, 20, 10)))},
                                                {5, edges_of(shifted(plate_projection(20, 20, 10)))}});
    ASSERT_TRUE(r) << r.error().to_string();
    const DrawingView& front = r->page.views[1];
    EXPECT_EQ(front.edges[0].points.front(), (Point2{50, 50}));
    EXPECT_EQ(r->page.standard_views->model_min.at(StandardViewOrientation::Front), (Point2{-10, -7}));
    EXPECT_FALSE(r->page.view_origins.contains(0)) << "a standard view's place is its model_min";
    const DrawingView& right = r->page.views[0];
    // The child keeps its centre in x; in y it moves onto the parent's origin line y = 57.
    EXPECT_EQ(right.edges[0].points.front(), (Point2{150, 50}));
    EXPECT_EQ(r->page.view_origins.at(5), (Point2{160, 57}));
}

TEST(ViewRefresh, AShiftedProjectionKeepsAnAuxiliaryViewInPlaceAndAProjectedOneOnItsParentsLine) {
    // The children projected again in another frame: every point moved by the same step. The
    // auxiliary view lands where its old first edge began, each edge where it was, as an anchor on
    // its first point would put it; the projected view keeps its place along its alignment and
    // stays on its parent's origin line, so it takes the frame's step across it.
    DrawingSheetPage page = plate_page();
    page.views[1].projected = ProjectedViewSpec{1, ProjectionSide::Right};
    DrawingView aux = placed_view(page, 3, "Auxiliary", plate_projection(30, 20, 15), 1, {120, 200});
    aux.auxiliary = AuxiliaryViewSpec{.parent = 1, .edge_index = 1};
    page.views.back() = aux;
    auto shifted = [](std::vector<ProjectedPolyline> lines) {
        for (auto& l : lines)
            for (Point2& p : l.points) p = {p.x - 13, p.y + 4.5};
        return lines;
    };
    const auto r = refresh_drawing_views(page, {{1, edges_of(plate_projection(40, 20, 10))},
                                                {2, edges_of(shifted(plate_projection(20, 20, 10)))},
                                                {3, edges_of(shifted(plate_projection(30, 20, 15)))}});
    ASSERT_TRUE(r) << r.error().to_string();
    for (const auto& [k, across] : {std::pair{std::size_t{1}, 4.5}, std::pair{std::size_t{2}, 0.0}}) {
        const DrawingView& before = page.views[k];
        const DrawingView& after = r->page.views[k];
        ASSERT_EQ(after.edges.size(), before.edges.size()) << before.name;
        for (std::size_t e = 0; e < before.edges.size(); ++e) {
            ASSERT_EQ(after.edges[e].points.size(), before.edges[e].points.size());
            for (std::size_t i = 0; i < before.edges[e].points.size(); ++i) {
                EXPECT_NEAR(after.edges[e].points[i].x, before.edges[e].points[i].x, 1e-9) << before.name;
                EXPECT_NEAR(after.edges[e].points[i].y, before.edges[e].points[i].y + across, 1e-9) << before.name;
            }
        }
    }
    EXPECT_EQ(r->page.view_origins.at(2).y, 100) << "on the front view's origin line";
}

TEST(ViewRefresh, DetailViewsAreRebuiltFromTheirRegeneratedParent) {
    DrawingSheetPage page = plate_page();
    // A detail of the front view's hole, and a detail of that detail.
    const auto a = create_detail_view(page.sheet, page.views, 1, {110, 110}, 5, 2, U'A', {0, 0});
    ASSERT_TRUE(a) << a.error();
    const Point2 a_place = page.views.back().detail->placement;
    const auto b = create_detail_view(page.sheet, page.views, *a, a_place, 8, 2, U'B', {0, 0});
    ASSERT_TRUE(b) << b.error();
    ASSERT_EQ(entity_count(page.sheet, "DETAIL_CALLOUT"), 4u);

    // The hole moved 1 mm right and grew: only the front view is regenerated.
    const auto r = refresh_drawing_views(page, {{1, edges_of(plate_projection(40, 20, 11, 3.5))}});
    ASSERT_TRUE(r) << r.error().to_string();
    EXPECT_EQ(r->untouched, (std::vector<std::string>{"Side"}));
    for (const std::size_t k : {std::size_t{2}, std::size_t{3}}) {
        const DrawingView& detail = r->page.views[k];
        const auto expected = build_detail_view(r->page.views, *detail.detail, detail.id);
        ASSERT_TRUE(expected);
        EXPECT_EQ(detail.edges, expected->view.edges) << k;
        EXPECT_NE(detail.edges, page.views[k].edges) << k;
        EXPECT_EQ(detail.name, page.views[k].name);
    }
    // The old callouts were taken off and redrawn, not doubled.
    const Layer* callouts = find_layer(r->page.sheet, "DETAIL_CALLOUT");
    ASSERT_NE(callouts, nullptr);
    EXPECT_EQ(callouts->entities.size(), 4u);

    // An entry for the detail view alone rebuilds it from its unchanged parent; its data is unused.
    const auto alone = refresh_drawing_views(page, {{*a, edges_of({})}});
    ASSERT_TRUE(alone) << alone.error().to_string();
    EXPECT_EQ(alone->untouched, (std::vector<std::string>{"Front", "Side"}));
    EXPECT_EQ(alone->page.views[2].edges, page.views[2].edges);
    EXPECT_EQ(entity_count(alone->page.sheet, "DETAIL_CALLOUT"), 4u);
    EXPECT_EQ(entity_count(alone->page.sheet, "VISIBLE"), entity_count(page.sheet, "VISIBLE"));
}

// A detail view the user broke is rebuilt from its regenerated parent and broken again, its
// old marks replaced; a break that no longer fits fails the refresh as for any broken view.
TEST(ViewRefresh, ABrokenDetailViewKeepsItsBreak) {
    DrawingSheetPage page = plate_page();
    const auto a = create_detail_view(page.sheet, page.views, 1, {110, 110}, 5, 2, U'A', {0, 0});
    ASSERT_TRUE(a) << a.error();
    const BrokenViewSpec cut{BreakAxis::Horizontal, {{18, 22}}, 1, BreakStyle::Straight};
    ASSERT_TRUE(add_view_break(page.sheet, page.views, page.dimensions, *a, cut));

    const auto r = refresh_drawing_views(page, {{1, edges_of(plate_projection(40, 20, 11, 3.5))}});
    ASSERT_TRUE(r) << r.error().to_string();
    const DrawingView& detail = r->page.views[2];
    ASSERT_EQ(detail.broken, cut);
    const auto whole = build_detail_view(r->page.views, *detail.detail, detail.id);
    ASSERT_TRUE(whole);
    const auto expected = apply_view_break(whole->view, cut);
    ASSERT_TRUE(expected);
    EXPECT_EQ(detail.edges, expected->edges);
    const Layer* marks = find_layer(r->page.sheet, "BREAK_LINE");
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->entities, expected->marks) << "the old marks went, the new ones came";

    // The hole shrank out of the break's reach.
    const auto small = refresh_drawing_views(page, {{1, edges_of(plate_projection(40, 20, 10, 0.5))}});
    ASSERT_FALSE(small);
    EXPECT_TRUE(small.error().to_string().starts_with("update: the break on DETAIL A no longer fits it: broken view: "))
        << small.error().to_string();
}

TEST(ViewRefresh, FailuresLeaveThePageAsItWas) {
    DrawingSheetPage page = plate_page();
    const ProjectedPolyline lone{{{1, 1}, {kNaN, 2}}, false};
    struct Case {
        RegeneratedView side;
        std::string message;
    };
    const std::vector<Case> cases{
        {edges_of({}), "update: Side projects no geometry"},
        {edges_of({{{{kNaN, 0}, {1, kNaN}}, false}}), "update: Side projects no geometry"},
        {edges_of({lone, lone}), "update: Side projects no drawable edges"},
        {rv::Section{}, "update: Side has no section spec"},
        {rv::FlatPattern{}, "update: Side is not the flat pattern view"},
    };
    const DrawingSheetPage before = page;
    for (const Case& c : cases) {
        // The front view regenerates first and succeeds; the side view, last, fails.
        const auto r = refresh_drawing_views(page, {{1, edges_of(plate_projection(60, 30, 10))}, {2, c.side}});
        ASSERT_FALSE(r) << c.message;
        EXPECT_EQ(r.error().kind(), CadError::Kind::Other);
        EXPECT_EQ(r.error().to_string(), c.message);
        EXPECT_EQ(page, before);
    }
}

TEST(ViewRefresh, BrokenViewIsPlacedUnbrokenAndBrokenAgain) {
    DrawingSheetPage page;
    // Scale 0.7 through a model view, so the clip points come out of inexact arithmetic.
    DrawingView side = placed_view(page, 2, "Side", plate_projection(20, 20, 10), 0.7, {200, 100});
    side.model_view = ModelViewSpec{model_view_orientation::Front{}};
    page.views.back() = side;
    const BrokenViewSpec cut{BreakAxis::Horizontal, {{203.3, 211.7}}, 2, BreakStyle::Straight};
    ASSERT_TRUE(add_view_break(page.sheet, page.views, page.dimensions, 2, cut));
    ASSERT_EQ(entity_count(page.sheet, "BREAK_LINE"), 2u);

    const auto r = refresh_drawing_views(page, {{2, edges_of(plate_projection(30, 20, 13))}});
    ASSERT_TRUE(r) << r.error().to_string();
    const DrawingView& view = r->page.views[0];
    ASSERT_EQ(view.broken, cut);
    // Unbroken, the old view spanned 200..214 around x = 207; the new one is 21 wide there.
    const auto unbroken = unbreak_view_edges(view.edges, cut);
    double lo = INFINITY, hi = -INFINITY;
    for (const ViewEdge& e : unbroken)
        for (const Point2& p : e.points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    EXPECT_NEAR(lo, 207 - 10.5, 1e-9);
    EXPECT_NEAR(hi, 207 + 10.5, 1e-9);
    EXPECT_EQ(entity_count(r->page.sheet, "BREAK_LINE"), 2u) << "the old marks went, two new ones came";

    // No segment crosses the gap, and every cut lands on the break exactly.
    const double gap_lo = 203.3, gap_hi = 203.3 + 2;
    bool on_threshold = false;
    for (const ViewEdge& e : view.edges)
        for (std::size_t k = 0; k < e.points.size(); ++k) {
            const double x = e.points[k].x;
            EXPECT_FALSE(x > gap_lo && x < gap_hi - 1e-9) << x;
            on_threshold = on_threshold || x == gap_lo;
            if (k + 1 < e.points.size()) {
                const double y = e.points[k + 1].x;
                EXPECT_FALSE(std::min(x, y) <= gap_lo && std::max(x, y) >= gap_hi - 1e-9) << x << " " << y;
            }
        }
    EXPECT_TRUE(on_threshold);

    // A projection too small for the break fails the whole refresh.
    const auto small = refresh_drawing_views(page, {{2, edges_of({{{{0, 0}, {1, 0}}, false}})}});
    ASSERT_FALSE(small);
    EXPECT_TRUE(small.error().to_string().starts_with("update: the break on Side no longer fits it: broken view: "))
        << small.error().to_string();
}

TEST(ViewRefresh, SectionKeepsItsCuttingLineAndFlatPatternItsCaption) {
    DrawingSheetPage page = plate_page();
    const std::vector<HlrPolyline> cut{{{{-20, 5}, {0, 5}}, false}, {{{0, 5}, {0, 25}}, false}};
    const std::vector<std::vector<CapLoop>> caps{{{{-20, 5}, {0, 5}, {0, 25}, {-20, 25}}}};
    const Plane plane{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_TRUE(place_section_view(page.sheet, page.views, "SECTION A-A", cut, caps, 2, 0, {300, 50}, plane, {}));
    page.views.back().section->line = SectionLineSpec{1, {1, 0, 0}};
    const ViewId section_id = page.views.back().id;
    const std::size_t hatch = entity_count(page.sheet, "SECTION_HATCH");
    ASSERT_GT(hatch, 0u);

    const auto r = refresh_drawing_views(page, {{section_id, rv::Section{cut, caps}}});
    ASSERT_TRUE(r) << r.error().to_string();
    const DrawingView& section = r->page.views.back();
    EXPECT_EQ(section.id, section_id);
    ASSERT_TRUE(section.section);
    EXPECT_EQ(section.section->line, (SectionLineSpec{1, {1, 0, 0}}));
    EXPECT_EQ(section.edges, page.views.back().edges) << "the same cut lands in the same place";
    EXPECT_EQ(entity_count(r->page.sheet, "SECTION_HATCH"), hatch);

    const auto bad = refresh_drawing_views(page, {{section_id, rv::Section{{}, caps}}});
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().to_string().starts_with("update: SECTION A-A could not be re-cut: "))
        << bad.error().to_string();

    // A flat pattern: its caption is not added again.
    FlatPattern pattern;
    pattern.loops = {FlatLoop{{{0, 0}, {50, 0}, {50, 30}, {0, 30}}, true}};
    pattern.outline_loop_count = 1;
    DrawingSheetPage flat = plate_page();
    const auto id = place_flat_pattern_view(flat.sheet.layers, flat.views, "Flat Pattern", pattern, 1, {20, 150});
    ASSERT_TRUE(id) << id.error();
    flat.flat_pattern_view = FlatPatternViewSpec{*id, {20, 150}, 1};
    const std::size_t labels = entity_count(flat.sheet, "VIEW_LABELS");
    pattern.loops[0].points[1] = {60, 0};
    const auto fr = refresh_drawing_views(flat, {{*id, rv::FlatPattern{pattern}}});
    ASSERT_TRUE(fr) << fr.error().to_string();
    EXPECT_EQ(entity_count(fr->page.sheet, "VIEW_LABELS"), labels) << "the caption is neither doubled nor lost";
    double right = 0;
    for (const ViewEdge& e : fr->page.views.back().edges)
        for (const Point2& p : e.points) right = std::max(right, p.x);
    EXPECT_EQ(right, 80) << "the outline grew to 60 wide from x = 20";
}

TEST(ViewRefresh, ViewIdPruningAndProjectedEdges) {
    DrawingSheetPage page;
    const ViewId big = (ViewId{1} << 63) + 5;
    for (const ViewId id : {ViewId{3}, big, ViewId{3}}) page.views.push_back(DrawingView{.id = id});
    struct Case {
        std::set<ViewId> ids;
        std::set<ViewId> kept;
    };
    for (const Case& c : {Case{{}, {}}, Case{{1, 3, big - 1, big, big + 1}, {3, big}}}) {
        std::set<ViewId> ids = c.ids;
        retain_page_view_ids(ids, page);
        EXPECT_EQ(ids, c.kept);
        retain_page_view_ids(ids, page);
        EXPECT_EQ(ids, c.kept) << "a second run changes nothing";
    }
    std::set<ViewId> ids{3};
    retain_page_view_ids(ids, DrawingSheetPage{});
    EXPECT_TRUE(ids.empty());

    const std::vector<ProjectedPolyline> lines{
        {{{0, 0}, {1, kNaN}, {2, 2}}, true}, {{{5, 5}, {kNaN, kNaN}}, false}, {{{1, 1}, {3, 1}}, false}};
    const std::vector<ViewEdge> edges = view_edges_from_projection(lines, 2, {10, 20});
    ASSERT_EQ(edges.size(), 2u) << "a polyline left with one finite point is dropped";
    EXPECT_EQ(edges[0], (ViewEdge{{{10, 20}, {14, 24}}, false, std::nullopt, std::nullopt}));
    EXPECT_EQ(edges[1], (ViewEdge{{{12, 22}, {16, 22}}, true, std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace cad
