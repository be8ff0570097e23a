// Deleting and moving views: a deleted view takes its polylines, the entities inside its box on
// the view layers, its hatch within 10 and break marks within 4, its decorations and its callout
// on the parent (one of two identical ones), the dimensions and annotations on it and every page
// record naming it, and fails the second time; a NaN in its geometry does not hide it. A move
// carries owned geometry, decorations (still found by exact equality afterwards, even where a
// translated copy would differ in the last bit), annotations and stored origins; aligned children
// follow across their axis; an aligned view only slides along it; a vanishing or non-finite move
// changes nothing.

#include "drawing/view_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "drawing/view_detail.h"
#include "drawing/view_labels.h"
#include "support/box_view.h"
#include "support/special_values.h"
#include "support/view_point_lists.h"

namespace cad {
namespace {

namespace de = drawing_entity;
namespace da = drawing_annotation;
namespace dk = dimension_kind;

using cad::test::kInf;
using cad::test::kNaN;

using test::box_view;

// Finds the first layer of that name and appends an empty one if there is none, so a mere look can
// change the page: whole-page comparisons need their copy taken after such a look. An emptiness
// check passes for an absent layer as well as for an emptied one. Since the call may append to the
// layers, fetch the reference afresh instead of holding it across calls.
std::vector<DrawingEntity>& layer(DrawingSheetPage& page, const std::string& name) {
    for (auto& l : page.sheet.layers)
        if (l.name == name) return l.entities;
    return page.sheet.layers.emplace_back(Layer{name, {}}).entities;
}

// Call this after the last change to the views' edges. Deleting and moving find a view's polylines
// by comparing them with its edges, so an edge added later would have no match on the sheet.
void draw_edges(DrawingSheetPage& page) {
    for (const DrawingView& v : page.views) add_edge_polylines(page.sheet, v.edges);
}

// Expected polylines come from the library's own conversion, so the tests can compare with exact
// equality.
de::Polyline poly(const ViewEdge& e) { return edge_polyline(e); }

// A parent view 1 of half-size 20 about the circle's centre with an edge through the middle, another view 2 far to the
// right, a detail view of the parent, and loose geometry in and around the parent's box.
struct DetailPage {
    DrawingSheetPage page;
    ViewId detail = 0;
};
// The order matters: the parent's edges have to be complete and drawn before the detail view is
// made from them. The detail is appended last, so tests find it at index 2 until a view before it
// is deleted.
DetailPage detail_page(Point2 centre = {50, 50}, double radius = 5) {
    DetailPage d;
    DrawingSheetPage& page = d.page;
    page.views = {box_view(1, centre, 20, 20), box_view(2, {200, 50})};
    page.views[0].edges.push_back({{{centre.x - 20, centre.y}, {centre.x + 20, centre.y}}, true});
    draw_edges(page);
    const auto id = create_detail_view(page.sheet, page.views, 1, centre, radius, 2, U'A', {300, 0});
    EXPECT_TRUE(id) << id.error();
    d.detail = *id;
    return d;
}

TEST(DeleteDrawingView, TakesItsGeometryDecorationsAndOneCalloutOnTheParent) {
    DetailPage fixture = detail_page();
    DrawingSheetPage& page = fixture.page;
    // Entries 0 and 1 are the callout on the parent (layer DETAIL_CALLOUT), entry 2 the detail's
    // boundary circle (VISIBLE) and entry 3 its caption (NOTES). The tests below rely on these
    // positions.
    const auto decorations = detail_decorations(*page.views[2].detail);
    layer(page, "DETAIL_CALLOUT").push_back(decorations[0]);  // an identical callout of another view
    // The expectations need the deleted view's name and the old edges, which are gone from the
    // page after the call.
    const DrawingSheetPage before = page;

    const auto deleted = delete_drawing_view(page, fixture.detail);
    ASSERT_TRUE(deleted) << deleted.error().to_string();
    // The two numbers count the dimensions and the annotations removed with the view; this page
    // has neither.
    EXPECT_EQ(*deleted, (DeletedView{before.views[2].name, 0, 0}));
    EXPECT_EQ(layer(page, "DETAIL_CALLOUT"), std::vector<DrawingEntity>{decorations[0]}) << "the second copy stays";
    EXPECT_TRUE(layer(page, "NOTES").empty()) << "the caption";
    // Built in drawing order, first view 1 and then view 2, because the comparison also checks
    // that the remaining entities keep their order.
    std::vector<DrawingEntity> parents;
    for (const DrawingView& v : {before.views[0], before.views[1]})
        for (const ViewEdge& e : v.edges) parents.push_back(poly(e));
    EXPECT_EQ(layer(page, "VISIBLE"), parents) << "the detail's edges and boundary circle go, the others stay";
    EXPECT_EQ(page.views.size(), 2u);
}

TEST(DeleteDrawingView, TakesTheParentsBoxGeometryAndTheCalloutsOnItButNotTheDetail) {
    DetailPage fixture = detail_page();
    DrawingSheetPage& page = fixture.page;
    // Parent box: 30..70 on both axes.
    const de::Line inside{{40, 40}, {45, 45}}, outside{{100, 100}, {110, 100}};
    layer(page, "VISIBLE").push_back(inside);
    layer(page, "VISIBLE").push_back(outside);
    // Hatch may reach 10 beyond the box, here down to x = 20. The near line starts at 21 and goes;
    // the far one starts at 19 and stays although its other end, 25, is within reach, so both ends
    // have to fit.
    const de::Line hatch_near{{21, 40}, {25, 40}}, hatch_far{{19, 40}, {25, 40}};
    layer(page, "SECTION_HATCH") = {hatch_near, hatch_far};
    // Break marks get a margin of 4, so the limit on the right is 70 + 4 = 74: the mark ending at
    // 73.5 goes and the one ending at 74.5 stays.
    const de::Line mark_near{{70, 66}, {73.5, 66}}, mark_far{{70, 66}, {74.5, 66}};
    layer(page, "BREAK_LINE") = {mark_near, mark_far};
    const DrawingSheetPage before = page;

    ASSERT_TRUE(delete_drawing_view(page, 1));
    EXPECT_TRUE(layer(page, "DETAIL_CALLOUT").empty());
    EXPECT_EQ(layer(page, "SECTION_HATCH"), std::vector<DrawingEntity>{hatch_far});
    EXPECT_EQ(layer(page, "BREAK_LINE"), std::vector<DrawingEntity>{mark_far});
    ASSERT_EQ(page.views.size(), 2u);
    // Removing the first view shifts the others down by one, so the detail view, formerly at index
    // 2, is now at index 1.
    EXPECT_EQ(page.views[1], before.views[2]) << "the detail view stays and keeps naming its parent";
    const auto& visible = layer(page, "VISIBLE");
    EXPECT_EQ(std::count(visible.begin(), visible.end(), DrawingEntity{outside}), 1);
    // This line is no edge of the view; it goes because it lies inside the view's box on a view
    // layer.
    EXPECT_EQ(std::count(visible.begin(), visible.end(), DrawingEntity{inside}), 0);
    EXPECT_EQ(std::count(visible.begin(), visible.end(), DrawingEntity{poly(before.views[0].edges[0])}), 0);
    EXPECT_EQ(std::count(visible.begin(), visible.end(), DrawingEntity{poly(before.views[1].edges[0])}), 1);
}

// The page holds at least one record of each kind for view 1 beside one that has to survive, so
// that a deletion taking too much fails just like one taking too little.
TEST(DeleteDrawingView, RemovesWhatHangsOnTheViewAndEveryRecordNamingIt) {
    DrawingSheetPage page;
    page.views = {box_view(1, {50, 50}), box_view(2, {200, 50})};
    draw_edges(page);
    StandardViews standard;
    standard.views = {{StandardViewOrientation::Front, 1}, {StandardViewOrientation::Top, 2}};
    standard.layout.cells = {{StandardViewOrientation::Front, {{40, 40}, 30, 30}},
                             {StandardViewOrientation::Top, {{190, 40}, 30, 30}}};
    standard.model_min = {{StandardViewOrientation::Front, {0, 0}}, {StandardViewOrientation::Top, {1, 1}}};
    page.standard_views = standard;
    page.flat_pattern_view = FlatPatternViewSpec{1, {0, 0}, 1};
    // View 1 has two shading records, one of them switched off, and both have to go.
    page.view_shading = {ViewShading{1, true, {}, {}}, ViewShading{2, true, {}, {}}, ViewShading{1, false, {}, {}}};
    page.view_origins = {{1, {5, 5}}, {2, {6, 6}}};
    // The first number of an edge point is the view id; that alone decides whether a dimension
    // hangs on the deleted view.
    const EdgePoint on1{1, 0, 0}, on2{2, 0, 1}, on2b{2, 0, 2};
    const auto dim = [](DimensionKind kind) { return Dimension{.kind = std::move(kind)}; };
    // One reference to view 1 is enough to remove a dimension. The linear one has an end there,
    // the baseline one a target, the overall one names the view and the chained one starts there:
    // four go, while the horizontal and the radial one refer to view 2 alone and stay.
    page.dimensions = {
        dim(dk::Linear{on1, on2}),
        dim(dk::Horizontal{on2, on2b}),
        dim(dk::Baseline{on2, {on2b, on1}, BaselineAxis::Horizontal, 5}),  // a target on the view
        dim(dk::Overall{1, StandardViewOrientation::Front, OverallAxis::Width}),
        dim(dk::Radial{on2}),
        dim(dk::Chained{on1, {on2}, BaselineAxis::Vertical}),
    };
    const ComponentId part{};
    // An explicit reference outranks position. The note led to view 2 and the balloon naming view
    // 99 both sit at (50, 50), inside view 1, and stay. A note without a leader goes by its
    // position and a hole callout by its anchor. Gone are the first note, the first balloon, the
    // centerline, the center mark and the last callout: five.
    page.annotations.annotations = {
        da::Note{{50, 50}, "inside 1", 3, 0, std::nullopt, std::nullopt},
        da::Note{{50, 50}, "led to 2", 3, 0, DrawingNoteLeader{{2, 0}, 0}, std::nullopt},
        da::Balloon{{500, 500}, part, DrawingPoint{510, 510}, 1},
        da::Balloon{{50, 50}, part, std::nullopt, 99},  // names a view not on the page
        da::Centerline{{2, 0}, {1, 0}, false, std::nullopt},
        da::CenterMark{{1, 0}, 3, false, std::nullopt},
        da::HoleCallout{{500, 500}, {200, 50}, {}, "on 2"},
        da::HoleCallout{{500, 500}, {45, 45}, {}, "on 1"},
    };

    auto deleted = delete_drawing_view(page, 1);
    ASSERT_TRUE(deleted) << deleted.error().to_string();
    // Four dimensions and five annotations, in that order.
    EXPECT_EQ(*deleted, (DeletedView{"View 1", 4, 5}));
    EXPECT_EQ(page.dimensions.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<dk::Horizontal>(page.dimensions[0].kind));
    EXPECT_TRUE(std::holds_alternative<dk::Radial>(page.dimensions[1].kind));
    ASSERT_EQ(page.annotations.annotations.size(), 3u);
    EXPECT_EQ(std::get<da::Note>(page.annotations.annotations[0]).text, "led to 2");
    EXPECT_EQ(std::get<da::Balloon>(page.annotations.annotations[1]).view, 99u);
    EXPECT_EQ(std::get<da::HoleCallout>(page.annotations.annotations[2]).callout_text, "on 2");
    ASSERT_TRUE(page.standard_views);
    EXPECT_EQ(page.standard_views->views,
              (std::map<StandardViewOrientation, ViewId>{{StandardViewOrientation::Top, 2}}));
    EXPECT_EQ(page.standard_views->layout.cells.size(), 1u);
    EXPECT_EQ(page.standard_views->model_min.size(), 1u);
    EXPECT_FALSE(page.flat_pattern_view);
    EXPECT_EQ(page.view_shading, (std::vector<ViewShading>{ViewShading{2, true, {}, {}}}));
    EXPECT_EQ(page.view_origins, (std::map<ViewId, Point2>{{2, {6, 6}}}));
    EXPECT_EQ(layer(page, "VISIBLE"), std::vector<DrawingEntity>{poly(page.views[0].edges[0])});

    // Taken after the layer lookup above, so that the comparison below sees only what the failing
    // call does. That call has to leave the page exactly as it was.
    const DrawingSheetPage after_first = page;
    const auto again = delete_drawing_view(page, 1);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), CadError::other("delete view: the view no longer exists"));
    EXPECT_EQ(page, after_first);

