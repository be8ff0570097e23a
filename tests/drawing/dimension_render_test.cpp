// Dimension rendering: the straight frame's lines and arrows, the clearance push, leaders,
// angle arcs, unresolved dimensions, baseline, chained and ordinate layouts, and the page pass
// that lifts later texts clear of earlier ones and cuts lines at their own texts.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/dimension_render.h"
#include "support/dimension_render_steps.h"

namespace cad {
namespace {

namespace dk = dimension_kind;
namespace dt = dimension_tolerance;
namespace de = drawing_entity;

// Each point's place in the vector is the point index that measured references use. A reference
// such as {1, 0, 5} reads as view 1, edge 0, point 5, so reordering points here changes what a
// test measures.
ViewEdge rendered_edge(std::vector<Point2> points) {
    ViewEdge e;
    e.points = std::move(points);
    e.visible = true;
    return e;
}

// The position of an edge in the vector is its index in references and in error texts, so new
// edges belong at the end of a test's list.
DrawingView rendered_view(ViewId id, std::vector<ViewEdge> edges) {
    DrawingView v;
    v.id = id;
    v.edges = std::move(edges);
    return v;
}

// Tolerance and precision keep their defaults, which is why a length of ten is expected as plain
// "10" with no tolerance lines beside it.
Dimension rendered_dim(DimensionKind kind, double offset = 0) {
    Dimension d;
    d.kind = std::move(kind);
    d.offset = offset;
    return d;
}

template <class E>
std::vector<E> all_of(const std::vector<DrawingEntity>& entities) {
    std::vector<E> out;
    for (const auto& e : entities)
        if (const auto* x = std::get_if<E>(&e)) out.push_back(*x);
    return out;
}

// Two measured points far from any other geometry: the view is just the segment itself.
TEST(DimensionRender, LinearFrameOnAnEmptyArea) {
    const std::vector<DrawingView> views{
        rendered_view(1, {rendered_edge({{0, 0}, {10, 0}}), rendered_edge({{0, 0}, {5, 0}})})};
    auto r = render_dimension(views, rendered_dim(dk::Linear{{1, 0, 0}, {1, 0, 1}}, 8));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->first, 10);
    const auto lines = all_of<de::Line>(r->second);
    ASSERT_EQ(lines.size(), 3u);
    // The extension line starts 3 away from the measured point and runs up to the dimension line
    // at 8.
    EXPECT_EQ(lines[0], (de::Line{{0, 3}, {0, 8}}));
    EXPECT_EQ(lines[1], (de::Line{{10, 3}, {10, 8}}));
    EXPECT_EQ(lines[2], (de::Line{{0, 8}, {10, 8}}));
    const auto arrows = all_of<de::Polyline>(r->second);
    ASSERT_EQ(arrows.size(), 2u);
    // The tip sits on the extension line. The base is 2.5 further in and reaches 0.6 to either
    // side of y = 8.
    EXPECT_EQ(arrows[0].points, (std::vector<Point2>{{0, 8}, {2.5, 7.4}, {2.5, 8.6}}));
    EXPECT_TRUE(arrows[0].closed);
    const auto texts = all_of<de::Text>(r->second);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].value, "10");
    // Two characters are 3.25 wide, so half of that, 1.625, is taken off the middle x = 5. The
    // text's lower edge lies 0.9 above the line at y = 8.
    EXPECT_EQ(texts[0].position, (Point2{5 - 1.625, 8.9}));

    auto close = render_dimension(views, rendered_dim(dk::Linear{{1, 1, 0}, {1, 1, 1}}, 8));
    ASSERT_TRUE(close);
    const auto outside = all_of<de::Line>(close->second);
    // A length of 5 leaves too little room for two arrowheads of 2.5 each and the text between
    // them, so the arrows move outside. The dimension line grows by one arrow length at both ends,
    // from 0..5 to -2.5..7.5, while the tips stay on the measured points.
    EXPECT_EQ(outside[2], (de::Line{{-2.5, 8}, {7.5, 8}}));
    EXPECT_EQ(all_of<de::Polyline>(close->second)[0].points[0], (Point2{0, 8}));
    EXPECT_EQ(all_of<de::Polyline>(close->second)[0].points[1].x, -2.5);

    auto near = render_dimension(views, rendered_dim(dk::Linear{{1, 0, 0}, {1, 0, 1}}, 2));
    ASSERT_TRUE(near);
    // An offset of 2 is smaller than the gap of 3. The start is held at the offset, giving a line
    // of zero length instead of one that runs backwards.
    EXPECT_EQ(all_of<de::Line>(near->second)[0], (de::Line{{0, 2}, {0, 2}}));
}

