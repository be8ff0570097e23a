// Dragging sketch geometry with the Select tool, frame by frame through the pointer step:
// - the pointer on the sketch plane: the view centre is the sketch origin, a ray along the plane
//   or a plane behind the eye gives no point;
// - what a press grabs beside the handles: an entity body, or (Vertices filter, or nothing
//   there) a selection box;
// - a point drag moves the point and what is coupled to it while the button is held, and the
//   release records exactly one "edit sketch" step that undo takes back in one go;
// - a drag that moved nothing, or came back to its start, records nothing; fixed geometry says
//   so and does not move;
// - an entity drag moves the entity by the pointer's motion and selects it;
// - cancelling, Escape in the view ("Sketch drag cancelled") or a pick-filter change to Faces
//   mid-drag puts the sketch back exactly and records nothing;
// - a drag of a 500-entity rectangle chain's free corner follows the pointer.
#include "ui/sketch/sketch_drag.h"

#include <gtest/gtest.h>

#include "../../bench/sketch/sketch_families.h"
#include "document/undo.h"
#include "sketch/edit.h"
#include "sketch/solve_entry.h"
#include "sketch_fixture.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {
namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;
using sketch::PointRoleKind;

const Rect& kView = test::kSketchView;
Pos2 pixel(Vec2 p) { return test::sketch_pixel(p); }
constexpr double kTolerance = 14.0;  // 7 pixels

class SketchDragTest : public test::SketchModeTest {
protected:
    SketchEntityId add(sketch::EntityGeo geo, bool fixed = false) {
        return SketchModeTest::add(std::move(geo), false, fixed);
    }
    void step(SketchPointerFrame f) {
        sketch_drag_step(SketchContext{state}, kView, f, Plane::xy(), id, kTolerance, false);
    }
    void press(Vec2 from) {
        step({.pointer = pixel(from), .press = pixel(from), .drag_started = true, .dragging = true});
    }
    void drag_to(Vec2 to) { step({.pointer = pixel(to), .dragging = true}); }
    void release(Vec2 at) { step({.pointer = pixel(at), .button_up = true}); }
    std::size_t undo_steps() const { return state.active_session().part_history().undo_entries.size(); }
    const sketch::Line& line(SketchEntityId e) { return std::get<sketch::Line>(sk().entities.at(e).geo); }
};

