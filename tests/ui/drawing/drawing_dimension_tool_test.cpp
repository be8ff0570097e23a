// The Dimension tool's clicks as a state machine (prompts by the first item's kind, one-item
// dimensions of an edge, a circle and an arc, two items in one view, the refusals that keep the
// picks, the pick radius growing at small sheet scales, the placed texts with their measured
// values); the dimension and annotation hit tests with equally near candidates settled by list
// order; and the start of a reattach with its prompts.

#include "ui/drawing/core/drawing_dimension_tool.h"
#include "support/view_edges.h"

#include <gtest/gtest.h>

#include "ui/drawing/core/drawing_mode_state.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/dimension_render.h"
#include "ui/drawing/core/drawing_tools.h"

namespace cad::ui {
namespace {

using cad::test::arc;
using cad::test::edge;

// View 1 (scale 1): 0 a line (0,0)-(40,0); 1 a line (0,20)-(40,20); 2 a full circle of radius 5
// about (20,10); 3 a half circle of radius 5 about (60,10) from (65,10) over the top; 4 a line
// (50,0)-(70,0) on the line of edge 0. View 2: 0 a line (100,0)-(120,0).
DrawingModeState sheet() {
    // Starts from the default state, so the sheet scale and the pending picks are whatever a new
    // drawing has; a test that needs another scale sets it itself.
    DrawingModeState state = default_drawing_mode_state();
    DrawingView a;
    a.id = 1;
    a.name = "Front";
    a.scale = 1;
    // The position in this list is the edge index that picks, edge points and annotations use
    // later, so a new edge belongs at the end; inserting one would shift what the tests refer to.
    a.edges = {edge({{0, 0}, {40, 0}}), edge({{0, 20}, {40, 20}}), edge(arc({20, 10}, 5, 0, 360, 64)),
               edge(arc({60, 10}, 5, 0, 180, 32)), edge({{50, 0}, {70, 0}})};
    DrawingView b;
    b.id = 2;
    b.name = "Right";
    b.scale = 1;
    // A second view with one edge is enough to try a pick that crosses views; its start at x = 100
    // is 30 mm from the nearest end in view 1, far outside the pick radius.
    b.edges = {edge({{100, 0}, {120, 0}})};
    state.working.views = {a, b};
    state.active_tool = DrawingToolKind::Dimension;
    return state;
}

// One click with the answer it must give: text is the prompt or report when ok is true, and the
// error message when it is false.
struct Step {
    Point2 click;
    bool ok;
    std::string text;
};

// Runs the clicks in order, each checked against its answer.
void run(DrawingModeState& state, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Each click changes the state the next one sees, so a step only means something after the
        // steps before it.
        const auto answer = dimension_tool_click(state, steps[i].click.x, steps[i].click.y);
        SCOPED_TRACE(testing::Message() << "click " << i);
        // An ASSERT here leaves only this helper, not the test that called it, so the caller's own
        // checks still run after a wrong answer.
        ASSERT_EQ(answer.has_value(), steps[i].ok) << (answer ? *answer : answer.error());
        EXPECT_EQ(answer ? *answer : answer.error(), steps[i].text);
    }
}

TEST(DrawingDimensionTool, ClickSequencesPlaceTheirDimensions) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The click positions decide what is picked. (20, 0.5) is 0.5 mm from edge 0 but 20 mm from
    // either end, so it takes the edge; (0.5, 0.5) is about 0.7 mm from the corner (0, 0), so it
    // takes the vertex. (25, 10) lies on the circle's rim and (60, 15) on the top of the half
    // circle. In the vertex case the points are (0, 0) and (40, 20), about 44.7 mm apart, yet a
    // label above them at (20, 35) gives the horizontal distance 40.
    const std::vector<Case> cases{
        {"same straight edge twice: its length, label at the second click",
         {{{20, 0.5}, true, "Dimension: click to place the length, or pick a second item"},
          {{10, 1.5}, true, "Placed linear dimension 40.000"}}},
        {"a straight edge, then blank paper",
         {{{20, 0.5}, true, "Dimension: click to place the length, or pick a second item"},
          {{20, -30}, true, "Placed linear dimension 40.000"}}},
        {"a full circle: its diameter",
         {{{25, 10}, true, "Dimension: click to place the diameter, or pick a second item"},
          {{80, 40}, true, "Placed diameter dimension Ø10.000"}}},
        {"an arc short of a circle: its radius",
         {{{60, 15}, true, "Dimension: click to place the radius, or pick a second item"},
          {{80, 40}, true, "Placed radial dimension R5.000"}}},
        {"two vertices, then the label",
         {{{0.5, 0.5}, true, "Dimension: pick the second endpoint"},
          {{40, 19.5}, true, "Dimension: click to place the label"},
          {{20, 35}, true, "Placed linear dimension 40.000"}}},
        {"two parallel edges: their distance",
         {{{20, 0.5}, true, "Dimension: click to place the length, or pick a second item"},
          {{20, 19.5}, true, "Dimension: click to place the label"},
          {{-10, 10}, true, "Placed linear dimension 20.000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sheet for each case keeps the dimension count at exactly one.
        DrawingModeState state = sheet();
        run(state, c.steps);
        ASSERT_EQ(state.working.dimensions.size(), 1u);
        // Both picks have to be empty after placing, or the next click would continue the finished
        // dimension instead of starting a new one; the tool itself stays active.
        EXPECT_FALSE(state.dimension_first_pick);
        EXPECT_FALSE(state.dimension_second_pick);
        EXPECT_EQ(state.active_tool, DrawingToolKind::Dimension);
    }
}

TEST(DrawingDimensionTool, LabelOfAOneItemDimensionIsAtTheClick) {
    DrawingModeState state = sheet();
    run(state, {{{20, 0.5}, true, "Dimension: click to place the length, or pick a second item"},
                {{10, 1.5}, true, "Placed linear dimension 40.000"}});
    // Above the edge: a horizontal dimension whose line passes through the click.
    ASSERT_TRUE(std::holds_alternative<dimension_kind::Horizontal>(state.working.dimensions[0].kind));
    // The offset is measured from the edge at y = 0 to the click at y = 1.5, so it is 1.5 - 0.
    EXPECT_DOUBLE_EQ(state.working.dimensions[0].offset, 1.5);
}

TEST(DrawingDimensionTool, RefusalsKeepThePicks) {
    struct Case {
        const char* name;
        std::vector<Step> setup;
        Step refused;
    };
    // In the last case (60, 0.5) picks edge 4, which continues the line of edge 0, so the distance
    // between the two would be zero. The repeated vertex is clicked at another spot, (0.2, -0.3),
    // still about 0.36 mm from (0, 0): the picked items are compared, not the click positions.
    const std::vector<Case> cases{
        {"nothing under the first click",
         {},
         {{80, 40}, false, "Dimension: click an edge, a vertex or a circle on the drawing"}},
        {"the same vertex again",
         {{{0.5, 0.5}, true, "Dimension: pick the second endpoint"}},
         {{0.2, -0.3}, false, "Dimension: choose a different endpoint"}},
        {"a vertex, then blank paper",
         {{{0.5, 0.5}, true, "Dimension: pick the second endpoint"}},
         {{80, 40}, false, "Dimension: pick a second vertex, edge or circle"}},
        {"vertices in two views",
         {{{0.5, 0.5}, true, "Dimension: pick the second endpoint"}},
         {{100.5, 0.5}, false, "Dimension: choose the second item in the same view"}},
        {"two edges on one line: refused at the second pick, not at the label",
         {{{20, 0.5}, true, "Dimension: click to place the length, or pick a second item"}},
         {{60, 0.5}, false, "Dimension: those edges lie on one line"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingModeState state = sheet();
        run(state, c.setup);
        // Taken after the setup and before the refused click. In the first case the setup is
        // empty, so this is an empty optional and the comparison below shows that a miss does not
        // start a pick.
        const auto first = state.dimension_first_pick;
        run(state, {c.refused});
        EXPECT_EQ(state.dimension_first_pick, first);
        EXPECT_FALSE(state.dimension_second_pick);
        EXPECT_TRUE(state.working.dimensions.empty());
    }
}

TEST(DrawingDimensionTool, PickRadiusGrowsAtSmallSheetScales) {
    // 6 mm off the edge: out of reach at scale 1 (4 mm), in reach at 0.5 (8 mm); never below 4.
    for (const auto& [scale, hit] : std::vector<std::pair<double, bool>>{{1.0, false}, {0.5, true}, {4.0, false}}) {
        SCOPED_TRACE(scale);
        DrawingModeState state = sheet();
        state.working.pdf_options.scale = scale;
        EXPECT_EQ(dimension_tool_click(state, 20, -6).has_value(), hit);
        // The pick must agree with the answer: a click out of reach leaves no first pick behind.
        EXPECT_EQ(state.dimension_first_pick.has_value(), hit);
    }
    // Shows the lower limit from the inside: 4 mm divided by the scale 4 would leave a radius of 1
    // mm, and this click 3.9 mm off the edge would miss.
    DrawingModeState state = sheet();
    state.working.pdf_options.scale = 4.0;
    EXPECT_TRUE(dimension_tool_click(state, 20, -3.9).has_value());
}

TEST(DrawingDimensionTool, CommitClearsEveryPendingPickAndTheNoteSelection) {
    DrawingModeState state = sheet();
    // Every pending field is filled with something other than its default first, so that the
    // checks after the commit can tell a cleared field from one that was never set.
    state.dimension_first_pick = DrawingPick{DrawingPickKind::Edge, 1, 0, 0};
    state.set_targets = {EdgePoint{1, 1, 0}};
    state.selected_note = 0;
    state.reattach = ReattachState{ReattachKind::Dimension, 0, {0}, {}, 0};
    // No second pick makes this a one-item dimension of edge 0, with the label 5 mm below it.
    const auto answer = commit_dimension_from_picks(state, *state.dimension_first_pick, std::nullopt, 20, -5);
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, "Placed linear dimension 40.000");
    EXPECT_FALSE(state.dimension_first_pick);
    EXPECT_TRUE(state.set_targets.empty());
    EXPECT_FALSE(state.selected_note);
    EXPECT_EQ(state.reattach.kind, ReattachKind::None);
    EXPECT_EQ(state.active_tool, DrawingToolKind::Dimension);
}

// A single vertex has nothing to measure, so the commit refuses it with the same text the click
// gives for a vertex followed by blank paper.
TEST(DrawingDimensionTool, CommitRefusalChangesNothing) {
    DrawingModeState state = sheet();
    const DrawingPick vertex{DrawingPickKind::Vertex, 1, 0, 0};
    state.dimension_first_pick = vertex;
    // A full copy, so the comparison covers the whole working drawing and not just its dimension
    // list.
    const DrawingModeState before = state;
    const auto answer = commit_dimension_from_picks(state, vertex, std::nullopt, 20, -5);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "Dimension: pick a second vertex, edge or circle");
    EXPECT_EQ(state.working, before.working);
    EXPECT_EQ(state.dimension_first_pick, vertex);
}

// ---- hit tests ----

Dimension horizontal(double offset) {
    Dimension d;
    // The two ends of edge 0 in view 1, (0, 0) and (40, 0); a negative offset puts the dimension
    // line below the edge.
    d.kind = dimension_kind::Horizontal{EdgePoint{1, 0, 0}, EdgePoint{1, 0, 1}};
    d.offset = offset;
    return d;
}

// The lower-left corner of the dimension's first label as the sheet lays it out.
Point2 label_corner(const DrawingModeState& state, const Dimension& d) {
    // Rendered at the sheet's current scale because the label's layout depends on it; a corner
    // taken at one scale does not serve a click at another.
    const auto rendered = render_dimension_values_cut(state.working.views, d, state.working.pdf_options.scale);
    EXPECT_TRUE(rendered);
    for (const DrawingEntity& e : rendered->second)
        if (const auto* t = std::get_if<drawing_entity::Text>(&e)) return t->position;
    // A function that returns a value cannot use FAIL or ASSERT, so the missing label is recorded
    // here and the caller goes on with a default point.
    ADD_FAILURE() << "no label";
    return {};
}

TEST(DrawingDimensionTool, DimensionHitsTheNearestLabelAndSettlesTiesByOrder) {
    // Two labels one above the other; a click below both measures up to the lower one first.
    struct Case {
        const char* name;
        double lower, upper;  // offsets of dimension 0 and 1
        std::optional<std::size_t> hit;
    };
    // Traced from a click 2 mm under the first label: with offset -10.5 the second label is 0.5 mm
    // lower, about 1.5 mm away, and wins. With -10.005 it is about 1.995 mm away, only 0.005 mm
    // nearer, which counts as a tie and goes to the lower index.
    const std::vector<Case> cases{
        {"the same label twice: the earlier one", -10, -10, 0},
        {"the later one clearly nearer", -10, -10.5, 1},
        {"nearer by less than 0.01 mm: still the earlier one", -10, -10.005, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingModeState state = sheet();
        state.working.dimensions = {horizontal(c.lower), horizontal(c.upper)};
        // Both labels lie at their line; the click is 2 mm under the first one's corner.
        const Point2 corner = label_corner(state, state.working.dimensions[0]);
        EXPECT_EQ(dimension_at_point(state, corner.x + 0.5, corner.y - 2.0), c.hit);
    }
    DrawingModeState state = sheet();
    state.working.dimensions = {horizontal(-10)};
    const Point2 corner = label_corner(state, state.working.dimensions[0]);
    // 4.5 mm is beyond the 4 mm reach at scale 1; at scale 0.5 the reach is 8 mm and the same
    // distance hits.
    EXPECT_EQ(dimension_at_point(state, corner.x + 0.5, corner.y - 4.5), std::nullopt);
    state.working.pdf_options.scale = 0.5;  // the label radius doubles, and so does the label
    // The corner is worked out again because the label has changed size with the scale.
    const Point2 scaled = label_corner(state, state.working.dimensions[0]);
    EXPECT_EQ(dimension_at_point(state, scaled.x + 0.5, scaled.y - 4.5), 0u);
}

TEST(DrawingDimensionTool, AnnotationHitsTheNearestAnchorAndSettlesTiesByOrder) {
    namespace a = drawing_annotation;
    // The centerline of edges 0 and 1 has its anchor at (20, 10), the circle's centre.
    const DrawingAnnotation centerline = a::Centerline{{1, 0}, {1, 1}, false, std::nullopt};
    // Edge 2 is the full circle about (20, 10) and edge 3, used by the next mark, the half circle
    // about (60, 10).
    const DrawingAnnotation mark = a::CenterMark{{1, 2}, 4, false, std::nullopt};
    const DrawingAnnotation arc_mark = a::CenterMark{{1, 3}, 4, false, std::nullopt};
    const DrawingAnnotation note = a::Note{{20, 10}, "N", 2.5, 0, std::nullopt, std::nullopt};
    struct Case {
        const char* name;
        std::vector<DrawingAnnotation> list;
        Point2 click;
        std::optional<std::size_t> hit;
    };
    // (21, 10) is 1 mm from both anchors at (20, 10), so swapping the list must swap which
    // annotation is hit. (57, 10) is 3 mm from the arc's centre and 37 mm from the circle's.
    // (24.1, 10) is 4.1 mm away, just out of reach. The note is clicked exactly on its anchor, so
    // distance cannot be why it is passed over.
    const std::vector<Case> cases{
        {"equally near: the centerline first", {centerline, mark}, {21, 10}, 0},
        {"equally near: the centre mark first", {mark, centerline}, {21, 10}, 0},
        {"the nearer anchor", {mark, arc_mark}, {57, 10}, 1},
        {"notes are not hit", {note}, {20, 10}, std::nullopt},
        {"beyond 4 mm", {mark}, {24.1, 10}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingModeState state = sheet();
        state.working.annotations.annotations = c.list;
        EXPECT_EQ(annotation_at_point(state, c.click.x, c.click.y), c.hit);
    }
}

// ---- reattach ----

TEST(DrawingDimensionTool, ReattachNeedsTheUnresolvedSlotsWithTheirPrompt) {
    Dimension linear = horizontal(5);
    Dimension set;
    // Endpoints are numbered from the base: 0 is the base point, 1 and 2 are the two targets, so
    // the lost endpoint 2 is the last target.
    set.kind = dimension_kind::Baseline{EdgePoint{1, 0, 0}, {EdgePoint{1, 0, 1}, EdgePoint{1, 1, 1}}, {}, 5};
    set.unresolved_endpoints = {2};
    Dimension two_lost = linear;
    // Listed in descending order on purpose: a sorted result would be {0, 1} and fail the second
    // case.
    two_lost.unresolved_endpoints = {1, 0};
    struct Case {
        const char* name;
        std::vector<Dimension> dimensions;
        std::size_t index;
        std::vector<std::uint32_t> required;
        std::string prompt;
    };
    // The prompt counts picks, not endpoint numbers: with {1, 0} the first pick is for endpoint 1
    // and still reads 1 of 2. With one slot or none there is nothing to count, so the general
    // prompt appears.
    const std::vector<Case> cases{
        {"nothing listed: every endpoint", {linear}, 0, {0, 1}, "Reattach: pick edge for endpoint 1 of 2"},
        {"the listed endpoints in their order", {two_lost}, 0, {1, 0}, "Reattach: pick edge for endpoint 1 of 2"},
        {"endpoint 2 of three lost: one pick", {set}, 0, {2}, "Reattach: click an edge on the drawing"},
        {"an index past the list", {linear}, 3, {}, "Reattach: click an edge on the drawing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingModeState state = sheet();
        state.working.dimensions = c.dimensions;
        // Leftovers of an unfinished dimension, which starting a reattach has to drop.
        state.dimension_first_pick = DrawingPick{DrawingPickKind::Edge, 1, 0, 0};
        state.set_targets = {EdgePoint{1, 1, 0}};
        begin_dimension_reattach(state, c.index);
        EXPECT_EQ(state.reattach.kind, ReattachKind::Dimension);
        // The target is stored as given, even for index 3 in a list of one; only the list of
        // required picks stays empty then.
        EXPECT_EQ(state.reattach.target, c.index);
        EXPECT_EQ(state.reattach.picks_required, c.required);
        EXPECT_TRUE(state.reattach.picks_made.empty());
        EXPECT_EQ(state.reattach.next_pick, 0u);
        EXPECT_EQ(state.active_tool, DrawingToolKind::Select);
        EXPECT_FALSE(state.dimension_first_pick);
        EXPECT_TRUE(state.set_targets.empty());
        EXPECT_EQ(reattach_prompt(state), c.prompt);
    }
}

TEST(DrawingDimensionTool, AnnotationReattachPicksOneEdgeOrTwoForACenterline) {
    namespace a = drawing_annotation;
    DrawingModeState state = sheet();
    state.working.annotations.annotations = {a::CenterMark{{1, 2}, 4, false, "lost"},
                                             a::Centerline{{1, 0}, {1, 1}, false, "lost"}};
    // With no reattach started there is no prompt at all, rather than an empty one.
    EXPECT_EQ(reattach_prompt(state), std::nullopt);

    begin_annotation_reattach(state, 1);
    EXPECT_EQ(state.reattach.kind, ReattachKind::Annotation);
    EXPECT_EQ(state.reattach.picks_required, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(reattach_prompt(state), "Reattach: pick centerline edge 1 of 2");
    // Moves on by hand as if the first edge had been picked; the prompt follows next_pick alone,
    // as picks_made is not touched here.
    state.reattach.next_pick = 1;
    EXPECT_EQ(reattach_prompt(state), "Reattach: pick centerline edge 2 of 2");

    // Started over the unfinished centerline reattach, with next_pick still at 1, so the checks
    // below also show that the old progress and its two slots are replaced.
    begin_annotation_reattach(state, 0);
    EXPECT_EQ(state.reattach.picks_required, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(state.reattach.next_pick, 0u);
    EXPECT_EQ(reattach_prompt(state), "Reattach: click an edge on the drawing");
}

}  // namespace
}  // namespace cad::ui
