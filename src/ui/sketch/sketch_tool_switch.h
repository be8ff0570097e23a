#pragma once
// Choosing the sketch tool and ending what the sketch tools have under way: a tool switch ends the
// input in progress (keeping a polyline or spline), Escape and undo cancel transient edits and put
// back what live edits changed, a drag or box selection that lost its owner is dropped, Project
// Geometry starts on a sketch. Sketch mode, the commands and the view's drag end call these on the
// user-interface thread; the state they change is the tab's SketchModeState.

#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "sketch/sketch.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/app_command.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// Switches the tool: the same tool again does nothing (Smart Dimension re-reads the
// preselection); another tool first ends what is in progress, keeping a polyline or spline.
void set_active_sketch_tool(SketchContext context, SketchTool tool);
// Whether anything was in progress; ends every transient interaction and puts back what live
// edits changed. Nothing is kept.
bool cancel_transient_edits(SketchContext context);
// The same answer, after first keeping a polyline or spline of two or more points.
bool sketch_cancel_transient(SketchContext context);
// A drag, box selection or offset session in progress is cancelled (true); else nothing.
bool cancel_drag_edits(SketchContext context);
// Starts Project Geometry on a sketch, or the reselection of one projected edge.
void begin_convert_entities(SketchContext context, const SketchId& sketch);
void begin_reselect_projected_edge(SketchContext context, const SketchId& sketch, const SketchEntityId& projected);
// Nothing under way, nothing hovered and an empty sketch selection (entering a sketch, after undo
// and redo). The active tool and the tool options stay; the document is not touched, so a live
// drag's snapshot is dropped, not put back.
void reset_sketch_tool_state(SketchContext context);
// Whether anything is in progress that cancelling would end.
bool in_transient_interaction(ConstSketchContext context);
// The measurement Smart Dimension takes from a preselection of one entity or two items; none
// when the selection gives nothing to measure.
std::optional<DimensionTarget> preselected_dimension_target(const sketch::Sketch& sketch,
                                                            const std::vector<SketchSelectionItem>& selection);

}  // namespace cad::ui
