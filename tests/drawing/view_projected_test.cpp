// The box of a parent's edges and the side of it a click names, a page's standard view of one
// orientation, projected views moved beside their parents, the direction an auxiliary view looks
// across its parent edge (also on a broken parent), and the arrow with its letter drawn for it.

#include "drawing/view_projected.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "drawing/drawing_layout.h"
#include "drawing/drawing_pens.h"
#include "drawing/view_broken.h"
#include "drawing/view_detail.h"
#include "drawing/view_labels.h"
#include "support/special_values.h"
#include "support/standard_view_lookup.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;

using Page = DrawingSheetPage;

// Parent 1 spans (0, 0) to (40, 20), with stray non-finite points that the boxes must ignore;
// projected view 2 is a 10 x 6 box (visible outline, hidden diagonal) far from where it belongs.
Page projected_page(ProjectionSide side) {
    Page page;
    DrawingView parent{.id = 1, .name = "Front", .scale = 1};
    parent.edges.push_back(ViewEdge{{{0, 0}, {40, 0}, {40, 20}, {0, 20}, {0, 0}}, true, 1, std::nullopt});
    parent.edges.push_back(ViewEdge{{{kNaN, 5}, {500, kInf}, {-kInf, -kInf}}, false, 2, std::nullopt});
    DrawingView child{.id = 2, .name = "Top", .scale = 1};
    child.projected = ProjectedViewSpec{1, side};
    child.edges.push_back(
        ViewEdge{{{200, 200}, {210, 200}, {210, 206}, {200, 206}, {200, 200}}, true, 3, std::nullopt});
    child.edges.push_back(ViewEdge{{{200, 200}, {210, 206}, {kNaN, kNaN}}, false, 4, std::nullopt});
    add_edge_polylines(page.sheet, parent.edges);
    add_edge_polylines(page.sheet, child.edges);
    ensure_sheet_layer(page.sheet, "NOTES").entities.emplace_back(label_text({200, 190}, "TOP"));
    page.views = {parent, child};
    return page;
}

// Equality that also holds between identical not-a-number coordinates, which the fixture holds
// on purpose.
std::vector<std::uint64_t> bits(std::span<const Point2> points) {
    std::vector<std::uint64_t> out;
    for (const Point2& p : points)
        out.insert(out.end(), {std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y)});
    return out;
}

bool same(const DrawingEntity& a, const DrawingEntity& b) {
    const auto* pa = std::get_if<drawing_entity::Polyline>(&a);
    const auto* pb = std::get_if<drawing_entity::Polyline>(&b);
    if (!pa || !pb) return a == b;
    return bits(pa->points) == bits(pb->points) && pa->closed == pb->closed && pa->fill == pb->fill &&
           pa->loop_starts == pb->loop_starts;
}

bool same(const DrawingSheet& a, const DrawingSheet& b) {
    return std::ranges::equal(a.layers, b.layers, [](const Layer& x, const Layer& y) {
        return x.name == y.name &&
               std::ranges::equal(x.entities, y.entities, [](const auto& e, const auto& f) { return same(e, f); });
    });
}

bool same(const std::vector<DrawingView>& a, const std::vector<DrawingView>& b) {
    auto without_points = [](std::vector<DrawingView> views) {
        for (DrawingView& v : views)
            for (ViewEdge& e : v.edges) e.points.clear();
        return views;
    };
    auto all_bits = [](const std::vector<DrawingView>& views) {
        std::vector<std::vector<std::uint64_t>> out;
        for (const DrawingView& v : views)
            for (const ViewEdge& e : v.edges) out.push_back(bits(e.points));
        return out;
    };
    return without_points(a) == without_points(b) && all_bits(a) == all_bits(b);
}

std::size_t count_on(const DrawingSheet& sheet, const char* layer, const DrawingEntity& entity) {
    for (const Layer& l : sheet.layers)
        if (l.name == layer)
            return std::ranges::count_if(l.entities, [&](const DrawingEntity& e) { return same(e, entity); });
    return 0;
}