TEST(DimensionRender, HorizontalTextIsPushedOffTheOutline) {
    // A 40 x 20 box; the dimension between its bottom corners at offset 19 would put its text
    // on the top side.
    const std::vector<DrawingView> views{
        rendered_view(1, {rendered_edge({{0, 0}, {40, 0}, {40, 20}, {0, 20}, {0, 0}})})};
    auto r = render_dimension(views, rendered_dim(dk::Horizontal{{1, 0, 0}, {1, 0, 1}}, 19));
    ASSERT_TRUE(r);
    const auto text = all_of<de::Text>(r->second).at(0);
    // Unpushed, the text would cover y = 19.9 to 22.4 and cross the top side at 20. The line moves
    // out in steps of 0.25 until the text's lower edge is at least 1 above that side: five steps
    // put the line at 20.25 and the text at 21.15, inside the range checked here.
    EXPECT_GE(text.position.y, 21 - 1e-9);
    EXPECT_LT(text.position.y, 21 + 0.25);
    const double line_y = all_of<de::Line>(r->second)[2].start.y;
    // The push moves line and text together, so their distance stays 0.9.
    EXPECT_NEAR(text.position.y - line_y, 0.9, 1e-9);
    EXPECT_NEAR(std::fmod(line_y - 19, 0.25), 0, 1e-9);
    // A vertical dimension's text is centred on its line.
    auto v = render_dimension(views, rendered_dim(dk::Vertical{{1, 0, 1}, {1, 0, 2}}, 10));
    ASSERT_TRUE(v);
    const auto vt = all_of<de::Text>(v->second).at(0);
    // Half the width of "20" is 1.625 and half the text height is 1.25, so both checks compare the
    // middle of the text: with the line in x, and with the middle of the side from 0 to 20 in y.
    EXPECT_NEAR(vt.position.x + 1.625, all_of<de::Line>(v->second)[2].start.x, 1e-9);
    EXPECT_NEAR(vt.position.y + 1.25, 10, 1e-9);
}

