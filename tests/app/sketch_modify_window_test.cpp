// The modify tools in the real window, with the pointer moved and clicked through the X server:
// - Trim: hovering one end piece of a crossing line shows that piece as what the click would
//   cut, the click removes exactly that piece as one undo step (the status texts are checked
//   without a window: the rebuild each edit asks for writes its own);
// - Sketch Fillet: a click on the corner point picks both lines, the panel's "Apply Fillet"
//   rounds the corner with the panel's radius as one step; Backspace, Delete and X typed in the
//   radius field edit the field and leave the selected lines alone;
// - Mirror: clicks pick the line and the construction axis, the panel's "Mirror" adds the copy;
// - Move Entities: clicks on the base point and the destination set the delta, or it is typed in
//   millimetres whatever the part's unit; the transform panel's "Apply" moves the line by it as
//   one step; Rotate Entities takes the centre, the start and the end of the angle by clicks;
// - Offset: dragging the selected line and releasing creates the copy on the side the pointer
//   went to, one step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/commands/command_executor.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_point_keys.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/view3d/normal_to.h"

#include "document/undo.h"
#include "main_window_fixture.h"

#include <X11/keysym.h>

namespace cad {
namespace {

struct Pixel {
    int x = 0, y = 0;
};

class SketchModifyWindow : public AccessibleMainWindow {
protected:
    // A sketch on Top holding the lines, open for editing, seen from above, with the tool.
    std::vector<SketchEntityId> open_sketch(const std::vector<sketch::Line>& lines, ui::SketchTool tool) {
        ui::AppState& state = app->state;
        sketch::Sketch s = sketch::new_sketch();
        std::vector<SketchEntityId> ids;
        for (const sketch::Line& l : lines) {
            ids.push_back(SketchEntityId::new_id());
            s.entities[ids.back()] = {l};
        }
        sketch_id = open_sketch_on_top(std::move(s));
        ui::set_active_sketch_tool(ui::SketchContext{state}, tool);
        frames(3);
        return ids;
    }
    bool can_reach_the_plane() {
        return ui::pointer_to_sketch_ray(ui::ConstSketchContext{app->state}, ui::Rect{{0, 0}, {100, 100}}, Plane{},
                                         {50, 50})
            .has_value();
    }
    const sketch::Sketch& sketch() { return app->state.active_session().part.sketches.at(sketch_id).sketch; }
    std::size_t steps() { return app->state.active_session().part_history().undo_entries.size(); }

    // Where a sketch point is drawn in the window, through the viewport's own rectangle.
    std::optional<Pixel> pixel_of(Vec2 p) {
        const ui::AccessNode* viewport = node("3D viewport");
        const std::optional<Plane> frame = ui::sketch_plane_frame(app->state.active_session(), sketch_id);
        if (!viewport || !viewport->bounds || !frame) return std::nullopt;
        const ui::AccessBounds& b = *viewport->bounds;
        const ui::Rect view{{static_cast<float>(b.left), static_cast<float>(b.top)},
                            {static_cast<float>(b.right), static_cast<float>(b.bottom)}};
        const auto at = ui::sketch_to_screen(app->state.active_session().camera, view, *frame, p);
        if (!at) return std::nullopt;
        return Pixel{static_cast<int>(std::lround(at->x)), static_cast<int>(std::lround(at->y))};
    }
    void click_at(const X11Client& x, Window w, Pixel p) {
        move(x, w, p.x, p.y);
        x.button(w, p.x, p.y, 1, true);
        frames(2);
        x.button(w, p.x, p.y, 1, false, Button1Mask);
        frames(3);
    }

    SketchId sketch_id;
};

TEST_F(SketchModifyWindow, TrimClickRemovesTheHoveredEndPiece) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    const auto lines = open_sketch({{{-100, 0}, {100, 0}}, {{0, -100}, {0, 100}}}, ui::SketchTool::Trim);
    const SketchEntityId across = lines[0], up = lines[1];
    ui::AppState& state = app->state;
    if (!can_reach_the_plane()) GTEST_SKIP() << "needs the pointer ray onto the sketch plane";

    const auto at = pixel_of({60, 0.5});
    ASSERT_TRUE(at);
    move(x, *w, at->x, at->y);
    const auto& hover = sketch_tab_state(state.active_session()).modify.trim_hover;
    ASSERT_TRUE(hover && hover->entity == across) << "the pointer hovers the line along X";
    const auto removed = std::get<sketch::Line>(hover->removed);
    // The span under the pointer runs from the crossing to the line's end at +100.
    EXPECT_NEAR(std::min(removed.start[0], removed.end[0]), 0.0, 1e-6);
    EXPECT_NEAR(std::max(removed.start[0], removed.end[0]), 100.0, 1e-9);