    // View 2 was the last entry in the standard view record, and an emptied record is reset
    // instead of being kept without views.
    ASSERT_TRUE(delete_drawing_view(page, 2));
    EXPECT_FALSE(page.standard_views) << "the last standard view took the record with it";
}

// View 1 was never in this record. The record goes because it is empty after the deletion, whether
// or not the deletion emptied it.
TEST(DeleteDrawingView, AnEmptyStandardViewRecordGoesWithAnyDeletion) {
    DrawingSheetPage page;
    page.views = {box_view(1, {0, 0})};
    page.standard_views = StandardViews{};
    ASSERT_TRUE(delete_drawing_view(page, 1));
    EXPECT_FALSE(page.standard_views);
}

// NaN is unequal to itself, so plain equality would never match this edge with its polyline and
// would leave the polyline on the sheet. The match has to hold after a move as well, hence the two
// deletions: one from a moved copy, one from the page as drawn.
TEST(DeleteDrawingView, GeometryHoldingANaNIsStillFoundAndMoved) {
    DrawingSheetPage page;
    page.views = {box_view(1, {0, 0})};
    page.views[0].edges.push_back({{{0, 0}, {kNaN, 5}, {10, 10}}, true});
    draw_edges(page);
    auto moved = page;
    ASSERT_TRUE(move_view(moved, 1, 5, 0));
    ASSERT_TRUE(delete_drawing_view(moved, 1));
    EXPECT_TRUE(layer(moved, "VISIBLE").empty()) << "moved with its edge and then removed";
    ASSERT_TRUE(delete_drawing_view(page, 1));
    EXPECT_TRUE(layer(page, "VISIBLE").empty());
}

