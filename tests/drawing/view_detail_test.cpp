// Detail views: clipping a parent's edges to the circle, creation and edits on the sheet, the
// refusals, and the letter moved clear of other texts.

#include "drawing/view_detail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "drawing/view_broken.h"
#include "drawing/view_labels.h"

namespace cad {
namespace {

using Runs = std::vector<std::vector<Point2>>;

TEST(ViewDetail, ClippingKeepsTheRunsInsideTheCircle) {
    const Point2 c{0, 0};
    // Through the circle without an end inside: one run from entry to exit.
    EXPECT_EQ(clip_polyline_to_circle(std::vector<Point2>{{-20, 0}, {20, 0}}, c, 10), (Runs{{{-10, 0}, {10, 0}}}));
    // Touching at one point only: nothing.
    EXPECT_TRUE(clip_polyline_to_circle(std::vector<Point2>{{-20, 10}, {20, 10}}, c, 10).empty());
    // In, out and in again: two runs; the inner vertex stays.
    EXPECT_EQ(clip_polyline_to_circle(std::vector<Point2>{{0, 0}, {5, 0}, {20, 0}, {20, 5}, {5, 5}}, c, 10),
              (Runs{{{0, 0}, {5, 0}, {10, 0}}, {{std::sqrt(75.0), 5}, {5, 5}}}));
    EXPECT_TRUE(clip_polyline_to_circle(std::vector<Point2>{{0, 0}}, c, 10).empty());
    EXPECT_TRUE(clip_polyline_to_circle(std::vector<Point2>{{0, 0}, {1, 0}}, c, 0).empty());
    EXPECT_TRUE(clip_polyline_to_circle(std::vector<Point2>{{0, 0}, {1, 0}}, c, NAN).empty());
}

struct Page {
    DrawingSheet sheet;
    std::vector<DrawingView> views;
    std::vector<Dimension> dimensions;
};

// A parent view 1 at scale 0.5: a visible square around (50, 50) and a hidden line through it.
Page parent_page() {
    Page page;
    DrawingView parent{.id = 1, .name = "Front", .scale = 0.5};
    parent.edges.push_back(ViewEdge{{{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}}, true, 4, std::nullopt});
    parent.edges.push_back(ViewEdge{{{0, 50}, {100, 50}}, false, 5, std::nullopt});
    parent.edges.push_back(ViewEdge{{{200, 200}, {210, 200}}, true, 6, std::nullopt});
    add_edge_polylines(page.sheet, parent.edges);
    page.views.push_back(parent);
    return page;
}

TEST(ViewDetail, CreatedDetailMagnifiesTheCircleBesideTheCorner) {
    Page page = parent_page();
    const auto id = create_detail_view(page.sheet, page.views, 1, {50, 50}, 10, 2, U'A', {60, 60});
    ASSERT_TRUE(id) << id.error();
    EXPECT_EQ(*id, 2u);
    const DrawingView& detail = page.views.back();
    EXPECT_EQ(detail.name, "DETAIL A");
    EXPECT_EQ(detail.scale, 1.0);
    ASSERT_TRUE(detail.detail);
    EXPECT_EQ(detail.detail->placement, (Point2{90, 90}));
    // The hidden line crosses the circle: entry to exit, magnified about the placement.
    const auto hidden = std::ranges::find_if(detail.edges, [](const ViewEdge& e) { return !e.visible; });
    ASSERT_NE(hidden, detail.edges.end());
    EXPECT_EQ(hidden->points, (std::vector<Point2>{{70, 90}, {110, 90}}));
    EXPECT_FALSE(hidden->source_edge_id);
    for (const ViewEdge& e : detail.edges)
        for (const Point2& p : e.points) EXPECT_LE(std::hypot(p.x - 90, p.y - 90), 20 + 1e-9);

    const auto decorations = detail_decorations(*detail.detail);
    EXPECT_EQ(std::get<drawing_entity::Circle>(decorations[2]).radius, 20);
    const auto& caption = std::get<drawing_entity::Text>(decorations[3]);
    EXPECT_EQ(caption.value, "DETAIL A (2:1)");
    EXPECT_EQ(caption.position.y, 64);
    EXPECT_DOUBLE_EQ(caption.position.x, 90 - 14 * 3 * 0.6 / 2);
    EXPECT_EQ(std::get<drawing_entity::Text>(decorations[1]).position, (Point2{57.5, 57.5}));

    std::vector<std::string> names;
    for (const Layer& l : page.sheet.layers) names.push_back(l.name);
    EXPECT_EQ(names, (std::vector<std::string>{"VISIBLE", "HIDDEN", "DETAIL_CALLOUT", "NOTES"}));
    EXPECT_EQ(page.sheet.layers[2].entities, (std::vector<DrawingEntity>{decorations[0], decorations[1]}));
    EXPECT_EQ(page.sheet.layers[0].entities.back(), decorations[2]);
}

TEST(ViewDetail, CreationRefusalsLeaveThePageAlone) {
    struct Case {
        ViewId parent;
        Point2 center;
        double radius;
        double scale;
        Point2 corner;
        std::string error;
    };
    const std::vector<Case> cases{
        {1, {50, 50}, 10, 0, {0, 0}, "detail view: scale must be finite and positive"},
        {1, {50, 50}, 10, INFINITY, {0, 0}, "detail view: scale must be finite and positive"},
        {1, {50, 50}, 1e-10, 2, {0, 0}, "detail view: circle radius must be finite and positive"},
        {1, {50, 50}, 10, 2, {NAN, 0}, "detail view: coordinates and parent scale must be finite"},
        {9, {50, 50}, 10, 2, {0, 0}, "detail view: parent view 9 does not exist"},
        {1, {INFINITY, 50}, 10, 2, {0, 0}, "detail view: coordinates and parent scale must be finite"},
        {1, {150, 150}, 10, 2, {0, 0}, "detail view: the circle contains no projected edges"},
        {1, {50, 50}, 10, 1e307, {0, 0}, "detail view: scaled geometry overflowed"},
    };
    for (const Case& c : cases) {
        Page page = parent_page();
        const Page before = page;
        const auto id =
            create_detail_view(page.sheet, page.views, c.parent, c.center, c.radius, c.scale, U'B', c.corner);
        ASSERT_FALSE(id) << c.error;
        EXPECT_EQ(id.error(), c.error);
        EXPECT_EQ(page.sheet, before.sheet);
        EXPECT_EQ(page.views, before.views);
    }
    Page full = parent_page();
    full.views[0].id = std::numeric_limits<ViewId>::max();
    for (ViewEdge& e : full.views[0].edges) (void)e;
    auto id = create_detail_view(full.sheet, full.views, full.views[0].id, {50, 50}, 10, 2, U'B', {0, 0});
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error(), "detail view: view identifiers exhausted");
}

TEST(ViewDetail, EditRebuildsInPlaceAndRemovesTheLaterDuplicate) {
    Page page = parent_page();
    ASSERT_TRUE(create_detail_view(page.sheet, page.views, 1, {50, 50}, 10, 2, U'A', {60, 60}));
    page.views.back().name = "Close-up";
    // A second, equal letter placed by hand earlier on the layer: the edit takes the later one.
    const auto old = detail_decorations(*page.views.back().detail);
    // The edit may add layers to the sheet, so the callout layer is found again by index afterwards.
    const DrawingEntity marker = drawing_entity::Text{{0, 0}, "marker", 1, 0, TextRole::Auto};
    std::vector<DrawingEntity>& callout = page.sheet.layers[2].entities;
    callout.insert(callout.begin(), {old[1], marker});

    ASSERT_TRUE(edit_detail_view(page.sheet, page.views, page.dimensions, 2, 5, 3));
    const DrawingView& edited = page.views.back();
    EXPECT_EQ(edited.name, "Close-up");
    EXPECT_EQ(edited.detail->radius, 5);
    EXPECT_EQ(edited.detail->placement, (Point2{90, 90}));
    const auto now = detail_decorations(*edited.detail);
    EXPECT_EQ(page.sheet.layers[2].entities, (std::vector<DrawingEntity>{old[1], marker, now[0], now[1]}));
    EXPECT_EQ(std::get<drawing_entity::Text>(now[3]).value, "DETAIL A (3:1)");
    EXPECT_EQ(page.sheet.layers[3].entities, (std::vector<DrawingEntity>{now[3]}));
}

// A detail view the user broke stays broken through an edit, its marks redrawn; while the break
// no longer fits the edited view the edit is refused and changes nothing.
TEST(ViewDetail, EditKeepsTheBreakOfABrokenDetail) {
    Page page = parent_page();
    ASSERT_TRUE(create_detail_view(page.sheet, page.views, 1, {50, 50}, 10, 2, U'A', {60, 60}));
    const BrokenViewSpec cut{BreakAxis::Horizontal, {{85, 95}}, 2, BreakStyle::Straight};
    ASSERT_TRUE(add_view_break(page.sheet, page.views, page.dimensions, 2, cut));
    auto marks = [&] { return std::ranges::find(page.sheet.layers, "BREAK_LINE", &Layer::name)->entities; };

    ASSERT_TRUE(edit_detail_view(page.sheet, page.views, page.dimensions, 2, 10, 3));
    const DrawingView& edited = page.views.back();
    ASSERT_EQ(edited.broken, cut);
    const auto whole = build_detail_view(page.views, *edited.detail, 2);
    ASSERT_TRUE(whole);
    const auto expected = apply_view_break(whole->view, cut);
    ASSERT_TRUE(expected);
    EXPECT_EQ(edited.edges, expected->edges);
    EXPECT_EQ(marks(), expected->marks) << "the old marks went, the new ones came";

    const Page before = page;
    EXPECT_EQ(edit_detail_view(page.sheet, page.views, page.dimensions, 2, 10, 0.4).error(),
              "detail view: the break on DETAIL A no longer fits it: broken view: break interval falls outside the "
              "view's extents");
    EXPECT_EQ(page.sheet, before.sheet);
    EXPECT_EQ(page.views, before.views);
}

TEST(ViewDetail, EditRefusals) {
    Page page = parent_page();
    ASSERT_TRUE(create_detail_view(page.sheet, page.views, 1, {50, 50}, 10, 2, U'A', {60, 60}));
    ASSERT_TRUE(create_detail_view(page.sheet, page.views, 2, {90, 90}, 5, 2, U'B', {150, 150}))
        << "a detail of a detail";
    auto error = [&](ViewId id) {
        const Page before = page;
        auto r = edit_detail_view(page.sheet, page.views, page.dimensions, id, 4, 2);
        EXPECT_EQ(page.sheet, before.sheet);
        EXPECT_EQ(page.views, before.views);
        return r ? std::string() : r.error();
    };
    EXPECT_EQ(error(2), "DETAIL B is detailed from DETAIL A; its geometry would go stale");
    EXPECT_EQ(error(8), "The detail view no longer exists");
    EXPECT_EQ(error(1),
              "Front was created before detail views were editable; recreate it to change its scale or radius");
    page.dimensions.push_back(Dimension{dimension_kind::Linear{{3, 0, 0}, {3, 1, 0}}});
    page.dimensions.push_back(Dimension{dimension_kind::Radial{{3, 0, 0}}});
    EXPECT_EQ(error(3),
              "Delete the 2 dimension(s) on DETAIL B first; their edge references would not survive the rebuild");
    page.dimensions.clear();
    EXPECT_EQ(edit_detail_view(page.sheet, page.views, page.dimensions, 3, 4, 0).error(),
              "detail view: scale must be finite and positive");
    // The caption deleted by hand: the edit refuses and changes nothing.
    Layer& notes = page.sheet.layers[3];
    notes.entities.pop_back();
    EXPECT_EQ(error(3), "detail view: the sheet geometry of DETAIL B was changed elsewhere; recreate the detail view");
    page.views[1].detail->parent_view = 42;
    EXPECT_EQ(error(2), "The parent view of DETAIL A no longer exists");
}

TEST(ViewDetail, LetterMovesToTheFirstFreePlaceRoundItsCircle) {
    // A circle large enough that its letter clears it by more than a paper unit where it starts.
    DrawingView detail{.id = 2, .name = "DETAIL A", .scale = 1};
    detail.detail = DetailViewSpec{1, {0, 0}, 20, 2, U'A', {100, 100}};
    const auto letter = std::get<drawing_entity::Text>(detail_decorations(*detail.detail)[1]);
    const double w = 2.5 * 0.65;
    const double h = 2.5;
    auto place = [&](std::vector<DrawingEntity> blockers) {
        DrawingSheet sheet;
        sheet.layers.push_back({"DETAIL_CALLOUT", {letter}});
        sheet.layers.push_back({"NOTES", std::move(blockers)});
        sheet.layers.push_back({"VISIBLE", {drawing_entity::Text{letter.position, "ignored", 3, 0, TextRole::Auto}}});
        place_detail_labels(sheet, std::vector{detail}, 1);
        return std::get<drawing_entity::Text>(sheet.layers[0].entities[0]).position;
    };
    EXPECT_EQ(place({}), letter.position) << "nothing in the way";

    const double c = std::cos(std::numbers::pi / 4);
    auto candidate = [&](double k) {
        const double reach = 20 + k + k * (c * w + c * h) / 2;
        return Point2{reach * c - w / 2, reach * c - h / 2};
    };
    // A note over the letter and over the first candidate at 45 degrees, but clear of k = 1.6.
    const Point2 first = candidate(1);
    const drawing_entity::Text blocker{{letter.position.x, letter.position.y}, "X", 0.5, 0, TextRole::Auto};
    const drawing_entity::Text blocker2{{first.x, first.y}, "X", 1, 0, TextRole::Auto};
    const Point2 moved = place({blocker, blocker2});
    const Point2 second = candidate(1.6);
    EXPECT_NEAR(moved.x, second.x, 1e-12);
    EXPECT_NEAR(moved.y, second.y, 1e-12);

    // Boxed in everywhere: the letter stays.
    const drawing_entity::Text wall{{-100, -100}, "X", 200, 0, TextRole::Auto};
    EXPECT_EQ(place({wall}), letter.position);
}

// Where it starts, the letter's corner is off its circle by 0.06 of the radius: on a small circle,
// or under a letter kept at its paper size on paper scaled down, it runs into the circle, and it
// moves out as over a text, to the first spot a paper unit clear of the circle.
TEST(ViewDetail, ALetterOnItsOwnCircleMovesClearOfIt) {
    struct Case {
        double radius;
        double paper_scale;
        bool moves;
    };
    const Case cases[] = {{3, 1, true}, {10, 0.5, true}, {10, 1, true}, {20, 1, false}, {40, 0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "r " << c.radius << " at " << c.paper_scale);
        DrawingView detail{.id = 2, .name = "DETAIL A", .scale = 1};
        detail.detail = DetailViewSpec{1, {5, 7}, c.radius, 2, U'A', {100, 100}};
        const auto letter = std::get<drawing_entity::Text>(detail_decorations(*detail.detail)[1]);
        DrawingSheet sheet;
        sheet.layers.push_back({"DETAIL_CALLOUT", {letter}});
        place_detail_labels(sheet, std::vector{detail}, c.paper_scale);
        const Point2 at = std::get<drawing_entity::Text>(sheet.layers[0].entities[0]).position;
        EXPECT_EQ(at != letter.position, c.moves);
        // The letter's box, its size on paper: its nearest point to the centre is its lower-left
        // corner, up and right of the centre, at least a paper unit beyond the radius.
        const double h = 2.5 / c.paper_scale;
        EXPECT_GT(at.x, 5);
        EXPECT_GT(at.y, 7);
        EXPECT_GE(std::hypot(at.x - 5, at.y - 7), c.radius + (c.moves ? 1 / c.paper_scale - 1e-9 : 0)) << h;
    }
}

}  // namespace
}  // namespace cad
