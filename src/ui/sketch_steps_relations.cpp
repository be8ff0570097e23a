/*
 * Deletes what is selected in a sketch, taking the first target present: the selection list, then
 * the selected dimension, then the selected relation. One call acts on just one of these.
 */
#include "document/sketch_node_edits.h"
#include "ui/app_state.h"
#include "ui/requests.h"
#include "ui/sketch_input_steps.h"
#include "ui/sketch_relations.h"

namespace cad::ui::sketch_steps {

namespace {

// STAND-IN: delete_sketch_entities (annot)
void delete_sketch_entities(AppState& state, const SketchId& sketch) {
    std::vector<SketchEntityId> ids;
    for (const SketchSelectionItem& item : state.sketch_mode.sketch_selection)
        if (const auto* id = std::get_if<SketchEntityId>(&item)) ids.push_back(*id);
    // A selection without entity ids ends here and stays selected. The caller has already chosen
    // this branch, so a selected dimension or relation is not deleted either.
    if (ids.empty()) return;
    undo_delete_sketch_entities(state.part_history, state.part, sketch, ids);
    state.sketch_mode.sketch_selection.clear();
    request_rebuild(state);
}

}  // namespace

void delete_selected_relation(AppState& state, const SketchId& sketch) {
    SketchModeState& m = state.sketch_mode;
    if (!m.sketch_selection.empty()) {
        delete_sketch_entities(state, sketch);
    } else if (m.selected_dimension) {
        (void)delete_relation(state, sketch, *m.selected_dimension);
    } else if (m.selected_relation) {
        (void)delete_relation(state, sketch, *m.selected_relation);
    }
}

}  // namespace cad::ui::sketch_steps
