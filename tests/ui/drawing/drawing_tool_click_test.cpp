// One click of each drawing tool on the sheet: a point that is not finite is refused by every
// tool; Select picks a dimension label, a GD&T symbol, a centre annotation or else a view, and
// clears what it does not find; the view under a point grows with 1 / scale; the view tools that
// need the live model refuse; Note edits a nearby note or places the trimmed buffer; Auxiliary,
// CenterMark and Centerline take the edges they need and refuse the others by kind; Angular
// checks the pair before the label and keeps its picks on a refusal; the dimension sets take
// targets, refuse bad ones and choose their axis from the points and the label; the GD&T tools
// edit a symbol within 4 mm, otherwise anchor on the nearest visible edge and then place, with
// the refusals of their typed fields keeping the anchor.

#include "ui/drawing/core/drawing_tool_click.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <variant>

#include "drawing/dimension_render.h"
#include "support/drawing_tool_names.h"
#include "support/drawing_tool_sheet.h"
#include "support/special_values.h"
#include "ui/drawing/core/drawing_tools.h"

namespace cad::ui {
namespace {

using cad::test::tool_sheet_state;
using K = DrawingToolKind;
namespace da = drawing_annotation;
namespace dk = dimension_kind;
namespace ts = cad::test::tool_sheet;

using cad::test::kNaN;

// Each call builds a fresh sheet, so cases in a loop share no state. The tool is chosen through
// set_drawing_tool rather than by writing active_tool. Tests that plant picks, buffers or anchors
// do so after this call, on the state it returns.
DrawingModeState with_tool(K kind) {
    DrawingModeState s = tool_sheet_state();
    set_drawing_tool(s, kind);
    return s;
}

// Returns a reference into the state passed in, so that state must outlive the result. Call it on
// a named variable, not on a temporary.
const std::vector<DrawingAnnotation>& annotations(const DrawingModeState& s) {
    return s.working.annotations.annotations;
}

void expect_answer(const DrawingToolAnswer& got, bool is_error, const std::string& text) {
    // Prints the answer's text when the flag differs, so that an unexpected refusal shows its
    // reason at once.
    EXPECT_EQ(got.is_error, is_error) << got.text;
    EXPECT_EQ(got.text, text);
}

TEST(DrawingToolClick, PointsThatAreNotFiniteAreRefusedByEveryTool) {
    const double inf = std::numeric_limits<double>::infinity();
    for (K kind : {K::Select, K::Note, K::CenterMark, K::Angular, K::Baseline, K::WeldSymbol, K::Dimension}) {
        // One point has a bad x and the other a bad y, so a check of a single coordinate would not
        // pass. NaN and infinity are both covered because a plain range comparison treats them
        // differently.
        for (auto [x, y] : {std::pair{kNaN, 0.0}, std::pair{0.0, inf}}) {
            SCOPED_TRACE(drawing_tool_name(kind));
            DrawingModeState s = with_tool(kind);
            // The copy is taken after the tool is set, so the comparison below sees what the click
            // changed and not what with_tool did.
            const DrawingModeState before = s;
            expect_answer(drawing_tool_click(s, x, y), true, "Drawing placement must be finite");
            EXPECT_TRUE(same_sheet_page(s.working, before.working));
        }
    }
    // Also while a reattach runs: the pick never sees the point.
    DrawingModeState s = tool_sheet_state();
    // With a reattach kind set, a click would otherwise go to the reattach pick. The same refusal
    // text shows that the finite check comes before that branch.
    s.reattach.kind = ReattachKind::Dimension;
    expect_answer(drawing_tool_click(s, kNaN, kNaN), true, "Drawing placement must be finite");
    EXPECT_TRUE(s.reattach.picks_made.empty());
}

TEST(DrawingToolClick, ViewToolsThatNeedTheLiveModelRefuse) {
    for (K kind : {K::Section, K::FlatPattern, K::ModelView}) {
        DrawingModeState s = with_tool(kind);
        expect_answer(drawing_tool_click(s, 20, 0), true, "This view placement requires the live source model");
    }
    // Projected stands outside the loop because its refusal names the view kind, while the three
    // above share one general text.
    DrawingModeState s = with_tool(K::Projected);
    expect_answer(drawing_tool_click(s, 20, 0), true, "Projected view placement requires the live source model");
}

// ---- the view under a point ----

TEST(DrawingToolClick, ViewUnderAPointGrowsWithTheSheetScale) {
    // The front view's box starts at x = 0, so x = -3.9 is 3.9 mm outside it and still hits, while
    // -4.1 misses. A point near no view, or with a NaN coordinate, gives nullopt rather than the
    // nearest view.
    DrawingModeState s = tool_sheet_state();
    EXPECT_EQ(view_at_point(s, 20, 15), ts::kFront);
    EXPECT_EQ(view_at_point(s, -3.9, 15), ts::kFront);  // within 4 of the box
    EXPECT_EQ(view_at_point(s, -4.1, 15), std::nullopt);
    EXPECT_EQ(view_at_point(s, 320, 10), ts::kSide);
    EXPECT_EQ(view_at_point(s, 200, 10), std::nullopt);
    EXPECT_EQ(view_at_point(s, kNaN, 10), std::nullopt);
    // The reach fits 4 / scale with a floor of 4: scale 0.5 gives 8 mm, so -7.9 hits. Scale 4
    // would give 1 mm, and the floor brings it back to 4 mm.
    s.working.pdf_options.scale = 0.5;  // 8 mm of reach
    EXPECT_EQ(view_at_point(s, -7.9, 15), ts::kFront);
    s.working.pdf_options.scale = 4;  // never below 4 mm
    EXPECT_EQ(view_at_point(s, -3.9, 15), ts::kFront);
    EXPECT_EQ(view_at_point(s, -4.1, 15), std::nullopt);
}

// ---- Select ----

Dimension horizontal(EdgePoint a, EdgePoint b, double offset) {
    Dimension d;
    d.kind = dk::Horizontal{a, b};
    // The offset is signed. On the top edge, 60 carries the label clear of the view, while -12
    // brings it back down over the view, which the selection test relies on.
    d.offset = offset;
    return d;
}

// The lower left of the first text the sheet draws for the dimension: inside its label box.
Point2 label_corner(const DrawingModeState& s, const Dimension& d) {
    // Renders the dimension to find where its label really lands, so the test does not repeat the
    // label layout in its own numbers. The second member of the result holds the drawn entities.
    const auto rendered = render_dimension(s.working.views, d, 1);
    // EXPECT and ADD_FAILURE are used here because gtest's ASSERT macros return without a value
    // and so do not compile in a function that returns a Point2.
    EXPECT_TRUE(rendered.has_value());
    for (const auto& entity : rendered->second)
        if (const auto* text = std::get_if<drawing_entity::Text>(&entity)) return text->position;
    ADD_FAILURE() << "the dimension has no text";
    return {};
}

TEST(DrawingToolClick, SelectPrefersADimensionLabelOverTheViewBeneathIt) {
    DrawingModeState s = tool_sheet_state();
    // Two dimensions far off the view, the third with its label over the view.
    s.working.dimensions = {horizontal({ts::kFront, ts::kBottom, 0}, {ts::kFront, ts::kBottom, 1}, -60),
                            horizontal({ts::kFront, ts::kTop, 0}, {ts::kFront, ts::kTop, 1}, 60),
                            horizontal({ts::kFront, ts::kTop, 0}, {ts::kFront, ts::kTop, 1}, -12)};
    const Point2 corner = label_corner(s, s.working.dimensions[2]);
    // Makes sure a view does lie under the label. Without this the test could pass with no view
    // competing for the click.
    ASSERT_TRUE(view_at_point(s, corner.x, corner.y));
    // A view is selected beforehand so that the last check proves the click cleared it, not that
    // it was empty from the start.
    s.selected_view = ts::kSide;
    // The shift of 0.1 moves the click off the corner into the label box. The message counts from
    // one and selected_dimension from zero, so the third dimension reads as 3 and is stored as 2.
    expect_answer(drawing_tool_click(s, corner.x + 0.1, corner.y + 0.1), false, "Selected dimension 3");
    EXPECT_EQ(s.selected_dimension, 2u);
    EXPECT_EQ(s.selected_view, std::nullopt);
}

TEST(DrawingToolClick, SelectFindsSymbolsCentresAndViewsAndClearsOnEmptyPaper) {
    DrawingModeState s = tool_sheet_state();
    da::FeatureControlFrame frame{{200, 100}, {200, 100}, {"POSITION", "0.1", "A"}};
    // The mark holds no position of its own, just the circular edge it belongs to. Its centre
    // follows from that circle, at about (80, 15), which is why the click at (80.5, 15) below
    // finds it.
    da::CenterMark mark{{ts::kFront, ts::kCircle}, 8, false, std::nullopt};
    s.working.annotations.annotations = {frame, mark};

    expect_answer(drawing_tool_click(s, 200.5, 100), false, "Selected GD&T annotation");
    EXPECT_EQ(s.selected_gdt_symbol, 0u);
    // Picking the frame also loads its cells into the edit buffer, joined by a bar: POSITION, 0.1
    // and A become POSITION|0.1|A.
    EXPECT_EQ(s.frame_cells_text, "POSITION|0.1|A");

    // Set again so that the next click is a Select click, whatever tool picking the frame left
    // active.
    s.active_tool = K::Select;
    expect_answer(drawing_tool_click(s, 80.5, 15), false, "Selected center annotation");
    // The target is an index into the whole annotation list, so the mark is 1 because the frame
    // before it takes 0. The frame's selection is dropped in the same click.
    EXPECT_EQ(s.center_edit_target, 1u);
    EXPECT_EQ(s.selected_gdt_symbol, std::nullopt);
    EXPECT_EQ(s.selected_view, std::nullopt);

    expect_answer(drawing_tool_click(s, 20, 15), false, "Selected view FRONT");
    EXPECT_EQ(s.selected_view, ts::kFront);
    EXPECT_EQ(s.center_edit_target, std::nullopt);

    // A dimension selection is planted beside the view selected above, so the click on empty paper
    // has two kinds of selection to clear.
    s.selected_dimension = 0;
    expect_answer(drawing_tool_click(s, 200, -50), false, "Nothing selected");
    EXPECT_FALSE(s.selected_dimension || s.selected_gdt_symbol || s.center_edit_target || s.selected_view);
}

// ---- Note ----

TEST(DrawingToolClick, NotePlacesTheTrimmedBufferOrEditsANearbyNote) {
    struct Case {
        std::string buffer;
        std::string placed;
    };
    // A buffer that is empty or all blanks places the default text "Note". Otherwise the outer
    // blanks go and the inner ones stay, so "  M6 THRU  " is placed as "M6 THRU".
    for (const Case& c : {Case{"   ", "Note"}, Case{"  M6 THRU  ", "M6 THRU"}, Case{"", "Note"}}) {
        DrawingModeState s = with_tool(K::Note);
        s.note_text = c.buffer;
        expect_answer(drawing_tool_click(s, 50, 60), false, "Placed note: " + c.placed);
        ASSERT_EQ(annotations(s).size(), 1u);
        const auto& note = std::get<da::Note>(annotations(s)[0]);
        EXPECT_EQ(note.text, c.placed);
        EXPECT_EQ(note.position, (DrawingPoint{50, 60}));
        EXPECT_EQ(note.height, 2.5);
        EXPECT_EQ(note.rotation, 0);
        EXPECT_EQ(note.leader, std::nullopt);
        // The new note is selected at once, by its index in the annotation list.
        EXPECT_EQ(s.selected_note, 0u);
        EXPECT_EQ(s.note_text, c.buffer);  // the buffer is kept for the next note
    }

    DrawingModeState s = with_tool(K::Note);
    // The centre mark comes first so that the note's index is 1. A count of notes alone would give
    // 0 and fail the check below.
    s.working.annotations.annotations = {da::CenterMark{}, da::Note{{50, 60}, "OLD", 2.5, 0, {}, {}}};
    s.note_text = "new text";
    // The click is 3 mm from the note, near enough to edit it. The note's own text replaces what
    // was typed in the buffer, and no second note is placed.
    expect_answer(drawing_tool_click(s, 53, 60), false, "Editing note — change its text and apply");
    EXPECT_EQ(s.note_text, "OLD");
    EXPECT_EQ(s.selected_note, 1u);
    EXPECT_EQ(annotations(s).size(), 2u);
}

// ---- edge tools ----

TEST(DrawingToolClick, AuxiliaryTakesAStraightEdgeOnly) {
    DrawingModeState s = with_tool(K::Auxiliary);
    expect_answer(drawing_tool_click(s, 70, 15), true, "Auxiliary View: click a straight edge, not a circular edge");
    // The point is 20 mm above the top edge, so no edge is in reach. That gets the plain request
    // for an edge, while a circle in reach gets a text that names the wrong kind.
    expect_answer(drawing_tool_click(s, 20, 50), true, "Auxiliary View: click a straight edge");
    expect_answer(drawing_tool_click(s, 20, 10), true, "Auxiliary View: click a straight edge");  // hidden
    EXPECT_EQ(s.auxiliary_edge, std::nullopt);
    expect_answer(drawing_tool_click(s, 20, 1), false, "Auxiliary View: click where to place the view");
    EXPECT_EQ(s.auxiliary_edge, (ViewEdgeRef{ts::kFront, ts::kBottom}));
    // The same point was refused above for lack of an edge. With the edge stored it counts as the
    // place for the view, so the refusal is now about the live model.
    expect_answer(drawing_tool_click(s, 20, 50), true, "Auxiliary view placement requires the live source model");
}

TEST(DrawingToolClick, CenterMarkSizeFollowsTheRadiusWithinItsBounds) {
    struct Case {
        double radius;
        double size;
    };
    // The sizes fit 0.8 times the radius, held between 2 and 20. Radius 10 gives 8, radius 1 would
    // give 0.8 and is raised to 2, radius 40 would give 32 and is cut to 20, and radius 2.5 lands
    // on the lower bound exactly.
    for (const Case& c : {Case{1, 2}, Case{10, 8}, Case{40, 20}, Case{2.5, 2}}) {
        SCOPED_TRACE(c.radius);
        DrawingModeState s = with_tool(K::CenterMark);
        // The added circle is centred at (0, 200), well away from the other edges, so the click at
        // (radius, 200) on its rim can find no other. It becomes edge 6 because the front view
        // already has edges 0 to 5.
        s.working.views[0].edges.push_back(
            cad::test::tool_sheet_edge(cad::test::tool_sheet_arc({0, 200}, c.radius, 0, 360, 64)));
        expect_answer(drawing_tool_click(s, c.radius, 200), false, "Placed center mark");
        ASSERT_EQ(annotations(s).size(), 1u);
        const auto& mark = std::get<da::CenterMark>(annotations(s)[0]);
        EXPECT_EQ(mark.edge, (DrawingEdgeRef{ts::kFront, 6}));
        EXPECT_NEAR(mark.size, c.size, 1e-6);
        EXPECT_FALSE(mark.suppressed);
        EXPECT_EQ(mark.unresolved, std::nullopt);
        // Placing does not fall back to Select, so several circles can be marked one after
        // another.
        EXPECT_EQ(s.active_tool, K::CenterMark);
    }
    DrawingModeState s = with_tool(K::CenterMark);
    expect_answer(drawing_tool_click(s, 39, 0), true, "Center Mark: click a circular edge, not a straight edge");
    expect_answer(drawing_tool_click(s, 200, 200), true, "Center Mark: click a circular edge");
    EXPECT_TRUE(annotations(s).empty());
}

TEST(DrawingToolClick, CenterlineNeedsTwoParallelEdgesOfOneView) {
    DrawingModeState s = with_tool(K::Centerline);
    expect_answer(drawing_tool_click(s, 70, 15), true, "Centerline: click a straight edge, not a circular edge");
    expect_answer(drawing_tool_click(s, 20, 50), true, "Centerline: click a straight edge");
    expect_answer(drawing_tool_click(s, 20, 1), false, "Centerline: click the second parallel edge");
    EXPECT_EQ(s.centerline_first_edge, (ViewEdgeRef{ts::kFront, ts::kBottom}));

    // Refusals keep the first edge.
    expect_answer(drawing_tool_click(s, 0, 12), true, "Centerline: edges must be parallel");
    // This hits the bottom edge again. An edge is parallel to itself, so the parallel check alone
    // would let it through.
    expect_answer(drawing_tool_click(s, 20, 0), true, "Centerline: choose a different edge");
    // This edge belongs to the side view. A centerline refers to two edges of one view, so the
    // pick is refused for its view.
    expect_answer(drawing_tool_click(s, 320, 0), true, "Centerline: choose the second edge in the same view");
    EXPECT_EQ(s.centerline_first_edge, (ViewEdgeRef{ts::kFront, ts::kBottom}));
    EXPECT_TRUE(annotations(s).empty());

    expect_answer(drawing_tool_click(s, 20, 29), false, "Placed centerline");
    ASSERT_EQ(annotations(s).size(), 1u);
    const auto& line = std::get<da::Centerline>(annotations(s)[0]);
    EXPECT_EQ(line.first, (DrawingEdgeRef{ts::kFront, ts::kBottom}));
    EXPECT_EQ(line.second, (DrawingEdgeRef{ts::kFront, ts::kTop}));
    // The first edge is cleared after placing while the tool stays active, so the next click
    // starts a new pair instead of joining the old edge.
    EXPECT_EQ(s.centerline_first_edge, std::nullopt);
    EXPECT_EQ(s.active_tool, K::Centerline);
}

TEST(DrawingToolClick, CenterlineEdgePicksReachFartherAtSmallSheetScales) {
    DrawingModeState s = with_tool(K::Centerline);
    s.working.pdf_options.scale = 0.5;
    // The click is 7.5 mm below the bottom edge, so at scale 0.5 the edge pick must reach at least
    // that far.
    expect_answer(drawing_tool_click(s, 20, -7.5), false, "Centerline: click the second parallel edge");
}

// ---- Angular ----

TEST(DrawingToolClick, AngularChecksThePairThenPlacesTheLabel) {
    DrawingModeState s = with_tool(K::Angular);
    expect_answer(drawing_tool_click(s, 70, 15), true, "Angular dimension: click a straight edge, not a circular edge");
    expect_answer(drawing_tool_click(s, 20, 50), true, "Angular dimension: click a straight edge");
    expect_answer(drawing_tool_click(s, 39, 0), false,
                  "Angular dimension: click a second, non-parallel edge in the same view");
    // The pick stores the edge and the end nearer the click: x = 39 is next to (40, 0), which is
    // end 1 of the bottom edge.
    EXPECT_EQ(s.angular_first_edge, (EdgePoint{ts::kFront, ts::kBottom, 1}));

    // The click is near the other end of the first edge. It is still refused, because an angle
    // needs two edges and not just two different endpoints.
    expect_answer(drawing_tool_click(s, 1, 0), true, "Angular dimension: choose a different edge");
    expect_answer(drawing_tool_click(s, 39, 30), true, "Angular dimension: edges are parallel");
    EXPECT_EQ(s.angular_first_edge, (EdgePoint{ts::kFront, ts::kBottom, 1}));
    EXPECT_EQ(s.angular_second_edge, std::nullopt);

    expect_answer(drawing_tool_click(s, 0, 19), false, "Angular dimension: click to place the label");
    EXPECT_EQ(s.angular_second_edge, (EdgePoint{ts::kFront, ts::kLeft, 1}));

    // The label's distance from the corner is the offset.
    auto preview = angular_dimension_from_picks(s, *s.angular_second_edge, 6, 8);
    ASSERT_TRUE(preview.has_value());
    EXPECT_NEAR(preview->offset, 10, 1e-12);

    expect_answer(drawing_tool_click(s, 6, 8), false, "Placed angular dimension 90.000°");
    ASSERT_EQ(s.working.dimensions.size(), 1u);
    const Dimension& d = s.working.dimensions[0];
    EXPECT_EQ(d.kind, (DimensionKind{dk::Angular{{ts::kFront, ts::kBottom, 1}, {ts::kFront, ts::kLeft, 1}}}));
    EXPECT_NEAR(d.offset, 10, 1e-12);
    EXPECT_TRUE(std::holds_alternative<dimension_tolerance::None>(d.tolerance));
    // Both picks are cleared once the dimension is placed. If one stayed, the next click would
    // continue the finished angle.
    EXPECT_FALSE(s.angular_first_edge || s.angular_second_edge);
    EXPECT_EQ(s.active_tool, K::Angular);
}

TEST(DrawingToolClick, AngularPicksOfTwoViewsAreRefusedByTheMeasurement) {
    DrawingModeState s = with_tool(K::Angular);
    drawing_tool_click(s, 39, 0);
    // This edge is in the side view. The refusal begins with "Dimension:" and not "Angular
    // dimension:" because it is passed on from the shared measurement, and the second pick is not
    // stored.
    const auto answer = drawing_tool_click(s, 301, 20);
    EXPECT_TRUE(answer.is_error);
    EXPECT_EQ(answer.text, "Dimension: choose both endpoints in the same view");
    EXPECT_EQ(s.angular_second_edge, std::nullopt);
    // A fresh state has no first edge. The function answers with an error there, so a preview may
    // call it before anything is picked.
    EXPECT_EQ(angular_dimension_from_picks(tool_sheet_state(), {ts::kFront, ts::kLeft, 1}, 0, 0).error(),
              "Angular dimension: choose two edges first");
}

// ---- dimension sets ----

TEST(DrawingToolClick, DimensionSetTargetsAndTheirRefusals) {
    DrawingModeState s = with_tool(K::Baseline);
    expect_answer(drawing_tool_click(s, 20, 50), true, "Dimension set: click a visible straight-edge endpoint");
    expect_answer(drawing_tool_click(s, 70, 15), true, "Dimension set: click a straight edge, not a circular edge");
    expect_answer(drawing_tool_click(s, 0, 0), false, "Dimension set: click one or more target endpoints");
    // The click at (0, 0) takes end 0 of the bottom edge. The left edge meets it at the same
    // corner, so the stored edge also fixes which of the two is chosen.
    EXPECT_EQ(s.set_origin, (EdgePoint{ts::kFront, ts::kBottom, 0}));

    expect_answer(drawing_tool_click(s, 339, 0), true, "Dimension set: choose targets in the same view");
    // The nearest endpoint to this click is the origin itself, which would measure zero.
    expect_answer(drawing_tool_click(s, 0.5, 0), true, "Dimension set: choose a different endpoint");
    expect_answer(drawing_tool_click(s, 39, 0), false, "Dimension set: click another target or place the label");
    // Repeating a target is refused and leaves the list as it was, so the list checked below holds
    // two entries and not three.
    expect_answer(drawing_tool_click(s, 39, 0), true, "Dimension set: target endpoint is already selected");
    expect_answer(drawing_tool_click(s, 40, 29), false, "Dimension set: click another target or place the label");
    EXPECT_EQ(s.set_targets, (std::vector<EdgePoint>{{ts::kFront, ts::kBottom, 1}, {ts::kFront, ts::kTop, 1}}));
    EXPECT_TRUE(s.working.dimensions.empty());

    // No edge is near this point, and with targets present such a click places the set. It lies
    // above the box from (0, 0) to (40, 30), so the set is horizontal: it measures 40 along x and
    // its offset is the label's y, 50.
    expect_answer(drawing_tool_click(s, 20, 50), false, "Placed dimension set 40.000");
    ASSERT_EQ(s.working.dimensions.size(), 1u);
    const Dimension& placed = s.working.dimensions[0];
    const auto& set = std::get<dk::Baseline>(placed.kind);
    EXPECT_EQ(set.origin, (EdgePoint{ts::kFront, ts::kBottom, 0}));
    EXPECT_EQ(set.targets.size(), 2u);
    EXPECT_EQ(set.spacing, 10);
    EXPECT_EQ(set.axis, BaselineAxis::Horizontal);
    EXPECT_EQ(placed.offset, 50);
    EXPECT_FALSE(s.set_origin);
    EXPECT_TRUE(s.set_targets.empty());
    EXPECT_EQ(s.active_tool, K::Baseline);

    // A click on a circle is no target: it places the label.
    s.set_origin = EdgePoint{ts::kFront, ts::kBottom, 0};
    s.set_targets = {EdgePoint{ts::kFront, ts::kTop, 1}};
    // The label at (70, 15) is right of the box and within its height, so this set is vertical and
    // measures the 30 from y = 0 to y = 30.
    expect_answer(drawing_tool_click(s, 70, 15), false, "Placed dimension set 30.000");
    EXPECT_EQ(s.working.dimensions.size(), 2u);
}

// A vertical set takes its offset from the label's x and a horizontal one from its y, both
// measured from the origin point, which is (0, 0) in these cases. A label at (50, 40) is beyond
// the box both ways, so the box decides: 40 wide against 30 tall gives horizontal with offset 40.
TEST(DrawingToolClick, DimensionSetAxisFollowsThePointsAndTheLabel) {
    struct Case {
        const char* name;
        EdgePoint origin;
        EdgePoint target;
        Point2 click;
        bool vertical;
        double offset;
    };
    const EdgePoint corner{ts::kFront, ts::kBottom, 0};        // (0, 0)
    const EdgePoint left_top{ts::kFront, ts::kLeft, 1};        // (0, 20)
    const EdgePoint bottom_right{ts::kFront, ts::kBottom, 1};  // (40, 0)
    const EdgePoint top_right{ts::kFront, ts::kTop, 1};        // (40, 30)
    const Case cases[] = {
        {"one x: vertical wherever the label", corner, left_top, {20, 50}, true, 20},
        {"one y: horizontal wherever the label", corner, bottom_right, {60, 0}, false, 0},
        {"label beyond the right side", corner, top_right, {60, 15}, true, 60},
        {"label above the box", corner, top_right, {20, 50}, false, 50},
        {"label off a corner: the wider box goes horizontal", corner, top_right, {50, 40}, false, 40},
        {"label inside the box: horizontal", corner, top_right, {20, 15}, false, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (K kind : {K::Baseline, K::Ordinate, K::Chained}) {
            DrawingModeState s = with_tool(kind);
            // The picks are planted directly, so the axis choice is tested apart from edge picking
            // and its reach.
            s.set_origin = c.origin;
            s.set_targets = {c.target};
            auto d = dimension_set_from_picks(s, c.click.x, c.click.y);
            ASSERT_TRUE(d.has_value()) << d.error();
            EXPECT_NEAR(d->offset, c.offset, 1e-12);
            std::visit(
                [&]<class D>(const D& set) {
                    // Ordinate has an axis type of its own: Y stands where the other two kinds say
                    // Vertical, and X where they say Horizontal. The visitor must compile for all
                    // dimension kinds, so the last branch turns a kind that is not a set into a
                    // failure.
                    if constexpr (std::is_same_v<D, dk::Ordinate>) {
                        EXPECT_EQ(set.axis, c.vertical ? OrdinateAxis::Y : OrdinateAxis::X);
                    } else if constexpr (std::is_same_v<D, dk::Baseline> || std::is_same_v<D, dk::Chained>) {
                        EXPECT_EQ(set.axis, c.vertical ? BaselineAxis::Vertical : BaselineAxis::Horizontal);
                    } else {
                        ADD_FAILURE() << "not a set";
                    }
                },
                d->kind);
        }
    }
    // A tall box with the label off its corner goes vertical.
    DrawingModeState s = with_tool(K::Chained);
    s.set_origin = EdgePoint{ts::kFront, ts::kBottom, 0};
    s.set_targets = {EdgePoint{ts::kFront, ts::kLeft, 1}};
    // Moving this end makes the box 10 wide and 40 tall. The label at (20, 50) is beyond it both
    // to the right and above, so the longer side decides and the set goes vertical.
    s.working.views[0].edges[ts::kLeft].points[1] = {10, 40};
    EXPECT_EQ(std::get<dk::Chained>(dimension_set_from_picks(s, 20, 50)->kind).axis, BaselineAxis::Vertical);
}

// The state is repaired one step at a time: first no origin, then no target, then a target on an
// edge the view lacks. Last, the picks are good but the active tool makes no sets, so there is no
// kind to build.
TEST(DrawingToolClick, DimensionSetFromPicksRefusals) {
    DrawingModeState s = with_tool(K::Ordinate);
    EXPECT_EQ(dimension_set_from_picks(s, 0, 0).error(), "Dimension set: click its origin endpoint first");
    s.set_origin = EdgePoint{ts::kFront, ts::kBottom, 0};
    EXPECT_EQ(dimension_set_from_picks(s, 0, 0).error(), "Dimension set: choose at least one target endpoint");
    s.set_targets = {EdgePoint{ts::kFront, 42, 0}};
    EXPECT_EQ(dimension_set_from_picks(s, 0, 0).error(), "Dimension: edge no longer exists");
    s.set_targets = {EdgePoint{ts::kFront, ts::kTop, 1}};
    s.active_tool = K::Note;
    EXPECT_EQ(dimension_set_from_picks(s, 0, 0).error(), "Dimension set: no set tool is active");
}

// ---- GD&T symbols ----

TEST(DrawingToolClick, EachSymbolToolAnchorsOnAnEdgeThenPlaces) {
    struct Case {
        K tool;
        const char* placed;
    };
    for (const Case& c :
         {Case{K::FeatureControlFrame, "Placed feature control frame"}, Case{K::DatumFeature, "Placed datum feature"},
          Case{K::SurfaceFinish, "Placed surface-finish symbol"}, Case{K::WeldSymbol, "Placed weld symbol"}}) {
        SCOPED_TRACE(c.placed);
        DrawingModeState s = with_tool(c.tool);
        // The roughness and weld size are typed as text and must read as numbers before their
        // symbols can be placed. The frame and datum cases use the values the state starts with:
        // POSITION|0.1|A and A.
        s.finish_roughness = "3.2";
        s.weld_size = "5";
        // Next to the hidden edge only.
        expect_answer(drawing_tool_click(s, 20, 9), true, "GD&T: click a visible edge to anchor the leader");
        expect_answer(drawing_tool_click(s, 20, 3), false,
                      "GD&T: click to place the feature control frame or datum letter");
        // The anchor is the nearest point on the edge, not the click: (20, 3) drops onto the
        // bottom edge at (20, 0), so the leader touches the part.
        EXPECT_EQ(s.symbol_anchor, (Point2{20, 0}));
        // With an anchor stored, this click gives the symbol's position. The edge is not looked
        // for again, so a point far from the view is accepted.
        expect_answer(drawing_tool_click(s, 25, 60), false, c.placed);
        ASSERT_EQ(annotations(s).size(), 1u);
        EXPECT_EQ(s.symbol_anchor, std::nullopt);
        EXPECT_EQ(s.active_tool, c.tool);
        const DrawingAnnotation& a = annotations(s)[0];
        switch (c.tool) {
            case K::FeatureControlFrame:
                EXPECT_EQ(a, (DrawingAnnotation{da::FeatureControlFrame{{25, 60}, {20, 0}, {"POSITION", "0.1", "A"}}}));
                break;
            case K::DatumFeature: EXPECT_EQ(a, (DrawingAnnotation{da::DatumFeature{{25, 60}, {20, 0}, "A"}})); break;
            case K::SurfaceFinish: EXPECT_EQ(std::get<da::SurfaceFinish>(a).requirement.roughness, 3.2); break;
            default: EXPECT_EQ(std::get<da::WeldSymbol>(a).data.size, 5.0); break;
        }
    }
}

TEST(DrawingToolClick, RefusedSymbolFieldsKeepTheAnchorAndChangeNothing) {
    struct Case {
        K tool;
        // A plain function pointer is enough because the lambdas below capture nothing. Each one
        // spoils a single field and leaves the rest as with_tool set it.
        void (*fill)(DrawingModeState&);
        const char* refusal;
    };
    const Case cases[] = {
        {K::FeatureControlFrame, [](DrawingModeState& s) { s.frame_cells_text = " | |"; },
         "Feature control frame: enter one or more cells separated by |"},
        {K::DatumFeature, [](DrawingModeState& s) { s.datum_letter = "   "; },
         "Datum feature: enter a datum letter first"},
        {K::SurfaceFinish, [](DrawingModeState& s) { s.finish_roughness = "rough"; },
         "roughness must be a finite number"},
        {K::WeldSymbol, [](DrawingModeState& s) { s.weld_size = "inf"; }, "weld size must be a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        DrawingModeState s = with_tool(c.tool);
        // The anchor is planted so that a single click goes straight to placement, where the
        // fields are read. Keeping it after a refusal lets the user correct the field and click
        // again without picking the edge anew.
        s.symbol_anchor = Point2{20, 0};
        c.fill(s);
        expect_answer(drawing_tool_click(s, 25, 60), true, c.refusal);
        EXPECT_EQ(s.symbol_anchor, (Point2{20, 0}));
        EXPECT_TRUE(annotations(s).empty());
    }
}

TEST(DrawingToolClick, SymbolToolEditsASymbolWithinFourMillimetres) {
    DrawingModeState s = with_tool(K::DatumFeature);
    // The frame sits 4.1 mm above the bottom edge; its leader points far away.
    s.working.annotations.annotations = {da::FeatureControlFrame{{20, 4.1}, {100, 100}, {"FLATNESS", "0.05"}}};
    // The click is 0.2 mm from the edge and 4.1 - 0.2 = 3.9 mm from the frame. The frame wins
    // although the edge is nearer, because symbols are looked for first.
    expect_answer(drawing_tool_click(s, 20, 0.2), false, "Editing GD&T annotation; update its fields and apply");
    EXPECT_EQ(s.selected_gdt_symbol, 0u);
    // The click was made with the datum tool, but the tool changes to match the symbol found, so
    // that the fields offered are those of a frame.
    EXPECT_EQ(s.active_tool, K::FeatureControlFrame);
    EXPECT_EQ(s.frame_cells_text, "FLATNESS|0.05");
    EXPECT_EQ(s.symbol_anchor, std::nullopt);

    // At y = 0 the frame is 4.1 mm away, just out of reach, so the click falls through to the edge
    // and sets an anchor.
    expect_answer(drawing_tool_click(s, 20, 0), false,
                  "GD&T: click to place the feature control frame or datum letter");
    EXPECT_EQ(s.symbol_anchor, (Point2{20, 0}));
    EXPECT_EQ(annotations(s).size(), 1u);
}

TEST(DrawingToolClick, SymbolsEquallyNearGoToTheEarlierOne) {
    DrawingModeState s = with_tool(K::DatumFeature);
    // Both datums are 2 mm from the click at x = 200. The note in front is no GD&T symbol and is
    // passed over, but it still counts in the index, so the first datum is 1.
    s.working.annotations.annotations = {da::Note{}, da::DatumFeature{{202, 100}, {0, 0}, "B"},
                                         da::DatumFeature{{198, 100}, {0, 0}, "C"}};
    expect_answer(drawing_tool_click(s, 200, 100), false, "Editing GD&T annotation; update its fields and apply");
    EXPECT_EQ(s.selected_gdt_symbol, 1u);
    EXPECT_EQ(s.datum_letter, "B");
}

}  // namespace
}  // namespace cad::ui
