// The drawing tools' clicks: every shape as exact geometry with its relations in exactly one undo
// step; refused clicks with their status texts, keeping the good clicks and leaving the sketch
// and the history alone; line chains that join, end and close; tangent arc chains; polylines
// that close on a click back at their start, double-click finishes and splines that end at 32 points;
// press-drag-release drawing; the corner and toggle clicks of the selection tools; the rubber
// band; and the weight edit of an existing conic.
#include <gtest/gtest.h>

#include "document/undo.h"
#include "sketch_tool_fixture.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui::test {
namespace {

using sketch::PointRoleKind;
using Shapes = std::vector<std::string>;

// Finds the clicks a tool has accepted but not yet turned into geometry, wherever that tool keeps
// them. first_point wins, then the first non-empty list in the order below, so the result speaks
// for the active tool only while no other tool has left points behind. An empty result means that
// nothing is pending.
std::vector<SketchPoint> pending_points(const AppState& app) {
    const auto& m = sketch_mode(app.active_session());
    if (sketch_mode(app.active_session()).first_point) return {*sketch_mode(app.active_session()).first_point};
    for (const auto* list : {&m.three_point_rect_points, &m.ellipse_points, &m.conic_points, &m.arc_points,
                             &m.polyline_points, &m.spline_points})
        if (!list->empty()) return *list;
    return {};
}

// Press and release are two separate inputs. A whole gesture needs press_at() and then
// release_at(), each passed to its own drag_to_draw_step() call.
DrawDragInput press_at(SketchPoint p) {
    DrawDragInput in;
    in.drag_started = true;
    in.press = p;
    return in;
}
DrawDragInput release_at(SketchPoint p) {
    DrawDragInput in;
    in.drag_stopped = true;
    in.release = p;
    return in;
}

// Adds to the shared tool fixture what the table tests need: a way back to a blank sketch between
// rows, and a lookup of drawn lines by where they start.
struct ToolsTest : SketchToolTest {
    // Lets one test run many rows, each from a blank sketch, an empty history and default mode and
    // tab state. The mode is replaced whole, so the tool and settings such as slot_width and
    // polygon_sides go back to their defaults: set them, and call use(), after reset() and not
    // before. The sketch is replaced too, so ids of entities drawn earlier must not be carried
    // over.
    void reset() {
        sk() = sketch::new_sketch();
        state.active_session().part_history() = {};
        sketch_mode(state.active_session()).first_point.reset();
        sketch_mode(state.active_session()) = SketchModeState{};
        sketch_tab_state(state.active_session()) = SketchTabState{};
        state.status_text = "Ready";
    }
    // Looks a line up by its start only, so direction matters: a line that merely ends at the
    // point is not found. When several lines start there the first one met is returned, so call it
    // only where the start is unique. A miss records a failure but does not stop the test; the
    // default id it returns names no drawn line.
    SketchEntityId line_from(SketchPoint start) {
        for (const auto& [lid, l] : all<sketch::Line>())
            if (norm(l.start - start) < 1e-6) return lid;
        ADD_FAILURE() << "no line from " << start[0] << "," << start[1];
        return {};
    }
};

TEST_F(ToolsTest, EveryShapeLandsAsOneStepWithItsRelations) {
    // The expected shapes are listed in text order, not in drawing order, which is why "Arc (12"
    // comes before "Arc (2". A trailing " c" marks construction geometry. The relations field is
    // the total number of constraints the shape brings, of whatever kind.
    struct Case {
        SketchTool tool;
        std::vector<SketchPoint> clicks;
        Shapes shapes;
        std::size_t relations;
        const char* label;
    };
    // Some rows worked out: the circle through (6,7) about (3,3) has radius sqrt(9 + 16) = 5,
    // while a second click on the centre still gives a circle, of radius 0.01. The midpoint line
    // mirrors its end through the first click: 2*(1,1) - (3,2) = (-1,0). The three-point rectangle
    // takes only the distance from the first edge out of its third click, so (9,4) gives height 3
    // and the corners stay at x = 1 and x = 5.
    const Case cases[] = {
        {SketchTool::Rectangle,
         {{1, 1}, {6, 4}},
         {"Line (1.000,1.000)(6.000,1.000)", "Line (1.000,4.000)(1.000,1.000)", "Line (6.000,1.000)(6.000,4.000)",
          "Line (6.000,4.000)(1.000,4.000)"},
         8,
         "add sketch geometry"},
        {SketchTool::CenterRectangle,
         {{3, 3}, {5, 4}},
         {"Line (1.000,2.000)(5.000,2.000)", "Line (1.000,2.000)(5.000,4.000) c", "Line (1.000,4.000)(1.000,2.000)",
          "Line (5.000,2.000)(1.000,4.000) c", "Line (5.000,2.000)(5.000,4.000)", "Line (5.000,4.000)(1.000,4.000)",
          "Point (3.000,3.000) c"},
         13,
         "add sketch geometry"},
        {SketchTool::Circle, {{3, 3}, {6, 7}}, {"Circle (3.000,3.000) r5.000"}, 0, "add sketch geometry"},
        {SketchTool::Circle, {{3, 3}, {3, 3}}, {"Circle (3.000,3.000) r0.010"}, 0, "add sketch geometry"},
        {SketchTool::MidpointLine, {{1, 1}, {3, 2}}, {"Line (-1.000,0.000)(3.000,2.000)"}, 0, "add sketch geometry"},
        {SketchTool::Point, {{2, 3}}, {"Point (2.000,3.000)"}, 0, "add point"},
        {SketchTool::ThreePointRectangle,
         {{1, 1}, {5, 1}, {9, 4}},
         {"Line (1.000,1.000)(5.000,1.000)", "Line (1.000,4.000)(1.000,1.000)", "Line (5.000,1.000)(5.000,4.000)",
          "Line (5.000,4.000)(1.000,4.000)"},
         7,
         "add sketch geometry"},
        // Level with its first click: the centerline is held horizontal.
        {SketchTool::Slot,
         {{2, 2}, {12, 2}},
         {"Arc (12.000,2.000)(12.000,0.000)(12.000,4.000)", "Arc (2.000,2.000)(2.000,4.000)(2.000,0.000)",
          "Line (2.000,0.000)(12.000,0.000)", "Line (2.000,2.000)(12.000,2.000) c", "Line (2.000,4.000)(12.000,4.000)"},
         12,
         "add slot"},
        {SketchTool::Polygon,
         {{2, 2}, {5, 2}},
         {"Circle (2.000,2.000) r3.000 c", "Line (-1.000,2.000)(2.000,-1.000)", "Line (2.000,-1.000)(5.000,2.000)",
          "Line (2.000,5.000)(-1.000,2.000)", "Line (5.000,2.000)(2.000,5.000)"},
         11,
         "add polygon"},
        {SketchTool::Ellipse,
         {{2, 2}, {6, 2}, {2, 4}},
         {"Ellipse (2.000,2.000)(4.000,0.000) b2.000"},
         0,
         "add ellipse"},
        {SketchTool::Conic,
         {{1, 1}, {2, 3}, {3, 1}},
         {"Conic (1.000,1.000)(2.000,3.000)(3.000,1.000) w1.500"},
         0,
         "add conic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + std::string(" ") + std::to_string(static_cast<int>(c.tool)));
        reset();
        // These have to follow reset(), which would put the defaults back, and come before the
        // clicks that use them. Width 4 gives the slot arcs radius 2, hence ends at y = 0 and y =
        // 4 around the centerline at y = 2; four sides put the polygon's corners on the radius 3
        // circle, a quarter turn apart.
        sketch_mode(state.active_session()).slot_width = 4;
        sketch_mode(state.active_session()).polygon_sides = 4;
        sketch_mode(state.active_session()).conic_weight = 1.5;
        // Copied before the first click, to be compared with the snapshot in the undo entry. A
        // snapshot taken after the shape was added would make undo a step without effect.
        const sketch::Sketch before = sk();
        use(c.tool);
        for (SketchPoint p : c.clicks) click(p);
        EXPECT_EQ(shapes(), c.shapes);
        EXPECT_EQ(sk().constraints.size(), c.relations);
        // A fatal check, because the lines below read the last undo entry, and back() on an empty
        // history is undefined.
        ASSERT_EQ(steps(), 1u);
        EXPECT_EQ(last_label(), c.label);
        // The step holds the sketch as it was before the shape.
        EXPECT_EQ(state.active_session().part_history().undo_entries.back().snapshot.sketches.at(id).sketch, before);
        // Once the shape is complete no click is left over, yet the tool stays active, so the next
        // click begins another shape of the same kind.
        EXPECT_TRUE(pending_points(state).empty());
        EXPECT_EQ(sketch_mode(state.active_session()).active_tool, c.tool);
        EXPECT_TRUE(state.active_session().rebuild_pending);
    }
}

// The centre click falls on the sketch origin, so the origin takes over the part of the
// construction point that the tool otherwise adds. The total stays at 13 relations, as for a
// rectangle with a centre point of its own.
TEST_F(ToolsTest, CenterRectangleOnAnExistingPointUsesIt) {
    use(SketchTool::CenterRectangle);
    clicks({{0, 0}, {2, 1}});
    EXPECT_EQ(all<sketch::Point>().size(), 0u);  // no construction point of its own
    // Two lines start at (-2, -1): the bottom side and the first diagonal, which is construction.
    SketchEntityId d1{};
    // line_from() can't tell the two lines apart, so the construction flag decides. The start
    // (-2,-1) is the clicked corner (2,1) mirrored through the centre (0,0).
    for (const auto& [lid, l] : all<sketch::Line>())
        if (sk().entities.at(lid).construction && norm(l.start - SketchPoint{-2, -1}) < 1e-9) d1 = lid;
    // The origin is tied as the midpoint of the first diagonal, which is what keeps the rectangle
    // centred on it.
    EXPECT_TRUE(has(sketch::Midpoint{{sk().origin, PointRoleKind::Position}, d1}));
    EXPECT_EQ(sk().constraints.size(), 13u);
}

// The slot's clicks are its arc centres: one drawn from the origin is held there by its
// centerline and stays where it was drawn.
TEST_F(ToolsTest, SlotFromTheOriginIsHeldByItsCenterline) {
    sketch_mode(state.active_session()).slot_width = 4;
    use(SketchTool::Slot);
    clicks({{0, 0}, {10, 0}});
    EXPECT_EQ(shapes(), (Shapes{"Arc (0.000,0.000)(0.000,2.000)(0.000,-2.000)",
                                "Arc (10.000,0.000)(10.000,-2.000)(10.000,2.000)", "Line (0.000,-2.000)(10.000,-2.000)",
                                "Line (0.000,0.000)(10.000,0.000) c", "Line (0.000,2.000)(10.000,2.000)"}));
    // Unique here: the two side lines start at (0,-2) and (0,2), half the width away, so only the
    // centerline starts at the origin.
    const SketchEntityId centerline = line_from({0, 0});
    EXPECT_TRUE(has(sketch::Coincident{{centerline, PointRoleKind::Start}, {sk().origin, PointRoleKind::Position}}));
    EXPECT_EQ(steps(), 1u);
}

// A point placed while the Hole Wizard waits for its centres in this sketch says how many there
// are; another sketch, or the wizard's type page, leaves the status alone.
TEST_F(ToolsTest, PointsPlacedAsHoleCentersAreCounted) {
    // The hole text depends on several things at once: a HoleWizard step in its DrawingProfile
    // phase, that step naming this very sketch, and the wizard being on its positions page. The
    // clicks below first meet all of them, then break the page and the sketch in turn.
    PanelEditState::ProfileStep step;
    step.phase = PanelEditState::ProfileStep::Phase::DrawingProfile;
    step.kind = ProfileCommandKind::HoleWizard;
    step.sketch = id;
    state.active_session().part_mode->panel_edit.profile_step = step;
    state.active_session().part_mode->hole_positions_step = true;
    sketch_mode(state.active_session()).active_tool = SketchTool::Point;
    click({2, 3});
    EXPECT_EQ(state.status_text, "Hole center 1 placed; add another or Smart Dimension it from the Origin");
    click({5, 3});
    EXPECT_EQ(state.status_text, "Hole center 2 placed; add another or Smart Dimension it from the Origin");

    // Put back by hand so that a hole text left from the click before can't be mistaken for a new
    // one; "Ready" must survive the next two clicks.
    state.status_text = "Ready";
    state.active_session().part_mode->hole_positions_step = false;
    click({7, 3});
    EXPECT_EQ(state.status_text, "Ready") << "the type page is open";
    state.active_session().part_mode->hole_positions_step = true;
    state.active_session().part_mode->panel_edit.profile_step->sketch = SketchId::new_id();
    click({9, 3});
    EXPECT_EQ(state.status_text, "Ready") << "the wizard places its centres in another sketch";
    // The two points placed while the status was silent are in the sketch as well. The next text
    // therefore says 5, because the count follows the points in the sketch and not the clicks
    // announced so far.
    EXPECT_EQ(all<sketch::Point>().size(), 4u);

    // A centre the model's snap put on an edge says so, and how to place one where clicked;
    // one snapped to the sketch's own points is an ordinary placement.
    state.active_session().part_mode->panel_edit.profile_step->sketch = id;
    // An empty snapped value stands for a click that caught nothing; such a row places its point
    // at (11,3).
    struct Case {
        std::optional<sketch::SnapPick> snapped;
        const char* status;
    };
    // The rows share one sketch without a reset, so the numbers run on from 5 to 8 and depend on
    // the order of the rows. The first two picks name no sketch entity, which marks them as model
    // snaps, and their kind chooses the wording. The third names the origin and reads like an
    // unsnapped placement, though it still counts as centre 7.
    const Case cases[] = {
        {sketch::SnapPick{std::nullopt, {59, 3}, std::nullopt, sketch::SnapKind::NearestOnLine},
         "Hole center 5 placed on a model edge, where the pointer snapped; hold Ctrl while clicking to place it "
         "where you click, or Smart Dimension it from the Origin"},
        {sketch::SnapPick{std::nullopt, {60, 40}, std::nullopt, sketch::SnapKind::Endpoint},
         "Hole center 6 placed on an end or quadrant point of a model edge, where the pointer snapped; hold Ctrl "
         "while clicking to place it where you click, or Smart Dimension it from the Origin"},
        {sketch::SnapPick{sketch::PointRoleKind::Position, {0, 0}, sk().origin, sketch::SnapKind::PositionPoint},
         "Hole center 7 placed; add another or Smart Dimension it from the Origin"},
        {std::nullopt, "Hole center 8 placed; add another or Smart Dimension it from the Origin"},
    };
    for (const Case& c : cases) {
        // The pick is built by hand and committed directly, so each row states what the snap found
        // instead of needing model edges in the scene for a click to catch.
        PointPick pick;
        pick.snap.pick = c.snapped;
        pick.snap.point = c.snapped ? c.snapped->point : SketchPoint{11, 3};
        sketch_tool_commit(SketchContext{state}, id, pick, tolerance);
        EXPECT_EQ(state.status_text, c.status);
    }
}

TEST_F(ToolsTest, RefusedClicksKeepTheGoodOnesAndChangeNothing) {
    // The kept points are those still pending after the last click, so that the user can go on
    // from them rather than start the shape again.
    struct Case {
        SketchTool tool;
        std::vector<SketchPoint> clicks;
        const char* status;
        std::vector<SketchPoint> kept;
    };
    // A refusal drops only what can't be used. The conic that ends on its start keeps its first
    // two points. The ellipse whose major axis point lies on the centre is judged at the third
    // click, and then goes back to the centre alone: (2,2) remains, while the repeated point and
    // (4,4) are both dropped.
    const Case cases[] = {
        {SketchTool::Rectangle,
         {{1, 1}, {5, 1}},
         "Rectangle: pick an opposite corner off the first corner's row and column",
         {{1, 1}}},
        {SketchTool::CenterRectangle,
         {{3, 3}, {3, 6}},
         "Center rectangle: pick a corner off the center's row and column",
         {{3, 3}}},
        {SketchTool::ThreePointRectangle,
         {{1, 1}, {1, 1}},
         "3-point rectangle: pick a second corner away from the first",
         {{1, 1}}},
        {SketchTool::ThreePointRectangle,
         {{1, 1}, {5, 1}, {9, 1}},
         "three-point rectangle: the third point lies on the first edge",
         {{1, 1}, {5, 1}}},
        {SketchTool::Ellipse,
         {{2, 2}, {2, 2}, {4, 4}},
         "Ellipse: major axis endpoint coincides with the center",
         {{2, 2}}},
        {SketchTool::Ellipse,
         {{2, 2}, {6, 2}, {9, 2}},
         "Ellipse: minor radius point is on the major axis",
         {{2, 2}, {6, 2}}},
        {SketchTool::Conic, {{1, 1}, {2, 3}, {1, 1}}, "Conic: start and end coincide", {{1, 1}, {2, 3}}},
        {SketchTool::Polygon, {{2, 2}, {5, 2}}, "polygon: need at least 3 sides", {{2, 2}}},
        {SketchTool::Slot, {{2, 2}, {5, 2}}, "slot: radius must be greater than 1e-6", {{2, 2}}},
        // A midpoint line whose end is its midpoint has no length.
        {SketchTool::MidpointLine, {{2, 2}, {2, 2}}, "Midpoint line: zero-length line ignored", {{2, 2}}},
        {SketchTool::Line, {{2, 2}, {2, 2}}, "Line: zero-length line ignored", {{2, 2}}},
        {SketchTool::Centerline, {{2, 2}, {2, 2}}, "Centerline: zero-length line ignored", {{2, 2}}},
        {SketchTool::Arc, {{1, 1}, {1, 1}}, "Arc: zero-length endpoint ignored", {{1, 1}}},
        {SketchTool::Arc, {{1, 1}, {3, 1}, {5, 1}}, "Arc: the three points are degenerate", {{1, 1}, {3, 1}}},
        {SketchTool::Polyline, {{1, 1}, {1, 1}}, "Polyline: zero-length segment ignored", {{1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        reset();
        // Both values are chosen to be refused. Two sides are one short of a polygon, and a width
        // of 2e-6 gives a radius of 1e-6, which sits exactly on the limit and fails because the
        // radius has to be greater. The other tools in the table don't read them.
        sketch_mode(state.active_session()).polygon_sides = 2;
        sketch_mode(state.active_session()).slot_width = 2e-6;
        const sketch::Sketch before = sk();
        use(c.tool);
        for (SketchPoint p : c.clicks) click(p);
        EXPECT_EQ(state.status_text, c.status);
        // The status alone would not show whether the good clicks survived, so the pending points
        // are compared exactly, in click order. The history and the whole sketch are then checked
        // for being untouched.
        EXPECT_EQ(pending_points(state), c.kept);
        EXPECT_EQ(steps(), 0u);
        EXPECT_EQ(sk(), before);
    }
}

// Follows the ellipse row of the refusals one step further: the centre that was kept must be
// usable, without clicking it again.
TEST_F(ToolsTest, RefusedEllipseGoesOnFromTheCenter) {
    use(SketchTool::Ellipse);
    clicks({{2, 2}, {2, 2}, {4, 4}});
    // With the centre (2,2) still pending, (6,2) sets the major axis (4,0) and (2,4) lies 2 away
    // from it, giving b = 2. Had (4,4) been kept as the axis point, the click at (6,2) would have
    // been taken as the third one.
    clicks({{6, 2}, {2, 4}});
    EXPECT_EQ(shapes(), Shapes{"Ellipse (2.000,2.000)(4.000,0.000) b2.000"});
    EXPECT_EQ(steps(), 1u);
}

TEST_F(ToolsTest, LineChainJoinsAndClosesFromTwoLines) {
    use(SketchTool::Line);
    // Three lines come from four clicks, since each click after the first both ends a line and
    // starts the next. The last click falls on the chain's first point, which closes the loop and
    // ends the chain.
    clicks({{1, 1}, {10, 1}, {10, 5}, {1, 1}});
    ASSERT_EQ(all<sketch::Line>().size(), 3u);
    // Each line of a chain is a step of its own, so undo takes back one line at a time. A
    // polyline, in contrast, is a single step however many lines it has.
    EXPECT_EQ(steps(), 3u);
    EXPECT_EQ(last_label(), "add sketch geometry");
    EXPECT_EQ(state.status_text, "Line: loop closed");
    EXPECT_FALSE(sketch_mode(state.active_session()).first_point);
    EXPECT_FALSE(sketch_mode(state.active_session()).line_chain.on);
    const SketchEntityId a = line_from({1, 1}), b = line_from({10, 1}), c = line_from({10, 5});
    EXPECT_TRUE(has(sketch::Coincident{{a, PointRoleKind::End}, {b, PointRoleKind::Start}}));
    EXPECT_TRUE(has(sketch::Coincident{{b, PointRoleKind::End}, {c, PointRoleKind::Start}}));
    EXPECT_TRUE(has(sketch::Coincident{{c, PointRoleKind::End}, {a, PointRoleKind::Start}}));
    EXPECT_EQ(relations(0), 3u);  // the snaps onto the joined ends are not added twice
    // The lines were drawn level and upright, and the click snaps turn that into relations: (1,1)
    // to (10,1) is horizontal and (10,1) to (10,5) vertical.
    EXPECT_TRUE(has(sketch::Horizontal{{a, PointRoleKind::Start}, {a, PointRoleKind::End}}));
    EXPECT_TRUE(has(sketch::Vertical{{b, PointRoleKind::Start}, {b, PointRoleKind::End}}));
    // After a close the tool is ready for a new chain. The click is only remembered as its first
    // point; nothing is drawn and no step is added.
    click({3, 8});
    EXPECT_EQ(sketch_mode(state.active_session()).first_point, (SketchPoint{3, 8}));
    EXPECT_EQ(steps(), 3u);
}

TEST_F(ToolsTest, LineChainEndsOnItsLastPoint) {
    // Clicking the last point again ends a chain that already has a line. With no line yet, the
    // same double placement is refused as zero-length and the point is kept, as the refusal table
    // shows. Line and Centerline behave alike except for their status prefix and the construction
    // flag.
    for (SketchTool tool : {SketchTool::Line, SketchTool::Centerline}) {
        reset();
        use(tool);
        clicks({{1, 1}, {5, 1}, {5, 1}});
        EXPECT_EQ(state.status_text, tool == SketchTool::Line ? "Line: chain ended" : "Centerline: chain ended");
        EXPECT_FALSE(sketch_mode(state.active_session()).first_point);
        EXPECT_FALSE(sketch_mode(state.active_session()).line_chain.on);
        ASSERT_EQ(all<sketch::Line>().size(), 1u);
        EXPECT_EQ(sk().entities.at(all<sketch::Line>()[0].first).construction, tool == SketchTool::Centerline);
        EXPECT_EQ(steps(), 1u);
    }
}

// A loop needs two lines before a click at the start can close it. After one line the click back
// at (1,1) draws an ordinary second line over the first, and the chain carries on from there. Only
// the turn at (5,1) is joined, hence one coincidence. Ctrl keeps the click from snapping to the
// start, which could add a relation of its own.
TEST_F(ToolsTest, OneLineChainGoesBackWithoutClosing) {
    use(SketchTool::Line);
    clicks({{1, 1}, {5, 1}, {1, 1}}, /*ctrl=*/true);
    EXPECT_EQ(all<sketch::Line>().size(), 2u);
    EXPECT_EQ(relations(0), 1u);
    EXPECT_TRUE(sketch_mode(state.active_session()).line_chain.on);
    EXPECT_EQ(sketch_mode(state.active_session()).first_point, (SketchPoint{1, 1}));
}

TEST_F(ToolsTest, ArcsChainTangentUntilBackAtTheStart) {
    use(SketchTool::Arc);
    // The clicks are start, end, and then a point the arc passes through, so (0,1) selects the
    // upper half circle from (1,0) to (-1,0).
    clicks({{1, 0}, {-1, 0}, {0, 1}}, true);
    ASSERT_EQ(shapes(), Shapes{"Arc (0.000,0.000)(1.000,0.000)(-1.000,0.000)"});
    EXPECT_EQ(last_label(), "add arc");
    const SketchEntityId first = all<sketch::Arc>()[0].first;
    // The end of the finished arc is kept as the start of the next one, so a chained arc needs
    // only two more clicks.
    EXPECT_EQ(sketch_mode(state.active_session()).arc_points, (std::vector<SketchPoint>{{-1, 0}}));
    ASSERT_TRUE(sketch_mode(state.active_session()).arc_chain);

    clicks({{-3, 0}, {-2, -1}}, true);
    SketchEntityId second{};
    // Entities need not come in drawing order, so the new arc is found as the one that is not the
    // first.
    for (const auto& [aid, a] : all<sketch::Arc>())
        if (aid != first) second = aid;
    // The first arc reaches (-1,0) heading down, so its tangent continuation passes through
    // (-2,-1) to (-3,0), which is clockwise. Arcs are stored counter-clockwise, so start and end
    // are exchanged: the stored start is (-3,0), the stored end (-1,0). That is why the two arcs
    // are joined End to End and not End to Start.
    EXPECT_EQ(describe_geo(sk().entities.at(second).geo), "Arc (-2.000,0.000)(-3.000,0.000)(-1.000,0.000)");
    EXPECT_TRUE(has(sketch::Coincident{{first, PointRoleKind::End}, {second, PointRoleKind::End}}));
    EXPECT_TRUE(has(sketch::Tangent{first, second}));
    EXPECT_EQ(sketch_mode(state.active_session()).arc_points, (std::vector<SketchPoint>{{-3, 0}}));

    // An arc that ends on the chain's very first point (1,0) finishes the chain: no start is
    // carried over, and the next click would begin afresh.
    clicks({{1, 0}, {-1, -3}}, true);
    EXPECT_EQ(all<sketch::Arc>().size(), 3u);
    EXPECT_TRUE(sketch_mode(state.active_session()).arc_points.empty());
    EXPECT_FALSE(sketch_mode(state.active_session()).arc_chain);
    EXPECT_EQ(steps(), 3u);
}

// The arguments are start, end and a point on the arc. The result runs counter-clockwise, so a
// point at (0,-1) rather than (0,1) exchanges the ends: the lower half is swept from (-1,0) to
// (1,0).
TEST_F(ToolsTest, ThreePointArcSenseAndDegenerateInput) {
    auto arc = three_point_arc({1, 0}, {-1, 0}, {0, 1});
    ASSERT_TRUE(arc);
    EXPECT_EQ(describe_geo(*arc), "Arc (0.000,0.000)(1.000,0.000)(-1.000,0.000)");
    arc = three_point_arc({1, 0}, {-1, 0}, {0, -1});
    ASSERT_TRUE(arc);
    EXPECT_EQ(describe_geo(*arc), "Arc (0.000,0.000)(-1.000,0.000)(1.000,0.000)");
    // No circle passes through three points on one line. In the next call the points are not in
    // line, but the ends are only 5e-8 apart and count as one point.
    EXPECT_FALSE(three_point_arc({0, 0}, {1, 1}, {2, 2}));
    EXPECT_FALSE(three_point_arc({0, 0}, {0, 5e-8}, {2, 2}));
}

TEST_F(ToolsTest, DoubleClickEndsAnArcChain) {
    use(SketchTool::Arc);
    // The fourth click sets an end for a second arc that still lacks its through point. Finishing
    // drops that half-made arc and leaves the first arc, already recorded as a step, alone.
    clicks({{1, 0}, {-1, 0}, {0, 1}, {-3, 0}}, true);
    finish_multi_click_tool(SketchContext{state}, id);
    EXPECT_TRUE(sketch_mode(state.active_session()).arc_points.empty());
    EXPECT_FALSE(sketch_mode(state.active_session()).arc_chain);
    EXPECT_EQ(steps(), 1u);
}

TEST_F(ToolsTest, PolylineClosesOnItsFirstPointInOneStep) {
    use(SketchTool::Polyline);
    // The last click is about 0.22 from the first vertex and Ctrl is held, yet it closes the loop:
    // closing goes by nearness to the start, not by a snap. The last line ends exactly on (1,1),
    // not at the clicked (1.2,1.1).
    clicks({{1, 1}, {10, 1}, {10, 10}, {1.2, 1.1}}, true);
    EXPECT_EQ(shapes(), (Shapes{"Line (1.000,1.000)(10.000,1.000)", "Line (10.000,1.000)(10.000,10.000)",
                                "Line (10.000,10.000)(1.000,1.000)"}));
    // Two joints between neighbouring lines and one at the closing corner.
    EXPECT_EQ(relations(0), 3u);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(last_label(), "add polyline");
    EXPECT_FALSE(sketch_mode(state.active_session()).polyline_last_point);
    EXPECT_TRUE(sketch_mode(state.active_session()).polyline_points.empty());
}

// From the second vertex on, a click back at the start closes at once: the loop there is the way
// out and back, joined at both ends, never an open pair left to a double click.
TEST_F(ToolsTest, PolylineClosesFromItsSecondVertex) {
    use(SketchTool::Polyline);
    clicks({{1, 1}, {10, 1}, {1.2, 1.1}}, true);
    EXPECT_EQ(shapes(), (Shapes{"Line (1.000,1.000)(10.000,1.000)", "Line (10.000,1.000)(1.000,1.000)"}));
    EXPECT_EQ(relations(0), 2u) << "joined at the turn and at the start";
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(sketch_mode(state.active_session()).polyline_points.empty());
    // The second click of a double click on the start finds nothing left to finish.
    finish_multi_click_tool(SketchContext{state}, id);
    EXPECT_EQ(steps(), 1u);

    // One placed point: a click on it is a zero-length segment, not a close.
    reset();
    use(SketchTool::Polyline);
    clicks({{1, 1}, {1, 1}}, true);
    EXPECT_EQ(state.status_text, "Polyline: zero-length segment ignored");
    EXPECT_EQ(sketch_mode(state.active_session()).polyline_points.size(), 1u);
}

// Two placed points are enough for an open polyline, and finishing commits them as one step. A
// lone point makes no line, so finishing just discards it, without a step.
TEST_F(ToolsTest, PolylineDoubleClickFinish) {
    use(SketchTool::Polyline);
    clicks({{1, 1}, {10, 1}}, true);
    finish_multi_click_tool(SketchContext{state}, id);
    EXPECT_EQ(shapes(), Shapes{"Line (1.000,1.000)(10.000,1.000)"});
    EXPECT_EQ(steps(), 1u);

    click({4, 4}, true);
    finish_multi_click_tool(SketchContext{state}, id);
    EXPECT_FALSE(sketch_mode(state.active_session()).polyline_last_point);
    EXPECT_TRUE(sketch_mode(state.active_session()).polyline_points.empty());
    EXPECT_EQ(steps(), 1u);
}

TEST_F(ToolsTest, PolylineKeepsTheSnapsOfItsVertices) {
    // Added directly to the sketch and not through a tool, so it leaves the history alone.
    sketch::add_entity(sk(), {sketch::Point{{1, 1}}, false, false});
    use(SketchTool::Polyline);
    // Ctrl is not held here, so snapping shifts the vertices: (1.1,1.1) lands on the point at
    // (1,1), and (10,1.1) is levelled with it to (10,1). The lookups below find their lines only
    // if that happened.
    clicks({{1.1, 1.1}, {10, 1.1}, {10, 7}});
    finish_multi_click_tool(SketchContext{state}, id);
    const SketchEntityId a = line_from({1, 1}), b = line_from({10, 1});
    // The first vertex on the point, the first line level, the second upright.
    EXPECT_EQ(relations(0), 2u);
    EXPECT_TRUE(has(sketch::Horizontal{{a, PointRoleKind::Start}, {a, PointRoleKind::End}}));
    EXPECT_TRUE(has(sketch::Vertical{{b, PointRoleKind::Start}, {b, PointRoleKind::End}}));
}

// Points placed in a sketch that was then deleted (by undo, say) make no step when finished.
TEST_F(ToolsTest, FinishingIntoADeletedSketchRecordsNothing) {
    for (SketchTool tool : {SketchTool::Polyline, SketchTool::Spline}) {
        SCOPED_TRACE(static_cast<int>(tool));
        reset();
        use(tool);
        clicks({{1, 1}, {10, 1}, {10, 7}}, true);
        // The sketch is copied out before it is erased and put back at the end of the row, because
        // the next row's reset() works on the sketch stored under the same id.
        SketchNode node = state.active_session().part.sketches.at(id);
        state.active_session().part.sketches.erase(id);
        finish_multi_click_tool(SketchContext{state}, id);
        EXPECT_EQ(steps(), 0u);
        EXPECT_TRUE(pending_points(state).empty());
        state.active_session().part.sketches.emplace(id, std::move(node));
    }
}

TEST_F(ToolsTest, SplineEndsAtItsThirtySecondPoint) {
    use(SketchTool::Spline);
    click({0, 0}, true);
    // A point 5e-10 from the last one is dropped as a repeat, so the list stays at one point.
    click({0, 5e-10}, true);
    EXPECT_EQ(sketch_mode(state.active_session()).spline_points.size(), 1u);
    // Finishing with a single point records nothing and, unlike the polyline, leaves that point
    // pending. The loop below builds on it.
    finish_multi_click_tool(SketchContext{state}, id);
    EXPECT_EQ(sketch_mode(state.active_session()).spline_points.size(), 1u);
    EXPECT_EQ(steps(), 0u);
    // The loop adds 31 points to the one at the origin. The last of them, (31,1), is number 32 and
    // commits the spline by itself, without a finish call.
    for (int i = 1; i < 32; ++i) click({double(i), double(i % 3)}, true);
    EXPECT_EQ(shapes(), Shapes{"Spline 32"});
    EXPECT_EQ(last_label(), "add spline");
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(sketch_mode(state.active_session()).spline_points.empty());
}

TEST_F(ToolsTest, DragDrawsInOneGesture) {
    use(SketchTool::Rectangle);
    // The press acts as the first click and the release as the second. The return value tells the
    // caller that the active tool made use of the input.
    EXPECT_TRUE(drag_to_draw_step(SketchContext{state}, id, press_at({1, 1}), tolerance));
    EXPECT_EQ(sketch_mode(state.active_session()).first_point, (SketchPoint{1, 1}));
    EXPECT_TRUE(drag_to_draw_step(SketchContext{state}, id, release_at({5, 4}), tolerance));
    EXPECT_EQ(all<sketch::Line>().size(), 4u);
    EXPECT_EQ(steps(), 1u);

    reset();
    use(SketchTool::Line);
    drag_to_draw_step(SketchContext{state}, id, press_at({1, 1}), tolerance);
    // A click at (5,3) would have left the chain running from there. A drag is a complete gesture,
    // so it draws one line and leaves neither a first point nor a chain.
    drag_to_draw_step(SketchContext{state}, id, release_at({5, 3}), tolerance);
    EXPECT_EQ(all<sketch::Line>().size(), 1u);
    EXPECT_FALSE(sketch_mode(state.active_session()).first_point);
    EXPECT_FALSE(sketch_mode(state.active_session()).line_chain.on);

    // Select draws nothing, so the press is reported as unused.
    use(SketchTool::Select);
    EXPECT_FALSE(drag_to_draw_step(SketchContext{state}, id, press_at({1, 1}), tolerance));
}

TEST_F(ToolsTest, SelectionToolsPickCornersAndToggleEntities) {
    const SketchEntityId a = sketch::add_entity(sk(), {sketch::Line{{1, 1}, {5, 5}}, false, false});
    const SketchEntityId b = sketch::add_entity(sk(), {sketch::Line{{5, 5}, {9, 1}}, false, false});
    const SketchEntityId c = sketch::add_entity(sk(), {sketch::Line{{1, 8}, {9, 8}}, false, false});
    const sketch::Sketch before = sk();
    use(SketchTool::Fillet);
    // A line away from the corner is selected beforehand, to show that a corner pick replaces the
    // selection and does not add to it.
    sketch_mode(state.active_session()).sketch_selection = {c};
    click({5.1, 5}, true);
    // The two lines are expected in id order, which need not be the order in which they were
    // created.
    const std::vector<SketchSelectionItem> corner =
        a < b ? std::vector<SketchSelectionItem>{a, b} : std::vector<SketchSelectionItem>{b, a};
    EXPECT_EQ(sketch_mode(state.active_session()).sketch_selection, corner);

    use(SketchTool::Offset);
    sketch_mode(state.active_session()).sketch_selection.clear();
    // The click lies 0.2 from the upper line, near enough to pick it.
    click({5, 8.2}, true);
    EXPECT_EQ(sketch_mode(state.active_session()).sketch_selection, std::vector<SketchSelectionItem>{c});
    click({5.1, 5}, true);  // not a corner tool: the nearest point's entity is toggled
    EXPECT_EQ(sketch_mode(state.active_session()).sketch_selection.size(), 2u);
    // The same click a second time takes the line out again and leaves the entity picked at the
    // corner.
    click({5, 8.2}, true);
    EXPECT_EQ(sketch_mode(state.active_session()).sketch_selection.size(), 1u);
    click({5, 20}, true);  // nothing there
    EXPECT_EQ(sketch_mode(state.active_session()).sketch_selection.size(), 1u);
    // Picking only changes the selection. The sketch and the history must stay as they were until
    // the operation itself is carried out.
    EXPECT_EQ(sk(), before);
    EXPECT_EQ(steps(), 0u);
}

TEST_F(ToolsTest, RubberBandBetweenTheClicks) {
    // Unlike the tables above, the shapes here are expected in the order in which the preview
    // returns them. The width matters only to Slot and the side count only to Polygon; the other
    // rows carry ordinary values.
    struct Case {
        SketchTool tool;
        SketchPoint first, cursor;
        double width;
        int sides;
        Shapes want;
    };
    // The preview shows outlines only: no diagonals, slot centerline or polygon circle. The
    // rectangle dragged from (4,5) back to (1,1) still starts at its lower left corner. Two sides
    // are previewed as a triangle, though a click refuses them: corners at radius 2, each 120
    // degrees on, give (2,0), (-1,1.732) and (-1,-1.732). A slot without width, a point and a
    // zero-length line give nothing to draw.
    const Case cases[] = {
        {SketchTool::Line, {1, 1}, {4, 5}, 4, 6, {"Line (1.000,1.000)(4.000,5.000)"}},
        {SketchTool::Centerline, {1, 1}, {4, 5}, 4, 6, {"Line (1.000,1.000)(4.000,5.000)"}},
        {SketchTool::MidpointLine, {1, 1}, {3, 2}, 4, 6, {"Line (-1.000,0.000)(3.000,2.000)"}},
        {SketchTool::Rectangle,
         {4, 5},
         {1, 1},
         4,
         6,
         {"Line (1.000,1.000)(4.000,1.000)", "Line (4.000,1.000)(4.000,5.000)", "Line (4.000,5.000)(1.000,5.000)",
          "Line (1.000,5.000)(1.000,1.000)"}},
        {SketchTool::CenterRectangle,
         {0, 0},
         {2, 1},
         4,
         6,
         {"Line (-2.000,-1.000)(2.000,-1.000)", "Line (2.000,-1.000)(2.000,1.000)", "Line (2.000,1.000)(-2.000,1.000)",
          "Line (-2.000,1.000)(-2.000,-1.000)"}},
        {SketchTool::Circle, {1, 1}, {4, 5}, 4, 6, {"Circle (1.000,1.000) r5.000"}},
        {SketchTool::Slot,
         {0, 0},
         {10, 0},
         4,
         6,
         {"Line (0.000,2.000)(10.000,2.000)", "Line (0.000,-2.000)(10.000,-2.000)",
          "Arc (0.000,0.000)(0.000,2.000)(0.000,-2.000)", "Arc (10.000,0.000)(10.000,-2.000)(10.000,2.000)"}},
        {SketchTool::Slot, {0, 0}, {10, 0}, 0, 6, {}},
        {SketchTool::Polygon,
         {0, 0},
         {2, 0},
         4,
         2,
         {"Line (2.000,0.000)(-1.000,1.732)", "Line (-1.000,1.732)(-1.000,-1.732)",
          "Line (-1.000,-1.732)(2.000,0.000)"}},
        {SketchTool::Point, {0, 0}, {2, 0}, 4, 6, {}},
        {SketchTool::Line, {1, 1}, {1, 1}, 4, 6, {}},
    };
    for (const Case& c : cases) {
        Shapes got;
        for (const auto& g : two_click_tool_preview(c.tool, c.first, c.cursor, c.width, c.sides))
            got.push_back(describe_geo(g));
        EXPECT_EQ(got, c.want) << static_cast<int>(c.tool);
    }
}

TEST_F(ToolsTest, ConicWeightEditIsOneStep) {
    const SketchEntityId conic = sketch::add_entity(sk(), {sketch::Conic{{0, 0}, {1, 1}, {2, 0}, 1.0}, false, false});
    const SketchEntityId line = sketch::add_entity(sk(), {sketch::Line{{0, 5}, {1, 5}}, false, false});
    // The edit returns an error text when it refuses and nullopt when it succeeds. Both refusals,
    // a negative weight and an entity that is no conic, must come before a step is recorded.
    EXPECT_EQ(edit_conic_weight(SketchContext{state}, id, conic, -1), "conic weight must be positive and finite");
    EXPECT_EQ(edit_conic_weight(SketchContext{state}, id, line, 2), "entity is not a conic");
    EXPECT_EQ(steps(), 0u);
    EXPECT_EQ(edit_conic_weight(SketchContext{state}, id, conic, 2.5), std::nullopt);
    EXPECT_EQ(steps(), 1u);
    EXPECT_EQ(last_label(), "edit conic weight");
    EXPECT_EQ(std::get<sketch::Conic>(sk().entities.at(conic).geo).weight, 2.5);
}

}  // namespace
}  // namespace cad::ui::test
