/*
 * Takes and compares snapshots of a sketch, and drops a pending reselection whose relation is
 * gone. The solve state is not part of a snapshot, so a change in it alone still matches.
 */
#include "ui/sketch/core/sketch_relations_panel_state.h"

namespace cad::ui {

SketchSnapshot snapshot_of(const sketch::Sketch& sketch) {
    return {sketch.entities, sketch.constraints, sketch.driven};
}

bool matches(const SketchSnapshot& snapshot, const sketch::Sketch& sketch) {
    return snapshot.entities == sketch.entities && snapshot.constraints == sketch.constraints &&
           snapshot.driven == sketch.driven;
}

// Both ids must agree, so a reselection in another sketch survives.
void forget_relation(RelationsPanelState& p, const SketchId& sketch, const ConstraintId& relation) {
    if (p.reselect && p.reselect->sketch == sketch && p.reselect->relation == relation) p.reselect.reset();
}

}  // namespace cad::ui