TEST_F(SketchDragTest, PointerOnTheSketchPlane) {
    const auto centre = pointer_to_sketch_ray(ConstSketchContext{state}, kView, Plane::xy(), {200, 100});
    ASSERT_TRUE(centre);
    EXPECT_NEAR((*centre)[0], 0.0, 1e-9);
    EXPECT_NEAR((*centre)[1], 0.0, 1e-9);
    const auto moved =
        pointer_to_sketch_ray(ConstSketchContext{state}, kView, Plane{{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, {210, 90});
    ASSERT_TRUE(moved) << "a turned frame";
    EXPECT_NEAR((*moved)[0], 20.0, 1e-9);
    EXPECT_NEAR((*moved)[1], -20.0, 1e-9);
    EXPECT_FALSE(
        pointer_to_sketch_ray(ConstSketchContext{state}, kView, Plane{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {200, 100}))
        << "a ray along the plane";
    EXPECT_FALSE(
        pointer_to_sketch_ray(ConstSketchContext{state}, kView, Plane{{0, 0, 1000}, {1, 0, 0}, {0, 1, 0}}, {200, 100}))
        << "a plane behind the eye";
}

TEST_F(SketchDragTest, PointDragRecordsOneEditStep) {
    const SketchEntityId a = add(sketch::Line{{0, 20}, {40, 20}});
    const SketchEntityId b = add(sketch::Line{{40, 20}, {40, 60}});
    sketch::add_constraint(sk(), sketch::Coincident{{a, PointRoleKind::End}, {b, PointRoleKind::Start}});
    sketch::solve_sketch_after_edit(sk());
    const sketch::Sketch before = sk();

    press({40, 20});
    drag_to({50, 30});
    EXPECT_NEAR(line(a).end[0], 50, 1e-6) << "the point follows the pointer while the button is held";
    EXPECT_NEAR(line(b).start[1], 30, 1e-6) << "and what is coincident with it";
    EXPECT_EQ(undo_steps(), 0u) << "no step per frame";
    drag_to({60, 20});
    release({60, 20});
    ASSERT_EQ(undo_steps(), 1u);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "edit sketch");
    EXPECT_NEAR(line(a).end[0], 60, 1e-6);
    EXPECT_NEAR(line(b).start[0], 60, 1e-6);
    EXPECT_FALSE(sketch_mode(state.active_session()).drag_entities);
    EXPECT_FALSE(sketch_mode(state.active_session()).sketch_snapshot);

    ASSERT_TRUE(undo(state.active_session().part_history(), state.active_session().part));
    EXPECT_EQ(sk().entities, before.entities) << "one undo takes the whole drag back";
}

TEST_F(SketchDragTest, DragsThatChangeNothingRecordNothing) {
    const SketchEntityId a = add(sketch::Line{{0, 20}, {40, 20}});
    press({40, 20});
    release({40, 20});
    EXPECT_EQ(undo_steps(), 0u) << "no motion";

    press({40, 20});
    drag_to({50, 30});
    drag_to({40, 20});
    release({40, 20});
    EXPECT_EQ(undo_steps(), 0u) << "back at the start";
    EXPECT_EQ(line(a).end, (Vec2{40, 20}));

    const SketchEntityId fixed = add(sketch::Line{{0, -40}, {40, -40}}, true);
    press({20, -40});
    drag_to({20, -20});
    release({20, -20});
    EXPECT_EQ(state.status_text, "This geometry is fixed and cannot be dragged");
    EXPECT_EQ(line(fixed).start, (Vec2{0, -40}));
    EXPECT_EQ(undo_steps(), 0u);

    // Its end point, grabbed as a handle, holds still and says the same.
    state.status_text = "Ready";
    press({0, -40});
    drag_to({10, -20});
    release({10, -20});
    EXPECT_EQ(state.status_text, "This geometry is fixed and cannot be dragged");
    EXPECT_EQ(line(fixed).start, (Vec2{0, -40}));
    EXPECT_EQ(undo_steps(), 0u);
}

TEST_F(SketchDragTest, EntityDragMovesAndSelects) {
    const SketchEntityId a = add(sketch::Line{{0, 20}, {40, 20}});
    press({20, 20});
    drag_to({30, 40});
    release({30, 40});
    EXPECT_NEAR(norm(line(a).start - Vec2{10, 40}), 0.0, 1e-9);
    EXPECT_NEAR(norm(line(a).end - Vec2{50, 40}), 0.0, 1e-9);
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_EQ(sketch_mode(state.active_session()).sketch_selection, (std::vector<SketchSelectionItem>{a}));

    state.pick_filter = PickFilter::Vertices;
    press({30, 40});
    EXPECT_FALSE(sketch_mode(state.active_session()).drag_entities) << "Vertices: the middle of a line starts a box";
    EXPECT_EQ(sketch_mode(state.active_session()).box_select_active, 1u);
    release({50, 60});
    EXPECT_EQ(sketch_mode(state.active_session()).box_select_active, 0u);
}

TEST_F(SketchDragTest, CancelledDragsLeaveTheSketchAsItWas) {
    const SketchEntityId a = add(sketch::Line{{0, 20}, {40, 20}});
    sketch::add_constraint(sk(), sketch::Horizontal{{a, PointRoleKind::Start}, {a, PointRoleKind::End}});
    sketch::solve_sketch_after_edit(sk());
    const sketch::Sketch before = sk();

    press({40, 20});
    drag_to({60, 30});
    ASSERT_NE(sk(), before);
    EXPECT_TRUE(cancel_sketch_drag(SketchContext{state}));
    EXPECT_EQ(sk(), before) << "solve state included";
    EXPECT_FALSE(cancel_sketch_drag(SketchContext{state})) << "nothing left to cancel";

    press({40, 20});
    drag_to({60, 30});
    state.pick_filter = PickFilter::Faces;
    drag_to({70, 30});
    EXPECT_EQ(sk(), before) << "a filter change mid-drag does not leave the sketch edited outside undo";
    release({70, 30});
    EXPECT_EQ(sk(), before);
    EXPECT_EQ(undo_steps(), 0u);

    // Escape in the view during a drag: the sketch goes back and the status line says so.
    state.pick_filter = PickFilter::All;
    press({40, 20});
    drag_to({60, 30});
    ASSERT_NE(sk(), before);
    viewport_drag_end(state, /*focused=*/true, /*escape=*/true, false, false);
    EXPECT_EQ(sk(), before);
    EXPECT_EQ(state.status_text, "Sketch drag cancelled");
}

TEST_F(SketchDragTest, LongChainFollowsThePointer) {
    sketch::bench::Workload w = sketch::bench::rectangle_chain(500);
    sketch::solve_sketch_after_edit(w.sketch);
    sk() = w.sketch;
    const Vec2 from = *sketch::entity_point_by_role(sk().entities.at(w.dragged.entity).geo, w.dragged.role);
    begin_sketch_drag(SketchContext{state}, id, DragPoint{w.dragged});
    const Vec2 to = from + Vec2{3, 0};
    move_sketch_drag(SketchContext{state}, id, to);
    const Vec2 now = *sketch::entity_point_by_role(sk().entities.at(w.dragged.entity).geo, w.dragged.role);
    EXPECT_LT(norm(now - to), 1e-6);
    EXPECT_TRUE(sketch_mode(state.active_session()).drag_moved);
}

}  // namespace
}  // namespace cad::ui
