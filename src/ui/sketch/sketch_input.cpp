/*
 * Runs one frame of sketch mode: it turns keys and pointer into tool actions and paints the sketch
 * with its previews. Stale references are pruned first, then keys are read, the pointer is
 * projected onto the sketch plane and the hover is updated. Painting follows, along with the
 * badges, labels and toolbar that may claim the pointer, and the click is dispatched last, once
 * those claims are known. The tools keep their progress between frames in SketchModeState;
 * FrameFacts carries what holds for one frame only. Project Geometry and transform sessions take
 * over the frame and end it early.
 */
#include "ui/sketch/sketch_input.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <vector>

#include "sketch/snap.h"
#include "ui/kit/context.h"
#include "ui/kit/point_conversions.h"
#include "ui/kit/widgets.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_input_steps.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_point_keys.h"
#include "ui/sketch/sketch_selection.h"
#include "ui/sketch/sketch_tool_input.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/sketch/sketch_tools.h"
#include "ui/state/app_state.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {

namespace {

using cad::operator+;
using cad::operator-;
using cad::operator*;

using namespace sketch_steps;

constexpr Color32 kAnchorMarker = Color32::opaque(255, 255, 0);
constexpr Color32 kGuideColour = Color32::opaque(160, 160, 160);
constexpr float kGuideDash = 6.0f;

// The modifier keys as sketch mode reads them: Shift adds to a selection, Ctrl toggles and turns
// snapping off.
struct SketchKeys {
    bool shift = false;
    bool ctrl = false;
};
SketchKeys sketch_keys(const InputState& in) {
    const Modifiers& m = in.modifiers();
    // The command key counts as Ctrl, so either one toggles a selection and turns snapping off.
    return {m.shift, m.ctrl || m.command};
}

// The toolkit's view of the frame's interaction, for the routines that take one.
Response widget_response(const ViewportResponse& r) {
    // Copies the hover and click facts only; the pointer position is not carried over, so routines
    // that take a Response must get it elsewhere.
    Response out;
    out.rect = r.rect;
    out.hovered = r.hovered;
    out.clicked = r.clicked;
    out.secondary_clicked = r.secondary_clicked;
    return out;
}

void drop_missing_selection(SketchContext context, const sketch::Sketch* sketch) {
    std::vector<SketchSelectionItem>& selection = sketch_mode(context).sketch_selection;
    // Without a sketch no item can be valid. Otherwise a point item goes when the entity that owns
    // it is gone.
    if (!sketch) {
        selection.clear();
        return;
    }
    std::erase_if(selection, [&](const SketchSelectionItem& item) {
        const SketchEntityId& id =
            std::holds_alternative<PointRef>(item) ? std::get<PointRef>(item).entity : std::get<SketchEntityId>(item);
        return !sketch->entities.contains(id);
    });
}

// Escape, Delete and X. The value editor's keys come first so that its Escape ends only it.
void sketch_keyboard(UiContext& ctx, SketchContext context, const SketchId& sketch) {
    const InputState& in = ctx.input();
    const bool escape = in.key_pressed(Key::Escape);
    // An Escape that ends a label drag is used up here; going on would let the same key press also
    // cancel the tool.
    if (escape && drop_label_drag_on_escape(context)) return;
    // Done before the editor reads its keys, so that it does not act on a dimension that has gone.
    prune_constraint_references(context, sketch);
    // The editor's keys leave typing to a focused field but still take Escape while it is open.
    const bool editor_took_escape = dimension_editor_keys(ctx, context, sketch);
    if (escape && !editor_took_escape) {
        // Escape works in stages. While sketch_cancel_transient reports that it dropped something,
        // the tool stays active; only an Escape that finds nothing to drop goes back to Select.
        // Ending a half-drawn shape and then leaving its tool thus takes two presses.
        if (!sketch_cancel_transient(context) && sketch_mode(context.session).active_tool != SketchTool::Select) {
            cancel_project_geometry_session(context);
            sketch_cancel_transient(context);
            sketch_mode(context.session).active_tool = SketchTool::Select;
            context.status_text = "Select";
        }
    }
    // While the value editor is open the keys below belong to its text, so they must not reach the
    // geometry.
    if (dimension_editor_open(context)) return;
    // Backspace, Delete and X in a focused field (a tool's radius or width) edit its text; they
    // must not delete or change the selected geometry as well.
    if (ImGui::GetIO().WantTextInput) return;
    // These keys are passed on only for the selected relation; the selected entities are not
    // deleted here.
    if (in.key_pressed(Key::Delete) || in.key_pressed(Key::Backspace)) delete_selected_relation(context, sketch);
    if (in.key_pressed(Key::X) && !sketch_mode(context).sketch_selection.empty())
        sketch_toggle_construction(context, sketch);
}

std::optional<SketchHoverHit> hover_pick(ConstSketchContext context, const sketch::Sketch& sketch, Vec2 p,
                                         double tolerance) {
    // Select honours the user's pick filter, while Dimension has its own pick and offers nothing
    // while its value editor is open. Other tools have no hover item from here.
    switch (sketch_mode(context.session).active_tool) {
        case SketchTool::Select: return pick_sketch_hit(sketch, context.pick_filter, p, tolerance);
        case SketchTool::Dimension:
            return dimension_editor_open(context) ? std::nullopt : dimension_hover_pick(context, sketch, p, tolerance);
        default: return std::nullopt;
    }
}

// Every candidate point of the Smart Dimension tool, the hovered one larger.
void paint_dimension_points(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                            const sketch::Sketch& sketch) {
    const bool dark = context.theme == ThemeMode::dark;
    const Color32 hovered_colour = dark ? Color32::opaque(169, 139, 255) : Color32::opaque(91, 31, 209);
    const PointRef* hovered = nullptr;
    // Stays null when the hover is a whole entity rather than a point; then all points get the
    // small ring.
    if (sketch_mode(context).hover) hovered = std::get_if<PointRef>(&sketch_mode(context).hover->item);
    for (const auto& [id, entity] : sketch.entities) {
        for (const sketch::PointRole& role : entity_point_roles(entity.geo)) {
            const std::optional<Vec2> p = sketch::entity_point_by_role(entity.geo, role);
            if (!p) continue;
            const std::optional<Pos2> at = sketch_to_screen(context.session.camera, view, frame, *p);
            if (!at) continue;
            // Entity and role must both match, so that hovering one end of a line does not enlarge
            // the other.
            if (hovered && *hovered == PointRef{id, role}) {
                painter.circle_stroke(*at, 6.0f, Stroke{2.0f, hovered_colour});
            } else {
                painter.circle_stroke(*at, 3.0f, Stroke{1.0f, Color32::opaque(173, 216, 230)});
            }
        }
    }
}

// The rubber bands of the tools in progress: polyline, arc and the two-click tools.
void paint_rubber_bands(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                        std::optional<SketchPoint> cursor) {
    const SketchModeState& m = sketch_mode(context);
    std::vector<SketchPreviewPrimitive> preview;
    std::vector<SketchPoint> polyline;
    if (sketch_mode(context.session).active_tool == SketchTool::Polyline) {
        polyline = m.polyline_points;
        // The cursor is added as a last, provisional point in a copy; the stored points are not
        // touched. Without a cursor only the placed points are drawn.
        if (m.polyline_last_point && cursor) polyline.push_back(*cursor);
        preview.push_back({SketchPreviewPrimitive::Points{polyline}});
    }
    if (sketch_mode(context.session).active_tool == SketchTool::Arc && cursor) {
        // One placed point previews a straight line to the cursor, two preview the arc through
        // both and the cursor. If three_point_arc gives no arc for those points, nothing is drawn.
        if (m.arc_points.size() == 1) {
            preview.push_back({sketch::EntityGeo{sketch::Line{m.arc_points.front(), *cursor}}});
        } else if (m.arc_points.size() == 2) {
            if (auto arc = three_point_arc(m.arc_points[0], m.arc_points[1], *cursor))
                preview.push_back({sketch::EntityGeo{*arc}});
        }
    }
    // A tool whose option field refuses its text draws no shape of the value held before.
    if (sketch_mode(context.session).first_point && cursor && !m.option_refusal) {
        for (sketch::EntityGeo& geo :
             two_click_tool_preview(sketch_mode(context.session).active_tool, *sketch_mode(context.session).first_point,
                                    *cursor, m.slot_width, m.polygon_sides))
            preview.push_back({std::move(geo)});
    }
    if (!preview.empty())
        paint_preview_primitives(painter, context, view, frame, preview_primitives_for_paint(preview));
}

void paint_triangle_marker(Painter& painter, Pos2 at) {
    // The offsets are in screen points with y growing downwards, so the tip points up: for `at` =
    // (100, 100) the corners are (100, 95), (104.5, 103) and (95.5, 103).
    painter.path({{at.x, at.y - 5.0f}, {at.x + 4.5f, at.y + 3.0f}, {at.x - 4.5f, at.y + 3.0f}}, true,
                 Stroke{1.0f, kGuideColour});
}

// The pointer after snapping, with the earlier anchor points it lines up with. Each guide is drawn
// from its anchor to the picked position.
struct SnappedCursor {
    PointPick pick;
    std::vector<AnchorGuide> guides;
};

// The anchor ring, the snap marker and the dashed alignment guides.
void paint_markers(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                   const sketch::Sketch& sketch, std::optional<SketchPoint> anchor,
                   const std::optional<SnappedCursor>& cursor) {
    const auto screen = [&](Vec2 p) { return sketch_to_screen(context.session.camera, view, frame, p); };
    const std::optional<Pos2> anchor_at = anchor ? screen(*anchor) : std::nullopt;
    // The ring is drawn before the cursor is tested, so the anchor stays visible when the pointer
    // is off the view.
    if (anchor_at) painter.circle_stroke(*anchor_at, 4.0f, Stroke{1.0f, kAnchorMarker});
    if (!cursor) return;
    const std::optional<Pos2> at = screen(cursor->pick.position());
    if (!at) return;
    // The last argument tells the marker painter that the snap is on the sketch's origin entity.
    if (const auto& pick = cursor->pick.snap.pick)
        paint_snap_marker(painter, *at, pick->kind, pick->entity == sketch.origin);
    // An axis snap is measured from the tool's anchor, so its dashed line needs an anchor that can
    // be shown on screen.
    if (anchor_at && cursor->pick.snap.axis)
        paint_dashed_line(painter, *anchor_at, *at, kGuideColour, 1.0f, kGuideDash);
    for (const AnchorGuide& guide : cursor->guides) {
        const std::optional<Pos2> from = screen(guide.anchor);
        if (!from) continue;
        paint_dashed_line(painter, *from, *at, kGuideColour, 1.0f, kGuideDash);
        paint_triangle_marker(painter, *from);
    }
}

// The click of a drawing tool: a double click ends Polyline, Spline and Arc chaining, any other
// click goes to the tool.
void drawing_tool_click(const InputState& in, SketchContext context, const SketchId& sketch, Vec2 point,
                        double tolerance, bool ctrl) {
    // The pick is made before the double click test because that test compares the snapped
    // position as well as the raw one.
    const PointPick pick =
        pick_point_with_inference(context, sketch, point, sketch_tool_anchor(context), tolerance, ctrl);
    SketchModeState& m = sketch_mode(context);
    const DoubleClickInput dbl{sketch_mode(context.session).active_tool,
                               m.arc_points.size(),
                               m.last_click,
                               m.last_click_time,
                               in.time(),
                               point,
                               pick.position(),
                               tolerance};
    if (is_sketch_double_click(dbl)) {
        // Forgetting the click keeps a quick third click from counting as another double click.
        // The double click itself never reaches sketch_tool_commit, so it adds no extra point.
        m.last_click.reset();
        finish_multi_click_tool(context, sketch);
        return;
    }
    sketch_tool_commit(context, sketch, pick, tolerance);
    // Stamped after the commit, so that a click position still held then is paired with this
    // frame's time.
    if (sketch_mode(context).last_click) sketch_mode(context).last_click_time = in.time();
}

// Filled in step by step by sketch_input. `pointer_taken` and `toolbar` are known only after the
// badges, labels and toolbar have been drawn, so dispatch_click must run after them.
struct FrameFacts {
    Plane frame;
    double tolerance = 0.0;
    std::optional<Vec2> pointer;
    SketchKeys keys;
    bool pointer_taken = false;  // a badge or a dimension label took the pointer
    std::optional<Rect> toolbar;
};

// The primary click (or drag) to the tool that takes it; false when the offset drag used it.
bool dispatch_click(UiContext& ctx, const Rect& view, const ViewportResponse& response, SketchContext context,
                    const SketchId& sketch, const FrameFacts& f) {
    const InputState& in = ctx.input();
    const bool over_toolbar = f.toolbar && in.hover_pos() && f.toolbar->contains(*in.hover_pos());
    // A held label or a pointer over the toolbar keeps the click from the tools, so pressing a
    // toolbar button does not also draw or pick beneath it.
    if (label_holds_pointer(context) || over_toolbar) return true;
    const Response widget = widget_response(response);
    // Drags get the first chance, because a press that starts a shape must not also be handled as
    // a click.
    if (drag_to_draw(ctx, context, view, widget, f.frame, sketch, f.tolerance)) return true;
    if (sketch_mode(context.session).active_tool == SketchTool::Offset &&
        sketch_offset_drag(ctx, context, view, response, sketch))
        return false;
    // Needs both a click reported by the view and a pointer on the sketch plane; a click whose ray
    // misses the plane does nothing in the tools below.
    const std::optional<Vec2> click = response.clicked ? f.pointer : std::nullopt;
    switch (sketch_mode(context.session).active_tool) {
        case SketchTool::Select: {
            // Select gets the whole response rather than `click`, since it must see drags too, and
            // `pointer_taken` so that it knows when a badge or label has the pointer.
            sketch_drag_entity(ctx, context, view, widget, f.frame, sketch, f.tolerance, f.pointer_taken);
            if (auto at = pointer_click_in_rect(response, in, f.toolbar))
                select_sketch_item_at(context, view, f.frame, sketch, f.tolerance, *at, f.keys.shift, f.keys.ctrl);
            break;
        }
        case SketchTool::Dimension:
            if (click) sketch_dimension_click(context, sketch, *click, f.tolerance);
            break;
        case SketchTool::Trim:
            if (click) sketch_trim(context, sketch, *click, f.tolerance);
            break;
        case SketchTool::Extend:
            if (click) sketch_extend(context, sketch, *click, f.tolerance);
            break;
        // Also reached by tools without a case of their own, such as Offset when its drag did not
        // use the pointer.
        default:
            if (click) drawing_tool_click(in, context, sketch, *click, f.tolerance, f.keys.ctrl);
            break;
    }
    return true;
}

}  // namespace

