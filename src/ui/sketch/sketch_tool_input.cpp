/*
 * Turns a pointer position into the point a drawing tool uses. A pick first snaps to the sketch,
 * then to the model if the sketch offered nothing strong, and is then linked to model vertices;
 * alignment with remembered anchor points may move the position and repeat that pick. The drag
 * functions use the same picks to draw with press, drag and release, sharing `first_point` in the
 * sketch mode with the rest of the tool input.
 */
#include "ui/sketch/sketch_tool_input.h"

#include <cmath>

#include "ui/kit/context.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_snap.h"
#include "ui/sketch/sketch_tools.h"
#include "ui/state/app_state.h"
#include "ui/view3d/normal_to.h"

namespace cad::ui {

// The vector operators, hidden here by those of GUI points.
using cad::operator+;
using cad::operator-;
using cad::operator*;

namespace {

// Strong picks name one definite point, and neither model snaps nor anchor guides may replace
// them. Other kinds, such as a nearest point on a curve, can give way.
bool is_strong(const sketch::SnapResult& snap) {
    if (!snap.pick) return false;
    const auto k = snap.pick->kind;
    return k == sketch::SnapKind::Endpoint || k == sketch::SnapKind::LineMidpoint ||
           k == sketch::SnapKind::CenterPoint || k == sketch::SnapKind::PositionPoint;
}

}  // namespace

PointPick pick_with_model_snap(ConstSketchContext state, const SketchId& sketch, SketchPoint p,
                               std::optional<SketchPoint> anchor, double tolerance, bool snapping_off) {
    PointPick pick;
    auto node = state.session.part.sketches.find(sketch);
    if (node == state.session.part.sketches.end()) {
        // An unknown sketch still gives a usable pick: the raw point with no relations.
        pick.snap.point = p;
        return pick;
    }
    const sketch::SnapContext context = tool_snap_context(state, anchor);
    pick.snap = sketch::snap_and_pick(node->second.sketch, context, p[0], p[1], tolerance, snapping_off);
    // These early returns skip the linking below as well, so with snapping off no model vertex
    // reference is added.
    if (snapping_off || !state.session.active_sketch) return pick;
    const auto frame = sketch_plane_frame(state.session, sketch);
    if (!frame) return pick;
    if (!is_strong(pick.snap)) {
        const SnapPlane plane = snap_plane_for(state, *frame);
        if (auto hit = nearest_model_snap(model_snap_bodies(state), plane, p, tolerance)) {
            // The pick now names a model point, so its two links to sketch items stay empty and
            // the axis found for the old position is dropped.
            pick.snap.pick = sketch::SnapPick{std::nullopt, hit->point, std::nullopt, hit->kind};
            pick.snap.point = hit->point;
            pick.snap.axis.reset();
            // The relations were inferred for the position just replaced, so they are filtered
            // before the new point uses them.
            keep_reference_relations(context, pick.snap.relations);
        }
    }
    // Runs for strong sketch picks too, since a defining point can lie on a model vertex whichever
    // snap placed it.
    link_model_vertices(state, sketch, context, pick.snap);
    return pick;
}

std::pair<PointPick, std::vector<AnchorGuide>> snap_to_anchor_guides(ConstSketchContext context, const SketchId& sketch,
                                                                     SketchPoint p, std::optional<SketchPoint> anchor,
                                                                     double tolerance, bool snapping_off,
                                                                     const PointPick& first) {
    // A strong first pick outranks any alignment and comes back unchanged, with no guides.
    if (snapping_off || is_strong(first.snap)) return {first, {}};
    std::optional<AnchorGuide> horizontal, vertical;
    double best_h = tolerance, best_v = tolerance;
    // The nearest anchor on each axis; at equal distance the one with the smaller coordinates.
    auto smaller = [](SketchPoint a, SketchPoint b) { return a[0] != b[0] ? a[0] < b[0] : a[1] < b[1]; };
    for (const SketchPoint& a : sketch_mode(context).anchor_points) {
        const double dy = std::abs(a[1] - p[1]);
        // For p = (5, 3) and tolerance 0.2, anchors (1, 3.1) and (9, 2.95) give dy 0.1 and 0.05.
        // The second wins, and the point becomes (5, 2.95). The tie rule makes the result
        // independent of the anchors' order.
        if (dy < tolerance && (!horizontal || dy < best_h || (dy == best_h && smaller(a, horizontal->anchor)))) {
            horizontal = AnchorGuide{a, false};
            best_h = dy;
        }
        const double dx = std::abs(a[0] - p[0]);
        // The same search for x, run separately, so the two guides may come from different
        // anchors.
        if (dx < tolerance && (!vertical || dx < best_v || (dx == best_v && smaller(a, vertical->anchor)))) {
            vertical = AnchorGuide{a, true};
            best_v = dx;
        }
    }
    if (!horizontal && !vertical) return {first, {}};
    SketchPoint aligned = p;
    if (vertical) aligned[0] = vertical->anchor[0];
    if (horizontal) aligned[1] = horizontal->anchor[1];
    // The aligned point is snapped again and may move off a guide. Snapping is known to be on
    // here, as the other case has returned above.
    PointPick pick = pick_with_model_snap(context, sketch, aligned, anchor, tolerance, false);
    std::vector<AnchorGuide> guides;
    // A guide is reported only if the final position still lies on it, so no line is shown for an
    // alignment that a snap has overridden.
    if (horizontal && std::abs(pick.position()[1] - horizontal->anchor[1]) <= 1e-9) guides.push_back(*horizontal);
    if (vertical && std::abs(pick.position()[0] - vertical->anchor[0]) <= 1e-9) guides.push_back(*vertical);
    return {std::move(pick), std::move(guides)};
}

PointPick pick_point_with_inference(ConstSketchContext context, const SketchId& sketch, SketchPoint p,
                                    std::optional<SketchPoint> anchor, double tolerance, bool snapping_off) {
    const PointPick first = pick_with_model_snap(context, sketch, p, anchor, tolerance, snapping_off);
    // Keeps the pick and drops the guides, for callers that do not draw them.
    return snap_to_anchor_guides(context, sketch, p, anchor, tolerance, snapping_off, first).first;
}

bool drag_to_draw_step(SketchContext context, const SketchId& sketch, const DrawDragInput& in, double tolerance) {
    if (!is_two_click_tool(sketch_mode(context.session).active_tool)) return false;
    // A drag sets the first point only when none is pending. If a click has already placed one,
    // the drag's release supplies the second point instead.
    if (in.drag_started && !sketch_mode(context.session).first_point && in.press) {
        // Picked without an anchor, as nothing has been drawn yet for the point to relate to.
        sketch_mode(context.session).first_point =
            pick_point_with_inference(context, sketch, *in.press, std::nullopt, tolerance, in.snapping_off).position();
        return true;
    }
    if (in.drag_stopped && sketch_mode(context.session).first_point && in.release) {
        const SketchPoint first = *sketch_mode(context.session).first_point;
        // The stored first point is the anchor for both stages, so relations such as those of a
        // line are inferred from the start of the drag.
        const PointPick guess = pick_with_model_snap(context, sketch, *in.release, first, tolerance, in.snapping_off);
        const PointPick pick =
            snap_to_anchor_guides(context, sketch, *in.release, first, tolerance, in.snapping_off, guess).first;
        sketch_tool_commit(context, sketch, pick, tolerance);
        // Clearing the first point and the chain ends the line at the release, so the next drag
        // starts a separate one. For the other tools the state is as the commit left it.
        if (sketch_mode(context.session).active_tool == SketchTool::Line ||
            sketch_mode(context.session).active_tool == SketchTool::Centerline) {
            sketch_mode(context.session).first_point.reset();
            sketch_mode(context).line_chain = LineChain{};
        }
        return true;
    }
    return false;
}

bool drag_to_draw(UiContext& ctx, SketchContext context, const Rect& view, const Response& response, const Plane& frame,
                  const SketchId& sketch, double tolerance) {
    // With a first point pending the check lets the step go on outside the view, so a drag
    // released there can still finish.
    if (!response.hovered && !sketch_mode(context.session).first_point) return false;
    const ButtonFrame& primary = ctx.input().button(PointerButton::Primary);
    if (!primary.drag_started && !primary.drag_stopped) return false;
    const auto pointer = ctx.input().hover_pos();
    if (!pointer) return false;
    DrawDragInput in;
    in.drag_started = primary.drag_started;
    in.drag_stopped = primary.drag_stopped;
    in.snapping_off = ctx.input().modifiers().ctrl;
    if (in.drag_started) {
        // Where the button went down: this frame's movement happened after the press.
        const Pos2 press = *pointer - ctx.input().pointer_delta();
        // Taking off the frame's movement recovers the press: a pointer at (105, 40) after a move
        // of (5, 0) went down at (100, 40). Using the current position would start the shape late.
        // If no sketch point results, the step ignores the press.
        in.press = pointer_to_sketch_ray(context, view, frame, press);
    }
    if (in.drag_stopped) in.release = pointer_to_sketch_ray(context, view, frame, *pointer);
    return drag_to_draw_step(context, sketch, in, tolerance);
}

}  // namespace cad::ui