TEST(DimensionRender, LeaderAndArc) {
    std::vector<Point2> circle;
    // The 36 points are ten degrees apart and the first is not repeated at the end, so the radius
    // has to come from points of an open polyline.
    for (int i = 0; i < 36; ++i) {
        const double a = 2 * std::numbers::pi * i / 36;
        circle.push_back({5 * std::cos(a), 5 * std::sin(a)});
    }
    // The edge order matters: 0 is the circle, 1 is a diagonal that widens the view to 20 on each
    // side, and 2 and 3 are the legs of the angle measured further down.
    const std::vector<DrawingView> views{
        rendered_view(1, {rendered_edge(circle), rendered_edge({{-20, -20}, {20, 20}}),
                          rendered_edge({{0, 0}, {10, 0}}), rendered_edge({{0, 0}, {0, -10}})})};
    auto r = render_dimension(views, rendered_dim(dk::Radial{{1, 0, 0}}));
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->first, 5, 1e-9);
    const auto leader = all_of<de::Line>(r->second).at(0);
    // The leader leaves the centre at 45°. It meets the view's limit x = 20 after 28.28 and goes
    // on for 5 more, 33.28 in all, which gives x = 23.54.
    const double reach = 5 + 20 / 0.7071067811865476;
    EXPECT_NEAR(leader.end.x, reach * 0.7071067811865476, 1e-9);
    EXPECT_NEAR(leader.end.x, 23.53, 0.01);
    // The arrow tip touches the circle itself, not the centre or the leader's far end.
    const auto tip = all_of<de::Polyline>(r->second).at(0).points[0];
    EXPECT_NEAR(std::hypot(tip.x, tip.y), 5, 1e-9);
    EXPECT_EQ(all_of<de::Text>(r->second).at(0).value, "R5");
    auto d = render_dimension(views, rendered_dim(dk::Diameter{{1, 0, 0}}));
    EXPECT_EQ(all_of<de::Text>(d->second).at(0).value, "Ø10");

    // For an angle the offset is the arc's radius, here 6. The two legs leave (0, 0) along +x and
    // along -y.
    auto a = render_dimension(views, rendered_dim(dk::Angular{{1, 2, 1}, {1, 3, 1}}, 6));
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->first, 90, 1e-9);
    const auto arc = all_of<de::Arc>(a->second).at(0);
    // The order in which the legs are given does not decide the sweep: the +x leg comes first, yet
    // the arc starts at the -y leg and runs counter-clockwise to 0, so it spans 90° and not the
    // other 270°.
    EXPECT_NEAR(arc.start_angle, -std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(arc.end_angle, 0, 1e-12);
    EXPECT_EQ(arc.radius, 6);
    EXPECT_FALSE(arc.clockwise);
    EXPECT_EQ(all_of<de::Text>(a->second).at(0).value, "90°");
    EXPECT_TRUE(all_of<de::Line>(a->second).empty());
}

TEST(DimensionRender, UnresolvedAndErrors) {
    const std::vector<DrawingView> views{rendered_view(1, {rendered_edge({{0, 0}, {10, 0}})})};
    // The references name views 5 and 6, which are not in the list. The empty success below
    // therefore also shows that the unresolved mark is tested before the references are looked up.
    Dimension lost = rendered_dim(dk::Linear{{5, 0, 0}, {6, 0, 0}});
    lost.unresolved = "edge gone";
    auto r = render_dimension(views, lost);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 0);
    EXPECT_TRUE(r->second.empty());
    EXPECT_EQ(render_dimension(views, rendered_dim(dk::Linear{{1, 0, 0}, {1, 0, 5}})).error(),
              "dimension: view 1 edge 0 has no point 5");
    // View 2 is not in the list either, but the message is about mixed views: the two view ids are
    // compared before the second one is looked up.
    EXPECT_EQ(render_dimension(views, rendered_dim(dk::Linear{{1, 0, 0}, {2, 0, 0}})).error(),
              "Dimension: choose both endpoints in the same view");
}

TEST(DimensionRender, SpreadPositions) {
    using V = std::vector<double>;
    // The minimum distance is 5. 10 stays, 11 is pushed to 15, and 30 is already far enough from
    // 15 to keep its place.
    EXPECT_EQ(spread_positions(V{10, 11, 30}, 5), (V{10, 15, 30}));
    // The work is done in ascending order but the results return in the order of the input, so
    // callers can match them by index.
    EXPECT_EQ(spread_positions(V{30, 10, 11}, 5), (V{30, 10, 15}));
    // Of two equal positions the earlier input keeps its place and the later one moves.
    EXPECT_EQ(spread_positions(V{4, 4}, 5), (V{4, 9}));
    EXPECT_TRUE(spread_positions(V{}, 5).empty());
}

// The distances are deliberately out of order along the edge. With sorted points, stacking by
// value and stacking by index would give the same picture and the tests could not tell them apart.
std::vector<DrawingView> row_view() {
    // Origin at (0, 0), targets at distances 30, 10 and 20, a target of another view.
    return {rendered_view(1, {rendered_edge({{0, 0}, {30, 0}, {10, 0}, {20, 0}})}),
            rendered_view(2, {rendered_edge({{0, 0}})})};
}

