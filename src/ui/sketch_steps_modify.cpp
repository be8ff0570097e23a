#include "ui/sketch_input_steps.h"

#include "ui/app_state.h"
#include "ui/sketch_hit.h"

namespace cad::ui::sketch_steps {

// Trim and Extend previews come with those tools.
void update_trim_extend_hover(AppState&, const SketchId&, std::optional<Vec2>, double) {}
// Move, Copy, Rotate and Scale sessions come with the transform tools: none ever runs yet.
void paint_transform_preview(Painter&, const AppState&, const Rect&, const Plane&, const SketchId&) {}
bool transform_session_running(const AppState&) { return false; }
void transform_interaction(UiContext&, AppState&, const Rect&, const ViewportResponse&, const SketchId&) {}
// Offset, fillet, chamfer and extend previews come with the modify tools.
void paint_offset_preview(Painter&, const AppState&, const Rect&, const Plane&) {}
void paint_corner_preview(Painter&, const AppState&, const Rect&, const Plane&, const SketchId&) {}
void paint_extend_preview(Painter&, const AppState&, const Rect&, const Plane&) {}
// The modify panel and the slot and polygon option rows come with the modify tools; the value
// editor window is the dimension editor's.
void tool_panels(UiContext& ctx, AppState& state, const Rect& view, const SketchId& sketch) {
    dimension_value_editor_window(ctx, state, view, sketch);
}
// The clicks of the modify tools come with those tools.
bool sketch_offset_drag(UiContext&, AppState&, const Rect&, const ViewportResponse&, const SketchId&) { return false; }
void sketch_trim(AppState&, const SketchId&, Vec2, double) {}
void sketch_extend(AppState&, const SketchId&, Vec2, double) {}
// Publishing the sketch selection to the part's selection comes with the modify tools' deselect.
void deselect_sketch_items(AppState&) {}

}  // namespace cad::ui::sketch_steps
