/*
 * Turns a relation command on the current selection into constraints, and removes single
 * constraints. An add tries everything on a copy: the constraints go in, the solver runs for them,
 * and the result is checked for conflict and for collapsed geometry before one undo step replaces
 * the sketch. Each way out of an add after the sketch is found sets the status line. Both paths
 * end by requesting a rebuild, and only after the undo step has been made.
 */
#include "ui/sketch/sketch_relations.h"

#include <fmt/format.h>

#include <cmath>
#include <type_traits>
#include <variant>

#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "sketch/constraint_refs.h"
#include "sketch/edit.h"
#include "sketch/labels.h"
#include "sketch/solve_entry.h"
#include "sketch/solver_system.h"
#include "ui/sketch/core/sketch_pointer_services.h"
#include "ui/sketch/core/sketch_relations_panel_state.h"
#include "ui/sketch/sketch_measures.h"
#include "ui/sketch/sketch_selection.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tools.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

using sketch::Constraint;
using sketch::Sketch;

void add_sketch_relation(SketchContext context, const SketchId& sketch_id, RelationCommand command) {
    const Sketch* live = tool_sketch(context, sketch_id);
    if (!live) return;
    // Copied rather than referenced, so the list stays as it was read whatever happens to the
    // sketch-mode state below.
    const std::vector<SketchSelectionItem> selection = sketch_mode(context).sketch_selection;
    const std::string_view name = relation_command_name(command);
    const std::vector<Constraint> relations = relations_for_selection(*live, selection, command);
    if (relations.empty()) {
        if (auto hint = relation_refusal_hint(*live, selection, command))
            context.status_text = *hint + " \u2014 nothing was changed";
        else context.status_text = fmt::format("{} does not apply to this selection, or is already there", name);
        return;
    }
    const Sketch before = *live;
    Sketch working = *live;
    std::vector<ConstraintId> ids;
    // The ids of the new constraints are collected so that the solve can be asked about these in
    // particular. All of them go in before the single solve, so a command that makes several
    // relations succeeds or fails as a whole.
    for (const Constraint& c : relations) ids.push_back(sketch::add_constraint(working, c));
    const sketch::SolveReport report = sketch::solve_sketch_for_ids(working, ids);
    if (std::holds_alternative<sketch::Inconsistent>(report.state)) {
        context.status_text =
            fmt::format("{} conflicts with the relations already on this geometry \u2014 nothing was changed", name);
        return;
    }
    // A solve can succeed and still shrink geometry to nothing, so the solved copy is compared
    // with the sketch as it was. This must come after the solve and before the undo step.
    if (const std::size_t n = collapsed_entities(before, working); n > 0) {
        context.status_text =
            fmt::format("{} would flatten this profile ({} entit{} collapse to nothing) \u2014 nothing was changed",
                        name, n, n == 1 ? "y" : "ies");
        return;
    }
    undo_sketch_edit(context.session.part_history(), context.session.part, "add constraint", sketch_id,
                     std::move(working));
    context.status_text = relations.size() == 1 ? fmt::format("Added 1 {} relation", name)
                                                : fmt::format("Added {} {} relations", relations.size(), name);
    request_rebuild(context.session);
}

bool delete_relation(SketchContext context, const SketchId& sketch_id, const ConstraintId& relation) {
    const Sketch* live = tool_sketch(context, sketch_id);
    if (!live || !live->constraints.contains(relation)) return false;
    if (!undo_delete_relation(context.session.part_history(), context.session.part, sketch_id, relation)) return false;
    // Selection state is cleaned only once the deletion went through; a failed one returns above
    // and leaves the selected relation as it was.
    relation_delete_lookup(context, sketch_id, relation);
    forget_relation(sketch_tab_state(context.session).relations, sketch_id, relation);
    request_rebuild(context.session);
    return true;
}

}  // namespace cad::ui