    const std::size_t before = steps();
    click_at(x, *w, *at);

    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "trim entities");
    EXPECT_FALSE(sketch().entities.contains(across));
    EXPECT_TRUE(sketch().entities.contains(up));
    std::vector<sketch::Line> along_x;
    for (const auto& [id, e] : sketch().entities)
        if (const auto* l = std::get_if<sketch::Line>(&e.geo);
            l && std::abs(l->start[1]) < 1e-6 && std::abs(l->end[1]) < 1e-6)
            along_x.push_back(*l);
    ASSERT_EQ(along_x.size(), 1u) << "one piece of the line along X is left";
    EXPECT_NEAR(std::min(along_x[0].start[0], along_x[0].end[0]), -100.0, 1e-9);
    EXPECT_NEAR(std::max(along_x[0].start[0], along_x[0].end[0]), 0.0, 1e-6);
}

TEST_F(SketchModifyWindow, FilletFromTheCornerClickAndThePanel) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    const auto lines = open_sketch({{{20, 20}, {100, 20}}, {{20, 20}, {20, 100}}}, ui::SketchTool::Fillet);
    ui::AppState& state = app->state;
    if (!can_reach_the_plane()) GTEST_SKIP() << "needs the pointer ray onto the sketch plane";
    sketch_mode(state.active_session()).fillet_radius = 10.0;

    const auto corner = pixel_of({20, 20});
    ASSERT_TRUE(corner);
    click_at(x, *w, *corner);
    ASSERT_EQ(sketch_mode(state.active_session()).sketch_selection.size(), 2u) << "the corner click picks both lines";
    const std::size_t before = steps();
    ASSERT_TRUE(click(x, *w, "Apply Fillet"));

    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "fillet corner");
    const sketch::Arc* arc = nullptr;
    for (const auto& [id, e] : sketch().entities)
        if (const auto* a = std::get_if<sketch::Arc>(&e.geo)) arc = a;
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->center[0], 30.0, 1e-6);
    EXPECT_NEAR(arc->center[1], 30.0, 1e-6);
    EXPECT_NEAR(norm(arc->start - arc->center), 10.0, 1e-6);
    const auto& bottom = std::get<sketch::Line>(sketch().entities.at(lines[0]).geo);
    EXPECT_NEAR(std::min(bottom.start[0], bottom.end[0]), 30.0, 1e-6) << "the line now starts at the tangent point";
}

TEST_F(SketchModifyWindow, KeysTypedInTheRadiusFieldLeaveTheSelectedLinesAlone) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    open_sketch({{{20, 20}, {100, 20}}, {{20, 20}, {20, 100}}}, ui::SketchTool::Fillet);
    ui::AppState& state = app->state;
    if (!can_reach_the_plane()) GTEST_SKIP() << "needs the pointer ray onto the sketch plane";
    const auto corner = pixel_of({20, 20});
    ASSERT_TRUE(corner);
    click_at(x, *w, *corner);
    ASSERT_EQ(sketch_mode(state.active_session()).sketch_selection.size(), 2u);
    const std::size_t entities = sketch().entities.size();
    const std::size_t before = steps();

    // The field is named by its caption; a click in it gives it the keyboard.
    const ui::AccessNode* field = node("Fillet radius");
    ASSERT_TRUE(field && field->bounds);
    EXPECT_EQ(field->value, "5 mm");
    click_at(x, *w,
             Pixel{static_cast<int>((field->bounds->left + field->bounds->right) / 2),
                   static_cast<int>((field->bounds->top + field->bounds->bottom) / 2)});
    x.tap_with_ctrl(*w, XK_a);
    frames(2);
    for (KeySym k : {XK_8, XK_BackSpace, XK_x, XK_BackSpace, XK_Delete, XK_7, XK_Return}) {
        x.tap(*w, k);
        frames(2);
    }
    EXPECT_EQ(sketch().entities.size(), entities) << "nothing was deleted";
    EXPECT_EQ(steps(), before) << "nothing was recorded";
    EXPECT_EQ(sketch_mode(state.active_session()).sketch_selection.size(), 2u);
    for (const auto& [id, e] : sketch().entities) {
        if (id != sketch().origin) {
            EXPECT_FALSE(e.construction);
        }
    }
    EXPECT_DOUBLE_EQ(sketch_mode(state.active_session()).fillet_radius, 7.0);
}

