/*
 * Gives the sketch painting and dragging calls empty bodies, so callers can link and run while
 * nothing is drawn and no drag begins. pointer_to_sketch_ray returns nullopt for every pointer
 * position, the same answer as a ray that misses the plane.
 */
#include "ui/sketch_paint.h"

#include "ui/app_state.h"

namespace cad::ui {

// Placeholders until sketch painting and dragging land.
void paint_sketch(Painter&, const AppState&, const Rect&, const Plane&, const SketchId&) {}
void paint_sketch_preview(Painter&, const AppState&, const Rect&, const Plane&, std::span<const sketch::EntityGeo>) {}
void paint_snap_marker(Painter&, Pos2, sketch::SnapKind, bool) {}
void paint_dashed_line(Painter&, Pos2, Pos2, Color32, float, float) {}
std::optional<SketchPoint> pointer_to_sketch_ray(const AppState&, const Rect&, const Plane&, Pos2) {
    return std::nullopt;
}
void sketch_drag_entity(UiContext&, AppState&, const Rect&, const Response&, const Plane&, const SketchId&, double,
                        bool) {}
void begin_sketch_drag(AppState&, const SketchId&, SketchDrag) {}

}  // namespace cad::ui
