/*
 * Runs one frame of 3D sketch editing. The toolkit side draws the tool panel and packs its answer,
 * the pointer and the clicks into one input; the frame step applies the panel's choices, finds the
 * point under the pointer, paints, and then handles cancelling and placing. The hover point and
 * the waiting line start live in the session's tab state, which carries them between these steps
 * and from frame to frame.
 */
#include "ui/sketch/sketch3d_input.h"

#include "ui/sketch/sketch3d_overlay.h"
#include "ui/sketch/sketch3d_panel.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/state/app_state.h"
#include "ui/view3d/viewport_panel.h"

namespace cad::ui {

namespace {

const Sketch3dNode* active_3d_sketch(ConstSketchContext context) {
    if (!context.session.active_sketch) return nullptr;
    const auto it = context.session.part.sketches_3d.find(*context.session.active_sketch);
    return it == context.session.part.sketches_3d.end() ? nullptr : &it->second;
}

bool inside(const std::optional<Rect>& rect, const std::optional<Pos2>& p) { return rect && p && rect->contains(*p); }

void paint_sketch3d(Painter& painter, const Rect& view, ConstSketchContext context, const sketch::Sketch3d& sketch) {
    draw_3d_sketch_overlay(painter, view, context.session.camera, sketch.entities, Sketch3dOverlayStyle{});
    const Sketch3dModeState& input = sketch_tab_state(context.session).sketch3d;
    if (!input.hover) return;
    if (input.line_start)
        draw_3d_line_preview(painter, view, context.session.camera, *input.line_start, input.hover->point);
    if (auto at = world_to_viewport_pos(context.session.camera, view, input.hover->point))
        painter.circle_stroke(*at, kSketch3dHoverRing, kSketch3dHoverStroke);
}

}  // namespace

void sketch3d_frame(AppState& app, Painter& painter, const Rect& view, const Sketch3dFrameInput& in) {
    Sketch3dModeState& input = sketch_tab_state(app.active_session()).sketch3d;
    input.panel_rect = in.panel_rect;
    if (!active_3d_sketch(ConstSketchContext{app})) {
        app.status_text = "3D sketch could not be resolved";
        return;
    }
    const SketchId id = *app.active_session().active_sketch;
    apply_sketch3d_panel(app, id, in.panel);
    // The panel may have left the sketch.
    if (app.active_session().editor_mode != EditorMode::Sketch3d) return;
    // Looked up again because applying the panel's choices can change the session, and the node
    // must be the one that stands now.
    const Sketch3dNode* node = active_3d_sketch(ConstSketchContext{app});
    if (!node) return;

    // Over the panel the hover point is cleared, so a click on a tool neither shows a ring nor
    // places a point behind it.
    const bool over_panel = inside(in.panel_rect, in.pointer);
    if (in.hovered && in.pointer && !over_panel) {
        input.hover = sketch3d_point_under_pointer(app.active_session().camera, view, *in.pointer, node->sketch);
    } else {
        input.hover.reset();
    }
    paint_sketch3d(painter, view, ConstSketchContext{app}, node->sketch);

    // Waiting input is forgotten before the click is looked at, so a click in the same frame meets
    // the state left by the cancel. Painting has already happened, so a newly placed point appears
    // in the next frame.
    if (in.escape || (in.secondary_clicked && !app.command_palette_open)) sketch3d_forget_input(input);
    if (in.clicked && !over_panel && input.hover) sketch3d_click(SketchContext{app}, id);
}

void sketch3d_input(UiContext& ctx, Painter& painter, const Rect& view, const ViewportResponse& response, AppState& app,
                    bool escape) {
    Sketch3dFrameInput in;
    in.hovered = response.hovered;
    in.pointer = response.hovered ? ctx.input().hover_pos() : std::nullopt;
    in.clicked = response.clicked;
    in.secondary_clicked = response.secondary_clicked;
    in.escape = escape;
    // Without a resolvable sketch no panel is drawn and its result stays at the defaults;
    // sketch3d_frame then reports the problem in the status text.
    if (const Sketch3dNode* node = active_3d_sketch(ConstSketchContext{app})) {
        const Sketch3dPanelFrame panel =
            sketch3d_panel(ctx, view, sketch_tab_state(app.active_session()).sketch3d.tool, node->sketch.active_plane);
        in.panel = panel.result;
        in.panel_rect = panel.rect;
    }
    sketch3d_frame(app, painter, view, in);
}

}  // namespace cad::ui