// Standard Front 1, Top 2 and Right 3; 4 projected up from Top; 5 an auxiliary view across the
// Front's horizontal first edge; 6 a diagonal projection of Front, linked to nothing.
DrawingSheetPage aligned_page() {
    DrawingSheetPage page;
    page.views = {box_view(1, {50, 50}),  box_view(2, {50, 150}),  box_view(3, {150, 50}),
                  box_view(4, {50, 250}), box_view(5, {50, -100}), box_view(6, {150, 150})};
    // Inserted at the front so that it is edge 0, the one the auxiliary view below refers to; the
    // view's own box edges move up by one. The edges are not drawn here, so tests on this page
    // look at the view records and not at the layers.
    page.views[0].edges.insert(page.views[0].edges.begin(), ViewEdge{{{40, 40}, {60, 40}}, true});
    page.views[3].projected = ProjectedViewSpec{2, ProjectionSide::Up};
    page.views[4].auxiliary = AuxiliaryViewSpec{1, 0, {1, 0, 0}};
    page.views[5].projected = ProjectedViewSpec{1, ProjectionSide::Diagonal};
    page.standard_views = StandardViews{};
    page.standard_views->views = {
        {StandardViewOrientation::Front, 1}, {StandardViewOrientation::Top, 2}, {StandardViewOrientation::Right, 3}};
    return page;
}

