// Broken views: cutting and shifting edges, the marks, the three user operations on a real sheet
// layer list, and the follow-up of views and annotations hanging on the changed view.

#include "drawing/view_broken.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "drawing/sheet_rescale.h"
#include "drawing/view_detail.h"
#include "drawing/view_edit.h"
#include "drawing/view_labels.h"

namespace cad {
namespace {

using Runs = std::vector<std::vector<Point2>>;

// The third value is the source edge id, set on all edges so that a test can see a cut piece lose
// it.
ViewEdge edge(std::vector<Point2> points, bool visible = true) {
    return ViewEdge{std::move(points), visible, 1, std::nullopt};
}

// A view spanning x 0 to 50 and y 0 to 10: a long visible line, a hidden one right of x = 30 and a
// short one left of x = 10.
DrawingView long_view() {
    DrawingView view{.id = 4, .name = "Front", .scale = 1};
    view.edges = {edge({{0, 0}, {50, 0}}), edge({{35, 10}, {50, 10}}, false), edge({{0, 10}, {5, 10}})};
    return view;
}

// A break removes its interval except for the gap: with {10, 30} and gap 4, everything beyond 30
// moves left by 30 - 10 - 4 = 16.
BrokenViewSpec break_def(std::vector<std::pair<double, double>> breaks, double gap = 4) {
    return BrokenViewSpec{BreakAxis::Horizontal, std::move(breaks), gap, BreakStyle::Straight};
}

TEST(ViewBroken, HalfPlaneClipPutsCrossingsExactlyOnTheThreshold) {
    // Interpolated, the crossing at 0.11 would come out one unit below it.
    const std::vector<Point2> line{{0, 0}, {0.2, 1}, {0.9, 3}};
    // The crossing lies on the first segment, from x = 0 to 0.2. The comparisons with `t` below
    // are exact, because the two sides of a break must meet their marks without a rounding error.
    const double t = 0.11;
    const Runs low = clip_polyline_half_plane(line, ClipAxis::X, ClipSide::Low, t);
    ASSERT_EQ(low.size(), 1u);
    EXPECT_EQ(low[0].back().x, t) << "not one unit off";
    const Runs high = clip_polyline_half_plane(line, ClipAxis::X, ClipSide::High, t);
    ASSERT_EQ(high.size(), 1u);
    EXPECT_EQ(high[0].front().x, t);
    EXPECT_EQ(high[0].back(), (Point2{0.9, 3}));
    // The run holds the crossing followed by the two original points beyond it.
    EXPECT_EQ(high[0].size(), 3u);
    // A point exactly on the threshold belongs to both sides; out, in, out gives one run.
    EXPECT_EQ(clip_polyline_half_plane(std::vector<Point2>{{5, 0}, {5, 1}}, ClipAxis::Y, ClipSide::Low, 1),
              (Runs{{{5, 0}, {5, 1}}}));
    EXPECT_EQ(clip_polyline_half_plane(std::vector<Point2>{{0, 2}, {0, 0}, {0, 2}}, ClipAxis::Y, ClipSide::Low, 1),
              (Runs{{{0, 1}, {0, 0}, {0, 1}}}));
    EXPECT_TRUE(clip_polyline_half_plane(std::vector<Point2>{}, ClipAxis::X, ClipSide::Low, 0).empty());
}

TEST(ViewBroken, BreakCutsShiftsAndMarks) {
    const auto result = apply_view_break(long_view(), break_def({{10, 30}}));
    ASSERT_TRUE(result) << result.error();
    // The long line becomes two edges, both from edge 0; the hidden one moves 16 left.
    EXPECT_EQ(result->edge_map, (std::vector<std::size_t>{0, 0, 1, 2}));
    // The line is cut at 10 and 30. Its right part, 30 to 50, moves by 16 to 14 to 34, and the
    // hidden edge from 35 to 50 lands on 19 to 34. `edge_map` has one entry per new edge, holding
    // the index of the old edge it came from.
    EXPECT_EQ(result->edges[0].points, (std::vector<Point2>{{0, 0}, {10, 0}}));
    EXPECT_EQ(result->edges[1].points, (std::vector<Point2>{{14, 0}, {34, 0}}));
    EXPECT_EQ(result->edges[2].points, (std::vector<Point2>{{19, 10}, {34, 10}}));
    EXPECT_FALSE(result->edges[2].visible);
    // A piece of a cut edge no longer stands for its whole source edge, so the id is dropped.
    EXPECT_FALSE(result->edges[1].source_edge_id);
    // The marks stand at the break's start, 10, and at its shifted end, 30 - 16 = 14. They reach 3
    // beyond the view's y range of 0 to 10 at both ends.
    EXPECT_EQ(result->marks, (std::vector<DrawingEntity>{drawing_entity::Line{{10, -3}, {10, 13}},
                                                         drawing_entity::Line{{14, -3}, {14, 13}}}));

    // Shifts add up from left to right. The second break starts at 40 - 16 = 24 and removes one
    // more unit, so its end mark is at 45 - 16 - 1 = 28.
    const auto two = apply_view_break(long_view(), break_def({{10, 30}, {40, 45}}));
    ASSERT_TRUE(two) << two.error();
    std::vector<double> at;
    for (const DrawingEntity& m : two->marks) at.push_back(std::get<drawing_entity::Line>(m).start.x);
    EXPECT_EQ(at, (std::vector<double>{10, 14, 24, 28}));
}

TEST(ViewBroken, ACrossingAtAnAwkwardThresholdLeavesNoSegmentAcrossTheGap) {
    DrawingView view{.id = 1, .name = "V", .scale = 1};
    view.edges = {edge({{0, 0}, {0.2, 3}})};
    // The break of 0.06 closes to a gap of 0.02, so the high piece shifts by about 0.04. The
    // expected start below is written as the subtraction and not as 0.07, because the comparison
    // is exact and the two may differ in the last bit.
    const auto result = apply_view_break(view, break_def({{0.05, 0.11}}, 0.02));
    ASSERT_TRUE(result) << result.error();
    ASSERT_EQ(result->edges.size(), 2u);
    // The high piece starts exactly at the gap's far mark, and nothing lies inside the gap.
    EXPECT_EQ(result->edges[1].points.front().x, 0.11 - (0.11 - 0.05 - 0.02));
    // Both limits are strict, so points on the marks themselves are allowed.
    for (const ViewEdge& e : result->edges)
        for (const Point2& p : e.points) EXPECT_FALSE(p.x > 0.05 && p.x < 0.07) << p.x;
}

TEST(ViewBroken, RefusalsInCheckOrder) {
    struct Case {
        BrokenViewSpec break_def;
        std::string error;
    };
    // Where a definition breaks several rules, the earlier check decides: {5, 3} with gap -1 is
    // reported for its interval and not for its gap. A gap as wide as its break, {10, 14} with 4,
    // is refused because nothing would be removed. The view's extents are x 0 to 50, so -1 and 51
    // fall just outside.
    const std::vector<Case> cases{
        {break_def({}), "broken view: at least one break is required"},
        {break_def({{10, 20}}, NAN), "broken view: gap must be finite"},
        {break_def({{5, 3}}, -1), "broken view: each break needs a finite start strictly before its end"},
        {break_def({{3, 5}}, -1), "broken view: gap must be positive and smaller than the break interval"},
        {break_def({{10, 14}}, 4), "broken view: gap must be positive and smaller than the break interval"},
        {break_def({{10, INFINITY}}), "broken view: each break needs a finite start strictly before its end"},
        {break_def({{10, 21}, {20, 30}}), "broken view: breaks overlap"},
        {break_def({{-1, 20}}), "broken view: break interval falls outside the view's extents"},
        {break_def({{30, 51}}), "broken view: break interval falls outside the view's extents"},
    };
    for (const Case& c : cases) {
        const auto r = apply_view_break(long_view(), c.break_def);
        ASSERT_FALSE(r) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
    EXPECT_TRUE(apply_view_break(long_view(), break_def({{10, 20}, {20, 30}}, 2))) << "touching breaks";
    DrawingView empty{.id = 1};
    EXPECT_EQ(apply_view_break(empty, break_def({{1, 9}})).error(), "broken view: view has no projected geometry");
    DrawingView bad = long_view();
    // A single bad coordinate on a hidden edge is enough to refuse the whole view.
    bad.edges[1].points[0].y = NAN;
    EXPECT_EQ(apply_view_break(bad, break_def({{10, 30}})).error(),
              "broken view: view has invalid (non-finite) geometry");
    DrawingView inside{.id = 1};
    // The two lone points stretch the extents to x 0 to 10, so the interval passes the extents
    // check. The line from 2 to 8 is then cut out entirely, and points sitting on the limits do
    // not count as remaining geometry.
    inside.edges = {edge({{0, 5}}), edge({{2, 1}, {8, 1}}), edge({{10, 5}})};
    const auto nothing_left = apply_view_break(inside, break_def({{0, 10}}));
    ASSERT_FALSE(nothing_left);
    EXPECT_EQ(nothing_left.error(), "broken view: no geometry remains outside the break intervals");
}

TEST(ViewBroken, ZigzagAmplitudeFollowsTheViewHeight) {
    struct Case {
        double height;
        double length;
        double amplitude;
    };
    // The mark is the view's height plus 3 at both ends. The amplitudes fit a quarter of that
    // length, at most 2.5: 6 / 4 = 1.5, 10 / 4 = 2.5, and 106 stays at 2.5. With height 0 both
    // edges coincide and the mark still has its length of 6.
    for (const Case c : {Case{100, 106, 2.5}, Case{4, 10, 2.5}, Case{0, 6, 1.5}}) {
        DrawingView view{.id = 1};
        view.edges = {edge({{0, 0}, {50, 0}}), edge({{0, c.height}, {50, c.height}})};
        BrokenViewSpec s = break_def({{10, 30}});
        s.style = BreakStyle::Zigzag;
        const auto r = apply_view_break(view, s);
        ASSERT_TRUE(r) << r.error();
        const auto& mark = std::get<drawing_entity::Polyline>(r->marks[0]);
        const double e = -3;
        // For height 4 this gives (10, -3), (7.5, 0.5), (12.5, 2), (7.5, 3.5) and (10, 7):
        // straight ends with one kink around the middle.
        const std::vector<Point2> expected{{10, e},
                                           {10 - c.amplitude, e + 0.35 * c.length},
                                           {10 + c.amplitude, e + 0.5 * c.length},
                                           {10 - c.amplitude, e + 0.65 * c.length},
                                           {10, e + c.length}};
        ASSERT_EQ(mark.points.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(mark.points[i].x, expected[i].x, 1e-12) << c.height << " point " << i;
            EXPECT_NEAR(mark.points[i].y, expected[i].y, 1e-12) << c.height << " point " << i;
        }
        EXPECT_FALSE(mark.closed);
    }
}

// The sheet holds drawn copies of the views' edges, so an operation has to change both, and the
// tests compare both.
struct Page {
    DrawingSheet sheet;
    std::vector<DrawingView> views;
    std::vector<Dimension> dimensions;
};

Page page_with_long_view() {
    Page page;
    page.views.push_back(long_view());
    // The edges must be on the sheet before a break is added, as the operations replace the drawn
    // lines of the view as well as its edges.
    add_edge_polylines(page.sheet, page.views[0].edges);
    return page;
}

TEST(ViewBroken, AddEditRemoveKeepViewAndSheetTogether) {
    Page page = page_with_long_view();
    const auto added = add_view_break(page.sheet, page.views, page.dimensions, 4, break_def({{10, 30}}));
    ASSERT_TRUE(added) << added.error();
    EXPECT_EQ(added->edge_map, (std::vector<std::size_t>{0, 0, 1, 2}));
    EXPECT_FALSE(added->old_spec);
    const DrawingView& view = page.views[0];
    ASSERT_TRUE(view.broken);
    // The layer is looked up anew at each call, so the result reflects the latest operation. A
    // missing layer reads as an empty one; the static list keeps the returned reference valid.
    auto layer = [&](std::string_view name) -> const std::vector<DrawingEntity>& {
        for (const Layer& l : page.sheet.layers)
            if (l.name == name) return l.entities;
        static const std::vector<DrawingEntity> none;
        return none;
    };
    // Two pieces of the long line and the short edge; the hidden edge is not counted here.
    EXPECT_EQ(layer("VISIBLE").size(), 3u);
    EXPECT_EQ(layer("BREAK_LINE").size(), 2u);
    EXPECT_EQ(add_view_break(page.sheet, page.views, page.dimensions, 4, break_def({{10, 30}})).error(),
              "broken view: view already has a break; edit or remove it instead");

    // Editing starts again from the unbroken edges and replaces the marks.
    const auto edited = edit_view_break(page.sheet, page.views, page.dimensions, 4, break_def({{20, 40}}, 5));
    // Undoing {10, 30} puts the long line's pieces back at 0 to 10 and 30 to 50. The new break
    // {20, 40} with gap 5 then shifts by 15, so the right piece keeps 40 to 50 and lands on 25 to
    // 35.
    ASSERT_TRUE(edited) << edited.error();
    EXPECT_EQ(edited->old_spec, break_def({{10, 30}}));
    EXPECT_EQ(layer("BREAK_LINE"), (std::vector<DrawingEntity>{drawing_entity::Line{{20, -3}, {20, 13}},
                                                               drawing_entity::Line{{25, -3}, {25, 13}}}));
    // The short edge left of the first break is untouched by both; the hidden one now starts at 25.
    EXPECT_EQ(page.views[0].edges.back().points, (std::vector<Point2>{{0, 10}, {5, 10}}));

    const auto removed = remove_view_break(page.sheet, page.views, page.dimensions, 4);
    ASSERT_TRUE(removed) << removed.error();
    EXPECT_FALSE(page.views[0].broken);
    EXPECT_TRUE(layer("BREAK_LINE").empty());
    // The shifted geometry comes back; what the break cut out does not.
    EXPECT_EQ(page.views[0].edges[1].points, (std::vector<Point2>{{40, 0}, {50, 0}}));
    // The two pieces of the long line are not joined again: 10 to 30 went with the first break and
    // 30 to 40 with the second. With the hidden and the short edge that makes four, and the map of
    // the removal is one to one.
    EXPECT_EQ(page.views[0].edges.size(), 4u);
    EXPECT_EQ(removed->edge_map, (std::vector<std::size_t>{0, 1, 2, 3}));
    // The layer is compared with polylines built from the view's present edges, in their order, so
    // stale or missing lines on the sheet would show up.
    std::vector<DrawingEntity> expected_visible;
    for (const ViewEdge& e : page.views[0].edges)
        if (e.visible) expected_visible.emplace_back(edge_polyline(e));
    EXPECT_EQ(layer("VISIBLE"), expected_visible);
    EXPECT_EQ(remove_view_break(page.sheet, page.views, page.dimensions, 4).error(),
              "broken view: view has no break to remove");
    EXPECT_EQ(edit_view_break(page.sheet, page.views, page.dimensions, 4, break_def({{10, 30}})).error(),
              "broken view: view has no break to edit");
}

TEST(ViewBroken, RefusedOperationsChangeNothing) {
    Page page = page_with_long_view();
    // One dimension on view 4 blocks the break, because its edge and point indices would point
    // elsewhere once edges are split.
    page.dimensions.push_back(Dimension{dimension_kind::Horizontal{{4, 0, 0}, {4, 0, 1}}});
    const Page before = page;
    EXPECT_EQ(add_view_break(page.sheet, page.views, page.dimensions, 4, break_def({{10, 30}})).error(),
              "Delete the 1 dimension(s) on Front first; their edge references would not survive the break");
    EXPECT_EQ(add_view_break(page.sheet, page.views, page.dimensions, 9, break_def({{10, 30}})).error(),
              "The view no longer exists");
    // With the dimension gone the next refusal must come from the break itself, whose end at 60
    // lies beyond the view's 50.
    page.dimensions.clear();
    EXPECT_FALSE(add_view_break(page.sheet, page.views, page.dimensions, 4, break_def({{10, 60}})));
    // A refusal has to come before the first change: neither the sheet nor the views may be left
    // half converted.
    EXPECT_EQ(page.sheet, before.sheet);
    EXPECT_EQ(page.views, before.views);
}

TEST(ViewBroken, PointsMapThroughOldAndNewBreaks) {
    BreakChange add{{}, {}, {}, std::nullopt, BrokenViewSpec{BreakAxis::Horizontal, {{40, 80}}, 10}, 4};
    struct Case {
        double x;
        double mapped;
    };
    // The break {40, 80} with gap 10 shifts what lies beyond it by 30, so 100 becomes 70. Geometry
    // inside is cut out, but a point inside is squeezed in proportion: 60 is halfway through the
    // break and lands halfway through the gap, at 45.
    for (const Case c : {Case{30, 30}, Case{60, 45}, Case{100, 70}})
        EXPECT_DOUBLE_EQ(map_point_through_breaks(add, {c.x, 7}).x, c.mapped) << c.x;
    BreakChange remove{{}, {}, {}, add.new_spec, std::nullopt, 4};
    // The inverse stretches the gap back: 42 lies 2 / 10 into it, which is 8 / 40 into the break,
    // hence 48.
    for (const Case c : {Case{45, 60}, Case{70, 100}, Case{42, 48}, Case{30, 30}})
        EXPECT_DOUBLE_EQ(map_point_through_breaks(remove, {c.x, 7}).x, c.mapped) << c.x;
    // A new axis: undone on x, applied on y.
    BreakChange turn{{}, {}, {}, add.new_spec, BrokenViewSpec{BreakAxis::Vertical, {{0, 20}}, 10}, 4};
    // On x, 45 is halfway through the old gap and returns to 60. On y, 30 lies beyond the new
    // break, which removes 10, and becomes 20.
    EXPECT_EQ(map_point_through_breaks(turn, {45, 30}), (Point2{60, 20}));
}

// A broken view dragged or rescaled afterwards: editing or removing its break still finds the
// marks on the sheet, which are compared exactly with what the break draws. Translated, the marks
// of these odd coordinates came out one unit off and stayed behind.
TEST(ViewBroken, MarksOfAMovedViewGoWithItsBreak) {
    struct Case {
        const char* what;
        std::function<void(DrawingSheetPage&)> move;
        std::optional<BrokenViewSpec> edited;
    };
    const BrokenViewSpec first{BreakAxis::Horizontal, {{10.1, 30.3}}, 4.1, BreakStyle::Straight};
    const BrokenViewSpec second{BreakAxis::Horizontal, {{12.7, 35.9}}, 3.3, BreakStyle::Zigzag};
    // A failed ASSERT in these lambdas is recorded but leaves only the lambda, so the case itself
    // goes on.
    auto drag = [](DrawingSheetPage& page) { ASSERT_TRUE(move_view(page, 4, 0.1, 0.09)); };
    auto rescale = [](DrawingSheetPage& page) { ASSERT_TRUE(rescale_sheet(page, 0.3)); };
    const std::vector<Case> cases{{"dragged, then the break removed", drag, std::nullopt},
                                  {"dragged, then the break edited", drag, second},
                                  {"rescaled, then the break removed", rescale, std::nullopt},
                                  {"rescaled, then the break edited", rescale, second}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingSheetPage page;
        DrawingView view{.id = 4, .name = "Front", .scale = 1};
        view.edges = {edge({{0.2, 0.3}, {50.9, 0.3}}), edge({{0.2, 10.1}, {50.9, 10.1}})};
        page.views.push_back(view);
        add_edge_polylines(page.sheet, page.views[0].edges);
        ASSERT_TRUE(add_view_break(page.sheet, page.views, page.dimensions, 4, first));
        c.move(page);
        if (c.edited) {
            // The edited breaks sit where the moved view has them.
            BrokenViewSpec edited = *c.edited;
            // The shift is read from the stored break, which moved along with the edges. Both ends
            // of the new interval get the same shift, so its width stays 23.2.
            const double shift = page.views[0].broken->breaks[0].first - first.breaks[0].first;
            for (auto& [start, end] : edited.breaks) start += shift, end += shift;
            ASSERT_TRUE(edit_view_break(page.sheet, page.views, page.dimensions, 4, edited));
        } else {
            ASSERT_TRUE(remove_view_break(page.sheet, page.views, page.dimensions, 4));
        }
        const DrawingView& now = page.views[0];
        // The marks are computed afresh from the view as it is now. A mark left over from before
        // the move, or one a rounding error away, makes the exact comparison below fail.
        const std::vector<DrawingEntity> expected =
            now.broken ? break_marks(now.edges, *now.broken) : std::vector<DrawingEntity>{};
        // The layer has to exist even after a removal; it is then expected to be empty.
        const auto marks = std::ranges::find(page.sheet.layers, "BREAK_LINE", &Layer::name);
        ASSERT_NE(marks, page.sheet.layers.end());
        EXPECT_EQ(marks->entities, expected);
    }
}

TEST(ViewBroken, DependentViewsFollowTheBreak) {
    Page page;
    DrawingView parent{.id = 4, .name = "Front", .scale = 1};
    // The break {40, 70} with gap 10 shifts by 20. Edge 0 becomes new edges 0 and 1, edge 1
    // disappears, and edge 2 becomes new edges 2 and 3, from 10 to 40 and from 50 to 80.
    parent.edges = {edge({{0, 0}, {100, 0}}), edge({{50, 5}, {60, 5}}), edge({{10, 8}, {100, 8}})};
    page.views.push_back(parent);
    DrawingView aux{.id = 5, .name = "View B"};
    aux.auxiliary = AuxiliaryViewSpec{4, 1, {1, 0, 0}};
    DrawingView aux_long{.id = 6, .name = "View C"};
    aux_long.auxiliary = AuxiliaryViewSpec{4, 2, {1, 0, 0}};
    page.views.push_back(aux);
    page.views.push_back(aux_long);
    DrawingView moving{.id = 7, .name = "DETAIL A", .scale = 2};
    moving.detail = DetailViewSpec{4, {90, 4}, 3, 2, U'A', {200, 200}};
    DrawingView staying{.id = 8, .name = "DETAIL B", .scale = 2};
    staying.detail = DetailViewSpec{4, {20, 4}, 3, 2, U'B', {250, 200}};
    page.views.push_back(moving);
    page.views.push_back(staying);
    add_edge_polylines(page.sheet, parent.edges);
    Layer callouts{"DETAIL_CALLOUT", {}};
    for (const DrawingView* v : {&moving, &staying}) {
        // The first two decorations of each detail go on the layer, so entries 0 and 1 belong to
        // the moving detail and 2 and 3 to the staying one.
        const auto d = detail_decorations(*v->detail);
        callouts.entities.insert(callouts.entities.end(), d.begin(), d.begin() + 2);
    }
    page.sheet.layers.push_back(callouts);

    const auto done = add_view_break(page.sheet, page.views, page.dimensions, 4,
                                     BrokenViewSpec{BreakAxis::Horizontal, {{40, 70}}, 10});
    ASSERT_TRUE(done) << done.error();
    // The largest index marks a lost edge. Keeping 1 would silently tie the view to the second
    // piece of edge 0.
    EXPECT_EQ(page.views[1].auxiliary->edge_index, std::numeric_limits<std::uint64_t>::max())
        << "its edge lay wholly inside the break";
    EXPECT_EQ(page.views[2].auxiliary->edge_index, 2u) << "two 30 mm pieces: the first";
    EXPECT_EQ(page.views[3].detail->center, (Point2{70, 4}));
    EXPECT_EQ(page.views[4].detail->center, (Point2{20, 4}));
    const auto moved = detail_decorations(*page.views[3].detail);
    // The position depends on the layers created before the callouts, hence the check of the name
    // before its entities are compared.
    const Layer& layer = page.sheet.layers[2];
    ASSERT_EQ(layer.name, "DETAIL_CALLOUT");
    // The callout at x = 90 is redrawn around 70 in its old place in the layer, so the other
    // detail's entries keep their indices.
    EXPECT_EQ(layer.entities[0], moved[0]);
    EXPECT_EQ(layer.entities[1], moved[1]);
    EXPECT_EQ(layer.entities[2], detail_decorations(*page.views[4].detail)[0]);
}

TEST(ViewBroken, AnnotationsFollowOrAreMarked) {
    // Old edges: 0 along y = 0 from 0 to 100, 1 a short one inside the cut.
    BreakChange change;
    change.view = 4;
    change.old_edges = {edge({{0, 0}, {100, 0}}), edge({{50, 10}, {55, 10}})};
    change.new_spec = BrokenViewSpec{BreakAxis::Horizontal, {{40, 80}}, 10};
    change.new_edges = {edge({{0, 0}, {40, 0}}), edge({{50, 0}, {70, 0}})};
    // Both new edges come from old edge 0. Old edge 1 appears nowhere in the map, and that is how
    // its removal is recognised.
    change.edge_map = {0, 0};

    using namespace drawing_annotation;
    std::vector<DrawingAnnotation> annotations{
        Note{{1, 1}, "n", 3, 0, DrawingNoteLeader{{4, 0}, 1}, std::nullopt},
        CenterMark{{4, 1}, 2, false, std::nullopt},
        CenterMark{{5, 1}, 2, false, std::nullopt},
        Centerline{{4, 0}, {4, 1}, false, std::nullopt},
        Balloon{{90, 5}, ComponentId{}, DrawingPoint{95, 9}, std::nullopt},
        Balloon{{90, 5}, ComponentId{}, std::nullopt, std::uint64_t{9}},
        HoleCallout{{120, 30}, {100.5, 0}, FeatureId{}, "h"},
        HoleCallout{{120, 30}, {102, 0}, FeatureId{}, "h"},
    };
    reanchor_annotations_after_break_change(change, annotations);
    const auto& note = std::get<Note>(annotations[0]);
    EXPECT_EQ(note.leader->anchor.edge, 1u);
    EXPECT_EQ(note.leader->point, 1u) << "x = 100 maps to 70, the end of the second piece";
    EXPECT_FALSE(note.leader_unresolved);
    const auto& lost = std::get<CenterMark>(annotations[1]);
    // The reference keeps its old index, although a new edge 1 exists and is something else. The
    // `unresolved` text is what tells a lost reference from a valid one.
    EXPECT_EQ(lost.edge.edge, 1u);
    EXPECT_EQ(lost.unresolved, "its edge was removed by a break");
    EXPECT_FALSE(std::get<CenterMark>(annotations[2]).unresolved) << "another view";
    // The pieces of edge 0 are 40 and 20 long, so the first reference goes to piece 0. The second
    // reference is on the removed edge, and one lost end marks the whole centerline.
    const auto& line = std::get<Centerline>(annotations[3]);
    EXPECT_EQ(line.first.edge, 0u) << "the longer piece of edge 0";
    EXPECT_EQ(line.unresolved, "its edge was removed by a break");
    // This balloon names no view; its position inside the changed view's old box ties it to the
    // break. Position and bubble both move by -30, unlike those of the next balloon, which names
    // view 9.
    const auto& balloon = std::get<Balloon>(annotations[4]);
    EXPECT_EQ(balloon.position, (DrawingPoint{60, 5}));
    EXPECT_EQ(balloon.bubble, (DrawingPoint{65, 9}));
    EXPECT_EQ(std::get<Balloon>(annotations[5]).position, (DrawingPoint{90, 5})) << "attached to another view";
    // The anchor decides, not the text: x = 100.5 is half a unit outside the old box and still
    // counts as on the view. The text at 120 moves by the same 30 as the anchor.
    const auto& near = std::get<HoleCallout>(annotations[6]);
    EXPECT_DOUBLE_EQ(near.anchor.x, 70.5);
    EXPECT_DOUBLE_EQ(near.position.x, 90);
    EXPECT_EQ(std::get<HoleCallout>(annotations[7]).anchor, (DrawingPoint{102, 0})) << "2 mm outside the box";
}

}  // namespace
}  // namespace cad
