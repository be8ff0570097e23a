/*
 * Carries a Select tool press through to its release, as a drag of geometry or a selection box.
 * `sketch_drag_step` runs once a frame and picks the branch from `SketchModeState`, where
 * `drag_entities` or `box_select_active` tells what is under way. `begin_sketch_drag` must take
 * the snapshot before the first move, since moves edit the live sketch directly and both release
 * and cancel restore from that copy.
 */
#include "ui/sketch/sketch_drag.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "cad_core/vec_checks.h"
#include "document/history.h"
#include "document/undo.h"
#include "sketch/constraint_refs.h"
#include "sketch/drag_moves.h"
#include "sketch/edit.h"
#include "sketch/intersect.h"
#include "sketch/solve_entry.h"
#include "ui/kit/context.h"
#include "ui/kit/draw_list_painter.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/core/sketch_pointer_services.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_selection.h"
#include "ui/sketch/sketch_tools.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

// Looked up by id on each use instead of keeping a pointer between frames; null when the part no
// longer has the sketch.
sketch::Sketch* find_sketch(SketchContext context, const SketchId& id) {
    auto it = context.session.part.sketches.find(id);
    return it == context.session.part.sketches.end() ? nullptr : &it->second.sketch;
}

}  // namespace

// Intersects the pointer's ray with the sketch plane. With the plane at z = 0 and a ray from (2,
// 3, 10) straight down, `along` is -1, `s` is 10 and the result is (2, 3). The frame's axes must
// be perpendicular unit vectors for the last two dot products to be coordinates.
std::optional<SketchPoint> pointer_to_sketch_ray(ConstSketchContext context, const Rect& view, const Plane& frame,
                                                 Pos2 pointer) {
    const Ray ray =
        screen_ray(context.session.camera, pointer.x - view.min.x, pointer.y - view.min.y, view.width(), view.height());
    const Vec3 n = normalized(cross(frame.x_axis, frame.y_axis));
    const double along = dot(n, ray.direction);
    // A ray nearly parallel to the plane has no usable hit. Written as a negated comparison so
    // that NaN is turned away too.
    if (!(std::abs(along) >= 1e-9)) return std::nullopt;
    const double s = dot(n, frame.origin - ray.origin) / along;
    // A hit behind the ray's start does not count.
    if (!(s > 0.0)) return std::nullopt;
    const Vec3 h = ray.origin + s * ray.direction - frame.origin;
    return SketchPoint{dot(h, frame.x_axis), dot(h, frame.y_axis)};
}

void begin_sketch_drag(SketchContext context, const SketchId& sketch_id, SketchDrag drag) {
    SketchModeState& mode = sketch_mode(context);
    if (const sketch::Sketch* sketch = find_sketch(context, sketch_id))
        mode.sketch_snapshot.emplace(sketch_id, *sketch);
    // Neither the release nor a cancel clears `drag_held_still`, so each drag has to start by
    // resetting it.
    mode.drag_moved = false;
    mode.drag_held_still = false;
    mode.drag_entities = std::move(drag);
}

