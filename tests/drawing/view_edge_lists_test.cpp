// The list steps over view edges, layer entities and views: which elements each keeps, in which
// order, and what NaN and infinite coordinates do to the boxes.

#include "drawing/view_edge_lists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "support/special_values.h"
#include "support/view_edge_list_steps.h"

namespace cad {
namespace {

using cad::test::kInf;
using cad::test::kNaN;
using drawing_entity::Arc;
using drawing_entity::Circle;
using drawing_entity::Line;
using drawing_entity::Polyline;
using drawing_entity::Text;

Polyline poly(std::vector<Point2> points, bool closed = false) { return Polyline{std::move(points), closed, {}, {}}; }

DrawingView view_of(ViewId id, std::vector<ViewEdge> edges, std::string name = "VIEW") {
    DrawingView view;
    view.id = id;
    view.name = std::move(name);
    view.edges = std::move(edges);
    return view;
}

// Compares address and length instead of values: a span passes only when it views the vector's own
// storage, so a copy with equal points fails. It also works for lists that hold NaN, whose values
// never compare equal.
bool same_list(std::span<const Point2> list, const std::vector<Point2>& points) {
    return list.data() == points.data() && list.size() == points.size();
}

// Each row gives one entity and its segments. An open polyline of n points gives n - 1 segments;
// the closing one is added for the triangle (3 points, 3 segments) but not for the pair, where it
// would only run back over the first.
TEST(ViewEdgeLists, EntitiesAsSegments) {
    using S = std::vector<SheetSegment>;
    struct Case {
        const char* what;
        DrawingEntity entity;
        S expected;
    };
    const Case cases[] = {
        {"line", Line{{0, 0}, {1, 2}}, S{{{0, 0}, {1, 2}}}},
        {"two points", poly({{0, 0}, {1, 0}}), S{{{0, 0}, {1, 0}}}},
        {"two points, closed: no closing segment", poly({{0, 0}, {1, 0}}, true), S{{{0, 0}, {1, 0}}}},
        {"open triangle", poly({{0, 0}, {1, 0}, {1, 1}}), S{{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}}},
        {"closed triangle", poly({{0, 0}, {1, 0}, {1, 1}}, true),
         S{{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 0}}}},
        {"one point", poly({{3, 3}}, true), S{}},
        {"no point", poly({}), S{}},
        {"arc", Arc{{0, 0}, 1, 0, 1, false}, S{}},
        {"circle", Circle{{0, 0}, 1}, S{}},
        {"text", Text{{0, 0}, "A", 2.5, 0, TextRole::Auto}, S{}},
    };
    for (const Case& c : cases) EXPECT_EQ(polyline_from_edge(c.entity), c.expected) << c.what;
}

// The match is exact: lower case and a trailing space both fail. Two layers may share the name,
// and both contribute, in layer order and then point order; the text inside the first gives no
// segment.
TEST(ViewEdgeLists, VisibleSegmentsComeOnlyFromLayersNamedExactlyVisible) {
    const std::vector<Layer> layers{
        Layer{"VISIBLE", {Line{{0, 0}, {1, 0}}, Text{{0, 0}, "A", 2.5, 0, TextRole::Auto}}},
        Layer{"visible", {Line{{5, 5}, {6, 5}}}},
        Layer{"VISIBLE ", {Line{{7, 7}, {8, 7}}}},
        Layer{"HIDDEN", {Line{{9, 9}, {9, 8}}}},
        Layer{"VISIBLE", {poly({{2, 0}, {3, 0}, {3, 1}})}},
    };
    EXPECT_EQ(visible_layer_segments(layers),
              (std::vector<SheetSegment>{{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, {{3, 0}, {3, 1}}}));
}

TEST(ViewEdgeLists, SegmentRunsKeepTheLayerPositionOfSkippedEntities) {
    const std::vector<DrawingEntity> entities{
        Text{{0, 0}, "A", 2.5, 0, TextRole::Auto}, Line{{0, 0}, {3, 4}}, Circle{{0, 0}, 1}, poly({{0, 0}}),
        poly({{0, 0}, {0, 2}, {2, 2}}, true),
    };
    // An index counts from the start of the given list, entities without segments included. Text
    // at 0, circle at 2 and the one-point polyline at 3 make no run, which leaves indices 1 and 4.
    const std::vector<SegmentRun> runs = entity_segment_runs(entities);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].index, 1u);
    EXPECT_EQ(runs[0].length, 5.0);
    EXPECT_EQ(runs[0].segments.size(), 1u);
    EXPECT_EQ(runs[1].index, 4u);
    // The closing side from (2, 2) back to (0, 0) counts towards the length. The comparison is
    // exact, so the sum is written in the order of the sides.
    EXPECT_EQ(runs[1].length, 2.0 + 2.0 + std::hypot(2.0, 2.0));
    EXPECT_EQ(runs[1].segments.size(), 3u);
}

