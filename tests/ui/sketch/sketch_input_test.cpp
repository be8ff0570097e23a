// The sketch frame, scripted frame by frame:
// - Escape in layers: the first ends what is in progress (a polyline of three points is kept
//   with its status), the next returns to Select with "Select", with Select it does nothing;
//   the command palette keeps the keys;
// - a secondary click drops a half-drawn line; a live drag cancelled by Escape is put back;
//   none of these, nor a no-op Escape, adds an undo step;
// - a sketch plane that does not resolve ends the frame with its status; the selection loses
//   items whose entity is gone;
// - the double-click rule (0.3 s, the tolerance, the tools that chain), the anchor of each tool
//   and the tools that snap;
// - hover under a real pointer ray: the line lights, a point wins over it;
// - Delete and Backspace alike remove the selection; the frame's last click gives the point a
//   drawing tool places and, with its own Ctrl, whether it snaps.
#include "ui/sketch/sketch_input.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "document/undo.h"
#include "sketch_fixture.h"
#include "support/fixed_ids.h"
#include "support/temp_dir.h"
#include "support/top_view_camera.h"
#include "ui/commands/command_palette_state.h"
#include "ui/kit/test_context.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/state/app_state.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {
namespace {

using cad::test::fixed_id;

// Holds an app state with one open sketch and one horizontal line from (0,0) to (100,0) mm, and
// runs the sketch's input handler a frame at a time. A test sets up keys, pointer events or
// response flags first, then calls frame(), which hands them to the handler.
class SketchInput_ : public test::OpenSketchTest {
protected:
    TestUi ui{false};
    RecordingPainter painter;
    const Rect view{{0, 0}, {400, 200}};
    // Must stay declared after view: members are initialised in declaration order, and
    // fresh_response() reads view.
    ViewportResponse response = fresh_response();

