/*
 * Only the chosen tool is real state here: setting and resetting both write `active_tool`, and a
 * reset returns to Select. The cancel functions report that nothing was cancelled, and segment
 * counts are 16 whatever the arguments.
 */
#include "ui/sketch_mode_state.h"

#include "ui/app_state.h"

namespace cad::ui {

// Placeholders until sketch mode lands.
void set_active_sketch_tool(AppState& state, SketchTool tool) { state.active_tool = tool; }
bool cancel_transient_edits(AppState&) { return false; }
bool sketch_cancel_transient(AppState&) { return false; }
bool cancel_drag_edits(AppState&) { return false; }
void begin_convert_entities(AppState&, const SketchId&) {}
void begin_reselect_projected_edge(AppState&, const SketchId&, const SketchEntityId&) {}
void reset_sketch_tool_state(AppState& state) { state.active_tool = SketchTool::Select; }
unsigned arc_segment_count(double, double) { return 16; }
unsigned circle_segment_count(double) { return 16; }

}  // namespace cad::ui
