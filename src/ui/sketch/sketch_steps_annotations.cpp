// The sketch frame's steps of fix, construction and delete, Project Geometry, the badges, the
// context toolbar and the annotations; each hands over to the module that holds its work.
#include <imgui.h>

#include "ui/sketch/sketch_annotations.h"
#include "ui/sketch/sketch_badges.h"
#include "ui/sketch/sketch_context_toolbar.h"
#include "ui/sketch/sketch_fix_delete.h"
#include "ui/sketch/sketch_input_steps.h"
#include "ui/sketch/sketch_part_services.h"
#include "ui/sketch/sketch_project_geometry.h"
#include "ui/sketch/sketch_tool_input.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/part_mode_state.h"

namespace cad::ui::sketch_steps {

// Acts on the current selection; the sketch id only tells which sketch holds it.
void sketch_toggle_construction(SketchContext context, const SketchId& sketch) {
    toggle_construction_of_selection(context, sketch);
}

// Forwards under a name of its own, since this namespace gathers the steps that the sketch frame
// calls.
void cancel_project_geometry_session(SketchContext context) { cancel_project_geometry(context); }

// Takes the read-only context, so painting cannot change the session through it.
void paint_projection_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame) {
    paint_project_geometry_preview(painter, context, view, frame);
}

// The wizard's hole, or slot, at every centre placed and under the pointer.
void paint_hole_position_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                                 const SketchId& sketch, std::optional<SketchPoint> cursor) {
    // The order of the tests matters: profile_step is dereferenced only once hole_positions_mode
    // holds. A wizard placing holes in another sketch paints nothing here.
    if (!hole_positions_mode(context.part_mode) || context.part_mode.panel_edit.profile_step->sketch != sketch) return;
    const auto found = context.session.part.sketches.find(sketch);
    if (found == context.session.part.sketches.end()) return;
    // The outline comes through the part services table, so this code does not work out the hole's
    // shape itself; no shape means nothing to paint.
    const std::optional<HolePreviewShape> shape = sketch_part_services().hole_position_shape(context.session);
    if (!shape) return;
    paint_hole_outlines(painter, view, context, frame, found->second.sketch, *shape, cursor);
}

// The result of the badge step is passed up unchanged for the caller to act on.
bool relation_badges(UiContext& ctx, Painter& painter, SketchContext context, const Rect& view, const Plane& frame,
                     const SketchId& sketch) {
    return relation_badges_step(ctx, painter, context, view, frame, sketch);
}

// Takes the whole AppState, unlike the neighbouring steps, which manage with a sketch context.
std::optional<Rect> context_toolbar(UiContext& ctx, AppState& app, const Rect& view, const Plane& frame,
                                    const SketchId& sketch) {
    return context_toolbar_step(ctx, app, view, frame, sketch);
}

void paint_inferred_relations(Painter& painter, ConstSketchContext, const PointPick* cursor) {
    // No cursor pick, or a pick that infers no relation, shows no strip.
    if (!cursor || cursor->snap.relations.empty()) return;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // The strip is placed from the mouse position in ImGui's screen coordinates, not from the
    // snapped sketch point, so a current ImGui context is required.
    paint_inferred_relation_strip(painter, {mouse.x, mouse.y}, cursor->snap.relations);
}

}  // namespace cad::ui::sketch_steps
