/*
 * Decides what a delete request removes from a sketch and passes it to the entity or relation
 * code.
 */
#include "document/sketch_node_edits.h"
#include "ui/sketch/sketch_fix_delete.h"
#include "ui/sketch/sketch_input_steps.h"
#include "ui/sketch/sketch_relations.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui::sketch_steps {

void delete_selected_relation(SketchContext context, const SketchId& sketch) {
    SketchModeState& m = sketch_mode(context);
    // One kind goes per call: with entities and a dimension both selected, the entities are
    // deleted first.
    if (!m.sketch_selection.empty()) {
        delete_sketch_entities(context, sketch);
    } else if (m.selected_dimension) {
        (void)delete_relation(context, sketch, *m.selected_dimension);
    } else if (m.selected_relation) {
        (void)delete_relation(context, sketch, *m.selected_relation);
    }
}

}  // namespace cad::ui::sketch_steps
