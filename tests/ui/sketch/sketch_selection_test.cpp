// The sketch selection:
// - replacing, adding to (Shift) and toggling (Ctrl) the selection, the picked relation and
//   dimension dropped by a plain change only;
// - a click: points before the line, Vertices on a line's middle clears, Faces clears even on
//   geometry, a modified click on empty space changes nothing that is there;
// - the drag start that keeps an already selected item's companions;
// - box selection in a top view: a whole line gives its two ends then the line, a circle cut by
//   the box gives only its centre; a NaN corner falls back to the start; the box outline;
// - forgetting a deleted relation, the four remembered click points.
#include "ui/sketch/sketch_selection.h"

#include <gtest/gtest.h>

#include <limits>

#include "app_fixture.h"
#include "sketch_fixture.h"
#include "support/fixed_ids.h"
#include "support/temp_dir.h"
#include "support/top_view_camera.h"
#include "ui/sketch/sketch_drag.h"
#include "ui/state/app_state.h"

namespace cad::ui {
namespace {

using cad::test::fixed_id;
using sketch::PointRoleKind;

class SketchSelection_ : public test::OpenSketchTest {
protected:
    void SetUp() override {
        sketch_id = test::open_sketch_on_top(
            state, {{line, sketch::Line{{10, 0}, {30, 0}}}, {circle, sketch::Circle{{50, 0}, 10}}});
        state.active_session().camera = cad::test::two_mm_top_view({0, 0, 0});  // 2 mm per point in a 400 x 200 view
    }
    std::vector<SketchSelectionItem>& selection() { return sketch_mode(state.active_session()).sketch_selection; }
    static SketchSelectionItem point(SketchEntityId e, PointRoleKind r) { return PointRef{e, r}; }
};

TEST_F(SketchSelection_, ReplaceAddToggleAndKeep) {
    const SketchSelectionItem a = line, b = circle, c = point(line, PointRoleKind::End);
    const ConstraintId relation = fixed_id<ConstraintId>(1);
    struct Case {
        const char* what;
        std::vector<SketchSelectionItem> before, items;
        bool add, toggle, keep;
        std::vector<SketchSelectionItem> after;
        bool relation_kept;
    };
    const Case cases[] = {
        {"plain replaces", {a, b}, {c}, false, false, false, {c}, false},
        {"plain empty clears", {a, b}, {}, false, false, false, {}, false},
        {"keep holds the relation", {a}, {b}, false, false, true, {b}, true},
        {"add appends only what is absent", {a}, {a, b}, true, false, false, {a, b}, true},
        {"toggle removes and appends", {a, b}, {a, c}, false, true, false, {b, c}, true},
        {"toggle wins over add", {a}, {a}, true, true, false, {}, true},
    };
    for (const Case& t : cases) {
        selection() = t.before;
        sketch_mode(state.active_session()).selected_relation = relation;
        sketch_mode(state.active_session()).selected_dimension = relation;
        sketch_select_entities(SketchContext{state}, t.items, t.add, t.toggle, t.keep);
        EXPECT_EQ(selection(), t.after) << t.what;
        EXPECT_EQ(sketch_mode(state.active_session()).selected_relation.has_value(), t.relation_kept) << t.what;
        EXPECT_EQ(sketch_mode(state.active_session()).selected_dimension.has_value(), t.relation_kept) << t.what;
    }
}

TEST_F(SketchSelection_, ClicksByFilter) {
    sketch_click_select(SketchContext{state}, sketch_id, Vec2{30, 0.2}, 1.0, false, false, false);
    EXPECT_EQ(selection(), (std::vector{point(line, PointRoleKind::End)})) << "the end point, not the line";
    sketch_click_select(SketchContext{state}, sketch_id, Vec2{20, 0.2}, 1.0, true, false, false);
    EXPECT_EQ(selection(), (std::vector{point(line, PointRoleKind::End), SketchSelectionItem{line}}));
    sketch_click_select(SketchContext{state}, sketch_id, Vec2{100, 100}, 1.0, true, false, false);
    EXPECT_EQ(selection().size(), 2u) << "an add-click on nothing keeps the selection";
    sketch_click_select(SketchContext{state}, sketch_id, std::nullopt, 1.0, false, false, false);
    EXPECT_EQ(selection().size(), 2u) << "a pointer off the plane does nothing";

    state.pick_filter = PickFilter::Vertices;
    sketch_click_select(SketchContext{state}, sketch_id, Vec2{20, 0}, 1.0, false, false, false);
    EXPECT_TRUE(selection().empty()) << "Vertices on a line's middle picks nothing and clears";

    selection() = {SketchSelectionItem{circle}};
    state.pick_filter = PickFilter::Faces;
    sketch_click_select(SketchContext{state}, sketch_id, Vec2{0, 0}, 1.0, true, false, false);
    EXPECT_EQ(selection().size(), 1u) << "a modified click with Faces changes nothing";
    sketch_click_select(SketchContext{state}, sketch_id, Vec2{0, 0}, 1.0, false, false, false);
    EXPECT_TRUE(selection().empty()) << "a plain click with Faces clears, even on geometry";
}

TEST_F(SketchSelection_, DragStartKeepsTheOthersOfASelectedItem) {
    selection() = {SketchSelectionItem{line}, SketchSelectionItem{circle}};
    select_item_under_pointer(SketchContext{state}, sketch_id, {20, 0}, 1.0, false, false);
    EXPECT_EQ(selection().size(), 2u) << "the line is selected already";
    selection() = {SketchSelectionItem{circle}};
    select_item_under_pointer(SketchContext{state}, sketch_id, {20, 0}, 1.0, false, false);
    EXPECT_EQ(selection(), (std::vector{SketchSelectionItem{line}})) << "an unselected item replaces";
}

TEST_F(SketchSelection_, BoxSelection) {
    const Rect view{{0, 0}, {400, 200}};  // the origin at (200, 100); 2 mm per point, +Y up
    // Around the whole line (x 10..30 mm is 205..215 points) and the circle's centre only; the
    // sketch's origin point at (200, 100) stays outside.
    select_in_box(SketchContext{state}, view, Plane{}, sketch_id, Rect{{203, 90}, {229, 110}}, false, false);
    EXPECT_EQ(selection(), (std::vector{point(line, PointRoleKind::Start), point(line, PointRoleKind::End),
                                        SketchSelectionItem{line}, point(circle, PointRoleKind::Center)}));
    // Bounds included: the box's right edge through the line's end.
    select_in_box(SketchContext{state}, view, Plane{}, sketch_id, Rect{{205, 100}, {215, 100}}, false, false);
    EXPECT_EQ(selection().size(), 3u);
    state.pick_filter = PickFilter::Vertices;
    select_in_box(SketchContext{state}, view, Plane{}, sketch_id, Rect{{203, 90}, {240, 110}}, false, false);
    EXPECT_EQ(selection().size(), 3u) << "points only: two ends and the centre";
    select_in_box(SketchContext{state}, view, Plane{}, sketch_id, Rect{{0, 0}, {10, 10}}, false, false);
    EXPECT_TRUE(selection().empty()) << "a plain box around nothing clears";

    // A drag started on empty space, dragged (nothing selected yet), released (applied with
    // Shift: added), as the Select tool's frames run it.
    state.pick_filter = PickFilter::All;
    selection() = {SketchSelectionItem{circle}};
    SketchPointerFrame frame{.pointer = Pos2{216, 110}, .press = Pos2{203, 90}, .drag_started = true, .dragging = true};
    sketch_drag_step(SketchContext{state}, view, frame, Plane{}, sketch_id, 1.0, false);
    EXPECT_EQ(sketch_mode(state.active_session()).box_select_active, 1u);
    EXPECT_EQ(selection().size(), 1u);
    frame = SketchPointerFrame{.pointer = Pos2{216, 110}, .button_up = true, .add = true};
    sketch_drag_step(SketchContext{state}, view, frame, Plane{}, sketch_id, 1.0, false);
    EXPECT_EQ(selection().size(), 4u) << "the circle, the line's two ends and the line";
    EXPECT_EQ(sketch_mode(state.active_session()).box_select_active, 0u);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(selection_box({10, 20}, {5, nan}), (Rect{{5, 20}, {10, 20}}));
    RecordingPainter painter;
    paint_selection_box(painter, Rect{{1, 2}, {3, 4}});
    ASSERT_EQ(painter.commands().size(), 1u);
}

TEST_F(SketchSelection_, DeletedRelationAndClickPoints) {
    const ConstraintId gone = fixed_id<ConstraintId>(1), other = fixed_id<ConstraintId>(2);
    sketch_mode(state.active_session()).selected_relation = gone;
    sketch_mode(state.active_session()).selected_dimension = other;
    relation_delete_lookup(SketchContext{state}, sketch_id, gone);
    EXPECT_FALSE(sketch_mode(state.active_session()).selected_relation);
    EXPECT_EQ(sketch_mode(state.active_session()).selected_dimension, other);

    std::vector<SketchPoint> points;
    for (SketchPoint p : {SketchPoint{0, 0}, SketchPoint{1, 0}, SketchPoint{0, 0.5e-9}, SketchPoint{2, 0},
                          SketchPoint{3, 0}, SketchPoint{4, 0}})
        push_unique_click_point(points, p);
    EXPECT_EQ(points, (std::vector<SketchPoint>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}))
        << "a repeat within 1e-9 is dropped; beyond four the oldest goes";
}

}  // namespace
}  // namespace cad::ui