// Bit n of the mask answers for the tool whose enum value is n: bit 0 is clear, so value 0 is not
// a drawing tool, while values 1 to 11, 13, 14, 21 and 22 are. The mask depends on the order of
// SketchTool, so inserting or moving an enumerator means updating it, and values must stay below
// 32, the width of the shift.
bool is_drawing_tool(SketchTool tool) { return ((0x606FFEu >> static_cast<unsigned>(tool)) & 1u) != 0; }

// The point that snapping and the guides measure from: the first click of a two-click tool, else
// the latest point placed. After arc points A and B it is B. None before the first point or for
// tools that place none.
std::optional<SketchPoint> sketch_tool_anchor(ConstSketchContext context) {
    const SketchModeState& m = sketch_mode(context);
    const auto last_of = [](const std::vector<SketchPoint>& v) -> std::optional<SketchPoint> {
        if (v.empty()) return std::nullopt;
        return v.back();
    };
    if (is_two_click_tool(sketch_mode(context.session).active_tool)) return sketch_mode(context.session).first_point;
    switch (sketch_mode(context.session).active_tool) {
        case SketchTool::Polyline: return m.polyline_last_point;
        case SketchTool::ThreePointRectangle: return last_of(m.three_point_rect_points);
        case SketchTool::Arc: return last_of(m.arc_points);
        case SketchTool::Spline: return last_of(m.spline_points);
        case SketchTool::Ellipse: return last_of(m.ellipse_points);
        case SketchTool::Conic: return last_of(m.conic_points);
        default: return std::nullopt;
    }
}

