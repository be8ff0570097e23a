// The tool prompt line: one text per tool and input step (a table), the numbered spline prompt,
// the Offset count ending, the Smart Dimension steps, the Fillet and Chamfer prompts with the
// corner check they share with Apply, and the prompt's place at the foot of the left panel.
#include <gtest/gtest.h>

#include <functional>

#include "app_fixture.h"
#include "document/history.h"
#include "support/temp_dir.h"
#include "ui/shell/status_bar.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_prompts.h"

namespace cad::ui {
namespace {

// Drives the prompt by writing the sketch mode state directly: a test sets the active tool and its
// input so far, then compares the text that sketch_tool_prompt derives from them. No clicks are
// simulated. The Fillet and Chamfer prompts also look at the active sketch, and the last test
// follows the prompt into the left panel's status lines.
class SketchPrompts : public ::testing::Test {
protected:
    // Declared before the state, which is built from it: members are destroyed in reverse order,
    // so the directory outlives the state.
    cad::test::TempDir dir;
    AppState state = test::test_app_state(dir);
};

TEST_F(SketchPrompts, EachToolAndStepHasItsText) {
    using T = SketchTool;
    using Set = std::function<void(AppState&)>;
    // Tools that need a single earlier click keep it in first_point. The coordinates play no part
    // in the prompt, only whether a point is there.
    auto first = [](AppState& s) { sketch_mode(s.active_session()).first_point = SketchPoint{1, 2}; };
    // Makes a setter that fills one of the mode state's point lists with n points. The list is
    // passed as a pointer to member, so the rectangle, arc, spline, ellipse and conic rows share
    // it.
    auto points = [](std::size_t n, std::vector<SketchPoint> SketchModeState::*list) {
        return [n, list](AppState& s) { ((sketch_mode(s.active_session())).*list).assign(n, SketchPoint{0, 0}); };
    };
    struct Case {
        T tool;
        Set set;
        const char* text;
    };
    // An empty setter stands for the tool just after it was chosen. The chain flag decides on its
    // own: the second chain row, for Centerline, sets no first point and still gets the chain
    // text.
    const Case cases[] = {
        {T::Select, {}, "Select: click geometry; drag to move; Ctrl-click adds to selection"},
        {T::Line, {}, "Line: click the start point"},
        {T::Line, first, "Line: click the end point; the next line starts there"},
        {T::Line, [&](AppState& s) { first(s), sketch_mode(s.active_session()).line_chain.on = true; },
         "Line: click the next point; double-click, Esc or right-click ends the chain; click the start point to close "
         "it"},
        {T::Centerline, {}, "Centerline: click the start point (construction geometry)"},
        {T::Centerline, first, "Centerline: click the end point; the next line starts there"},
        {T::Centerline, [](AppState& s) { sketch_mode(s.active_session()).line_chain.on = true; },
         "Centerline: click the next point; double-click, Esc or right-click ends the chain; click the start point "
         "to close it"},
        {T::MidpointLine, {}, "Midpoint line: click the midpoint"},
        {T::MidpointLine, first, "Midpoint line: click an end point; the line extends equally both ways"},
        {T::Rectangle, {}, "Rectangle: click the first corner"},
        {T::Rectangle, first, "Rectangle: click the opposite corner"},
        {T::CenterRectangle, {}, "Center rectangle: click the center"},
        {T::CenterRectangle, first, "Center rectangle: click a corner"},
        {T::ThreePointRectangle, {}, "3-point rectangle: click the first corner"},
        {T::ThreePointRectangle, points(1, &SketchModeState::three_point_rect_points),
         "3-point rectangle: click the second corner (first edge)"},
        {T::ThreePointRectangle, points(2, &SketchModeState::three_point_rect_points),
         "3-point rectangle: click a point to set the width"},
        {T::Circle, {}, "Circle: click the center"},
        {T::Circle, first, "Circle: click a point on the circumference"},
        {T::Point, {}, "Point: click to place a point"},
        {T::Arc, {}, "Arc: click the start point"},
        {T::Arc, points(1, &SketchModeState::arc_points), "Arc: click the end point"},
        {T::Arc,
         [](AppState& s) {
             // One arc point alone asks for the end point, as in the row above. The arc chain set
             // next to it is what turns the prompt into the one for a tangent arc.
             sketch_mode(s.active_session()).arc_points = {{0, 0}};
             sketch_mode(s.active_session()).arc_chain = ArcChain{{0, 0}, SketchEntityId::new_id()};
         },
         "Arc: click the end of a tangent arc from here; double-click, Esc or right-click ends the chain"},
        {T::Arc, points(2, &SketchModeState::arc_points), "Arc: click a point on the arc to finish it"},
        {T::Polyline, {}, "Polyline: click the start point"},
        {T::Polyline,
         [](AppState& s) {
             // The polyline remembers only its last vertex, so its prompt has two states and no
             // count.
             sketch_mode(s.active_session()).polyline_last_point = SketchPoint{0, 0};
         },
         "Polyline: click the next vertex; double-click or Esc finishes, keeping every segment"},
        {T::Spline, {}, "Spline: click control points; double-click or Esc finishes"},
        {T::Spline, points(3, &SketchModeState::spline_points),
         "Spline: click control point 4 (double-click or Esc finishes)"},
        {T::Slot, {}, "Slot: click the first arc center"},
        {T::Slot, first, "Slot: click the second arc center"},
        {T::Polygon, {}, "Polygon: click the center"},
        {T::Polygon, first, "Polygon: click a vertex to set the radius"},
        {T::Trim, {}, "Trim: click the span to remove"},
        {T::Extend, {}, "Extend: hover the end of a line or arc to preview the extension"},
        {T::Offset, {}, "Offset: click chain entities, then drag to set distance"},
        {T::Offset, [](AppState& s) { sketch_mode(s.active_session()).sketch_selection = {SketchEntityId::new_id()}; },
         "Offset: drag 1 selected entity to set distance"},
        {T::Offset,
         [](AppState& s) {
             // Two ids where the earlier row has one, to cover both the number and the change from
             // "entity" to "entities".
             sketch_mode(s.active_session()).sketch_selection = {SketchEntityId::new_id(), SketchEntityId::new_id()};
         },
         "Offset: drag 2 selected entities to set distance"},
        {T::Mirror, {}, "Mirror: select entities and one construction axis"},
        {T::Mirror, [](AppState& s) { sketch_mode(s.active_session()).sketch_selection = {SketchEntityId::new_id()}; },
         "Mirror: select an axis, then click Mirror"},
        {T::Fillet, {}, "Fillet: click a corner, or two lines that meet there"},
        {T::Chamfer, {}, "Chamfer: click a corner, or two lines that meet there"},
        {T::Ellipse, {}, "Ellipse: click the center"},
        {T::Ellipse, points(1, &SketchModeState::ellipse_points), "Ellipse: click the major-axis endpoint"},
        {T::Ellipse, points(2, &SketchModeState::ellipse_points), "Ellipse: click a point to set the minor radius"},
        {T::Conic, {}, "Conic: click the start point"},
        {T::Conic, points(1, &SketchModeState::conic_points), "Conic: click the control point"},
        {T::Conic, points(2, &SketchModeState::conic_points), "Conic: click the end point"},
    };
    for (const Case& c : cases) {
        sketch_mode(state.active_session()).first_point.reset();
        // The setters only add to the state, so it is emptied for each row; otherwise a first
        // point or an arc chain from an earlier tool would leak into the next prompt.
        sketch_mode(state.active_session()) = {};
        sketch_mode(state.active_session()).active_tool = c.tool;
        // Calling an empty std::function throws, so rows without a setter are skipped here.
        if (c.set) c.set(state);
        EXPECT_EQ(sketch_tool_prompt(ConstSketchContext{state}), c.text);
    }
}

TEST_F(SketchPrompts, SmartDimensionFollowsItsPicksAndTarget) {
    using namespace dimension_target;
    // These ids are never added to a sketch in this test. The prompt goes by the kind of pick and
    // target.
    const SketchEntityId a = SketchEntityId::new_id(), b = SketchEntityId::new_id();
    const PointRef p{a, sketch::PointRoleKind::Start};
    struct Case {
        DimensionPick first;
        std::optional<DimensionTarget> target;
        const char* text;
    };
    // Once there is a target it decides the text, but the first pick still counts: Circular after
    // the entity pick a offers to pair another line, while Circular after the point pick p asks to
    // place a diameter or radius.
    const Case cases[] = {
        {{}, {}, "Dimension: select two points, a circle/arc, or two lines"},
        {a, {}, "Dimension: click the second line"},
        {p, {}, "Dimension: click the second point"},
        {a, Circular{b},
         "Dimension: move label to choose alignment; Shift = horizontal, Ctrl = vertical, Alt = aligned; pick another "
         "line to pair"},
        {{}, ParallelLines{a, b}, "Dimension: place perpendicular line spacing"},
        {p, Circular{a}, "Dimension: place circle diameter or arc radius; Alt = radius"},
        {{}, LineAngle{a, b}, "Dimension: move the angle label, then click to place"},
        {p, Points{p, p},
         "Dimension: move label to choose alignment; Shift = horizontal, Ctrl = vertical, Alt = aligned"},
    };
    sketch_mode(state.active_session()).active_tool = SketchTool::Dimension;
    for (const Case& c : cases) {
        // Both fields are written for every row, so nothing carries over and no reset is needed.
        sketch_mode(state.active_session()).dimension_first_pick = c.first;
        sketch_mode(state.active_session()).dimension_target = c.target;
        EXPECT_EQ(sketch_tool_prompt(ConstSketchContext{state}), c.text);
    }
}

// Two lines meeting at (10, 0), a line apart from them and a circle.
struct Corner {
    // Must stay the first member: the initializers below run in declaration order and each add()
    // call writes into this sketch.
    sketch::Sketch sketch = sketch::new_sketch();
    // This line's end and the start of b are both exactly (10, 0); that shared position is the
    // corner, as no constraint joins the two.
    SketchEntityId a = add({sketch::Line{{0, 0}, {10, 0}}});
    SketchEntityId b = add({sketch::Line{{10, 0}, {10, 10}}});
    SketchEntityId apart = add({sketch::Line{{20, 20}, {30, 20}}});
    SketchEntityId circle = add({sketch::Circle{{0, 0}, 3}});
    // Stores the entity under a fresh id and returns that id for the member being initialized.
    SketchEntityId add(sketch::Entity e) {
        const SketchEntityId id = SketchEntityId::new_id();
        sketch.entities[id] = std::move(e);
        return id;
    }
};

TEST_F(SketchPrompts, FilletAndChamferAskTheCornerCheck) {
    Corner c;
    // The part receives the sketch with the same entity ids, so c.a and the others can be used
    // both in the selection and directly with c.sketch further down.
    const SketchId id = add_sketch(state.active_session().part,
                                   SketchNode{"Sketch1", c.sketch, plane_ref::Reference{RefPlane::XY}, true});
    // The corner check needs the entities' geometry, which the prompt reaches through the active
    // sketch.
    state.active_session().active_sketch = id;
    struct Case {
        SketchTool tool;
        std::vector<SketchSelectionItem> selection;
        const char* text;
    };
    // In the Chamfer row the second pick is the end point of b at (10, 10), not the corner itself.
    // It is accepted as standing for its line, so the pair still reads as a and b.
    const Case cases[] = {
        {SketchTool::Fillet, {c.a, c.b}, "Fillet: set the radius, then click Apply Fillet"},
        {SketchTool::Chamfer,
         {c.a, PointRef{c.b, sketch::PointRoleKind::End}},
         "Chamfer: set the distance, then click Apply Chamfer"},
        {SketchTool::Fillet, {c.a}, "Fillet: Pick the second line of the corner, or click its corner point."},
        {SketchTool::Fillet, {c.a, c.apart}, "Fillet: These two lines do not meet at a corner."},
        {SketchTool::Chamfer, {c.a, c.circle}, "Chamfer: Pick two lines; one of these is not a line."},
        {SketchTool::Fillet,
         {c.a, c.b, c.apart},
         "Fillet: 3 entities selected: pick exactly two lines that meet at a corner."},
    };
    // The refusals are the corner check's own sentences behind the tool's name, which keeps the
    // prompt and the check in the same words.
    for (const Case& k : cases) {
        sketch_mode(state.active_session()).active_tool = k.tool;
        sketch_mode(state.active_session()).sketch_selection = k.selection;
        EXPECT_EQ(sketch_tool_prompt(ConstSketchContext{state}), k.text);
    }

    // Without the sketch the check is skipped: the selection reads as a usable corner.
    state.active_session().active_sketch = SketchId::new_id();
    sketch_mode(state.active_session()).active_tool = SketchTool::Fillet;
    // One line alone was refused above with "Pick the second line". The same selection passes here
    // because the active id belongs to no sketch.
    sketch_mode(state.active_session()).sketch_selection = {c.a};
    EXPECT_EQ(sketch_tool_prompt(ConstSketchContext{state}), "Fillet: set the radius, then click Apply Fillet");

    const std::vector<SketchEntityId> none, missing{SketchEntityId::new_id(), c.a};
    // An empty selection is no problem to the check; asking for the first click is left to the
    // prompt's opening text.
    EXPECT_FALSE(corner_selection_problem(c.sketch, none));
    // An id that the sketch does not contain is reported like an entity that is not a line, even
    // though the other pick is a valid one.
    EXPECT_EQ(corner_selection_problem(c.sketch, missing), "Pick two lines; one of these is not a line.");
}

TEST_F(SketchPrompts, SketchModeShowsThePromptUnderTheStatusLine) {
    state.active_session().editor_mode = EditorMode::Sketch;
    sketch_mode(state.active_session()).active_tool = SketchTool::Circle;
    state.status_text = "Circle added";
    // One time is used for both snapshots, so the only thing that changes between them is the mode
    // state.
    const auto now = std::chrono::steady_clock::now();
    auto lines = mode_status_lines(state, status_bar_snapshot(state, now));
    // The status text comes first and the prompt below it, marked by its own role.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Circle added");
    EXPECT_EQ(lines[1].text, "Circle: click the center");
    EXPECT_EQ(lines[1].role, ModeLineRole::Prompt);

    // The next click changes it.
    sketch_mode(state.active_session()).first_point = SketchPoint{0, 0};
    // The lines are a result computed from the state at the time of the call, so they have to be
    // asked for again after the click.
    lines = mode_status_lines(state, status_bar_snapshot(state, now));
    EXPECT_EQ(lines.back().text, "Circle: click a point on the circumference");
}

}  // namespace
}  // namespace cad::ui