// Traced for {3, 4} on the front view: Top stands above it and takes only the x part, (3, 0);
// Right stands beside it and takes (0, 4). View 4 hangs on Top and gets Top's (3, 0), not the drag
// itself. View 5 looks across a horizontal edge and also takes (3, 0). The diagonal view 6 gets
// nothing.
TEST(ViewMoveDeltas, ChildrenKeepTheirParentsMoveAcrossTheirAxis) {
    const DrawingSheetPage page = aligned_page();
    struct Case {
        ViewId view;
        Point2 drag;
        ViewDeltas expected;
    };
    // A child whose share is zero has no entry at all, as Right here. Moves run from parent to
    // child only: dragging view 2 leaves view 1 alone. A drag of 1e-10 counts as none, and one
    // non-finite coordinate voids the whole drag.
    const Case cases[] = {
        {1, {10, 0}, {{1, {10, 0}}, {2, {10, 0}}, {4, {10, 0}}, {5, {10, 0}}}},
        {1, {0, 10}, {{1, {0, 10}}, {3, {0, 10}}}},
        {1, {3, 4}, {{1, {3, 4}}, {2, {3, 0}}, {3, {0, 4}}, {4, {3, 0}}, {5, {3, 0}}}},
        {2, {5, 5}, {{2, {5, 5}}, {4, {5, 0}}}},
        {6, {5, 5}, {{6, {5, 5}}}},
        {1, {1e-10, 0}, {}},
        {1, {kNaN, 1}, {}},
        {1, {1, kInf}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view << " by " << c.drag.x << ", " << c.drag.y);
        EXPECT_EQ(view_move_deltas(page, c.view, c.drag.x, c.drag.y), c.expected);
    }
}

