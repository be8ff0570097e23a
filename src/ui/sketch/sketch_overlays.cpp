/*
 * Strokes the part's visible 2D and 3D sketches into the 3D view, one flat stroke per sketch
 * chosen from the session's selection. A 2D sketch needs its plane resolved first; its curves then
 * go through a SketchPen that projects them, while a 3D sketch hands its entities straight to the
 * 3D overlay painter. Visibility, mode, camera and selection are read afresh from the context on
 * each call.
 */
#include "ui/sketch/sketch_overlays.h"

#include "ui/sketch/sketch3d_overlay.h"
#include "ui/sketch/sketch_paint_curves.h"
#include "ui/state/app_state.h"
#include "ui/view3d/normal_to.h"
#include "ui/view3d/reference_planes.h"

namespace cad::ui {

Stroke sketch_overlay_stroke(bool selected) {
    return selected ? Stroke{2.0f, Color32{80, 180, 255, 255}} : Stroke{1.2f, Color32{145, 155, 170, 255}};
}

void paint_overlay_sketch(Painter& painter, const Camera& camera, const Rect& viewport, const sketch::Sketch& sketch,
                          const Plane& plane, Stroke stroke) {
    const SketchPen pen(painter, camera, viewport, plane);
    for (const auto& [id, entity] : sketch.entities) {
        if (id == sketch.origin || sketch.vertex_links.contains(id)) continue;
        paint_entity_geometry(pen, entity.geo, stroke, entity.construction, PointLook{2.5f, false});
    }
}

void draw_sketch_overlays(Painter& painter, const Rect& viewport, ConstSketchContext context) {
    const EditorMode mode = context.session.editor_mode;
    if (!context.show_sketches) return;
    if (mode != EditorMode::Part && mode != EditorMode::Sketch && mode != EditorMode::Sketch3d) return;
    for (const auto& [id, node] : context.session.part.sketches) {
        // The active sketch is left out only in the mode that edits it; in Part mode a match with
        // active_sketch does not hide it.
        if (!node.visible || (mode == EditorMode::Sketch && context.session.active_sketch == id)) continue;
        const std::optional<Plane> plane = sketch_plane_frame(context.session, id);
        // Without a resolved plane the sketch has no place in space, so it is skipped for this
        // frame.
        if (!plane) continue;
        const bool selected = selection_contains(SelectionItem::sketch(id), context.session.selection);
        paint_overlay_sketch(painter, context.session.camera, viewport, node.sketch, *plane,
                             sketch_overlay_stroke(selected));
    }
    // Visible 3D sketches in model space; the one being edited paints itself with its input.
    for (const auto& [id, node] : context.session.part.sketches_3d) {
        // Both loops compare with the same active_sketch, so the mode decides whose entry is held
        // back.
        if (!node.visible || (mode == EditorMode::Sketch3d && context.session.active_sketch == id)) continue;
        const Stroke stroke =
            sketch_overlay_stroke(selection_contains(SelectionItem::sketch(id), context.session.selection));
        draw_3d_sketch_overlay(painter, viewport, context.session.camera, node.sketch.entities,
                               Sketch3dOverlayStyle{stroke.color, stroke.color, stroke.width});
    }
}

}  // namespace cad::ui
