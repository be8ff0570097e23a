#include "ui/sketch_input_steps.h"

#include "ui/app_state.h"
#include "ui/sketch_hit.h"

namespace cad::ui::sketch_steps {

// Label drags, the value editor and its seed arrive with dimension editing; until then there is
// no label to put back and no editor to type into.
bool drop_label_drag_on_escape(AppState&) { return false; }
bool dimension_editor_keys(UiContext&, AppState&, const SketchId&) { return false; }
bool dimension_editor_open(const AppState&) { return false; }
bool label_holds_pointer(const AppState&) { return false; }

void prune_constraint_references(AppState& state, const SketchId& sketch) {
    // STAND-IN: prune_constraint_references (fix, construction and delete; next issue)
    SketchModeState& m = state.sketch_mode;
    const sketch::Sketch* s = find_part_sketch(state, sketch);
    const auto gone = [&](const std::optional<ConstraintId>& id) {
        return id && (!s || !s->constraints.contains(*id));
    };
    if (gone(m.selected_dimension)) m.selected_dimension.reset();
    if (gone(m.selected_relation)) m.selected_relation.reset();
}

// Deleting relations and toggling construction come with the relation and delete tools.
void delete_selected_relation(AppState&, const SketchId&) {}
void sketch_toggle_construction(AppState&, const SketchId&) {}

// STAND-IN: cancel_project_geometry (Project Geometry, next issue)
void cancel_project_geometry_session(AppState& state) { state.sketch_mode.project_geometry.reset(); }

// Trim and Extend previews come with those tools.
void update_trim_extend_hover(AppState&, const SketchId&, std::optional<Vec2>, double) {}
// The Smart Dimension pick comes with dimension placement; until then it hovers nothing.
std::optional<SketchHoverHit> dimension_hover_pick(const AppState&, const sketch::Sketch&, Vec2, double) {
    return std::nullopt;
}
// The projection preview comes with Project Geometry.
void paint_projection_preview(Painter&, const AppState&, const Rect&, const Plane&) {}
// The live value preview comes with dimension editing.
void paint_live_value_preview(Painter&, const AppState&, const Rect&, const Plane&, const SketchId&) {}
// Move, Copy, Rotate and Scale sessions come with the transform tools: none ever runs yet.
void paint_transform_preview(Painter&, const AppState&, const Rect&, const Plane&, const SketchId&) {}
bool transform_session_running(const AppState&) { return false; }
void transform_interaction(UiContext&, AppState&, const Rect&, const ViewportResponse&, const SketchId&) {}
// Hole-position pages are not part of the program yet.
void paint_hole_position_preview(Painter&, const AppState&, const Rect&, const Plane&, const SketchId&,
                                 std::optional<SketchPoint>) {}
// Offset, fillet, chamfer and extend previews come with the modify tools.
void paint_offset_preview(Painter&, const AppState&, const Rect&, const Plane&) {}
void paint_corner_preview(Painter&, const AppState&, const Rect&, const Plane&, const SketchId&) {}
void paint_extend_preview(Painter&, const AppState&, const Rect&, const Plane&) {}

// Badges, labels and the context toolbar come with relations and dimensions; until then none is
// drawn and none takes the pointer.
bool relation_badges(UiContext&, Painter&, AppState&, const Rect&, const Plane&, const SketchId&) { return false; }
bool dimension_labels(UiContext&, Painter&, AppState&, const Rect&, const Plane&, const SketchId&) { return false; }
std::optional<Rect> context_toolbar(UiContext&, AppState&, const Rect&, const Plane&, const SketchId&) {
    return std::nullopt;
}
// The inferred-relation hints come with the sketch annotation graphics.
void paint_inferred_relations(Painter&, const AppState&, const PointPick*) {}
// The modify panel, the slot and polygon option rows and the value editor window come with the
// modify tools and dimension editing.
void tool_panels(UiContext&, AppState&, const Rect&, const SketchId&) {}

// The clicks of the dimension and modify tools come with those tools.
bool sketch_offset_drag(UiContext&, AppState&, const Rect&, const ViewportResponse&, const SketchId&) { return false; }
void sketch_dimension_click(AppState&, const SketchId&, Vec2, double) {}
void sketch_trim(AppState&, const SketchId&, Vec2, double) {}
void sketch_extend(AppState&, const SketchId&, Vec2, double) {}
// Publishing the sketch selection to the part's selection comes with the modify tools' deselect.
void deselect_sketch_items(AppState&) {}

}  // namespace cad::ui::sketch_steps