TEST(MoveView, StandardViewsFollowTheFrontAcrossTheirAxis) {
    const DrawingSheetPage page = aligned_page();
    struct Case {
        Point2 drag;
        std::optional<Point2> top, right;
    };
    const Case cases[] = {{{10, 0}, Point2{10, 0}, std::nullopt}, {{0, 10}, std::nullopt, Point2{0, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drag.x << ", " << c.drag.y);
        DrawingSheetPage moved = page;
        ASSERT_TRUE(move_view(moved, 1, c.drag.x, c.drag.y));
        // Measures a view's move by the first point of its first edge; no value means the view did
        // not move. The coordinates are whole numbers, so the differences are exact.
        const auto shift = [&](std::size_t i) -> std::optional<Point2> {
            const Point2 a = page.views[i].edges[0].points[0], b = moved.views[i].edges[0].points[0];
            if (a == b) return std::nullopt;
            return Point2{b.x - a.x, b.y - a.y};
        };
        EXPECT_EQ(shift(0), c.drag);
        EXPECT_EQ(shift(1), c.top);
        EXPECT_EQ(shift(2), c.right);
    }
}

TEST(MoveView, AnAlignedViewOnlySlidesAlongItsAxis) {
    const DrawingSheetPage page = aligned_page();
    // View 4 is projected upwards from Top and may slide only vertically, so (3, 4) becomes (0,
    // 4). A non-finite drag becomes (0, 0), even for the free view 6.
    EXPECT_EQ(constrain_view_drag(page, 4, 3, 4), (Point2{0, 4}));
    EXPECT_EQ(constrain_view_drag(page, 6, 3, 4), (Point2{3, 4})) << "diagonal: free";
    EXPECT_EQ(constrain_view_drag(page, 6, kNaN, 4), (Point2{0, 0}));

    DrawingSheetPage moved = page;
    // The drag is constrained before anything moves: (10, 0) becomes (0, 0), which succeeds with
    // an empty result and leaves the page as it was.
    auto deltas = move_view(moved, 4, 10, 0);
    ASSERT_TRUE(deltas);
    EXPECT_TRUE(deltas->empty()) << "sideways is no move at all";
    EXPECT_EQ(moved, page);
    deltas = move_view(moved, 4, 3, 4);
    ASSERT_TRUE(deltas);
    EXPECT_EQ(*deltas, (ViewDeltas{{4, {0, 4}}}));

    // A drag that amounts to nothing is a success with no deltas; only a view id that is not on
    // the page is an error. Callers have to tell the two apart.
    for (const Point2 bad : {Point2{0, 0}, Point2{kNaN, 0}, Point2{0, -kInf}}) {
        DrawingSheetPage same = page;
        const auto none = move_view(same, 1, bad.x, bad.y);
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->empty());
        EXPECT_EQ(same, page);
    }
    DrawingSheetPage same = page;
    const auto missing = move_view(same, 42, 1, 1);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), CadError::other("move view: the view no longer exists"));
    EXPECT_EQ(same, page);
}