TEST(DimensionRender, BaselineStacksByValue) {
    const auto views = row_view();
    // Both signs are run because the stack has to grow away from the geometry on either side.
    for (double offset : {8.0, -8.0}) {
        auto r = render_dimension_values(
            views, rendered_dim(dk::Baseline{{1, 0, 0}, {{1, 0, 1}, {1, 0, 2}, {1, 0, 3}}, BaselineAxis::Horizontal, 7},
                                offset));
        ASSERT_TRUE(r) << r.error();
        // The values follow the order of the targets even though the lines are stacked by size.
        EXPECT_EQ(r->first, (std::vector<double>{30, 10, 20}));
        const auto lines = all_of<de::Line>(r->second);
        ASSERT_EQ(lines.size(), 9u);
        const double sign = offset < 0 ? -1 : 1;
        // With spacing 7 and offset 8 the shortest dimension, 10, is nearest at 8, then 20 at 15
        // and 30 at 22. Every target adds three lines, the third being its dimension line, so
        // indices 2, 5 and 8 belong to 30, 10 and 20.
        EXPECT_EQ(lines[2].start.y, sign * 22);
        EXPECT_EQ(lines[5].start.y, sign * 8);
        EXPECT_EQ(lines[8].start.y, sign * 15);
    }
    auto single = render_dimension(
        views, rendered_dim(dk::Baseline{{1, 0, 0}, {{1, 0, 1}, {1, 0, 2}}, BaselineAxis::Horizontal, 7}, 8));
    // The form that returns a single number gives the first target's value, not the smallest or
    // the nearest one.
    EXPECT_EQ(single->first, 30);
    EXPECT_EQ(render_dimension_values(
                  views, rendered_dim(dk::Baseline{{1, 0, 0}, {{1, 0, 1}, {2, 0, 0}}, BaselineAxis::Horizontal, 7}))
                  .error(),
              "Baseline dimension: choose every target in the origin's view");
}

TEST(DimensionRender, ChainedSharesOneLine) {
    const auto views = row_view();
    auto r = render_dimension_values(
        views, rendered_dim(dk::Chained{{1, 0, 0}, {{1, 0, 2}, {1, 0, 3}, {1, 0, 1}}, BaselineAxis::Horizontal}, 6));
    ASSERT_TRUE(r);
    // Each value is the step from the previous point, so 10, 20 and 30 from the origin become
    // three times 10.
    EXPECT_EQ(r->first, (std::vector<double>{10, 10, 10}));
    const auto lines = all_of<de::Line>(r->second);
    ASSERT_EQ(lines.size(), 9u);
    for (std::size_t i = 2; i < 9; i += 3) EXPECT_EQ(lines[i].start.y, 6);
    // The second link starts where the first one ended, at x = 10.
    EXPECT_EQ(lines[5].start.x, 10);
    EXPECT_EQ(lines[5].end.x, 20);
}

TEST(DimensionRender, Ordinate) {
    const auto views = row_view();
    Dimension d = rendered_dim(dk::Ordinate{{1, 0, 0}, {{1, 0, 2}, {1, 0, 3}}, OrdinateAxis::X}, 10);
    d.precision = 2;
    auto r = render_dimension_values(views, d);
    ASSERT_TRUE(r);
    // The origin has no entry in the values, although it gets a label of its own: two values here,
    // three texts below.
    EXPECT_EQ(r->first, (std::vector<double>{10, 20}));
    const auto texts = all_of<de::Text>(r->second);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].value, "0.00");
    EXPECT_EQ(texts[0].position, (Point2{0, 12.25}));
    EXPECT_EQ(texts[1].value, "10.00");
    EXPECT_EQ(texts[1].position, (Point2{10, 12.25 + 0.9}));
    const auto lines = all_of<de::Line>(r->second);
    ASSERT_EQ(lines.size(), 6u);
    // A label's leader has two pieces. The first is straight and stops 3 short of the offset, the
    // second covers the last 3 and can slant towards a label that was moved aside.
    EXPECT_EQ(lines[0], (de::Line{{0, 0}, {0, 7}}));
    EXPECT_EQ(lines[1], (de::Line{{0, 7}, {0, 10}}));
    // Below the origin, with two limit lines a target: block height 6.55.
    d.offset = -10;
    d.tolerance = dt::Limit{0.1, -0.1};
    r = render_dimension_values(views, d);
    ASSERT_TRUE(r);
    // The height 6.55 is 2.75 for the value and 1.9 for each of the two limit lines. Below the
    // origin the whole block hangs under the leader, so the value's lower edge lies at -16.3.
    EXPECT_NEAR(all_of<de::Text>(r->second)[0].position.y, -10 - 6.55 + 0.25, 1e-12);
    EXPECT_EQ(all_of<de::Line>(r->second)[0].end.y, -7);
    // The Y axis spreads crowded labels by the block height.
    auto y = render_dimension_values(views, rendered_dim(dk::Ordinate{{1, 0, 0}, {{1, 0, 2}}, OrdinateAxis::Y}, 5));
    ASSERT_TRUE(y);
    // The target (10, 0) has the same y as the origin, so its value is 0 and both labels want the
    // same place.
    EXPECT_EQ(y->first, (std::vector<double>{0}));
    const auto ylines = all_of<de::Line>(y->second);
    EXPECT_EQ(ylines[3].end, (Point2{5, 3.5}));  // spread from 0 by 2.5 + 1
}