bool is_sketch_double_click(const DoubleClickInput& in) {
    // An arc counts only with fewer than two points placed: with two, the next click is the third
    // point that completes it, and a quick click there must not be taken for a finish.
    const bool chaining = in.tool == SketchTool::Polyline || in.tool == SketchTool::Spline ||
                          (in.tool == SketchTool::Arc && in.arc_points < 2);
    if (!chaining || !in.last_click || in.now - in.last_click_time > 0.3) return false;
    // The nearer of the raw and the snapped position counts. With the last click at (10, 0), a
    // tolerance of 1 and a raw click at (11.5, 0) that snaps back to (10, 0), the distances are
    // 1.5 and 0, so it is a double click if it came within 0.3 of the last one.
    const double d = std::min(norm(*in.last_click - in.clicked), norm(*in.last_click - in.snapped));
    return d <= in.tolerance;
}

void sketch_input(UiContext& ctx, Painter& painter, const Rect& view, const ViewportResponse& response, AppState& app,
                  const SketchId& sketch) {
    const SketchContext state{app};
    if (!state.session.active_sketch) return;
    FrameFacts f;
    {
        // Everything below works in plane coordinates, so without a frame nothing is drawn or
        // handled and the status line says why.
        const std::optional<Plane> frame = sketch_plane_frame(state.session, sketch);
        if (!frame) {
            state.status_text = "Sketch plane could not be resolved";
            return;
        }
        f.frame = *frame;
    }
    // Runs before any painting or input, because undo or a rebuild may have removed things since
    // the last frame and the code below looks up the ids held here.
    prune_constraint_references(state, sketch);
    drop_missing_selection(state, find_part_sketch(state, sketch));
    // Taken from the current camera each frame, so that the pick distance follows the zoom.
    f.tolerance = sketch_pick_tolerance(state.session.camera, view.height());
    SketchModeState& m = sketch_mode(state);

    // The command palette and the shortcut-bar popups own the keyboard and the pointer while open.
    const bool palette_open = state.command_palette_open;
    // The session owns the frame: keys, tools and hover below are skipped, and only the sketch and
    // the projection preview are drawn. An open palette holds back the cancelling click but not
    // the painting.
    if (m.project_geometry && m.project_geometry->sketch == sketch) {
        // A right click ends Project Geometry; its picks are the view's.
        if (!palette_open && response.secondary_clicked) cancel_project_geometry_session(state);
        paint_sketch(painter, state, view, f.frame, sketch);
        paint_projection_preview(painter, state, view, f.frame);
        return;
    }

    if (!palette_open) sketch_keyboard(ctx, state, sketch);
    if (!palette_open && response.secondary_clicked) {
        sketch_cancel_transient(state);
        return;
    }

    // Looked up after the keyboard step, which may have edited the sketch, so that the pointer
    // used from here on is fresh.
    const sketch::Sketch* s = find_part_sketch(state, sketch);
    if (!s) return;
    const InputState& in = ctx.input();
    f.keys = sketch_keys(in);
    f.pointer = pointer_sketch_point(state, view, f.frame, response, in);

    update_trim_extend_hover(state, sketch, response.hovered ? f.pointer : std::nullopt, f.tolerance);
    // The hover is frozen during an entity drag, a box selection or while a sketch snapshot is
    // held, so that the highlight does not jump to whatever the pointer passes over.
    if (response.hovered && !m.drag_entities && m.box_select_active == 0 && !m.sketch_snapshot)
        m.hover = f.pointer ? hover_pick(state, *s, *f.pointer, f.tolerance) : std::nullopt;

    paint_sketch(painter, state, view, f.frame, sketch);
    paint_live_value_preview(painter, state, view, f.frame, sketch);
    if (sketch_mode(state.session).active_tool == SketchTool::Dimension)
        paint_dimension_points(painter, state, view, f.frame, *s);
    paint_transform_preview(painter, state, view, f.frame, sketch);
    // A running transform takes the pointer: the snapping, widgets and tool clicks below are
    // skipped, so one click cannot serve both.
    if (transform_session_running(state)) {
        transform_interaction(ctx, state, view, response, sketch);
        return;
    }

    // The snapped cursor, for the drawing tools and a dimension waiting for its label.
    const std::optional<SketchPoint> anchor = sketch_tool_anchor(state);
    std::optional<SnappedCursor> cursor;
    const bool snaps =
        is_drawing_tool(sketch_mode(state.session).active_tool) ||
        (sketch_mode(state.session).active_tool == SketchTool::Dimension && m.dimension_target.has_value());
    // Prefers the hover position as pointer_sketch_point does. The test against the view matters
    // because the response's own pointer may lie outside it.
    const std::optional<Pos2> screen_pointer = response.hovered ? in.hover_pos() : response.pointer;
    if (snaps && f.pointer && screen_pointer && view.contains(*screen_pointer)) {
        // The guides refine this first pick. It is kept apart because the test below must know
        // whether the pointer met a real point, not merely a line-up with an anchor.
        const PointPick first = pick_with_model_snap(state, sketch, *f.pointer, anchor, f.tolerance, f.keys.ctrl);
        auto [pick, guides] = snap_to_anchor_guides(state, sketch, *f.pointer, anchor, f.tolerance, f.keys.ctrl, first);
        // A snap onto a point of the sketch is remembered as an inference anchor.
        if (first.snap.pick && first.snap.pick->role) push_unique_click_point(m.anchor_points, first.snap.pick->point);
        cursor = SnappedCursor{std::move(pick), std::move(guides)};
    }
    const std::optional<SketchPoint> cursor_point =
        cursor ? std::optional<SketchPoint>(cursor->pick.position()) : std::nullopt;

    paint_hole_position_preview(painter, state, view, f.frame, sketch, cursor_point);
    paint_offset_preview(painter, state, view, f.frame);
    paint_rubber_bands(painter, state, view, f.frame, cursor_point);
    paint_corner_preview(painter, state, view, f.frame, sketch);
    paint_extend_preview(painter, state, view, f.frame);
    // The results are joined with |= so that the labels are drawn and handled even when a badge
    // already took the pointer; a short-circuiting || would skip them on that frame.
    if (m.show_relations) f.pointer_taken |= relation_badges(ctx, painter, state, view, f.frame, sketch);
    f.pointer_taken |= dimension_labels(ctx, painter, state, view, f.frame, sketch);
    // Other tools leave `toolbar` empty, so dispatch_click then has no toolbar area to keep clear
    // of.
    if (sketch_mode(state.session).active_tool == SketchTool::Select)
        f.toolbar = context_toolbar(ctx, app, view, f.frame, sketch);
    paint_markers(painter, state, view, f.frame, *s, anchor, cursor);
    if (response.hovered && f.pointer) paint_inferred_relations(painter, state, cursor ? &cursor->pick : nullptr);
    tool_panels(ctx, state, view, sketch);

    // Comes last because it needs the claims gathered above. What the click changes shows up in
    // the next frame, as this one was painted from the earlier state.
    if (dispatch_click(ctx, view, response, state, sketch, f)) deselect_sketch_items(state);
}

}  // namespace cad::ui