TEST(MoveView, ASectionFollowsItsParentOnlyWhileOnItsCuttingLine) {
    // A section cut along model y = 5 drawn on the top view 1, whose projection origin prints at
    // (100, 100); the section's own origin decides whether it sits on the line (x = 110).
    DrawingSheetPage page;
    DrawingView top = box_view(1, {130, 120}, 30, 20);
    top.model_view = ModelViewSpec{model_view_orientation::Top{}, {1, 0, 0}, {0, 0, -1}, std::nullopt};
    DrawingView section = box_view(2, {110, 20});
    section.name = "SECTION A-A";
    section.section = SectionViewSpec{};
    // The plane's origin has model x = 10, which the top view prints at 100 + 10 = 110. That is
    // the x of the section's stored origin below, so the section starts out on its line.
    section.section->plane = Plane{{10, 5, 0}, {1, 0, 0}, {0, 0, 1}};
    section.section->line = SectionLineSpec{1, {1, 0, 0}};
    page.views = {top, section};
    page.view_origins = {{1, {100, 100}}, {2, {110, 20}}};

    DrawingSheetPage on_line = page;
    auto deltas = move_view(on_line, 1, 5, 7);
    ASSERT_TRUE(deltas);
    EXPECT_EQ(*deltas, (ViewDeltas{{1, {5, 7}}, {2, {5, 0}}})) << "across its arrow, not along it";
    EXPECT_EQ(on_line.view_origins.at(2), (Point2{115, 20}));
    // Parent and section both moved 5 to the right: the line now prints at 105 + 10 = 115 and the
    // section's origin is at 115 too. If only the edges moved and not the stored origins, the link
    // would break after the first drag.
    EXPECT_TRUE(view_move_deltas(on_line, 1, 1, 0).contains(2)) << "still on its line after the move";

    // One unit off the line at 110 is enough to end the link. This is the page from before the
    // move, so the parent's origin is still (100, 100).
    page.view_origins[2] = {111, 20};
    deltas = move_view(page, 1, 5, 7);
    ASSERT_TRUE(deltas);
    EXPECT_EQ(*deltas, (ViewDeltas{{1, {5, 7}}})) << "off its line it is free";
}

