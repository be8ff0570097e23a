// The modify tools' steps of the sketch frame: the Trim and Extend hover, the transform session,
// the offset, corner and extend previews, the tool panels, the offset drag, the Trim and Extend
// clicks and the publication of the sketch selection. Each hands over to the modify tools' own
// files (ui/sketch_modify*.h, ui/sketch_transform.h, ui/sketch_tool_panels.h).

#include "ui/sketch/sketch_input_steps.h"

#include <array>

#include "ui/kit/context.h"
#include "ui/sketch/sketch_hit.h"
#include "ui/sketch/sketch_modify.h"
#include "ui/sketch/sketch_modify_hover.h"
#include "ui/sketch/sketch_modify_offset.h"
#include "ui/sketch/sketch_paint.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_panels.h"
#include "ui/sketch/sketch_transform.h"
#include "ui/state/app_state.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui::sketch_steps {

// An empty pointer is passed on as it is, so the refresh also runs when the pointer is not over
// the sketch plane.
void update_trim_extend_hover(SketchContext context, const SketchId& sketch, std::optional<Vec2> pointer,
                              double tolerance) {
    refresh_trim_extend_hover(context, sketch, pointer, tolerance);
}

void paint_transform_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                             const SketchId& sketch) {
    // The session is read from the tab state but may belong to another sketch; then nothing is
    // painted in this one.
    const std::optional<TransformSession>& session = sketch_tab_state(context.session).modify.transform_session;
    if (!session || session->sketch != sketch) return;
    const std::vector<sketch::EntityGeo> geometry = transform_preview_geometry(*session);
    if (!geometry.empty()) paint_sketch_preview(painter, context, view, frame, geometry);
}

bool transform_session_running(ConstSketchContext context) {
    // True for a session in whichever sketch of the tab it runs, unlike the preview above, which
    // also compares the sketch.
    return sketch_tab_state(context.session).modify.transform_session.has_value();
}

// Gets both the raw input and the viewport's response, because the running session handles its own
// pointer work for the frame.
void transform_interaction(UiContext& ctx, SketchContext context, const Rect& view, const ViewportResponse& response,
                           const SketchId& sketch) {
    transform_interaction_frame(ctx, context, view, response, sketch);
}

void paint_offset_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame) {
    const std::optional<OffsetSession>& session = sketch_tab_state(context.session).modify.offset_session;
    // A session may be open before it has produced geometry, so an empty preview is a normal state
    // and paints nothing.
    if (!session || session->preview.empty()) return;
    std::vector<sketch::EntityGeo> geometry;
    // The painter takes bare geometry, so it is copied out of the preview entities and their other
    // data is left behind.
    for (const sketch::Entity& e : session->preview) geometry.push_back(e.geo);
    paint_sketch_preview(painter, context, view, frame, geometry);
}

// Works out the geometry on each call from the context, instead of reading a stored preview as the
// offset does.
void paint_corner_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                          const SketchId& sketch) {
    const std::vector<sketch::EntityGeo> geometry = corner_preview_geometry(context, sketch);
    if (!geometry.empty()) paint_sketch_preview(painter, context, view, frame, geometry);
}

// The extension an Extend click would make, and the span a Trim click would cut away.
void paint_extend_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame) {
    const ModifyToolState& modify = sketch_tab_state(context.session).modify;
    // The extend preview depends on the stored hover alone, so whoever refreshes the hover must
    // also clear it when it no longer applies.
    if (modify.extend_hover) {
        const std::array<sketch::EntityGeo, 1> geometry = {modify.extend_hover->extended};
        paint_sketch_preview(painter, context, view, frame, geometry);
    }
    // The trim hover is painted only while Trim is the active tool; a hover kept under another
    // tool stays hidden.
    if (modify.trim_hover && sketch_mode(context.session).active_tool == SketchTool::Trim) {
        const std::array<sketch::EntityGeo, 1> geometry = {modify.trim_hover->removed};
        paint_sketch_preview(painter, context, view, frame, geometry);
    }
}

// The dimension editor is shown after the tool panels, and both run in each call, whichever tool
// is active.
void tool_panels(UiContext& ctx, SketchContext context, const Rect& view, const SketchId& sketch) {
    show_sketch_tool_panels(ctx, context, view, sketch);
    dimension_value_editor_window(ctx, context, view, sketch);
}

bool sketch_offset_drag(UiContext& ctx, SketchContext context, const Rect& view, const ViewportResponse& response,
                        const SketchId& sketch) {
    const InputState& in = ctx.input();
    // Over the view the input's current position is used. Off the view, or when the input has
    // none, the position in the response takes over, so a drag can go on past the view's edge if
    // the response still has one.
    const std::optional<Pos2> pointer = response.hovered && in.hover_pos() ? in.hover_pos() : response.pointer;
    // The button state is passed along with the pointer, which lets the drag code see the release
    // itself.
    return offset_drag_frame(context, view, response, pointer, in.button(PointerButton::Primary).down, sketch);
}

// Works from the click's own pointer and tolerance, not from the hover that the preview shows.
void sketch_trim(SketchContext context, const SketchId& sketch, Vec2 pointer, double tolerance) {
    trim_at_click(context, sketch, pointer, tolerance);
}

void sketch_extend(SketchContext context, const SketchId& sketch, Vec2 pointer, double tolerance) {
    extend_at_click(context, sketch, pointer, tolerance);
}

// Does nothing when no sketch is active. The qualified call reaches the two-argument function of
// the outer namespace instead of this one of the same name.
void deselect_sketch_items(SketchContext context) {
    if (context.session.active_sketch) cad::ui::deselect_sketch_items(context, *context.session.active_sketch);
}

}  // namespace cad::ui::sketch_steps