namespace {

void start_drag(SketchContext context, const Rect& view, const SketchPointerFrame& frame, const Plane& plane,
                const SketchId& sketch_id, double tolerance) {
    // The press is where the user aimed; the drag only starts a few points later.
    const std::optional<Pos2> at = frame.press ? frame.press : frame.pointer;
    if (!at) return;
    const std::optional<SketchPoint> grab = pointer_to_sketch_ray(context, view, plane, *at);
    const sketch::Sketch* sketch = find_sketch(context, sketch_id);
    if (!grab || !sketch) return;
    const PickFilter filter = context.pick_filter;
    std::optional<SketchDrag> drag;
    // Handles come before whole entities. With the Vertices filter, a press that finds no handle
    // goes on to the selection box, as the entity check runs only for All.
    if (filter == PickFilter::All || filter == PickFilter::Vertices) drag = sketch_handle_at(*sketch, *grab, tolerance);
    // A handle of fixed geometry holds still, and says why, as the fixed curve itself does.
    bool held_still = drag && drag_holds_fixed_handle(*sketch, *drag);
    if (held_still) context.status_text = "This geometry is fixed and cannot be dragged";
    if (!drag) {
        std::vector<SketchEntityId> selected;
        for (const SketchSelectionItem& item : sketch_mode(context).sketch_selection)
            if (const auto* id = std::get_if<SketchEntityId>(&item)) selected.push_back(*id);
        std::optional<DragCheck> check =
            filter == PickFilter::All ? sketch_drag_constraints(*grab, tolerance, *sketch, selected) : std::nullopt;
        if (!check) {
            // Nothing to grab: the press opens a box instead, anchored in screen points rather
            // than sketch coordinates.
            sketch_mode(context).box_select_active = 1;
            sketch_mode(context).box_select_start = *at;
            return;
        }
        if (check->message) context.status_text = *check->message;
        held_still = check->message.has_value();
        drag = DragEntities{std::move(check->drag_set), *grab};
    }
    begin_sketch_drag(context, sketch_id, std::move(*drag));
    // Must follow `begin_sketch_drag`, which sets the flag to false.
    sketch_mode(context).drag_held_still = held_still;
    // Selecting comes last, so the drag set above was built from the selection as it stood before
    // this press.
    select_item_under_pointer(context, sketch_id, *grab, tolerance, frame.add, frame.toggle);
}

}  // namespace

void move_sketch_drag(SketchContext context, const SketchId& sketch_id, Vec2 pointer) {
    SketchModeState& mode = sketch_mode(context);
    sketch::Sketch* sketch = find_sketch(context, sketch_id);
    if (!sketch || !mode.drag_entities) return;
    // A snapshot of another sketch is not passed on as this drag's start.
    const sketch::Sketch* at_start =
        mode.sketch_snapshot && mode.sketch_snapshot->first == sketch_id ? &mode.sketch_snapshot->second : nullptr;
    SketchDragFrame moved = move_sketch_drag_frame(*sketch, *mode.drag_entities, pointer, at_start);
    if (moved.status) context.status_text = std::move(*moved.status);
    // Only ever set here, so moving back to the start does not clear it; the release compares the
    // sketches itself.
    if (moved.changed) mode.drag_moved = true;
}

void finish_sketch_drag(SketchContext context) {
    SketchModeState& mode = sketch_mode(context);
    mode.drag_entities.reset();
    // The drag state is emptied before the early returns, so none of them leaves a drag half open.
    std::optional<std::pair<SketchId, sketch::Sketch>> snapshot = std::exchange(mode.sketch_snapshot, std::nullopt);
    const bool moved = std::exchange(mode.drag_moved, false);
    if (!snapshot) return;
    sketch::Sketch* sketch = find_sketch(context, snapshot->first);
    if (!sketch) return;
    // The live sketch is moved from here until the snapshot is put back below, so no return may
    // come in between. The comparison has to run before the snapshot is moved as well.
    sketch::Sketch dragged = std::move(*sketch);
    const bool changed = dragged.entities != snapshot->second.entities ||
                         dragged.constraints != snapshot->second.constraints ||
                         dragged.revolve_axis != snapshot->second.revolve_axis;
    *sketch = std::move(snapshot->second);
    // If the user has left sketch mode or opened another sketch, the drag is undone and not
    // recorded.
    const bool editing =
        context.session.editor_mode == EditorMode::Sketch && context.session.active_sketch == snapshot->first;
    if (!moved || !changed || !editing) return;
    // The frames of the drag skipped the freedom analysis; the recorded sketch carries it.
    sketch::refresh_solve_state(dragged);
    const SketchId id = snapshot->first;
    // The part holds the snapshot again by now, so the step starts from the sketch before the
    // drag. The callback moves `dragged` out and can therefore run only once.
    record_undo_and_apply(context.session.part_history(), "edit sketch", context.session.part, [&](Document& document) {
        auto node = document.sketches.find(id);
        if (node == document.sketches.end()) return;
        node->second.sketch = std::move(dragged);
        invalidate_features_using_sketch(document, id);
    });
    request_rebuild(context.session);
}

