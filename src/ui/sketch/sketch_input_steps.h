#pragma once
// The steps of the sketch frame that belong to dimensions, relations, the modify tools, badges,
// labels, the context toolbar and the tool panels. The frame calls each in its place so that the
// order of its work stays fixed; until those tools arrive each step does nothing (or reports that
// nothing took the pointer), which is exactly the frame without them. UI thread.

#include <optional>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/profile.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/kit/painter.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

class UiContext;
struct ViewportResponse;
struct PointPick;

namespace sketch_steps {

// ---- keys
// Escape during a label drag puts the label back; true when it did (the frame's other keys wait).
bool drop_label_drag_on_escape(SketchContext context);
// Drops the selected dimension and relation (and an open value editor) whose relation is gone.
void prune_constraint_references(SketchContext context, const SketchId& sketch);
// Typed text, Enter, Backspace and Escape of the value editor; true when it took Escape.
bool dimension_editor_keys(UiContext& ctx, SketchContext context, const SketchId& sketch);
bool dimension_editor_open(ConstSketchContext context);
void delete_selected_relation(SketchContext context, const SketchId& sketch);
void sketch_toggle_construction(SketchContext context, const SketchId& sketch);
void cancel_project_geometry_session(SketchContext context);

// ---- hover and previews
void update_trim_extend_hover(SketchContext context, const SketchId& sketch, std::optional<Vec2> pointer,
                              double tolerance);
std::optional<SketchHoverHit> dimension_hover_pick(ConstSketchContext context, const sketch::Sketch& sketch,
                                                   Vec2 pointer, double tolerance);
void paint_projection_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame);
void paint_live_value_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                              const SketchId& sketch);
void paint_transform_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                             const SketchId& sketch);
bool transform_session_running(ConstSketchContext context);
void transform_interaction(UiContext& ctx, SketchContext context, const Rect& view, const ViewportResponse& response,
                           const SketchId& sketch);
void paint_hole_position_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                                 const SketchId& sketch, std::optional<SketchPoint> cursor);
void paint_offset_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame);
void paint_corner_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame,
                          const SketchId& sketch);
void paint_extend_preview(Painter& painter, ConstSketchContext context, const Rect& view, const Plane& frame);

// ---- badges, labels, toolbar, panels; the first two report whether they took the pointer
bool relation_badges(UiContext& ctx, Painter& painter, SketchContext context, const Rect& view, const Plane& frame,
                     const SketchId& sketch);
bool dimension_labels(UiContext& ctx, Painter& painter, SketchContext context, const Rect& view, const Plane& frame,
                      const SketchId& sketch);
bool label_holds_pointer(ConstSketchContext context);
// The toolbar's rectangle while it is shown.
std::optional<Rect> context_toolbar(UiContext& ctx, AppState& app, const Rect& view, const Plane& frame,
                                    const SketchId& sketch);
void paint_inferred_relations(Painter& painter, ConstSketchContext context, const PointPick* cursor);
void tool_panels(UiContext& ctx, SketchContext context, const Rect& view, const SketchId& sketch);
// The dimension value editor window; the tool panels show it in their place.
void dimension_value_editor_window(UiContext& ctx, SketchContext context, const Rect& view, const SketchId& sketch);

// ---- clicks of the dimension and modify tools
bool sketch_offset_drag(UiContext& ctx, SketchContext context, const Rect& view, const ViewportResponse& response,
                        const SketchId& sketch);
void sketch_dimension_click(SketchContext context, const SketchId& sketch, Vec2 pointer, double tolerance);
void sketch_trim(SketchContext context, const SketchId& sketch, Vec2 pointer, double tolerance);
void sketch_extend(SketchContext context, const SketchId& sketch, Vec2 pointer, double tolerance);
// Publishes the sketch selection into the application's selection.
void deselect_sketch_items(SketchContext context);

}  // namespace sketch_steps
}  // namespace cad::ui