TEST_F(SketchModifyWindow, MirrorPicksByClicksAndAppliesFromThePanel) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    const auto lines = open_sketch({{{0, -60}, {0, 60}}, {{20, 10}, {50, 40}}}, ui::SketchTool::Mirror);
    ui::AppState& state = app->state;
    if (!can_reach_the_plane()) GTEST_SKIP() << "needs the pointer ray onto the sketch plane";
    state.active_session().part.sketches.at(sketch_id).sketch.entities.at(lines[0]).construction = true;
    frames(2);

    const auto axis = pixel_of({0, -30});
    const auto slanted = pixel_of({35, 25});
    ASSERT_TRUE(axis && slanted);
    click_at(x, *w, *slanted);
    EXPECT_FALSE(node("Mirror")) << "no Mirror button before the axis is picked";
    click_at(x, *w, *axis);
    ASSERT_EQ(sketch_mode(state.active_session()).sketch_selection.size(), 2u);
    const std::size_t before = steps();
    ASSERT_TRUE(click(x, *w, "Mirror"));

    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "mirror entities");
    EXPECT_EQ(sketch_mode(state.active_session()).sketch_selection.size(), 2u) << "the selection stays";
    bool mirrored = false;
    for (const auto& [id, e] : sketch().entities)
        if (const auto* l = std::get_if<sketch::Line>(&e.geo)) {
            const double x0 = std::min(l->start[0], l->end[0]), x1 = std::max(l->start[0], l->end[0]);
            mirrored |= std::abs(x0 + 50) < 1e-6 && std::abs(x1 + 20) < 1e-6;
        }
    EXPECT_TRUE(mirrored) << "a copy of the slanted line on the other side of the axis";
}

TEST_F(SketchModifyWindow, MoveByClicksAndApply) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    const auto lines = open_sketch({{{-40, -40}, {40, -40}}}, ui::SketchTool::Select);
    ui::AppState& state = app->state;
    if (!can_reach_the_plane()) GTEST_SKIP() << "needs the pointer ray onto the sketch plane";
    sketch_mode(state.active_session()).sketch_selection = {lines[0]};
    ui::execute_app_command(state, ui::CommandKind::MoveEntities);
    frames(3);
    ASSERT_TRUE(sketch_tab_state(state.active_session()).modify.transform_session);

    const auto base = pixel_of({-20, 30});
    const auto destination = pixel_of({20, 50});
    ASSERT_TRUE(base && destination);
    click_at(x, *w, *base);
    EXPECT_EQ(sketch_tab_state(state.active_session()).modify.transform_session->step, 1u);
    click_at(x, *w, *destination);
    ASSERT_TRUE(sketch_tab_state(state.active_session()).modify.transform_session);
    const auto delta = std::get<sketch::transform::Move>(
        sketch_tab_state(state.active_session()).modify.transform_session->parameters);
    // Within a pixel or two of what was clicked.
    EXPECT_NEAR(delta.dx, 40.0, 2.0);
    EXPECT_NEAR(delta.dy, 20.0, 2.0);
    EXPECT_EQ(sketch().entities.at(lines[0]).geo, (sketch::EntityGeo{sketch::Line{{-40, -40}, {40, -40}}}))
        << "nothing moves before Apply";

    const std::size_t before = steps();
    ASSERT_TRUE(click(x, *w, "Apply"));
    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "transform sketch entities");
    EXPECT_FALSE(sketch_tab_state(state.active_session()).modify.transform_session);
    const auto& moved = std::get<sketch::Line>(sketch().entities.at(lines[0]).geo);
    EXPECT_NEAR(moved.start[0], -40 + delta.dx, 1e-9);
    EXPECT_NEAR(moved.start[1], -40 + delta.dy, 1e-9);
    EXPECT_NEAR(moved.end[0], 40 + delta.dx, 1e-9);
}

TEST_F(SketchModifyWindow, TypedDeltaIsMillimetresInAnInchPart) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    const auto lines = open_sketch({{{-40, -40}, {40, -40}}}, ui::SketchTool::Select);
    ui::AppState& state = app->state;
    state.active_session().part.units = UnitSystem::Inches;
    sketch_mode(state.active_session()).sketch_selection = {lines[0]};
    ui::execute_app_command(state, ui::CommandKind::MoveEntities);
    frames(3);
    ASSERT_TRUE(sketch_tab_state(state.active_session()).modify.transform_session);

    // "Delta X" labels the field it names; a value typed there is millimetres, not inches.
    const ui::AccessNode* label = node("Delta X");
    ASSERT_NE(label, nullptr);
    const auto& nodes = shell->ui().access().nodes();
    const auto field = std::ranges::find_if(nodes, [&](const ui::AccessNode& n) {
        return std::ranges::find(n.labelled_by, label->id) != n.labelled_by.end();
    });
    ASSERT_NE(field, nodes.end());
    EXPECT_EQ(field->value, "0");
    shell->ui().access().push_request({field->id, ui::AccessAction::SetValue, "12.5"});
    frames(3);
    ASSERT_TRUE(sketch_tab_state(state.active_session()).modify.transform_session);
    EXPECT_EQ(
        std::get<sketch::transform::Move>(sketch_tab_state(state.active_session()).modify.transform_session->parameters)
            .dx,
        12.5);

    ASSERT_TRUE(click(x, *w, "Apply"));
    const auto& moved = std::get<sketch::Line>(sketch().entities.at(lines[0]).geo);
    EXPECT_EQ(moved.start[0], -40 + 12.5);
    EXPECT_EQ(moved.end[0], 40 + 12.5);
}

