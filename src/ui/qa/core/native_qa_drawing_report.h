#pragma once
// The `drawing` member of the test mode's state report while the editor shows a drawing: the
// active sheet's dimensions (with their measured values), annotations, bill of materials, title
// block, scale, source state and views, each record in the form the drawing file writes it, and
// why a section view could not be cut now. Read from the application state on the UI thread;
// nothing is changed.

#include <span>

#include "drawing/drawing_ir.h"
#include "json/value.h"
#include "ui/state/drawing_context.h"

namespace cad::ui {

struct AppState;
class DrawingViewCommands;

// {annotations, bom, dimensions, scale, section_unavailable_reason, source_stale, source_state,
// title_block, views}; null outside drawing mode. `commands` answers the section refusal.
json::JsonValue qa_drawing_json(ConstDrawingContext context, DrawingViewCommands& commands);

// One view's object: {bounds, edge_count, name, projected_direction, projected_parent,
// vertex_count, vertices, visible_edges}; `views` are the page's, for the projected parent.
json::JsonValue qa_drawing_view_json(const DrawingView& view, std::span<const DrawingView> views);

}  // namespace cad::ui