    void SetUp() override {
        sketch_id = test::open_sketch_on_top(state, {{line, sketch::Line{{0, 0}, {100, 0}}}});
        // The camera looks down on the origin at 2 mm per point, so the origin lands on the view's
        // centre (200,100) and sketch (x,y) on screen at (200 + x/2, 100 - y/2). The line's end
        // (100,0) is thus at (250,100). The pointer positions in the tests below rely on this.
        state.active_session().camera = cad::test::two_mm_top_view({0, 0, 0});
    }
    ViewportResponse fresh_response() const {
        ViewportResponse r;
        r.rect = view;
        return r;
    }
    // Flags set on response last for one frame, because it is replaced once the handler has run. A
    // test that wants the pointer hovering or clicking must set the flag again before each call.
    void frame() {
        ui.frame([&](UiContext& ctx) { sketch_input(ctx, painter, view, response, state, sketch_id); });
        response = fresh_response();
    }
    void escape() {
        ui.key(Key::Escape);
        frame();
    }
    SketchModeState& m() { return sketch_mode(state.active_session()); }
    // Gives the live sketch, not a copy. Changing it through this reference bypasses the undo
    // history, which the drag test below depends on.
    sketch::Sketch& sketch() { return state.active_session().part.sketches.at(sketch_id).sketch; }
    std::size_t undo_steps() const { return state.active_session().part_history().undo_entries.size(); }
};

TEST_F(SketchInput_, EscapeInLayers) {
    // Counted after SetUp, so steps recorded while opening the sketch do not matter; only the
    // difference is checked.
    const std::size_t steps = undo_steps();
    sketch_mode(state.active_session()).active_tool = SketchTool::Line;
    sketch_mode(state.active_session()).first_point = SketchPoint{1, 1};
    state.status_text = "Line: click the end point";
    escape();
    EXPECT_FALSE(sketch_mode(state.active_session()).first_point);
    EXPECT_EQ(sketch_mode(state.active_session()).active_tool, SketchTool::Line)
        << "the first Escape ends only what is in progress";
    EXPECT_EQ(state.status_text, "Line: click the end point");
    escape();
    EXPECT_EQ(sketch_mode(state.active_session()).active_tool, SketchTool::Select);
    EXPECT_EQ(state.status_text, "Select");
    // A text that Escape would not write itself. Had the status stayed "Select", an Escape that
    // wrongly set it again would go unnoticed.
    state.status_text = "Ready";
    escape();
    EXPECT_EQ(state.status_text, "Ready") << "with Select and nothing in progress Escape does nothing";
    EXPECT_EQ(undo_steps(), steps);

    sketch_mode(state.active_session()).active_tool = SketchTool::Polyline;
    // The pending sketch must be the open one. A polyline begun in another sketch is dropped
    // rather than kept, and the status below would not appear.
    m().pending_sketch = sketch_id;
    // Three points make two segments, the number the status reports.
    m().polyline_points = {{0, 0}, {5, 0}, {5, 5}};
    m().polyline_last_point = SketchPoint{5, 5};
    escape();
    EXPECT_EQ(state.status_text, "Polyline kept with 2 segments");
    EXPECT_EQ(sketch_mode(state.active_session()).active_tool, SketchTool::Polyline);
    EXPECT_TRUE(m().polyline_points.empty());
    escape();
    EXPECT_EQ(sketch_mode(state.active_session()).active_tool, SketchTool::Select);
}

TEST_F(SketchInput_, ThePaletteKeepsTheKeys) {
    sketch_mode(state.active_session()).active_tool = SketchTool::Circle;
    sketch_mode(state.active_session()).first_point = SketchPoint{1, 1};
    state.command_palette_open = true;
    escape();
    EXPECT_TRUE(sketch_mode(state.active_session()).first_point);
    // Set only after escape(), whose frame would otherwise use up the flag. The palette is still
    // open here.
    response.secondary_clicked = true;
    frame();
    EXPECT_TRUE(sketch_mode(state.active_session()).first_point) << "nor the secondary click";
}

TEST_F(SketchInput_, SecondaryClickAndCancelledDragAddNoStep) {
    const std::size_t steps = undo_steps();
    // A copy by value, so the comparisons below cover the whole sketch and not just the number of
    // entities.
    const sketch::Sketch before = sketch();
    sketch_mode(state.active_session()).active_tool = SketchTool::Line;
    sketch_mode(state.active_session()).first_point = SketchPoint{1, 1};
    response.secondary_clicked = true;
    frame();
    EXPECT_FALSE(sketch_mode(state.active_session()).first_point);
    EXPECT_EQ(sketch_mode(state.active_session()).active_tool, SketchTool::Line);
    EXPECT_EQ(sketch(), before) << "no line was added";

    sketch_mode(state.active_session()).active_tool = SketchTool::Select;
    // Builds the state of a drag halfway through: the snapshot to go back to, the point being
    // dragged, and a line already changed. Escape has to move the end from (30,4) back to (100,0)
    // using the snapshot.
    m().sketch_snapshot = std::make_pair(sketch_id, before);
    m().drag_entities = SketchDrag{DragPoint{PointRef{line, sketch::PointRoleKind::End}}};
    std::get<sketch::Line>(sketch().entities.at(line).geo).end = {30, 4};
    escape();
    EXPECT_EQ(sketch(), before);
    EXPECT_FALSE(m().drag_entities);
    EXPECT_EQ(undo_steps(), steps);
}

TEST_F(SketchInput_, UnresolvedPlaneAndVanishedEntities) {
    // An id the sketch does not contain. It is selected both as a whole entity and through one of
    // its points, since both kinds of item must be dropped.
    const SketchEntityId gone = fixed_id<SketchEntityId>(0x99);
    m().sketch_selection = {SketchSelectionItem{line}, SketchSelectionItem{gone},
                            SketchSelectionItem{PointRef{gone, sketch::PointRoleKind::Start}}};
    frame();
    EXPECT_EQ(m().sketch_selection, (std::vector{SketchSelectionItem{line}}));

    // Comes after the selection check, because a plane that does not resolve ends the frame early.
    state.active_session().part.sketches.at(sketch_id).plane = plane_ref::Face{};
    frame();
    EXPECT_EQ(state.status_text, "Sketch plane could not be resolved");
}

TEST(SketchDoubleClick, TimeToleranceAndTools) {
    // Every case follows an earlier click at (0,0) at time 10.0 with a tolerance of 1.0. The
    // clicked point is where the pointer was, the snapped one where snapping put it; either being
    // near enough will do. With a click at 1.5 snapped to 0.5, the first is too far but the second
    // is within 1.0, so it counts.
    struct Case {
        const char* what;
        SketchTool tool;
        std::size_t arc_points;
        double now;
        SketchPoint clicked, snapped;
        bool expected;
    };
    const Case cases[] = {
        {"0.25 s at the same spot", SketchTool::Polyline, 0, 10.25, {0, 0}, {0, 0}, true},
        {"0.35 s is two clicks", SketchTool::Polyline, 0, 10.35, {0, 0}, {0, 0}, false},
        {"beyond the tolerance", SketchTool::Spline, 0, 10.1, {1.5, 0}, {1.5, 0}, false},
        {"the snapped point within it", SketchTool::Spline, 0, 10.1, {1.5, 0}, {0.5, 0}, true},
        {"an arc before its second point", SketchTool::Arc, 1, 10.1, {0, 0}, {0, 0}, true},
        {"an arc with two points", SketchTool::Arc, 2, 10.1, {0, 0}, {0, 0}, false},
        {"lines do not chain by double click", SketchTool::Line, 0, 10.1, {0, 0}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        const DoubleClickInput in{c.tool, c.arc_points, SketchPoint{0, 0}, 10.0, c.now, c.clicked, c.snapped, 1.0};
        EXPECT_EQ(is_sketch_double_click(in), c.expected) << c.what;
    }
    // Time, place and tool would all pass, so only the missing earlier click can make the answer
    // false.
    DoubleClickInput first{SketchTool::Polyline, 0, std::nullopt, 10.0, 10.1, {0, 0}, {0, 0}, 1.0};
    EXPECT_FALSE(is_sketch_double_click(first)) << "no click before";
}

TEST_F(SketchInput_, AnchorsAndSnappingTools) {
    for (SketchTool t : {SketchTool::Line, SketchTool::Arc, SketchTool::Polyline, SketchTool::Slot, SketchTool::Polygon,
                         SketchTool::Ellipse, SketchTool::Conic, SketchTool::Point})
        EXPECT_TRUE(is_drawing_tool(t)) << static_cast<int>(t);
    for (SketchTool t : {SketchTool::Select, SketchTool::Dimension, SketchTool::Trim, SketchTool::Offset,
                         SketchTool::Mirror, SketchTool::Fillet, SketchTool::Chamfer, SketchTool::Extend})
        EXPECT_FALSE(is_drawing_tool(t)) << static_cast<int>(t);

    // All three stores are filled at once with different values, so the result shows which one a
    // tool reads. Arc has to give its latest point (7,8), not (5,6), and Spline must not fall back
    // on another tool's point.
    sketch_mode(state.active_session()).first_point = SketchPoint{1, 2};
    m().polyline_last_point = SketchPoint{3, 4};
    m().arc_points = {{5, 6}, {7, 8}};
    sketch_mode(state.active_session()).active_tool = SketchTool::CenterRectangle;
    EXPECT_EQ(sketch_tool_anchor(ConstSketchContext{state}), (SketchPoint{1, 2}));
    sketch_mode(state.active_session()).active_tool = SketchTool::Polyline;
    EXPECT_EQ(sketch_tool_anchor(ConstSketchContext{state}), (SketchPoint{3, 4}));
    sketch_mode(state.active_session()).active_tool = SketchTool::Arc;
    EXPECT_EQ(sketch_tool_anchor(ConstSketchContext{state}), (SketchPoint{7, 8}));
    sketch_mode(state.active_session()).active_tool = SketchTool::Spline;
    EXPECT_FALSE(sketch_tool_anchor(ConstSketchContext{state})) << "no spline point yet";
    sketch_mode(state.active_session()).active_tool = SketchTool::Select;
    EXPECT_FALSE(sketch_tool_anchor(ConstSketchContext{state}));
}

TEST_F(SketchInput_, HoverUnderThePointer) {
    if (!pointer_to_sketch_ray(ConstSketchContext{state}, view, Plane{}, {200, 100}))
        GTEST_SKIP() << "needs the pointer ray onto the sketch plane";
    // The line runs from the view's centre 50 points to the right (2 mm per point, a tolerance of
    // 14 mm).
    ui.move({225, 100.5f});
    // The pointer is 25 points right of the centre and half a point below it: 50 mm along the line
    // and 1 mm off it.
    response.hovered = true;
    frame();
    ASSERT_TRUE(m().hover);
    EXPECT_EQ(m().hover->item, SketchSelectionItem{line});
    // This is (98,0) in the sketch, exactly on the line but 2 mm from its end. The point wins even
    // though the line is nearer.
    ui.move({249, 100});
    response.hovered = true;
    frame();
    EXPECT_EQ(m().hover->item, SketchSelectionItem(PointRef{line, sketch::PointRoleKind::End}));
    frame();
    EXPECT_TRUE(m().hover) << "not hovered: the last hover stays";
    // This is (200,-160) in the sketch, far outside the tolerance, so a hovering pointer that hits
    // nothing clears the hover.
    ui.move({300, 180});
    response.hovered = true;
    frame();
    EXPECT_FALSE(m().hover);
}

TEST_F(SketchInput_, DeleteAndBackspaceBothRemoveTheSelection) {
    for (const Key key : {Key::Delete, Key::Backspace}) {
        // Each pass needs a new line, as the one before has been deleted.
        const SketchEntityId doomed = sketch::add_entity(sketch(), {sketch::Line{{0, 20}, {50, 20}}});
        m().sketch_selection = {doomed};
        ui.key(key);
        frame();
        EXPECT_FALSE(sketch().entities.contains(doomed)) << (key == Key::Delete ? "Delete" : "Backspace");
        EXPECT_TRUE(sketch().entities.contains(line)) << "only the selection goes";
    }
}

TEST_F(SketchInput_, TheFramesLastClickPlacesThePointWithItsOwnCtrl) {
    // The line ends at (250, 100) on screen; (252, 102) lies within its snap reach.
    const Pos2 far{300, 20}, beside{252, 102};
    struct Case {
        Modifiers first, last;
        Vec2 end;
        const char* what;
    };
    // The last click at (252,102) is (104,-4) in the sketch, about 5.7 mm from the line's end at
    // (100,0). The first click is at (200,160), so using its position or its Ctrl by mistake would
    // give a different end.
    const Case cases[] = {
        {Modifiers::with_ctrl(), {}, {100, 0}, "a plain click last: snapped to the line's end"},
        {{}, Modifiers::with_ctrl(), {104, -4}, "a Ctrl-click last: placed where it was clicked, unsnapped"},
    };
    for (const Case& c : cases) {
        sketch_mode(state.active_session()).active_tool = SketchTool::Line;
        // With the start already placed, a click sets the end of the line.
        sketch_mode(state.active_session()).first_point = SketchPoint{0, 50};
        // The line added by the first case is still there during the second, so the new one is
        // found as the id missing from this copy.
        const auto before = sketch().entities;
        ui.press(far, PointerButton::Primary, c.first)
            .release(far, PointerButton::Primary, c.first)
            .press(beside, PointerButton::Primary, c.last)
            .release(beside, PointerButton::Primary, c.last);
        // One flag stands for both clicks, so the position and Ctrl of the last one have to come
        // from the pointer events.
        response.hovered = true;
        response.clicked = true;
        frame();
        std::optional<sketch::Line> added;
        for (const auto& [id, e] : sketch().entities)
            if (!before.contains(id) && std::holds_alternative<sketch::Line>(e.geo))
                added = std::get<sketch::Line>(e.geo);
        ASSERT_TRUE(added) << c.what;
        EXPECT_NEAR(added->end[0], c.end[0], 1e-3) << c.what;
        EXPECT_NEAR(added->end[1], c.end[1], 1e-3) << c.what;
        // The first Escape ends anything still in progress and the next returns to Select, so no
        // input carries over into the next case.
        escape();
        escape();
    }
}

}  // namespace
}  // namespace cad::ui