TEST_F(SketchModifyWindow, RotateByCentreStartAndEndClicks) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    const auto lines = open_sketch({{{10, 0}, {40, 0}}}, ui::SketchTool::Select);
    ui::AppState& state = app->state;
    if (!can_reach_the_plane()) GTEST_SKIP() << "needs the pointer ray onto the sketch plane";
    sketch_mode(state.active_session()).sketch_selection = {lines[0]};
    ui::execute_app_command(state, ui::CommandKind::RotateEntities);
    frames(3);
    const auto& session = sketch_tab_state(state.active_session()).modify.transform_session;
    ASSERT_TRUE(session);

    // The centre snaps onto the sketch origin.
    for (const Vec2 p : {Vec2{0, 0}, Vec2{30, 0}, Vec2{0, 30}}) {
        const auto at = pixel_of(p);
        ASSERT_TRUE(at);
        click_at(x, *w, *at);
    }
    ASSERT_TRUE(session);
    EXPECT_EQ(session->step, 0u) << "the third click ends the angle";
    const auto rotate = std::get<sketch::transform::Rotate>(session->parameters);
    EXPECT_NEAR(rotate.cx, 0.0, 1e-9);
    EXPECT_NEAR(rotate.cy, 0.0, 1e-9);
    EXPECT_NEAR(rotate.angle, std::numbers::pi / 2, 0.05) << "a quarter turn counter-clockwise";

    const std::size_t before = steps();
    ASSERT_TRUE(click(x, *w, "Apply"));
    ASSERT_EQ(steps(), before + 1);
    const auto& turned = std::get<sketch::Line>(sketch().entities.at(lines[0]).geo);
    EXPECT_NEAR(turned.start[0], 10 * std::cos(rotate.angle), 1e-9);
    EXPECT_NEAR(turned.start[1], 10 * std::sin(rotate.angle), 1e-9);
    EXPECT_NEAR(turned.end[1], 40 * std::sin(rotate.angle), 1e-9);
}

TEST_F(SketchModifyWindow, OffsetDragCreatesTheCopyOnThePointersSide) {
    OPEN_WINDOW_FOR_KEYS(x, w);
    // Drawn right to left, so its own left is below it: the copy must still land above, where the
    // pointer goes.
    const auto lines = open_sketch({{{60, 0}, {-60, 0}}}, ui::SketchTool::Offset);
    ui::AppState& state = app->state;
    if (!can_reach_the_plane()) GTEST_SKIP() << "needs the pointer ray onto the sketch plane";
    sketch_mode(state.active_session()).sketch_selection = {lines[0]};
    sketch_mode(state.active_session()).offset_add_dimensions = false;

    const auto from = pixel_of({0, 0});
    const auto to = pixel_of({0, 15});
    ASSERT_TRUE(from && to);
    const std::size_t before = steps();
    move(x, *w, from->x, from->y);
    x.button(*w, from->x, from->y, 1, true);
    frames(2);
    for (int i = 1; i <= 6; ++i) move(x, *w, from->x + (to->x - from->x) * i / 6, from->y + (to->y - from->y) * i / 6);
    ASSERT_TRUE(sketch_tab_state(state.active_session()).modify.offset_session) << "the drag runs an offset session";
    EXPECT_TRUE(state.status_text.starts_with("Offset ")) << state.status_text;
    EXPECT_TRUE(state.status_text.ends_with(" mm: release to create")) << state.status_text;
    x.button(*w, to->x, to->y, 1, false, Button1Mask);
    frames(3);

    ASSERT_EQ(steps(), before + 1);
    EXPECT_EQ(state.active_session().part_history().undo_entries.back().label, "offset entities");
    EXPECT_FALSE(sketch_tab_state(state.active_session()).modify.offset_session);
    ASSERT_EQ(sketch_mode(state.active_session()).sketch_selection.size(), 1u);
    const auto copy_id = std::get<SketchEntityId>(sketch_mode(state.active_session()).sketch_selection[0]);
    const auto& copy = std::get<sketch::Line>(sketch().entities.at(copy_id).geo);
    EXPECT_NEAR(copy.start[1], 15.0, 1.0) << "above the line, near the pointer";
    EXPECT_NEAR(copy.start[1], copy.end[1], 1e-9);
}

}  // namespace
}  // namespace cad
