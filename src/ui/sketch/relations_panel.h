#pragma once
// The relations panel of the edited 2D sketch, drawn in the right panel in sketch mode below the
// selection's relation buttons, revolve axis and conic weight (sketch_entity_properties.h): the
// section "Relations ({})" with the solver status, Fully Define, the reselection block, the
// Release Fix rows, the relation rows and "Remaining freedom". The widgets only record requests; the panel
// applies them after it is drawn (relations_panel_edits.h). UI thread, active session.

#include "cad_core/ids.h"
#include "ui/kit/context.h"
#include "ui/kit/geometry.h"
#include "ui/sketch/relations_panel_edits.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

// Draws the panel for the sketch and applies this frame's requests; nothing is drawn (and the
// motion analysis is dropped) when the part has no such sketch.
void sketch_relations_panel(UiContext& ctx, SketchContext context, const SketchId& sketch);

// The pieces of the section, drawn in its order by sketch_relations_panel.
namespace relations_panel {
void missing_reference_rows(UiContext& ctx, SketchContext context, const SketchId& sketch, RelationsPanelRequests& rq);
void solver_status(UiContext& ctx, ConstSketchContext context, const SketchId& sketch);
void fully_define_rows(UiContext& ctx, SketchContext context, const SketchId& sketch, RelationsPanelRequests& rq);
// True when it drew at least one row.
bool fix_rows(UiContext& ctx, SketchContext context, const SketchId& sketch, RelationsPanelRequests& rq);
void remaining_freedom(UiContext& ctx, SketchContext context, const SketchId& sketch, RelationsPanelRequests& rq);
}  // namespace relations_panel

}  // namespace cad::ui
