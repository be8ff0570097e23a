// The Detail and Break tools: the three detail clicks and where the view lands, every refusal
// with the progress it keeps, the DETAIL A to Z labels, the break interval from either click
// order on either axis, and the annotations that follow a break.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <expected>
#include <limits>
#include <string>
#include <variant>

#include "drawing/view_labels.h"
#include "support/box_view.h"
#include "support/special_values.h"
#include "ui/drawing/core/drawing_detail_break_tools.h"
#include "ui/drawing/core/drawing_tools.h"

namespace cad::ui {
namespace {

// An answer as one readable text, so that a failing comparison shows it.
std::string shown(const std::expected<std::string, std::string>& a) { return a ? "ok: " + *a : "error: " + a.error(); }
std::string ok(const std::string& text) { return "ok: " + text; }
std::string refused(const std::string& text) { return "error: " + text; }

using cad::test::kNaN;

ViewEdge visible_edge(std::vector<Point2> points) {
    ViewEdge edge;
    edge.points = std::move(points);
    edge.visible = true;
    return edge;
}

DrawingModeState state_with(std::vector<DrawingView> views) {
    DrawingModeState s = default_drawing_mode_state();
    for (const DrawingView& v : views) add_edge_polylines(s.working.sheet, v.edges);
    s.working.views = std::move(views);
    return s;
}

const DrawingView* view_named(const DrawingModeState& s, const std::string& name) {
    for (const DrawingView& v : s.working.views)
        if (v.name == name) return &v;
    return nullptr;
}

// A 40 x 40 box about (100, 100) with the Detail tool chosen on it.
DrawingModeState detail_on_box() {
    DrawingModeState s = state_with({cad::test::box_view(1, {100, 100}, 20, 20)});
    set_drawing_tool(s, DrawingToolKind::Detail);
    return s;
}

TEST(DrawingDetailTool, ThreeClicksPlaceAnEnlargedViewBesideTheClick) {
    DrawingModeState s = detail_on_box();
    EXPECT_EQ(shown(detail_tool_click(s, 118, 100)), ok("Detail: click to set the circular boundary"));
    EXPECT_EQ(shown(detail_tool_click(s, 118, 108)), ok("Detail: click to place the enlarged view center"));
    const auto* radius = std::get_if<detail_stage::RadiusPicked>(&s.detail_stage);
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(radius->radius, 8);

    s.selected_note = 0;
    EXPECT_EQ(shown(detail_tool_click(s, 200, 150)), ok("Placed DETAIL A"));
    const DrawingView* detail = view_named(s, "DETAIL A");
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->detail);
    EXPECT_EQ(detail->detail->parent_view, 1u);
    EXPECT_EQ(detail->detail->center, (Point2{118, 100}));
    EXPECT_EQ(detail->detail->radius, 8);
    EXPECT_EQ(detail->detail->scale, 2);
    EXPECT_EQ(detail->detail->label, U'A');
    // Radius 8 at scale 2 is handed the corner (174, 124), which the circle clears by 10 mm:
    // the detail's centre lands on the click.
    EXPECT_EQ(detail->detail->placement, (Point2{200, 150}));
    EXPECT_FALSE(detail->edges.empty());
    // The placement went into the document copy too, and the tool ended.
    EXPECT_EQ(s.active_tool, DrawingToolKind::Select);
    EXPECT_TRUE(std::holds_alternative<detail_stage::Idle>(s.detail_stage));
    EXPECT_FALSE(s.selected_note);
}

TEST(DrawingDetailTool, RefusalsKeepTheProgress) {
    struct Case {
        const char* name;
        std::vector<Point2> clicks;  // all but the last are answered without error
        std::string refusal;
        std::size_t stage;  // detail_stage's index after the refusal
    };
    const Case cases[] = {
        {"not finite", {{kNaN, 100}}, "Detail: choose a finite point on the sheet", 0},
        {"outside the parent", {{60, 100}}, "Detail: click inside the selected parent view", 0},
        {"radius 0.005", {{100, 80}, {100, 80.005}}, "Detail: choose a radius greater than 0.01 mm", 1},
        {"radius not finite", {{100, 80}, {100, INFINITY}}, "Detail: choose a finite point on the sheet", 1},
        {"circle misses every edge",
         {{100, 100}, {105, 100}},
         "Detail: enlarge the circle to include projected edges",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingModeState s = detail_on_box();
        const DrawingSheetPage before = s.working;
        for (std::size_t i = 0; i + 1 < c.clicks.size(); ++i)
            EXPECT_TRUE(detail_tool_click(s, c.clicks[i].x, c.clicks[i].y).has_value());
        EXPECT_EQ(shown(detail_tool_click(s, c.clicks.back().x, c.clicks.back().y)), refused(c.refusal));
        EXPECT_EQ(s.detail_stage.index(), c.stage);
        EXPECT_EQ(s.working, before);
    }
}

TEST(DrawingDetailTool, RadiusOfOneHundredthIsEnoughWhenAnEdgeCrossesIt) {
    DrawingModeState s = detail_on_box();
    detail_tool_click(s, 100, 80);  // on the bottom edge
    EXPECT_EQ(shown(detail_tool_click(s, 100, 80.01)), ok("Detail: click to place the enlarged view center"));
}

TEST(DrawingDetailTool, ParentMissingOrWithoutPointsIsRefused) {
    DrawingModeState s = detail_on_box();
    detail_tool_click(s, 110, 100);
    // The parent is deleted after the tool was chosen.
    s.working.views.clear();
    EXPECT_EQ(shown(detail_tool_click(s, 110, 105)), refused("Detail: choose a parent view"));
    EXPECT_TRUE(std::holds_alternative<detail_stage::CentrePicked>(s.detail_stage));

    DrawingView empty;
    empty.id = 4;
    empty.edges.push_back(visible_edge({{kNaN, 0}}));
    DrawingModeState e = state_with({empty});
    e.detail_parent_view = 4;
    EXPECT_EQ(shown(detail_tool_click(e, 0, 0)), refused("Detail: click inside the selected parent view"));
}

// The answer of the placing click with views of these names beside the parent.
std::expected<std::string, std::string> place_beside(const std::vector<std::string>& names) {
    DrawingModeState s = detail_on_box();
    ViewId id = 10;
    for (const std::string& name : names) {
        DrawingView v;
        v.id = id++;
        v.name = name;
        s.working.views.push_back(v);
    }
    detail_tool_click(s, 118, 100);
    detail_tool_click(s, 118, 108);
    return detail_tool_click(s, 200, 150);
}

TEST(DrawingDetailTool, LabelIsTheFirstFreeLetterOfAllTwentySix) {
    EXPECT_EQ(shown(place_beside({"DETAIL A", "DETAIL B"})), ok("Placed DETAIL C"));
    // I and O are letters like any other here, and the match is exact.
    std::vector<std::string> a_to_h;
    for (char c = 'A'; c <= 'H'; ++c) a_to_h.push_back(fmt::format("DETAIL {}", c));
    EXPECT_EQ(shown(place_beside(a_to_h)), ok("Placed DETAIL I"));
    EXPECT_EQ(shown(place_beside({"Detail A", "DETAIL  A"})), ok("Placed DETAIL A"));
    // A section's or an auxiliary view's letter names that view on its parent already.
    EXPECT_EQ(shown(place_beside({"SECTION A-A", "VIEW B", "SECTION 3"})), ok("Placed DETAIL C"));

    std::vector<std::string> all;
    for (char c = 'A'; c <= 'Z'; ++c) all.push_back(fmt::format("DETAIL {}", c));
    EXPECT_EQ(shown(place_beside(all)), refused("Detail: all labels A-Z are in use"));
}

TEST(DrawingDetailTool, BuilderFailureIsPassedOnAndKeepsTheCircle) {
    DrawingModeState s = detail_on_box();
    detail_tool_click(s, 118, 100);
    detail_tool_click(s, 118, 108);
    s.detail_scale = -2;
    const DrawingSheetPage before = s.working;
    EXPECT_EQ(shown(detail_tool_click(s, 200, 150)), refused("detail view: scale must be finite and positive"));
    EXPECT_EQ(s.working, before);
    EXPECT_TRUE(std::holds_alternative<detail_stage::RadiusPicked>(s.detail_stage));
    EXPECT_EQ(s.active_tool, DrawingToolKind::Detail);
}

// A line along y = 100 from x = 40 to 160 (edge 0), with a small circle round (150, 110)
// (edge 1), and a box 40..160 both ways (edge 2) so that a vertical break has something too.
DrawingModeState break_fixture() {
    DrawingView v = cad::test::box_view(1, {100, 100}, 60, 60);
    v.edges.insert(v.edges.begin(), visible_edge({{40, 100}, {160, 100}}));
    std::vector<Point2> circle;
    for (int i = 0; i <= 16; ++i)
        circle.push_back({150 + 3 * std::cos(i * M_PI / 8), 110 + 3 * std::sin(i * M_PI / 8)});
    v.edges.insert(v.edges.begin() + 1, visible_edge(circle));
    DrawingModeState s = state_with({v});
    set_drawing_tool(s, DrawingToolKind::Break);
    return s;
}

TEST(DrawingBreakTool, IntervalRunsBetweenTheClicksAlongTheAxisInEitherOrder) {
    struct Case {
        BreakAxis axis;
        Point2 first, second;
        std::pair<double, double> interval;
    };
    const Case cases[] = {
        {BreakAxis::Horizontal, {120, 5}, {80, 300}, {80, 120}},
        {BreakAxis::Horizontal, {80, 130}, {120, 70}, {80, 120}},
        // Off the view: the first click is not tested against its outline.
        {BreakAxis::Vertical, {10, 130}, {300, 90}, {90, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.first.x, c.second.x));
        DrawingModeState s = break_fixture();
        s.break_axis = c.axis;
        s.break_gap = 4;
        EXPECT_EQ(shown(break_tool_click(s, c.first.x, c.first.y)), ok("Break: click the other edge of the break"));
        EXPECT_EQ(s.break_first_edge, c.first);
        EXPECT_EQ(shown(break_tool_click(s, c.second.x, c.second.y)), ok("Break applied"));
        const auto& broken = s.working.views.front().broken;
        ASSERT_TRUE(broken);
        EXPECT_EQ(*broken, (BrokenViewSpec{c.axis, {c.interval}, 4, BreakStyle::Zigzag}));
        EXPECT_FALSE(s.break_first_edge);
        EXPECT_EQ(s.active_tool, DrawingToolKind::Select);
    }
}

TEST(DrawingBreakTool, RefusalsLeaveTheViewAndKeepTheFirstEdge) {
    {
        DrawingModeState s = break_fixture();
        EXPECT_EQ(shown(break_tool_click(s, kNaN, 0)), refused("Break: choose a finite point on the sheet"));
        s.break_view = 9;
        EXPECT_EQ(shown(break_tool_click(s, 0, 0)), refused("Break: choose a view to break"));
        EXPECT_FALSE(s.break_first_edge);
    }
    {
        DrawingModeState s = break_fixture();
        s.working.views.front().broken = BrokenViewSpec{BreakAxis::Vertical, {{50, 60}}, 5, BreakStyle::Straight};
        const DrawingSheetPage before = s.working;
        break_tool_click(s, 80, 0);
        EXPECT_EQ(shown(break_tool_click(s, 120, 0)),
                  refused("broken view: view already has a break; edit or remove it instead"));
        EXPECT_EQ(s.break_first_edge, (Point2{80, 0}));
        EXPECT_EQ(s.working, before);
        EXPECT_EQ(s.active_tool, DrawingToolKind::Break);
    }
}

TEST(DrawingBreakTool, CentreMarkFollowsItsEdgeThroughTheBreak) {
    DrawingModeState s = break_fixture();
    s.working.annotations.annotations.push_back(drawing_annotation::CenterMark{{1, 1}, 3, false, std::nullopt});
    break_tool_click(s, 80, 0);
    ASSERT_EQ(shown(break_tool_click(s, 120, 0)), ok("Break applied"));
    const auto& mark = std::get<drawing_annotation::CenterMark>(s.working.annotations.annotations.front());
    EXPECT_FALSE(mark.unresolved);
    const DrawingView& view = s.working.views.front();
    ASSERT_LT(mark.edge.edge, view.edges.size());
    // The circle lay beyond the break, so it is the one edge of 17 points, moved left by the
    // 40 mm cut out less the 5 mm gap.
    const auto& points = view.edges[mark.edge.edge].points;
    ASSERT_EQ(points.size(), 17u);
    EXPECT_NEAR(points.front().x, 153 - 35, 1e-9);
}

}  // namespace
}  // namespace cad::ui