bool cancel_sketch_drag(SketchContext context) {
    SketchModeState& mode = sketch_mode(context);
    // Read before the clearing below; either piece of state counts as a drag.
    const bool running = mode.drag_entities.has_value() || mode.sketch_snapshot.has_value();
    mode.drag_entities.reset();
    mode.drag_moved = false;
    if (auto snapshot = std::exchange(mode.sketch_snapshot, std::nullopt)) {
        if (sketch::Sketch* sketch = find_sketch(context, snapshot->first)) *sketch = std::move(snapshot->second);
    }
    return running;
}

SketchPointerFrame sketch_pointer_frame(const UiContext& ctx, const Response& response) {
    const InputState& input = ctx.input();
    const ButtonFrame& primary = input.button(PointerButton::Primary);
    SketchPointerFrame frame;
    frame.pointer = response.hovered ? input.hover_pos() : input.interact_pos();
    frame.press = input.press_origin();
    // Only a drag pressed on the view is the sketch's.
    frame.drag_started = primary.drag_started && frame.press && response.rect.contains(*frame.press);
    frame.dragging = primary.dragging;
    // A state, not a release event: it stays true while the button is up, so a drag still ends if
    // the frame of the release itself was missed.
    frame.button_up = !primary.down;
    frame.clicked = response.clicked;
    frame.add = input.modifiers().shift;
    frame.toggle = input.modifiers().ctrl;
    return frame;
}

void sketch_drag_step(SketchContext context, const Rect& view, const SketchPointerFrame& frame, const Plane& plane,
                      const SketchId& sketch, double tolerance, bool keep) {
    SketchModeState& mode = sketch_mode(context);
    if (context.pick_filter == PickFilter::Faces || context.pick_filter == PickFilter::Edges) {
        // Sketch geometry is neither dragged nor box-selected here; a drag cut short by the
        // filter change goes back to where it started rather than staying edited outside undo.
        cancel_sketch_drag(context);
        mode.box_select_active = 0;
        if (frame.clicked) sketch_click_select(context, sketch, std::nullopt, tolerance, frame.add, frame.toggle, keep);
        return;
    }
    if (!mode.drag_entities && !mode.box_select_active && frame.drag_started && !frame.button_up)
        start_drag(context, view, frame, plane, sketch, tolerance);
    // Not an else branch: a drag started just above already follows the pointer in this frame.
    if (mode.drag_entities) {
        if (frame.dragging && !frame.button_up && frame.pointer) {
            // When the pointer's ray misses the plane, the sketch keeps its last position and the
            // drag goes on.
            if (auto target = pointer_to_sketch_ray(context, view, plane, *frame.pointer))
                move_sketch_drag(context, sketch, *target);
        }
        // The move above needs the button held, so the release frame adds no motion. Returning
        // afterwards keeps a click in that frame from changing the selection.
        if (frame.button_up) finish_sketch_drag(context);
        return;
    }
    if (mode.box_select_active) {
        const std::optional<Pos2> start = mode.box_select_start;
        if (frame.button_up) {
            // Without a pointer position the box closes and the selection stays as it was.
            if (start && frame.pointer)
                select_in_box(context, view, plane, sketch, selection_box(*start, *frame.pointer), frame.add,
                              frame.toggle);
            mode.box_select_active = 0;
        }
        return;
    }
    if (frame.clicked && frame.pointer)
        sketch_click_select(context, sketch, pointer_to_sketch_ray(context, view, plane, *frame.pointer), tolerance,
                            frame.add, frame.toggle, keep);
}

void sketch_drag_entity(UiContext& ctx, SketchContext context, const Rect& view, const Response& response,
                        const Plane& frame, const SketchId& sketch, double tolerance, bool keep) {
    const SketchPointerFrame pointer = sketch_pointer_frame(ctx, response);
    sketch_drag_step(context, view, pointer, frame, sketch, tolerance, keep);
    // Read after the step, so a box that closed in this frame is no longer painted.
    const SketchModeState& mode = sketch_mode(context);
    if (mode.box_select_active && mode.box_select_start && pointer.pointer && ctx.in_frame()) {
        DrawListPainter painter(ctx, ImGui::GetWindowDrawList());
        paint_selection_box(painter, selection_box(*mode.box_select_start, *pointer.pointer));
    }
}

}  // namespace cad::ui