TEST(DimensionRender, PageLiftsLaterTextsAndCutsLines) {
    const std::vector<DrawingView> views{rendered_view(1, {rendered_edge({{0, 0}, {10, 0}, {0, 30}, {10, 30}})})};
    DrawingSheet sheet;
    sheet.layers = {Layer{"VISIBLE", {}}};
    // Two identical dimensions are the simplest way to make the second text collide with the
    // first.
    const std::vector<Dimension> dims{rendered_dim(dk::Linear{{1, 0, 0}, {1, 0, 1}}, -8),
                                      rendered_dim(dk::Linear{{1, 0, 0}, {1, 0, 1}}, -8)};
    auto values = render_page_dimensions(sheet, views, dims, 1);
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (std::vector<double>{10, 10}));
    ASSERT_EQ(sheet.layers.size(), 2u);
    EXPECT_EQ(sheet.layers[1].name, "DIMENSIONS");
    const auto texts = all_of<de::Text>(sheet.layers[1].entities);
    ASSERT_EQ(texts.size(), 2u);
    // One lift step is 3.4, more than the text height of 2.5, so the lifted text no longer touches
    // the one below.
    EXPECT_NEAR(texts[1].position.y - texts[0].position.y, 3.4, 1e-12);
    // A vertical dimension's line runs under its centred text and is cut 0.5 short of it.
    DrawingSheet two;
    two.layers = {Layer{"DIMENSIONS", {}}, Layer{"DIMENSIONS", {}}};
    auto v = render_page_dimensions(two, views,
                                    std::vector<Dimension>{rendered_dim(dk::Vertical{{1, 0, 0}, {1, 0, 2}}, -10)}, 1);
    ASSERT_TRUE(v);
    // With two layers of the same name the first one is filled. No third is added and the second
    // stays empty.
    EXPECT_TRUE(two.layers[1].entities.empty());
    const auto lines = all_of<de::Line>(two.layers[0].entities);
    const auto text = all_of<de::Text>(two.layers[0].entities).at(0);
    ASSERT_EQ(lines.size(), 4u);
    // The text is centred at y = 15 and covers 13.75 to 16.25, so the line stops at 13.25 and
    // resumes at 16.75. The cut turns one dimension line into two, hence four lines with the two
    // extension lines.
    EXPECT_NEAR(lines[2].end.y, text.position.y - 0.5, 1e-12);
    EXPECT_NEAR(lines[3].start.y, text.position.y + 2.5 + 0.5, 1e-12);
    EXPECT_EQ(all_of<de::Polyline>(two.layers[0].entities).size(), 2u);  // arrowheads are never cut
}