TEST(ViewEdgeLists, CoveringListsContainTheQueryBox) {
    const std::vector<BoxedSegments> entries{
        {{{0, 0}, {10, 10}}, {{{0, 0}, {10, 10}}}},   // contains the query
        {{{2, 2}, {5, 5}}, {{{2, 2}, {5, 5}}}},       // equal to it: edges count
        {{{3, 0}, {10, 10}}, {{{3, 0}, {10, 10}}}},   // overlaps only
        {{{kNaN, 0}, {10, 10}}, {{{0, 0}, {1, 1}}}},  // NaN never compares
    };
    // The query spans 2 to 5 on both axes. The third entry reaches far enough in y but starts at x
    // = 3, to the right of the query's 2, so it does not contain it.
    const auto lists = covering_segment_lists(entries, {{2, 2}, {5, 5}});
    ASSERT_EQ(lists.size(), 2u);
    // The results are views into the entries' own storage, not copies, so the entries have to
    // outlive them.
    EXPECT_EQ(lists[0].data(), entries[0].segments.data());
    EXPECT_EQ(lists[1].data(), entries[1].segments.data());
    EXPECT_TRUE(covering_segment_lists(entries, {{kNaN, 2}, {5, 5}}).empty());
}

TEST(ViewEdgeLists, HiddenListsOfShadedAndSectionViews) {
    std::vector<DrawingView> views{
        view_of(1, {ViewEdge{{{0, 0}, {1, 0}}, false}, ViewEdge{{{0, 1}, {1, 1}}, true}}),
        view_of(2, {ViewEdge{{{0, 2}, {1, 2}}, true}}),  // all visible
        view_of(3, {ViewEdge{{{0, 3}, {1, 3}}, false}, ViewEdge{{{0, 4}, {1, 4}}, false}}),
        view_of(1, {ViewEdge{{{0, 5}, {1, 5}}, false}}),  // a second view of id 1 is never found
    };
    // View 3 is thus both shaded and a section, and its two hidden edges are expected from both
    // functions below.
    views[2].section = SectionViewSpec{};

    const std::vector<ViewShading> shadings{
        ViewShading{3, true, {}, {}},  ViewShading{2, true, {}, {}},  // shaded but nothing hidden
        ViewShading{9, true, {}, {}},                                 // names no view of the page
        ViewShading{1, false, {}, {}},                                // not shaded
        ViewShading{1, true, {}, {}},
    };
    const auto shaded = hidden_point_lists_of_shaded_views(shadings, views);
    // Shading 3 gives two lists, 2 and 9 give none, the unshaded record for 1 gives none and the
    // shaded one gives one: three in all. The edge at y = 5 is missing because the lookup of id 1
    // stops at the first view.
    ASSERT_EQ(shaded.size(), 3u);  // in shading order, not page order
    EXPECT_TRUE(same_list(shaded[0], views[2].edges[0].points));
    EXPECT_TRUE(same_list(shaded[1], views[2].edges[1].points));
    EXPECT_TRUE(same_list(shaded[2], views[0].edges[0].points));

    const auto sections = hidden_point_lists_of_section_views(views);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_TRUE(same_list(sections[0], views[2].edges[0].points));
    EXPECT_TRUE(same_list(sections[1], views[2].edges[1].points));
}

// NaN is ignored per coordinate, not per point: in the first list {NaN, 7} still raises the
// maximum y to 7, and {-3, NaN} still lowers the minimum x to -3.
TEST(ViewEdgeLists, PointListBoxesIgnoreNaNCoordinates) {
    const std::vector<std::vector<Point2>> lists{
        {{1, 2}, {kNaN, 7}, {-3, kNaN}, {4, -1}},
        {},
        {{kNaN, kNaN}},
        {{kNaN, 5}, {2, kNaN}},
    };
    const std::vector<PointListBox> boxes = point_list_boxes(lists);
    ASSERT_EQ(boxes.size(), 3u) << "the empty list is skipped";
    EXPECT_TRUE(same_list(boxes[0].points, lists[0]));
    EXPECT_EQ(boxes[0].min, (Point2{-3, -1}));
    EXPECT_EQ(boxes[0].max, (Point2{4, 7}));
    EXPECT_TRUE(same_list(boxes[1].points, lists[2]));
    // A list of nothing but NaN keeps its entry, with an inverted box (minimum above maximum).
    // Code that reads these boxes has to expect that.
    EXPECT_EQ(boxes[1].min, (Point2{kInf, kInf}));
    EXPECT_EQ(boxes[1].max, (Point2{-kInf, -kInf}));
    // The x comes from the second point and the y from the first, so the box is the single point
    // (2, 5), which is in neither.
    EXPECT_EQ(boxes[2].min, (Point2{2, 5}));
    EXPECT_EQ(boxes[2].max, (Point2{2, 5}));
}