TEST(ProjectedView, MovesBesideTheParentOnItsSide) {
    struct Case {
        ProjectionSide side;
        double distance;
        SheetBox expected;
    };
    // Parent box (0, 0)-(40, 20); gap 20 + distance.
    const Case cases[] = {
        {ProjectionSide::Right, 0, {{60, 7}, {70, 13}}},      {ProjectionSide::Left, 5, {{-35, 7}, {-25, 13}}},
        {ProjectionSide::Up, 5, {{15, 45}, {25, 51}}},        {ProjectionSide::Down, 0, {{15, -26}, {25, -20}}},
        {ProjectionSide::Diagonal, 10, {{70, 50}, {80, 56}}}, {ProjectionSide::Right, -0.0, {{60, 7}, {70, 13}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        Page page = projected_page(c.side);
        const std::vector<ViewEdge> before = page.views[1].edges;
        ASSERT_TRUE(place_projected_view(page, 2, c.distance));
        const auto box = view_extents(page.views[1]);
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->min.x, c.expected.min.x, 1e-12);
        EXPECT_NEAR(box->min.y, c.expected.min.y, 1e-12);
        EXPECT_NEAR(box->max.x, c.expected.max.x, 1e-12);
        EXPECT_NEAR(box->max.y, c.expected.max.y, 1e-12);
        // The polylines on the sheet moved with the edges, also the one with points that are not
        // numbers (left behind, it would double on every move); the parent's and the label stayed.
        for (std::size_t k = 0; k < before.size(); ++k) {
            const char* layer = before[k].visible ? "VISIBLE" : "HIDDEN";
            EXPECT_EQ(count_on(page.sheet, layer, edge_polyline(before[k])), 0u);
            EXPECT_EQ(count_on(page.sheet, layer, edge_polyline(page.views[1].edges[k])), 1u);
        }
        for (const ViewEdge& e : page.views[0].edges)
            EXPECT_EQ(count_on(page.sheet, e.visible ? "VISIBLE" : "HIDDEN", edge_polyline(e)), 1u);
        EXPECT_EQ(count_on(page.sheet, "NOTES", label_text({200, 190}, "TOP")), 1u);
        EXPECT_EQ(page.sheet.layers.size(), 3u);
    }
}

// Moved beside its parent, a view takes along what hangs on it, as a drag would: its stored
// origin (or the next refresh puts it back), the circle of a detail taken from it, and its break
// with the marks, so the break can still be taken out where the view now stands.
TEST(ProjectedView, AMovedViewTakesWhatHangsOnItAlong) {
    Page page = projected_page(ProjectionSide::Right);
    DrawingView& child = page.views[1];
    remove_edge_polylines(page.sheet, child.edges);
    child.edges = {ViewEdge{{{200, 200}, {230, 200}}, true, 3, std::nullopt},
                   ViewEdge{{{200, 206}, {230, 206}}, true, 4, std::nullopt}};
    add_edge_polylines(page.sheet, child.edges);
    const std::vector<ViewEdge> whole = child.edges;
    page.view_origins[2] = {190, 195};
    DrawingView detail{.id = 3, .name = "DETAIL A", .scale = 2};
    detail.detail = DetailViewSpec{2, {205, 203}, 2, 2, U'A', {300, 300}};
    page.views.push_back(detail);
    Layer& callouts = ensure_sheet_layer(page.sheet, "DETAIL_CALLOUT");
    const auto drawn = detail_decorations(*detail.detail);
    callouts.entities = {drawn[0], drawn[1]};
    ASSERT_TRUE(add_view_break(page.sheet, page.views, page.dimensions, 2,
                               BrokenViewSpec{BreakAxis::Horizontal, {{210, 215}}, 2, BreakStyle::Zigzag}));
    const Point2 was = page.views[1].edges[0].points[0];

    ASSERT_TRUE(place_projected_view(page, 2, 3.3));
    const DrawingView& moved = page.views[1];
    const Point2 t{moved.edges[0].points[0].x - was.x, moved.edges[0].points[0].y - was.y};
    ASSERT_NE(t.x, 0);
    EXPECT_EQ(page.view_origins.at(2), (Point2{190 + t.x, 195 + t.y}));
    EXPECT_EQ(page.views[2].detail->center, (Point2{205 + t.x, 203 + t.y}));
    EXPECT_EQ(page.views[2].detail->placement, (Point2{300, 300})) << "the detail itself stays";
    const auto layer = [&](std::string_view name) -> const std::vector<DrawingEntity>& {
        return std::ranges::find(page.sheet.layers, name, &Layer::name)->entities;
    };
    const auto redrawn = detail_decorations(*page.views[2].detail);
    EXPECT_EQ(layer("DETAIL_CALLOUT"), (std::vector<DrawingEntity>{redrawn[0], redrawn[1]}));
    EXPECT_EQ(moved.broken->breaks, (std::vector<std::pair<double, double>>{{210 + t.x, 215 + t.x}}));
    EXPECT_EQ(layer("BREAK_LINE"), break_marks(moved.edges, *moved.broken));

    ASSERT_TRUE(remove_view_break(page.sheet, page.views, page.dimensions, 2));
    EXPECT_TRUE(layer("BREAK_LINE").empty());
    ASSERT_EQ(page.views[1].edges.size(), 2 * whole.size());
    for (std::size_t k = 0; k < whole.size(); ++k) {
        EXPECT_DOUBLE_EQ(page.views[1].edges[2 * k].points.front().x, whole[k].points.front().x + t.x);
        EXPECT_DOUBLE_EQ(page.views[1].edges[2 * k + 1].points.back().x, whole[k].points.back().x + t.x);
    }
}

TEST(ProjectedView, AViewInPlaceLeavesTheSheetAlone) {
    Page page = projected_page(ProjectionSide::Right);
    ASSERT_TRUE(place_projected_view(page, 2, 0));
    // A second copy of one of its polylines would be lost by a remove-and-add of an unmoved view.
    ensure_sheet_layer(page.sheet, "VISIBLE").entities.emplace_back(edge_polyline(page.views[1].edges[0]));
    const Page placed = page;
    ASSERT_TRUE(place_projected_view(page, 2, 0));
    EXPECT_TRUE(same(page.sheet, placed.sheet));
    EXPECT_TRUE(same(page.views, placed.views));
}

TEST(ProjectedView, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        double distance;
        ViewId id;
        void (*edit)(Page&);
        const char* message;
    };
    const Case cases[] = {
        {"nan distance", kNaN, 2, nullptr, "projected view: distance must be finite and non-negative"},
        {"infinite distance", kInf, 2, nullptr, "projected view: distance must be finite and non-negative"},
        {"negative distance", -1e-300, 2, nullptr, "projected view: distance must be finite and non-negative"},
        {"missing view", 0, 9, nullptr, "projected view: view no longer exists"},
        {"not projected", 0, 1, nullptr, "projected view: view is not a projected view"},
        {"missing parent", 0, 2, [](Page& p) { p.views[1].projected->parent = 7; },
         "projected view: parent view no longer exists"},
        {"parent without geometry", 0, 2, [](Page& p) { p.views[0].edges.erase(p.views[0].edges.begin()); },
         "projected view: parent view has no geometry"},
        {"view without geometry", 0, 2,
         [](Page& p) {
             p.views[1].edges = {ViewEdge{{{kNaN, 1}, {1, kInf}}, true, std::nullopt, std::nullopt}};
         },
         "projected view: view has no geometry"},
        // Both checks fail: the distance is reported first.
        {"order", -1, 9, nullptr, "projected view: distance must be finite and non-negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Page page = projected_page(ProjectionSide::Up);
        if (c.edit) c.edit(page);
        const Page before = page;
        const auto placed = place_projected_view(page, c.id, c.distance);
        ASSERT_FALSE(placed);
        EXPECT_EQ(placed.error(), c.message);
        EXPECT_TRUE(same(page.sheet, before.sheet));
        EXPECT_TRUE(same(page.views, before.views));
    }
}

// A 40 x 20 parent: bottom, right (slanted inwards at the top), top, left, and a line through
// its centre.
DrawingView aux_parent() {
    DrawingView parent{.id = 1, .name = "Front", .scale = 1};
    parent.edges = {
        ViewEdge{{{0, 0}, {40, 0}}, true, 1, std::nullopt},
        ViewEdge{{{40, 0}, {30, 20}}, true, 2, std::nullopt},
        ViewEdge{{{30, 20}, {0, 20}}, true, 3, std::nullopt},
        ViewEdge{{{0, 20}, {0, 0}}, true, 4, std::nullopt},
        ViewEdge{{{0, 10}, {20, 10}, {40, 10}}, false, 5, std::nullopt},
        ViewEdge{{}, true, 6, std::nullopt},
        ViewEdge{{{5, 5}, {5, 5 + 1e-10}}, true, 7, std::nullopt},
        ViewEdge{{{5, 5}, {kNaN, 6}}, true, 8, std::nullopt},
    };
    return parent;
}

AuxiliaryViewSpec aux_on(std::uint64_t edge) { return AuxiliaryViewSpec{1, edge, {1, 0, 0}}; }

void expect_direction(const std::optional<Point2>& got, Point2 want) {
    ASSERT_TRUE(got);
    EXPECT_NEAR(got->x, want.x, 1e-12);
    EXPECT_NEAR(got->y, want.y, 1e-12);
}

TEST(AuxiliaryViewDirection, PointsOutwardsAcrossTheEdge) {
    const DrawingView parent = aux_parent();
    const Point2 far{1000, 1000};
    expect_direction(auxiliary_view_direction(parent, aux_on(0), far), {0, -1});
    expect_direction(auxiliary_view_direction(parent, aux_on(3), far), {-1, 0});
    // The slanted edge: its outward normal, whichever way the edge runs.
    const double r5 = std::sqrt(5.0);
    expect_direction(auxiliary_view_direction(parent, aux_on(1), far), {2 / r5, 1 / r5});
    DrawingView reversed = parent;
    reversed.edges[1].points = {{30, 20}, {40, 0}};
    expect_direction(auxiliary_view_direction(reversed, aux_on(1), far), {2 / r5, 1 / r5});
}

TEST(AuxiliaryViewDirection, AnEdgeThroughTheCentreLooksTowardsTheReference) {
    const DrawingView parent = aux_parent();  // box centre (20, 10)
    expect_direction(auxiliary_view_direction(parent, aux_on(4), {-50, 60}), {0, 1});
    expect_direction(auxiliary_view_direction(parent, aux_on(4), {90, -1}), {0, -1});
    EXPECT_FALSE(auxiliary_view_direction(parent, aux_on(4), {100, 10}));
    EXPECT_FALSE(auxiliary_view_direction(parent, aux_on(4), {kNaN, 60}));
}

TEST(AuxiliaryViewDirection, DegenerateInputGivesNone) {
    const DrawingView parent = aux_parent();
    for (const std::uint64_t edge : {5ull, 6ull, 7ull, 8ull, 99ull}) {
        SCOPED_TRACE(edge);
        EXPECT_FALSE(auxiliary_view_direction(parent, aux_on(edge), {0, 0}));
    }
    DrawingView empty = parent;
    for (ViewEdge& e : empty.edges)
        for (Point2& p : e.points) p = {kNaN, kNaN};
    EXPECT_FALSE(auxiliary_view_direction(empty, aux_on(0), {0, 0}));
}

// A 100 x 20 part broken at x 10 to 30 with a 10 mm gap: the line at x = 50 through the whole
// part's centre is drawn at x = 40, left of the broken view's own centre (45).
DrawingView broken_parent() {
    DrawingView whole{.id = 1, .name = "Front", .scale = 1};
    whole.edges = {
        ViewEdge{{{0, 0}, {100, 0}, {100, 20}, {0, 20}, {0, 0}}, true, 1, std::nullopt},
        ViewEdge{{{50, 0}, {50, 20}}, true, 2, std::nullopt},
    };
    const BrokenViewSpec break_def{BreakAxis::Horizontal, {{10, 30}}, 10, BreakStyle::Straight};
    const auto broken = apply_view_break(whole, break_def);
    EXPECT_TRUE(broken) << broken.error();
    DrawingView parent = whole;
    parent.edges = broken->edges;
    parent.broken = break_def;
    return parent;
}

std::uint64_t index_of_line_at(const DrawingView& view, double x) {
    for (std::size_t k = 0; k < view.edges.size(); ++k)
        if (view.edges[k].points.size() == 2 && view.edges[k].points[0].x == x && view.edges[k].points[1].x == x)
            return k;
    ADD_FAILURE() << "no line at " << x;
    return 0;
}

TEST(AuxiliaryViewDirection, ABrokenParentIsMeasuredUnbroken) {
    const DrawingView parent = broken_parent();
    const std::uint64_t line = index_of_line_at(parent, 40);
    // Measured broken, the line would lie left of the centre and look left whatever the
    // reference; unbroken it runs through the centre and the reference decides, itself taken
    // back through the break: drawn at x 45 it stands for x 55, right of the line.
    expect_direction(auxiliary_view_direction(parent, aux_on(line), {45, 10}), {1, 0});
    expect_direction(auxiliary_view_direction(parent, aux_on(line), {35, 10}), {-1, 0});
    // In the gap (10 to 20 drawn) a reference spreads back over the cut: 15 stands for 20.
    expect_direction(auxiliary_view_direction(parent, aux_on(line), {15, 10}), {-1, 0});
}

TEST(AuxiliaryArrow, StartsOffTheEdgeMiddleAndCarriesTheViewLetter) {
    std::vector<DrawingView> views{aux_parent()};
    DrawingView aux{.id = 3, .name = "View b", .scale = 1};
    aux.auxiliary = aux_on(0);
    aux.edges = {ViewEdge{{{0, -80}, {40, -60}}, true, 1, std::nullopt}};
    views.push_back(aux);
    const auto arrow = auxiliary_arrow(views, 3, *aux.auxiliary);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(*arrow, (AuxiliaryArrow{1, {20, -10}, {0, 1}, 'B'}));

    // On the line through the centre the auxiliary view's own centre is the reference.
    views[1].auxiliary = aux_on(4);
    EXPECT_EQ(auxiliary_arrow(views, 3, *views[1].auxiliary), (AuxiliaryArrow{1, {20, 0}, {0, 1}, 'B'}));
    views[1].edges = {ViewEdge{{{60, 0}, {80, 20}}, true, 1, std::nullopt}};  // centre on the line
    EXPECT_FALSE(auxiliary_arrow(views, 3, *views[1].auxiliary));
}

TEST(AuxiliaryArrow, OnABrokenParentStartsFromTheDrawnEdge) {
    std::vector<DrawingView> views{broken_parent()};
    DrawingView aux{.id = 3, .name = "VIEW C", .scale = 1};
    aux.auxiliary = aux_on(index_of_line_at(views[0], 40));
    aux.edges = {ViewEdge{{{150, 0}, {160, 20}}, true, 1, std::nullopt}};
    views.push_back(aux);
    EXPECT_EQ(auxiliary_arrow(views, 3, *aux.auxiliary), (AuxiliaryArrow{1, {50, 10}, {-1, 0}, 'C'}));
}

TEST(AuxiliaryArrow, MissingOrDegenerateInputGivesNone) {
    std::vector<DrawingView> views{aux_parent()};
    DrawingView aux{.id = 3, .name = "VIEW B", .scale = 1};
    aux.edges = {ViewEdge{{{0, -80}, {40, -60}}, true, 1, std::nullopt}};
    views.push_back(aux);
    EXPECT_FALSE(auxiliary_arrow(views, 4, aux_on(0)));                           // no such view
    EXPECT_FALSE(auxiliary_arrow(views, 3, AuxiliaryViewSpec{8, 0, {1, 0, 0}}));  // no parent
    for (const std::uint64_t edge : {5ull, 6ull, 7ull, 99ull}) EXPECT_FALSE(auxiliary_arrow(views, 3, aux_on(edge)));
    views[1].edges = {ViewEdge{{{kNaN, 0}}, true, 1, std::nullopt}};
    EXPECT_FALSE(auxiliary_arrow(views, 3, aux_on(0)));  // the view has no geometry
}

const Layer* layer_named(const DrawingSheet& sheet, const char* name) {
    for (const Layer& l : sheet.layers)
        if (l.name == name) return &l;
    return nullptr;
}

TEST(AuxiliaryArrowLayer, DrawsShaftBarbsAndLetterBehindTheStart) {
    constexpr double c = 0.9393727128473789, s = 0.34289780745545134;
    DrawingSheet sheet;
    ensure_sheet_layer(sheet, "VISIBLE");
    auxiliary_arrow_layer(sheet, {1, {20, -10}, {0, 1}, 'B'});
    const Layer* layer = layer_named(sheet, "AUXILIARY_ARROW");
    ASSERT_TRUE(layer);
    EXPECT_EQ(sheet.layers.back().name, "AUXILIARY_ARROW");
    const std::vector<DrawingEntity> upward{
        drawing_entity::Line{{20, -10}, {20, -2}},
        drawing_entity::Line{{20, -2}, {20 + 3.5 * s, -2 - 3.5 * c}},
        drawing_entity::Line{{20, -2}, {20 - 3.5 * s, -2 - 3.5 * c}},
        drawing_entity::Text{{20 - 0.975, -10 - 3 - 1.5}, "B", 3.0, 0.0, TextRole::Auto},
    };
    EXPECT_EQ(layer->entities, upward);

    // Pointing left, the letter sits right of the start; a second arrow joins the same layer.
    auxiliary_arrow_layer(sheet, {1, {0, 0}, {-1, 0}, 'C'});
    layer = layer_named(sheet, "AUXILIARY_ARROW");
    ASSERT_EQ(layer->entities.size(), 8u);
    EXPECT_EQ(sheet.layers.size(), 2u);
    EXPECT_EQ(layer->entities[4], DrawingEntity(drawing_entity::Line{{0, 0}, {-8, 0}}));
    EXPECT_EQ(layer->entities[7],
              DrawingEntity(drawing_entity::Text{{2.475 - 0.975, -1.5}, "C", 3.0, 0.0, TextRole::Auto}));
}

TEST(AuxiliaryArrowLayer, ADegenerateArrowDrawsNothing) {
    for (const AuxiliaryArrow& arrow :
         {AuxiliaryArrow{1, {0, 0}, {0, 0}, 'A'}, AuxiliaryArrow{1, {0, 0}, {1e-7, 0}, 'A'},
          AuxiliaryArrow{1, {0, 0}, {kNaN, 1}, 'A'}, AuxiliaryArrow{1, {kNaN, 0}, {0, 1}, 'A'}}) {
        DrawingSheet sheet;
        auxiliary_arrow_layer(sheet, arrow);
        EXPECT_TRUE(sheet.layers.empty());
    }
}

TEST(ViewEdgeBounds, FiniteEdgePointsOnly) {
    const Page page = projected_page(ProjectionSide::Right);
    const auto box = view_edge_bounds(page.views[0].edges);
    ASSERT_TRUE(box);
    EXPECT_EQ(*box, (SheetBox{{0, 0}, {40, 20}}));
    const std::vector<ViewEdge> nothing_finite{ViewEdge{{{kNaN, 1}, {kInf, 2}}, true, std::nullopt, std::nullopt}};
    EXPECT_FALSE(view_edge_bounds(nothing_finite));
    EXPECT_FALSE(view_edge_bounds({}));
}

TEST(ClickSideOfView, TwiceTheOtherOffsetDecides) {
    const SheetBox box{{0, 0}, {40, 20}};  // centre (20, 10), half sizes 20 and 10
    struct Case {
        Point2 click;
        ProjectionSide side;
    };
    const Case cases[] = {
        {{20, 10}, ProjectionSide::Diagonal},  // the centre itself
        {{70, 15}, ProjectionSide::Right},     // 2.5 across, 0.5 up
        {{-30, 5}, ProjectionSide::Left},       {{25, 40}, ProjectionSide::Up},
        {{15, -20}, ProjectionSide::Down},      {{60, 30}, ProjectionSide::Diagonal},  // 2 across, 2 up
        {{60, 19.9}, ProjectionSide::Right},                                           // just over twice
        {{60, 20}, ProjectionSide::Diagonal},                                          // exactly twice is not more
        {{kNaN, 10}, ProjectionSide::Diagonal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.click.x << ", " << c.click.y);
        EXPECT_EQ(click_side_of_view(box, c.click), c.side);
    }
    // A parent whose points share one x: its width counts as 1e-6, so any step aside is Right or Left.
    const SheetBox upright{{5, 0}, {5, 30}};
    EXPECT_EQ(click_side_of_view(upright, {5.001, 29}), ProjectionSide::Right);
    EXPECT_EQ(click_side_of_view(upright, {4.999, 1}), ProjectionSide::Left);
    EXPECT_EQ(click_side_of_view(upright, {5, 40}), ProjectionSide::Up);
}

TEST(StandardViewForOrientation, CopiesTheViewTheRecordNames) {
    const std::vector<DrawingView> views{DrawingView{.id = 4, .name = "Top"}, DrawingView{.id = 7, .name = "Front"}};
    StandardViews standard;
    standard.views = {{StandardViewOrientation::Front, 7}, {StandardViewOrientation::Right, 9}};
    const auto front = standard_view_for_orientation(standard, views, StandardViewOrientation::Front);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->name, "Front");
    EXPECT_FALSE(standard_view_for_orientation(standard, views, StandardViewOrientation::Right)) << "not on the page";
    EXPECT_FALSE(standard_view_for_orientation(standard, views, StandardViewOrientation::Top)) << "not in the record";
    EXPECT_FALSE(standard_view_for_orientation(std::nullopt, views, StandardViewOrientation::Front));
}

}  // namespace
}  // namespace cad