TEST(MoveView, CarriesOwnedGeometryAnnotationsAndStoredOrigins) {
    DrawingSheetPage page;
    // View 1 is a free section view (no cutting line, so no alignment) with a horizontal break.
    page.views = {box_view(1, {50, 50}), box_view(2, {300, 50})};
    page.views[0].name = "SECTION A-A";
    page.views[0].section = SectionViewSpec{};
    // The positions in this test are multiples of a quarter, which doubles hold exactly, so sums
    // such as 30.75 - 3 = 27.75 can be compared with exact equality.
    page.views[0].section->placement = {30.5, 30.75};
    page.views[0].broken = BrokenViewSpec{BreakAxis::Horizontal, {{45, 55}}, 2, BreakStyle::Straight};
    draw_edges(page);
    // The caption has to equal the one the section's definition draws, here at the placement plus
    // (10, 3); otherwise the move would not recognise it as the view's own.
    const DrawingEntity label = label_text({40.5, 33.75}, "SECTION A-A");
    layer(page, "NOTES").push_back(label);
    // Neither this arc nor the hatch below is an edge of the view; they move because they lie in
    // its area on a view layer.
    layer(page, "VISIBLE").push_back(de::Arc{{50, 50}, 2, 0, 1, false});
    layer(page, "SECTION_HATCH").push_back(de::Line{{35, 45}, {45, 45}});
    // The PROFILE layer goes with the view named in the flat pattern record, view 2, and so must
    // not react to a move of view 1.
    layer(page, "PROFILE").push_back(de::Line{{295, 50}, {305, 50}});
    page.flat_pattern_view = FlatPatternViewSpec{2, {290, 40}, 1};
    page.view_origins = {{1, {40, 40}}, {2, {1, 1}}};
    const ComponentId part{};
    // The balloon lies outside view 1 but names it, so it moves, bubble included. The hole callout
    // is tied to the view by its anchor at (55, 55) and takes its far-off text position along.
    page.annotations.annotations = {
        da::Note{{50, 50}, "on 1", 3, 0, std::nullopt, std::nullopt},
        da::Balloon{{0, 0}, part, DrawingPoint{-5, -5}, 1},
        da::HoleCallout{{90, 90}, {55, 55}, {}, "hole"},
        da::CenterMark{{1, 0}, 3, false, std::nullopt},
        da::Note{{500, 500}, "free", 3, 0, std::nullopt, std::nullopt},
    };
    page.dimensions = {Dimension{.kind = dk::Radial{{1, 0, 0}}, .offset = 4}};
    const DrawingSheetPage before = page;

    const auto deltas = move_view(page, 1, 5, -3);
    ASSERT_TRUE(deltas);
    EXPECT_EQ(*deltas, (ViewDeltas{{1, {5, -3}}}));
    const DrawingView& v = page.views[0];
    EXPECT_EQ(v.edges[0].points[0], (Point2{45, 37}));
    EXPECT_EQ(v.section->placement, (Point2{35.5, 27.75}));
    // Both ends of the break shift by the x part of the move, 45 to 50 and 55 to 60; the -3 in y
    // has no bearing on a horizontal break.
    EXPECT_EQ(v.broken->breaks, (std::vector<std::pair<double, double>>{{50, 60}}));
    EXPECT_EQ(layer(page, "NOTES"), std::vector<DrawingEntity>{label_text({45.5, 30.75}, v.name)});
    EXPECT_EQ(layer(page, "VISIBLE"), (std::vector<DrawingEntity>{poly(v.edges[0]), poly(page.views[1].edges[0]),
                                                                  de::Arc{{55, 47}, 2, 0, 1, false}}));
    EXPECT_EQ(layer(page, "SECTION_HATCH"), (std::vector<DrawingEntity>{de::Line{{40, 42}, {50, 42}}}));
    EXPECT_EQ(layer(page, "PROFILE"), (std::vector<DrawingEntity>{de::Line{{295, 50}, {305, 50}}}))
        << "the flat pattern stays";
    EXPECT_EQ(page.view_origins, (std::map<ViewId, Point2>{{1, {45, 37}}, {2, {1, 1}}}));
    EXPECT_EQ(page.flat_pattern_view, before.flat_pattern_view);
    const auto& a = page.annotations.annotations;
    EXPECT_EQ(std::get<da::Note>(a[0]).position, (DrawingPoint{55, 47}));
    EXPECT_EQ(std::get<da::Balloon>(a[1]).position, (DrawingPoint{5, -3}));
    EXPECT_EQ(std::get<da::Balloon>(a[1]).bubble, (DrawingPoint{0, -8}));
    EXPECT_EQ(std::get<da::HoleCallout>(a[2]).position, (DrawingPoint{95, 87}));
    EXPECT_EQ(std::get<da::HoleCallout>(a[2]).anchor, (DrawingPoint{60, 52}));
    // The mark stores a reference to an edge and no coordinates, so its record stays the same
    // while the edge moves. The dimension checked below, with its offset of 4, stays for the same
    // reason.
    EXPECT_EQ(a[3], before.annotations.annotations[3]) << "a centre mark follows its edge";
    EXPECT_EQ(a[4], before.annotations.annotations[4]);
    EXPECT_EQ(page.dimensions, before.dimensions);

    ASSERT_TRUE(move_view(page, 2, 1, 1));
    EXPECT_EQ(layer(page, "PROFILE"), (std::vector<DrawingEntity>{de::Line{{296, 51}, {306, 51}}}));
    // The record's origin moves along with the PROFILE geometry and the stored view origin, so the
    // three keep agreeing on where the pattern lies.
    EXPECT_EQ(page.flat_pattern_view->origin, (Point2{291, 41}));
    EXPECT_EQ(page.view_origins.at(2), (Point2{2, 2}));
}