// Here, unlike in the point list boxes, one bad coordinate drops the whole point: the 3 of {NaN,
// 3} does not raise the maximum y, which stays 1. Visible and hidden edges both count, so (1, 1)
// and (5, -2) make the box.
TEST(ViewEdgeLists, ViewBoxesFromFiniteEdgePoints) {
    const std::vector<DrawingView> views{
        view_of(4, {ViewEdge{{{1, 1}, {kNaN, 3}}, true}, ViewEdge{{{5, -2}, {kInf, 0}}, false}}),
        view_of(5, {ViewEdge{{{kInf, 0}, {0, -kInf}}, true}}),  // nothing finite: left out
        view_of(6, {}),
    };
    EXPECT_EQ(view_boxes_from_edges(views), (std::vector<ViewBox>{{4, {1, -2}, {5, 1}}}));
}

TEST(ViewEdgeLists, SectionViewBoxesByDefinitionOrName) {
    std::vector<DrawingView> views{
        view_of(1, {}, "SECTION"), view_of(2, {}, "SECTION A-A"), view_of(3, {}, "Section B-B"),
        view_of(4, {}, "SECTIO"),  view_of(5, {}, "CUT"),         view_of(6, {}, "section"),
    };
    // View 5, named "CUT", qualifies by its definition alone. Views 1 and 2 qualify by the
    // upper-case start of their names, and id 7 names no view, so its box is dropped.
    views[4].section = SectionViewSpec{};
    std::vector<ViewBox> boxes;
    for (ViewId id : {1, 2, 3, 4, 5, 6, 7}) boxes.push_back({id, {0, 0}, {1, 1}});
    std::vector<ViewId> kept;
    for (const ViewBox& box : section_view_boxes(boxes, views)) kept.push_back(box.view);
    EXPECT_EQ(kept, (std::vector<ViewId>{1, 2, 5}));
}

TEST(ViewEdgeLists, CircleSamplePoints) {
    // The last two arguments are the first and last step, both included, out of 32 steps to a full
    // turn: 33 points. Step 8 is a quarter turn, (10, 2). Step 0 is compared exactly; the others
    // go through rounded sines and cosines and need a tolerance.
    const auto points = circle_sample_points({10, 0}, 2, 32, 0, 32);
    ASSERT_EQ(points.size(), 33u);
    EXPECT_EQ(points.front(), (Point2{12, 0}));
    EXPECT_NEAR(points.back().x, 12, 1e-12);
    EXPECT_NEAR(points.back().y, 0, 1e-12);
    EXPECT_NEAR(points[8].x, 10, 1e-12);
    EXPECT_NEAR(points[8].y, 2, 1e-12);

    // With 4 steps to the turn, steps 1 and 2 lie at 90 and 180 degrees. A first step beyond the
    // last gives an empty list.
    const auto part = circle_sample_points({0, 0}, 1, 4, 1, 2);
    ASSERT_EQ(part.size(), 2u);
    EXPECT_NEAR(part[0].y, 1, 1e-15);
    EXPECT_NEAR(part[1].x, -1, 1e-15);
    EXPECT_TRUE(circle_sample_points({0, 0}, 1, 4, 3, 2).empty());
}

// A list goes only if all its points lie on the same line. The two-ended list from y = 5 to y = 2
// touches both lines but lies along neither. The tolerance falls between the 5e-7 that is dropped
// and the 2e-6 that stays.
TEST(ViewEdgeLists, ListsOnACuttingLineAreDropped) {
    const Vec2 n{0, 1};  // the lines y = c
    const std::vector<double> offsets{5, 2};
    const std::vector<HlrPolyline> lines{
        {{{0, 5}, {3, 5 + 5e-7}}, false},  // on y = 5: dropped
        {{{0, 2}, {1, 2}, {2, 2}}, true},  // on y = 2, the second offset: dropped
        {{{0, 5}, {3, 2}}, false},         // one end on each line: stays
        {{{0, 5}}, false},                 // a single point stays
        {{{0, 5}, {3, 5 + 2e-6}}, false},  // just off: stays
    };
    const std::vector<HlrPolyline> kept = lists_off_lines(lines, n, offsets);
    EXPECT_EQ(kept, (std::vector<HlrPolyline>{lines[2], lines[3], lines[4]}));
    EXPECT_EQ(lists_off_lines(lines, n, {}), lines);
}

}  // namespace
}  // namespace cad
