// The canvas's pointer handling: which dimensions are highlighted; the tool previews (the
// Dimension tool's one-item preview and when it is held back); the cutting line squared within
// 3 degrees, snapped, or stretched across its view with arrows on the side the projection
// convention and the flip choose; the view drag (not started on a dimension over a view, ended at
// the grab point without a move, aligned views kept in line, the views that follow outlined);
// the context click; the routing of a primary click by tool through a recording view-command
// interface; and one frame of painting and dragging through a recording painter.

#include "ui/drawing/drawing_canvas_pointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "support/recording_view_commands.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/drawing/core/live_drawing_view_commands.h"
#include "ui/drawing/drawing_sheet_view.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

// The two trailing optionals stay empty, so these edges carry only their points. Points are given
// directly in sheet millimetres, and the expected numbers in the tests are read off the same
// coordinates.
ViewEdge canvas_edge(std::vector<Point2> points) {
    return ViewEdge{std::move(points), true, std::nullopt, std::nullopt};
}

// The loop includes k = n, so n segments give n + 1 points and the last falls back on the first,
// up to rounding, closing the outline. n must be positive because the angle divides by it.
std::vector<Point2> circle(Point2 c, double r, int n) {
    std::vector<Point2> out;
    for (int k = 0; k <= n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

// Ids are passed in by hand and must be unique within a sheet, as picks, dimensions and the
// projected link name a view by id, not by its place in the list. View 3, for example, is
// views[2].
DrawingView view(ViewId id, std::string name, std::vector<ViewEdge> edges) {
    DrawingView v;
    v.id = id;
    v.name = std::move(name);
    v.scale = 1;
    v.edges = std::move(edges);
    return v;
}

// Front (1): the rectangle (0,0)-(40,20) and a circle of radius 5 about (20,10). Right (2),
// projected to the right of Front: the rectangle (60,0)-(80,20). Free (3): a line (0,60)-(40,60).
// A dimension of Front's bottom edge with its line 10 mm above the edge, inside the view.
DrawingModeState sheet() {
    DrawingModeState state = default_drawing_mode_state();
    DrawingView front =
        view(1, "Front",
             {canvas_edge({{0, 0}, {40, 0}}), canvas_edge({{40, 0}, {40, 20}}), canvas_edge({{40, 20}, {0, 20}}),
              canvas_edge({{0, 20}, {0, 0}}), canvas_edge(circle({20, 10}, 5, 64))});
    DrawingView right = view(2, "Right",
                             {canvas_edge({{60, 0}, {80, 0}}), canvas_edge({{80, 0}, {80, 20}}),
                              canvas_edge({{80, 20}, {60, 20}}), canvas_edge({{60, 20}, {60, 0}})});
    // This link names Front (id 1) as the parent. The drag tests depend on it: moving Front
    // carries Right along, and Right itself can move only along x.
    right.projected = ProjectedViewSpec{1, ProjectionSide::Right};
    state.working.views = {front, right, view(3, "Free", {canvas_edge({{0, 60}, {40, 60}})})};
    Dimension d;
    // Each EdgePoint reads view id, edge index, point index, so this measures from (0,0) to
    // (40,0), the two ends of Front's edge 0. Reordering Front's edges would silently change what
    // is measured.
    d.kind = dimension_kind::Horizontal{EdgePoint{1, 0, 0}, EdgePoint{1, 0, 1}};
    // Edge 0 lies at y = 0, so offset 10 puts the dimension line at y = 10, through (20,10). The
    // drag test presses exactly there to hit a dimension that covers a view.
    d.offset = 10;
    state.working.dimensions = {d};
    return state;
}

TEST(DrawingCanvasPointer, HighlightsTheSelectionThenTheHoveredDimension) {
    struct Case {
        std::optional<std::size_t> selected, hovered;
        std::vector<std::size_t> expected;
    };
    // The order in the result matters: the selection comes first, then the hovered index. The same
    // index in both appears once, and a selected index past the end of the list, 7 with two
    // dimensions, is dropped while the hovered one stays.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, {}},
        {1, std::nullopt, {1}},
        {std::nullopt, 0, {0}},
        {1, 1, {1}},
        {1, 0, {1, 0}},
        {7, 0, {0}},
    };
    DrawingModeState state = sheet();
    // Indices 0 and 1 must both exist for the cases above. The added dimension is default-made,
    // which is enough because only indices are compared here.
    state.working.dimensions.resize(2);
    for (const Case& c : cases) {
        state.selected_dimension = c.selected;
        EXPECT_EQ(highlighted_dimensions(state, c.hovered), c.expected);
    }
}

// With an edge picked, the preview shows the dimension of that edge alone. It is held back
// wherever a click would pick a second item instead, so the user is not shown a dimension the
// click won't make.
TEST(DrawingCanvasPointer, DimensionToolPreviewsTheOneItemDimensionUnlessAnotherItemIsUnderThePointer) {
    DrawingModeState state = sheet();
    state.active_tool = DrawingToolKind::Dimension;
    EXPECT_FALSE(tool_preview_dimension(state, {20, -15}));  // nothing picked yet

    // The pick names view 3, edge 0, the lone line of Free at y = 60. It is level, hence the
    // Horizontal kind expected below.
    state.dimension_first_pick = DrawingPick{DrawingPickKind::Edge, 3, 0, 0};
    const auto preview = tool_preview_dimension(state, {20, 50});
    ASSERT_TRUE(preview);
    EXPECT_TRUE(std::holds_alternative<dimension_kind::Horizontal>(preview->kind));
    // The offset is the pointer's signed distance from the edge: 50 - 60 = -10, negative because
    // the pointer is below it.
    EXPECT_DOUBLE_EQ(preview->offset, -10);                  // the label point is the pointer
    EXPECT_TRUE(tool_preview_dimension(state, {20, 60.5}));  // over the picked edge itself
    // Half a millimetre above Front's bottom edge counts as over that edge, so the point belongs
    // to a possible second pick.
    EXPECT_FALSE(tool_preview_dimension(state, {20, 0.5}));  // over another edge
    state.reattach.kind = ReattachKind::Dimension;
    EXPECT_FALSE(tool_preview_dimension(state, {20, 50}));  // a reattach shows no preview
    state.reattach.kind = ReattachKind::None;

    state.dimension_first_pick = DrawingPick{DrawingPickKind::Vertex, 3, 0, 0};
    EXPECT_FALSE(tool_preview_dimension(state, {20, 50}));  // a vertex needs a second item
    // The other end of the same line. With two vertices there is something to measure, so the
    // preview returns.
    state.dimension_second_pick = DrawingPick{DrawingPickKind::Vertex, 3, 0, 1};
    EXPECT_TRUE(tool_preview_dimension(state, {20, 50}));  // both picked: the label follows

    state.active_tool = DrawingToolKind::Select;
    EXPECT_FALSE(tool_preview_dimension(state, {20, 50}));
}

TEST(DrawingCanvasPointer, CuttingLineIsSquaredWithinThreeDegrees) {
    // Builds an end point at a given angle and distance from the start (5,5), the same start
    // passed to the function under test.
    const auto at = [](double degrees, double length = 10) {
        const double a = degrees * std::numbers::pi / 180;
        return Point2{5 + length * std::cos(a), 5 + length * std::sin(a)};
    };
    struct Case {
        const char* name;
        Point2 end;
        Point2 expected;
    };
    // Squaring replaces only the coordinate across the axis and keeps the other, so the line is
    // not turned at constant length. At 2 degrees the end is about (14.99, 5.35) and becomes
    // (14.99, 5). The limit of 3 degrees is inclusive, and it applies equally to lines running
    // left or down. An end on the start has no direction and is returned as it is.
    const std::vector<Case> cases{
        {"2 degrees above the horizontal", at(2), {at(2).x, 5}},
        {"3 degrees exactly", at(3), {at(3).x, 5}},
        {"4 degrees stays", at(4), at(4)},
        {"2 degrees below, leftwards", at(182), {at(182).x, 5}},
        {"2 degrees off the vertical", at(88), {5, at(88).y}},
        {"4 degrees off the vertical stays", at(94), at(94)},
        {"at the start it stays", {5, 5}, {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point2 got = square_cutting_line_end({5, 5}, c.end);
        EXPECT_DOUBLE_EQ(got.x, c.expected.x);
        EXPECT_DOUBLE_EQ(got.y, c.expected.y);
    }
}

// Snapping to the view's geometry takes precedence over squaring; squaring is for an end that
// found nothing to snap to.
TEST(DrawingCanvasPointer, StartedCuttingLineSnapsToTheViewOrSquaresAFreeEnd) {
    DrawingModeState state = sheet();
    state.active_tool = DrawingToolKind::Section;
    EXPECT_FALSE(cutting_line_preview(state, {10, 10}));
    // The line starts 5 mm left of Front, level with the circle's centre. Before this state is set
    // there is no first point and so no preview.
    state.section_line_state = section_line::Started{1, {-5, 10}};
    // Near the circle: its centre, not squared.
    auto line = cutting_line_preview(state, {21, 11});
    ASSERT_TRUE(line);
    // Arrows wait for the second end; the complete line in the next test has them.
    EXPECT_FALSE(line->arrows);
    // The x value tells the two rules apart. From (-5,10) to (21,11) the line is about 2.2 degrees
    // off level, so squaring alone would give (21,10); 20 can only come from the snap.
    EXPECT_NEAR(line->end.x, 20, 1e-9);
    EXPECT_NEAR(line->end.y, 10, 1e-9);
    // Free paper 2 degrees off: made level with the start.
    const Point2 free{-5 + 100 * std::cos(0.035), 10 + 100 * std::sin(0.035)};
    line = cutting_line_preview(state, free);
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->end.y, 10);
}

TEST(DrawingCanvasPointer, CompleteCuttingLineCrossesTheWholeViewByEightOverTheScale) {
    // The margin is 8 divided by the sheet scale, and a scale of 0 counts as 1, which avoids a
    // division by zero. At scale 2 the line runs from y = -4 to y = 24.
    for (const auto& [scale, margin] : std::vector<std::pair<double, double>>{{1, 8}, {2, 4}, {0, 8}}) {
        SCOPED_TRACE(scale);
        DrawingModeState state = sheet();
        state.working.pdf_options.scale = scale;
        // The picked ends, y 5 and 15, give only the line's position and direction; the drawn line
        // is stretched to Front's own extent of 0 to 20 plus the margin. The pointer at (100,100)
        // does not move either end.
        state.section_line_state = section_line::Complete{1, {20, 5}, {20, 15}};
        const auto line = cutting_line_preview(state, {100, 100});
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->arrows);
        EXPECT_NEAR(line->start.x, 20, 1e-9);
        EXPECT_NEAR(line->start.y, 0 - margin, 1e-9);
        EXPECT_NEAR(line->end.x, 20, 1e-9);
        EXPECT_NEAR(line->end.y, 20 + margin, 1e-9);
    }
}

TEST(DrawingCanvasPointer, CuttingLineArrowsPointToTheSideTheConventionChooses) {
    struct Case {
        ProjectionConvention convention;
        std::uint8_t flip;
        bool towards;
    };
    // The flip reverses whichever side the convention gives, so third angle without flip and first
    // angle with flip agree, as do the other two.
    for (const Case& c : std::vector<Case>{{ProjectionConvention::ThirdAngle, 0, true},
                                           {ProjectionConvention::ThirdAngle, 1, false},
                                           {ProjectionConvention::FirstAngle, 0, false},
                                           {ProjectionConvention::FirstAngle, 1, true}}) {
        DrawingModeState state = sheet();
        state.working.projection_convention = c.convention;
        state.section_flip = c.flip;
        EXPECT_EQ(cutting_arrows_towards_pointer(state), c.towards);
    }
    // A level line with the pointer below it on the screen.
    const auto arrows = cutting_line_arrows({0, 0}, {100, 0}, {50, 30}, true);
    // Three segments for each end of the line: the shaft, then its two head strokes. Indices 0 to
    // 2 belong to the start and 3 to 5 to the end.
    ASSERT_EQ(arrows.size(), 6u);
    const auto near = [](Pos2 a, Pos2 b) { return std::abs(a.x - b.x) < 1e-4 && std::abs(a.y - b.y) < 1e-4; };
    EXPECT_TRUE(near(arrows[0].first, {0, 0}));
    // Screen y grows downwards, so the pointer at y = 30 is on the positive side and the 22 point
    // shaft ends at (0,22).
    EXPECT_TRUE(near(arrows[0].second, {0, 22}));
    // The heads run 9 points back towards the line, about 20 degrees either side.
    EXPECT_TRUE(near(arrows[1].second, {0 - 0.34f * 9, 22 - 0.94f * 9}) ||
                near(arrows[1].second, {0 + 0.34f * 9, 22 - 0.94f * 9}));
    // The check above accepts either head stroke first; this one makes sure the second mirrors it
    // about the shaft, at x = 3.06 and -3.06.
    EXPECT_NEAR(arrows[1].second.x, -arrows[2].second.x, 1e-4);
    EXPECT_TRUE(near(arrows[3].second, {100, 22}));
    const auto away = cutting_line_arrows({0, 0}, {100, 0}, {50, 30}, false);
    EXPECT_TRUE(near(away[0].second, {0, -22}));
    // With both ends in one place there is no direction to set the shafts across, so nothing is
    // drawn.
    EXPECT_TRUE(cutting_line_arrows({5, 5}, {5, 5}, {50, 30}, true).empty());
}

TEST(DrawingCanvasPointer, ViewDragStartsOnlyOnAViewAwayFromDimensionsWithTheSelectTool) {
    struct Case {
        const char* name;
        DrawingToolKind tool;
        bool reattach;
        Point2 press;
        bool starts;
    };
    // (5,3) lies inside Front and 7 mm below the dimension line at y = 10. (20,10) is inside Front
    // too, but on that line, and there the dimension wins over the view.
    const std::vector<Case> cases{
        {"on the view", DrawingToolKind::Select, false, {5, 3}, true},
        {"on the dimension lying over the view", DrawingToolKind::Select, false, {20, 10}, false},
        {"on blank paper", DrawingToolKind::Select, false, {150, 150}, false},
        {"another tool", DrawingToolKind::Note, false, {5, 3}, false},
        {"while a reattach runs", DrawingToolKind::Select, true, {5, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh sheet, since a drag that starts changes the selection and the
        // drag state.
        DrawingModeState state = sheet();
        state.active_tool = c.tool;
        if (c.reattach) state.reattach.kind = ReattachKind::Dimension;
        // Selected beforehand so that a started drag can be seen to replace it: the view becomes
        // selected and the dimension is dropped.
        state.selected_dimension = 0;
        EXPECT_EQ(begin_view_drag(state, c.press), c.starts);
        EXPECT_EQ(state.view_drag.active, c.starts);
        if (c.starts) {
            EXPECT_EQ(state.view_drag.view, 1u);
            EXPECT_EQ(state.selected_view, 1u);
            EXPECT_FALSE(state.selected_dimension);
        }
    }
}

// The outline boxes' lower-left corners, in order of view id.
std::vector<Point2> corners(const std::vector<cad::SheetBox>& boxes) {
    std::vector<Point2> out;
    for (const auto& b : boxes) out.push_back(b.min);
    return out;
}

TEST(DrawingCanvasPointer, DraggedViewsAreOutlinedWhereTheyWouldGo) {
    DrawingModeState state = sheet();
    // The press point is the grab point; later positions are measured from it, not from the view's
    // corner.
    ASSERT_TRUE(begin_view_drag(state, {5, 3}));
    // Front moves freely and takes Right along across its axis only.
    auto boxes = view_drag_outlines(state, {15, 8});
    ASSERT_EQ(boxes.size(), 2u);
    // The pointer went 10 right and 5 up. Front's corner (0,0), grown by 3 mm to (-3,-3), goes to
    // (7,2). Right's corner (57,-3) takes only the 5 up and keeps its x, giving (57,2).
    EXPECT_EQ(corners(boxes), (std::vector<Point2>{{-3 + 10, -3 + 5}, {57, -3 + 5}}));
    // At the grab point the dragged view is outlined where it is.
    EXPECT_EQ(corners(view_drag_outlines(state, {5, 3})), (std::vector<Point2>{{-3, -3}}));

    // Right, projected from Front, keeps in line: only along its axis.
    DrawingModeState right = sheet();
    ASSERT_TRUE(begin_view_drag(right, {65, 3}));
    // The move is (10,10), but a view projected to the right may slide only in x: 57 + 10 = 67,
    // with y still -3. Front is not outlined, as a child does not pull its parent.
    EXPECT_EQ(corners(view_drag_outlines(right, {75, 13})), (std::vector<Point2>{{67, -3}}));
}

TEST(DrawingCanvasPointer, FinishingADragAtTheGrabPointMovesNothing) {
    DrawingModeState state = sheet();
    ASSERT_TRUE(begin_view_drag(state, {5, 3}));
    // A full copy taken before the finish, so that a change to any view, not just the grabbed one,
    // would show.
    const auto views = state.working.views;
    // An empty answer means there is no move to report, which differs from an empty text. The drag
    // must still end, or the next pointer movement would continue it.
    EXPECT_EQ(finish_view_drag(state, {5, 3}), std::nullopt);
    EXPECT_FALSE(state.view_drag.active);
    EXPECT_EQ(state.working.views, views);
}

TEST(DrawingCanvasPointer, FinishingADragMovesTheViewAndAnswersTheMove) {
    DrawingModeState state = sheet();
    // The press is 3 mm above Free's line at y = 60, at the edge of the margin around the view; a
    // view made of one line could hardly be grabbed otherwise.
    ASSERT_TRUE(begin_view_drag(state, {0, 63}));
    const auto text = finish_view_drag(state, {10, 73});
    ASSERT_TRUE(text);
    // The message gives the view's name in capitals, though it is stored as "Free".
    EXPECT_EQ(*text, "Moved FREE");
    EXPECT_FALSE(state.view_drag.active);
    // The move from (0,63) to (10,73) is (10,10), which takes the point (0,60) to (10,70). The new
    // position is written into the view's edges themselves.
    EXPECT_EQ(state.working.views[2].edges[0].points[0], (Point2{10, 70}));
}

TEST(DrawingCanvasPointer, ContextClickPicksTheViewOrClearsOnBlankPaper) {
    DrawingModeState state = sheet();
    canvas_context_click(state, Point2{65, 5});
    EXPECT_EQ(state.context_view, 2u);
    EXPECT_EQ(state.selected_view, 2u);
    canvas_context_click(state, Point2{150, 150});
    EXPECT_EQ(state.context_view, std::nullopt);
    EXPECT_EQ(state.selected_view, 2u);  // the earlier selection stays
    // Set again first, because the click before has already cleared it and the next check would
    // otherwise pass without doing anything. No sheet point is handled like blank paper.
    state.context_view = 1;
    canvas_context_click(state, std::nullopt);
    EXPECT_EQ(state.context_view, std::nullopt);
}

// The view-placing tools go to the command interface, and the text it answers is passed back;
// other tools handle the click themselves and make no call.
TEST(DrawingCanvasPointer, PrimaryClickIsRoutedByTool) {
    using Call = cad::test::RecordingViewCommands::Call;
    struct Case {
        const char* name;
        DrawingToolKind tool;
        bool auxiliary_edge;
        std::optional<Call> call;
        std::string status;
    };
    // Each Call holds the command's name, the sheet point and a view id. The id is 2 only for
    // Projected, the one command here that takes a parent; the rest record 0.
    const std::vector<Case> cases{
        {"Section", DrawingToolKind::Section, false, Call{"place_drawing_view", 150, 40, 0},
         "recorded place_drawing_view"},
        {"Projected from its parent", DrawingToolKind::Projected, false, Call{"create_projected_view", 150, 40, 2},
         "recorded create_projected_view"},
        {"FlatPattern", DrawingToolKind::FlatPattern, false, Call{"place_flat_pattern_drawing", 150, 40, 0},
         "recorded place_flat_pattern_drawing"},
        {"ModelView", DrawingToolKind::ModelView, false, Call{"create_model_view", 150, 40, 0},
         "recorded create_model_view"},
        {"Auxiliary with its edge", DrawingToolKind::Auxiliary, true, Call{"create_auxiliary_view", 150, 40, 0},
         "recorded create_auxiliary_view"},
        {"Auxiliary without an edge: the tool's own click", DrawingToolKind::Auxiliary, false, std::nullopt,
         "Auxiliary View: click a straight edge"},
        {"Select", DrawingToolKind::Select, false, std::nullopt, "Nothing selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState app;
        drawing_mode_state(app.active_session()) = sheet();
        drawing_mode_state(app.active_session()).active_tool = c.tool;
        // Set in every case, which shows that the other tools ignore it.
        drawing_mode_state(app.active_session()).projected_parent_view = 2;
        // A stored edge decides what an Auxiliary click means: with one it places the view,
        // without one it is an attempt to pick the edge. (150,40) is blank paper, so that attempt
        // ends in the request for an edge.
        if (c.auxiliary_edge) drawing_mode_state(app.active_session()).auxiliary_edge = ViewEdgeRef{1, 0};
        cad::test::RecordingViewCommands commands;
        EXPECT_EQ(route_canvas_click(DrawingContext{app}, commands, {150, 40}), c.status);
        // The whole list is compared, so a second call or a call from the wrong tool fails as
        // well.
        EXPECT_EQ(commands.calls, c.call ? std::vector<Call>{*c.call} : std::vector<Call>{});
    }
}

TEST(DrawingCanvasPointer, TheProgramsViewCommandsRefuseWithoutASourceModel) {
    // A new app state has no source model linked to its drawing, which is the condition every
    // refusal here depends on.
    AppState app;
    app.active_session().editor_mode = EditorMode::Drawing;
    DrawingViewCommands& commands = live_drawing_view_commands();
    EXPECT_TRUE(
        commands.create_model_view(DrawingContext{app}, 0, 0).starts_with("A Model View needs a live source model."));
    EXPECT_TRUE(
        commands.create_section_view(DrawingContext{app}, 0).starts_with("A new section needs a live source model."));
    // The edge is asked for before the source model is looked at, so this refusal differs from the
    // others although both are lacking.
    EXPECT_TRUE(commands.create_auxiliary_view(DrawingContext{app}, 0, 0)
                    .starts_with("Auxiliary View: click a straight edge first"));
    // A projected view answers with a failure flag beside its text, so a caller need not read the
    // wording to know that nothing was placed.
    const ViewPlacementAnswer projected = commands.create_projected_view(DrawingContext{app}, 1, 0, 0);
    EXPECT_TRUE(projected.failed);
    EXPECT_TRUE(projected.text.starts_with("A new projected view needs a live source model.")) << projected.text;
}

// ---- one frame through the painter ----

struct Canvas {
    // 400 x 300 points for 200 x 150 mm: 2 points per millimetre, sheet (0, 0) at (28, 328).
    SheetViewTransform transform = sheet_view_transform(Rect{{0, 0}, {456, 356}}, {0, 0}, {200, 150}, {0, 0}, 1);
    // Screen x is 28 + 2x and screen y is 328 - 2y, so (0,63) becomes (28,202). Tests state
    // pointer positions in sheet millimetres and convert them here.
    Pos2 at(Point2 p) const { return sheet_to_screen(transform, p); }
    CanvasHighlight highlight{Color32::opaque(0x5b, 0x1f, 0xd1), false};
};

TEST(DrawingCanvasPointer, FrameOutlinesTheSelectedViewAndHighlightsTheSelectedDimension) {
    Canvas canvas;
    AppState app;
    drawing_mode_state(app.active_session()) = sheet();
    drawing_mode_state(app.active_session()).selected_view = 3;
    drawing_mode_state(app.active_session()).selected_dimension = 0;
    RecordingPainter painter;
    cad::test::RecordingViewCommands commands;
    // The default frame has no pointer and no click, so all that is painted comes from the
    // selection in the state.
    drawing_canvas_pointer(DrawingContext{app}, painter, canvas.transform, CanvasPointerFrame{}, commands,
                           canvas.highlight);

    const auto rects = painter.all<RecordingPainter::RectStroke>();
    ASSERT_EQ(rects.size(), 1u);
    // The line (0,60)-(40,60) grown by 3 mm: x -3..43, y 57..63.
    EXPECT_EQ(rects[0].rect, (Rect{canvas.at({-3, 63}), canvas.at({43, 57})}));
    EXPECT_EQ(rects[0].rounding, 2.0f);
    EXPECT_EQ(rects[0].stroke, (Stroke{1.5f, canvas.highlight.colour}));
    // The dimension: its lines in the highlight colour and its two arrowheads filled.
    const auto fills = painter.all<RecordingPainter::ConvexFill>();
    EXPECT_EQ(fills.size(), 2u);
    for (const auto& f : fills) EXPECT_EQ(f.fill, canvas.highlight.colour);
    EXPECT_FALSE(painter.all<RecordingPainter::Line>().empty());
}

TEST(DrawingCanvasPointer, FramesOfADragOutlineThenMoveTheView) {
    Canvas canvas;
    AppState app;
    drawing_mode_state(app.active_session()) = sheet();
    cad::test::RecordingViewCommands commands;
    RecordingPainter painter;

    CanvasPointerFrame press;
    // On the first frame all four positions agree. The press position is kept in the copies below,
    // so the later frames still tell where the drag began.
    press.hover = press.latest = press.press = press.interact = canvas.at({0, 63});
    press.drag_started = press.primary_down = true;
    EXPECT_TRUE(
        drawing_canvas_pointer(DrawingContext{app}, painter, canvas.transform, press, commands, canvas.highlight)
            .grabbing);
    EXPECT_TRUE(drawing_mode_state(app.active_session()).view_drag.active);
    EXPECT_EQ(drawing_mode_state(app.active_session()).selected_view, 3u);

    CanvasPointerFrame held = press;
    // Left true, this would tell the canvas on every frame that a new drag begins.
    held.drag_started = false;
    held.hover = held.latest = canvas.at({10, 73});
    // Emptied so that the count below covers this frame alone.
    painter.clear();
    EXPECT_TRUE(drawing_canvas_pointer(DrawingContext{app}, painter, canvas.transform, held, commands, canvas.highlight)
                    .grabbing);
    const auto dashed = painter.all<RecordingPainter::DashedPath>();
    // One outline, as no view is projected from Free.
    ASSERT_EQ(dashed.size(), 1u);
    EXPECT_EQ(dashed[0].pattern, (std::vector<float>{6, 4}));

    app.status_text = "before";
    CanvasPointerFrame released = held;
    // The release frame carries both signals: the button is up and the drag has stopped. The move
    // is made now; until then only the outline follows the pointer.
    released.primary_down = false;
    released.drag_stopped = true;
    EXPECT_FALSE(
        drawing_canvas_pointer(DrawingContext{app}, painter, canvas.transform, released, commands, canvas.highlight)
            .grabbing);
    EXPECT_FALSE(drawing_mode_state(app.active_session()).view_drag.active);
    EXPECT_EQ(app.status_text, "Moved FREE");
    // Compared with a tolerance because the point went to screen floats and back, unlike in the
    // direct test of the finish.
    EXPECT_NEAR(drawing_mode_state(app.active_session()).working.views[2].edges[0].points[0].y, 70, 1e-4);
    // Ending a drag must not count as a click too, or a view could be placed at the release point.
    EXPECT_TRUE(commands.calls.empty());
}

TEST(DrawingCanvasPointer, FrameClickGoesToTheToolWithTheSheetPoint) {
    Canvas canvas;
    AppState app;
    drawing_mode_state(app.active_session()) = sheet();
    drawing_mode_state(app.active_session()).active_tool = DrawingToolKind::ModelView;
    cad::test::RecordingViewCommands commands;
    RecordingPainter painter;
    CanvasPointerFrame click;
    // The sheet point (150,40) is (328,248) on the screen. The canvas has to convert it back
    // before routing, which the checks on x and y below confirm.
    click.hover = click.latest = click.interact = canvas.at({150, 40});
    click.primary_clicked = true;
    drawing_canvas_pointer(DrawingContext{app}, painter, canvas.transform, click, commands, canvas.highlight);
    // Stops the test here if nothing was recorded, since the next lines index the first call.
    ASSERT_EQ(commands.calls.size(), 1u);
    EXPECT_NEAR(commands.calls[0].x, 150, 1e-4);
    EXPECT_NEAR(commands.calls[0].y, 40, 1e-4);
    EXPECT_EQ(app.status_text, "recorded create_model_view");
}

}  // namespace
}  // namespace cad::ui