TEST(DimensionRender, PageNudgeLimitsAndFailures) {
    const std::vector<DrawingView> views{rendered_view(1, {rendered_edge({{0, 0}, {10, 0}})})};
    // Eight texts stacked 3.4 apart leave no room for a ninth: it stays over the first.
    std::vector<Dimension> dims(9, rendered_dim(dk::Linear{{1, 0, 0}, {1, 0, 1}}, -8));
    DrawingSheet sheet;
    ASSERT_TRUE(render_page_dimensions(sheet, views, dims, 1));
    const auto texts = all_of<de::Text>(sheet.layers[0].entities);
    ASSERT_EQ(texts.size(), 9u);
    EXPECT_NEAR(texts[7].position.y - texts[0].position.y, 7 * 3.4, 1e-9);
    // A text that finds no free place within seven lifts returns to its unlifted position and does
    // not stay at the last one tried.
    EXPECT_EQ(texts[8].position.y, texts[0].position.y);
    // The third of five failing ends the page; the first two stay drawn.
    std::vector<Dimension> five(5, rendered_dim(dk::Linear{{1, 0, 0}, {1, 0, 1}}, -8));
    // Edge 0 has points 0 and 1, so point 4 makes this dimension fail while its neighbours are
    // valid.
    five[2] = rendered_dim(dk::Linear{{1, 0, 0}, {1, 0, 4}});
    DrawingSheet failed;
    EXPECT_EQ(render_page_dimensions(failed, views, five, 1).error(), "dimension: view 1 edge 0 has no point 4");
    EXPECT_EQ(all_of<de::Text>(failed.layers[0].entities).size(), 2u);
    // The preview of one dimension after the others matches what the page draws for it.
    DrawingSheet page;
    ASSERT_TRUE(render_page_dimensions(page, views, std::span(dims).first(3), 1));
    auto after = render_dimension_after(std::span(dims).first(2), dims[2], views, 1);
    ASSERT_TRUE(after);
    // Six entities make up one such dimension: three lines, two arrowheads and one text. The last
    // six of the page are therefore the third dimension, lifted past the first two.
    EXPECT_EQ(after->second,
              std::vector<DrawingEntity>(page.layers[0].entities.end() - 6, page.layers[0].entities.end()));
}

TEST(DimensionRender, BrokenViewShowsTheModelLength) {
    DrawingView v = rendered_view(1, {rendered_edge({{90, 0}, {115, 0}})});
    // The model range from 100 to 160 is left out and drawn as a gap of 10, so points to the right
    // of the break are drawn 50 closer than they are.
    v.broken = BrokenViewSpec{BreakAxis::Horizontal, {{100, 160}}, 10, BreakStyle::Straight};
    const std::vector<DrawingView> views{v};
    const Dimension d = rendered_dim(dk::Linear{{1, 0, 0}, {1, 0, 1}}, 8);
    auto r = render_dimension(views, d);
    ASSERT_TRUE(r);
    // The drawn length is 25. The point drawn at 115 stands for 165 in the model, and 165 - 90 =
    // 75.
    EXPECT_EQ(r->first, 75);
    EXPECT_EQ(all_of<de::Text>(r->second).at(0).value, "75");
    // The frame stays at the drawn coordinates 90 and 115; the break changes the value and not the
    // geometry.
    EXPECT_EQ(all_of<de::Line>(r->second)[0].start, (Point2{90, 3}));
    EXPECT_EQ(all_of<de::Line>(r->second)[1].start, (Point2{115, 3}));
    // The other entry points agree on the value; the cut forms split the line under the text.
    auto values = render_dimension_values(views, d);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->first, (std::vector<double>{75}));
    EXPECT_EQ(values->second, r->second);
    auto cut = render_dimension_cut(views, d);
    ASSERT_TRUE(cut);
    EXPECT_EQ(all_of<de::Line>(cut->second).size(), 3u);  // the line clears the text above it
    auto vertical = render_dimension_values_cut(views, rendered_dim(dk::Vertical{{1, 0, 0}, {1, 0, 1}}, 30));
    ASSERT_TRUE(vertical);
    // Both points have y = 0, and a break along the horizontal axis adds nothing to a vertical
    // measure.
    EXPECT_EQ(vertical->first, (std::vector<double>{0}));
}

}  // namespace
}  // namespace cad
