#pragma once
// The click handling of the drawing tools behind sketch_tool_commit: the two-click tools, the
// three-point rectangle, point, slot, polygon, ellipse and conic; the chained lines and arcs;
// polyline and spline; and the selection clicks of Offset, Mirror, Fillet and Chamfer. Every
// shape is checked before its undo step opens and lands as one step with the relations its
// clicks inferred, recorded through the document's sketch drawing edits
// (document/sketch_draw_edits.h), which re-solve the sketch; then a rebuild is requested. A
// refused click sets the status line, keeps the clicks that were fine and records nothing. UI
// thread, active session.

#include <optional>
#include <string>

#include "cad_core/ids.h"
#include "sketch/sketch.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/sketch/sketch_tool_input.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// The sketch in the part document; none when it is gone.
const sketch::Sketch* tool_sketch(ConstSketchContext context, const SketchId& sketch);

// The 3 Point Rectangle's commit, tried on a copy first; false (status: the tool's error) when
// refused, leaving the history alone.
bool commit_sketch_geometry(SketchContext context, const SketchId& sketch, SketchPoint p1, SketchPoint p2,
                            SketchPoint p3);
// Sets an existing conic's weight as one step "edit conic weight"; the refusal's text, or none.
std::optional<std::string> edit_conic_weight(SketchContext context, const SketchId& sketch, const SketchEntityId& conic,
                                             double weight);

// Commits the placed polyline (two points or more) as one step "add polyline".
void finish_polyline(SketchContext context, const SketchId& sketch);
// Drops the polyline in progress.
void clear_polyline(SketchContext context);
// Commits the placed spline control points, with an optional last point, as "add spline"; with
// fewer than two points the points stay placed.
void finish_spline(SketchContext context, const SketchId& sketch, std::optional<SketchPoint> extra);

// Line, Centerline, Midpoint Line, Rectangle, Center Rectangle, Circle, Slot and Polygon: the
// tools that draw by press-drag-release as well as by two clicks.
bool is_two_click_tool(SketchTool tool);

// One frame of press-drag-release drawing, in sketch points.
struct DrawDragInput {
    bool drag_started = false;
    bool drag_stopped = false;
    bool snapping_off = false;           // Ctrl held
    std::optional<SketchPoint> press;    // where the button went down, when it meets the plane
    std::optional<SketchPoint> release;  // where it came up
};
// drag_to_draw over plain input; true when it consumed the event.
bool drag_to_draw_step(SketchContext context, const SketchId& sketch, const DrawDragInput& in, double tolerance);

// The branches of sketch_tool_commit for the chained and multi-click tools.
void line_tool_click(SketchContext context, const SketchId& sketch, const PointPick& pick);
void arc_tool_click(SketchContext context, const SketchId& sketch, const PointPick& pick);
void polyline_tool_click(SketchContext context, const SketchId& sketch, const PointPick& pick, double tolerance);
void spline_tool_click(SketchContext context, const SketchId& sketch, const PointPick& pick);

}  // namespace cad::ui
