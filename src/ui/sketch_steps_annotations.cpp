#include "ui/sketch_input_steps.h"

#include "ui/app_state.h"
#include "ui/sketch_hit.h"

namespace cad::ui::sketch_steps {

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

// Toggling construction comes with the delete and construction tools.
void sketch_toggle_construction(AppState&, const SketchId&) {}

// STAND-IN: cancel_project_geometry (Project Geometry, next issue)
void cancel_project_geometry_session(AppState& state) { state.sketch_mode.project_geometry.reset(); }
// The projection preview comes with Project Geometry.
void paint_projection_preview(Painter&, const AppState&, const Rect&, const Plane&) {}
// Hole-position pages are not part of the program yet.
void paint_hole_position_preview(Painter&, const AppState&, const Rect&, const Plane&, const SketchId&,
                                 std::optional<SketchPoint>) {}
// Badges and the context toolbar come with relations; until then none is drawn and none takes
// the pointer.
bool relation_badges(UiContext&, Painter&, AppState&, const Rect&, const Plane&, const SketchId&) { return false; }
std::optional<Rect> context_toolbar(UiContext&, AppState&, const Rect&, const Plane&, const SketchId&) {
    return std::nullopt;
}
// The inferred-relation hints come with the sketch annotation graphics.
void paint_inferred_relations(Painter&, const AppState&, const PointPick*) {}

}  // namespace cad::ui::sketch_steps