TEST(MoveView, AParentTakesTheDetailCircleAndCalloutButNotTheDetail) {
    // A circle whose letter, translated, would differ in its last bit from the one the moved
    // definition draws: (10 + 0.825) + 5.42 is not (10 + 5.42) + 0.825.
    const double r = 1.1, shift = 5.42;
    // Guards the premise: if the two sums came out equal on some platform, the test would pass
    // without showing anything about the last bit.
    ASSERT_NE((10 + 0.75 * r) + shift, (10 + shift) + 0.75 * r);
    DetailPage fixture = detail_page({10, 10}, r);
    DrawingSheetPage& page = fixture.page;
    const DrawingView detail_before = page.views[2];

    const auto deltas = move_view(page, 1, shift, shift);
    ASSERT_TRUE(deltas);
    EXPECT_EQ(*deltas, (ViewDeltas{{1, {shift, shift}}}));
    const DrawingView& detail = page.views[2];
    // The circle's centre belongs to the parent's area and moves with it; the detail's placement
    // and edges, checked next, stay where they were.
    EXPECT_EQ(detail.detail->center, (Point2{10 + shift, 10 + shift}));
    EXPECT_EQ(detail.detail->placement, detail_before.detail->placement);
    EXPECT_EQ(detail.edges, detail_before.edges);
    // The callout is redrawn from the moved definition instead of being translated. Later
    // deletions compare with what the definition draws, so a letter off in its last bit would stay
    // behind on the sheet.
    const auto moved = detail_decorations(*detail.detail);
    EXPECT_EQ(layer(page, "DETAIL_CALLOUT"), (std::vector<DrawingEntity>{moved[0], moved[1]}));

    // Works on a copy because the last check below needs the moved page with its parent still in
    // place.
    auto without_parent = page;
    ASSERT_TRUE(delete_drawing_view(without_parent, 1));
    EXPECT_TRUE(layer(without_parent, "DETAIL_CALLOUT").empty()) << "still the parent's after the move";

    // The detail view itself takes its circle and caption, redrawn where it now is.
    auto self = page;
    ASSERT_TRUE(move_view(self, fixture.detail, 0.1, 0.1));
    const auto redrawn = detail_decorations(*self.views[2].detail);
    // A count of one shows that the old circle was replaced: the new one is there and was not
    // added twice.
    EXPECT_EQ(std::ranges::count(layer(self, "VISIBLE"), DrawingEntity{redrawn[2]}), 1);
    EXPECT_EQ(layer(self, "NOTES"), std::vector<DrawingEntity>{redrawn[3]});
    EXPECT_EQ(layer(self, "DETAIL_CALLOUT"), layer(page, "DETAIL_CALLOUT")) << "the callout is the parent's";
    ASSERT_TRUE(delete_drawing_view(self, fixture.detail));
    EXPECT_TRUE(layer(self, "NOTES").empty());
    // The callout stays put when the detail moves but goes when the detail is deleted, since it
    // would then point to nothing.
    EXPECT_TRUE(layer(self, "DETAIL_CALLOUT").empty());

    ASSERT_TRUE(delete_drawing_view(page, fixture.detail));
    EXPECT_TRUE(layer(page, "DETAIL_CALLOUT").empty()) << "and still the detail view's callout";
}

TEST(ViewGeometryLists, TranslateAndMovedDetails) {
    EXPECT_EQ(translate_points(std::vector<Point2>{{1, 2}, {3, 4}}, {1, -1}), (std::vector<Point2>{{2, 1}, {4, 3}}));
    // An empty list stays in its place in the result, so the indices still match those of the
    // input.
    EXPECT_EQ(translate_point_lists(std::vector<std::vector<Point2>>{{{0, 0}}, {}}, {2, 2}),
              (std::vector<std::vector<Point2>>{{{2, 2}}, {}}));
    std::vector<DrawingView> views{box_view(1, {0, 0}), box_view(2, {0, 0}), box_view(3, {0, 0}), box_view(4, {0, 0})};
    views[1].detail = DetailViewSpec{.parent_view = 1};
    views[2].detail = DetailViewSpec{.parent_view = 9};
    views[3].detail = DetailViewSpec{.parent_view = 1};
    // The lookup goes by the parent's id: views 2 and 4 have parent 1 and take its (3, 4). View 3
    // is left out although it has a delta itself, because its parent 9 has none. The result
    // follows the order of the views.
    EXPECT_EQ(moved_detail_views(views, {{1, {3, 4}}, {3, {5, 5}}}),
              (std::vector<MovedDetailView>{{2, {3, 4}}, {4, {3, 4}}}));
}

}  // namespace
}  // namespace cad
