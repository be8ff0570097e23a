/*
 * Shows the sections for the selected sketch entities and carries out what was clicked in them,
 * after checking that a 2D sketch is open and can be found.
 */
#include "ui/sketch/sketch_entity_properties.h"

#include "ui/sketch/relations_panel_edits.h"
#include "ui/sketch/sketch_selection_sections.h"
#include "ui/sketch/sketch_tools.h"
#include "ui/state/app_state.h"

namespace cad::ui {

void sketch_entity_properties(UiContext& ctx, SketchContext context) {
    if (context.session.editor_mode != EditorMode::Sketch || !context.session.active_sketch) return;
    const SketchId sketch = *context.session.active_sketch;
    if (!tool_sketch(context, sketch)) return;
    // Filled while drawing and applied afterwards, so the sketch stays unchanged while sections
    // still read it.
    RelationsPanelRequests rq;
    sketch_selection_sections(ctx, context, sketch, rq);
    apply_selection_section_requests(context, sketch, rq);
}

}  // namespace cad::ui
