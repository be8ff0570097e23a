#pragma once
// What the relations panel does with the clicks of one frame. The panel's widgets only record
// requests; after the panel is drawn they are applied here in a fixed order, each edit worked
// out on a copy of the sketch, solved, and recorded as one undo step only when it is accepted
// (a refusal is a status-line text and leaves the history as it was). Also the caches the panel
// keeps before it draws: the motion analysis and the validity of the Fully Define preview.
// UI thread, active session.

#include <cstddef>
#include <optional>
#include <utility>

#include "cad_core/ids.h"
#include "sketch/sketch.h"
#include "ui/sketch/sketch_relations.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

struct ReplaceRelationRequest {
    ConstraintId id;
    sketch::Constraint replacement;  // the other kind on the same subjects
};

struct RelationsPanelRequests {
    std::optional<ConstraintId> select_relation;
    std::optional<ConstraintId> delete_relation;
    std::optional<std::pair<ConstraintId, bool>> toggle_driven;  // the target driven flag
    std::optional<ReplaceRelationRequest> replace;
    std::optional<ConstraintId> reselect_subjects;
    bool reselect_apply = false;
    bool reselect_cancel = false;
    bool show_all = false;
    // the solver and repair sections
    std::optional<SketchEntityId> select_missing;
    std::optional<SketchEntityId> reselect_edge;
    std::optional<SketchEntityId> unlink;
    std::optional<SketchEntityId> release_fix;
    bool fully_define = false;
    bool apply_proposal = false;
    bool cancel_preview = false;
    bool select_movable = false;
    std::optional<std::size_t> pick_motion;
    // the selection sections
    std::optional<RelationCommand> add_relation;
    std::optional<std::optional<SketchEntityId>> revolve_axis;
    std::optional<std::pair<SketchEntityId, double>> conic_weight;
    std::optional<std::string> conic_weight_note;  // what became of a typed weight out of range
};

// Before the panel is drawn: keeps, reuses or drops the motion analysis of the edited sketch.
void keep_motion_analysis(SketchContext context, const SketchId& sketch);
// Whether the Fully Define preview may still be shown for the edited sketch.
bool fully_define_preview_valid(ConstSketchContext context, const SketchId& sketch);

void apply_relations_panel_requests(SketchContext context, const SketchId& sketch,
                                    const RelationsPanelRequests& requests);
// Only the requests of the selection sections (a relation, the revolve axis, the conic weight);
// the last step of apply_relations_panel_requests.
void apply_selection_section_requests(SketchContext context, const SketchId& sketch,
                                      const RelationsPanelRequests& requests);

// The single operations behind the requests, in the order the panel applies them.
void run_fully_define(SketchContext context, const SketchId& sketch);
void apply_fully_define(SketchContext context, const SketchId& sketch);
void replace_relation(SketchContext context, const SketchId& sketch, const ReplaceRelationRequest& request);
void toggle_driven_dimension(SketchContext context, const SketchId& sketch, const ConstraintId& id, bool driven);
void unlink_projected_entity(SketchContext context, const SketchId& sketch, const SketchEntityId& entity);

}  // namespace cad::ui
