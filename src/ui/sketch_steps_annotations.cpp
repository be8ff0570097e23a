// The sketch frame's steps of fix, construction and delete, Project Geometry, the badges, the
// context toolbar and the annotations; each hands over to the module that holds its work.
#include <imgui.h>

#include "ui/app_state.h"
#include "ui/sketch_annotations.h"
#include "ui/sketch_badges.h"
#include "ui/sketch_context_toolbar.h"
#include "ui/sketch_fix_delete.h"
#include "ui/sketch_input_steps.h"
#include "ui/sketch_project_geometry.h"
#include "ui/sketch_tool_input.h"

namespace cad::ui::sketch_steps {

void sketch_toggle_construction(AppState& state, const SketchId& sketch) {
    toggle_construction_of_selection(state, sketch);
}

void cancel_project_geometry_session(AppState& state) { cancel_project_geometry(state); }

void paint_projection_preview(Painter& painter, const AppState& state, const Rect& view, const Plane& frame) {
    paint_project_geometry_preview(painter, state, view, frame);
}

// STAND-IN: hole_position_page (the Hole Wizard's position page holds no hole size yet); once it
// does, this paints `paint_hole_outlines` with that hole at the sketch's points.
void paint_hole_position_preview(Painter&, const AppState&, const Rect&, const Plane&, const SketchId&,
                                 std::optional<SketchPoint>) {}

bool relation_badges(UiContext& ctx, Painter& painter, AppState& state, const Rect& view, const Plane& frame,
                     const SketchId& sketch) {
    return relation_badges_step(ctx, painter, state, view, frame, sketch);
}

std::optional<Rect> context_toolbar(UiContext& ctx, AppState& state, const Rect& view, const Plane& frame,
                                    const SketchId& sketch) {
    return context_toolbar_step(ctx, state, view, frame, sketch);
}

void paint_inferred_relations(Painter& painter, const AppState&, const PointPick* cursor) {
    if (!cursor || cursor->snap.relations.empty()) return;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    paint_inferred_relation_strip(painter, {mouse.x, mouse.y}, cursor->snap.relations);
}

}  // namespace cad::ui::sketch_steps
