/*
 * Carries out the requests that the relations panel collected while drawing, in a fixed order on
 * which several of them depend. Each handler looks the live sketch up again, since an earlier
 * request in the same frame may have changed it, and quietly does nothing when it is gone. Edits
 * that need solving are tried on a copy, which reaches the undo history only after its checks
 * pass; a refusal leaves the document alone and explains itself in the status line. The previews
 * and analyses kept in the tab's panel state are tied to a sketch id and, where needed, to a
 * snapshot, so that outdated ones can be recognised.
 */
#include "ui/sketch/relations_panel_edits.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "document/sketch_node_edits.h"
#include "document/undo.h"
#include "sketch/constraint_refs.h"
#include "sketch/edit.h"
#include "sketch/fully_define.h"
#include "sketch/labels.h"
#include "sketch/motion.h"
#include "sketch/reselect.h"
#include "sketch/solve_entry.h"
#include "ui/sketch/core/relations_panel_rows.h"
#include "ui/sketch/sketch_fix_delete.h"
#include "ui/sketch/sketch_tab_state.h"
#include "ui/sketch/sketch_tool_switch.h"
#include "ui/sketch/sketch_tools.h"
#include "ui/state/app_state.h"
#include "ui/state/requests.h"

namespace cad::ui {

namespace {

using sketch::Sketch;

// Only contradictory or redundant results count as unsolved. A sketch with freedom left is not one
// of them, so edits may leave it under-constrained.
bool unsolved(const sketch::ConstraintState& s) {
    return std::holds_alternative<sketch::OverConstrained>(s) || std::holds_alternative<sketch::Inconsistent>(s);
}

RelationsPanelState& panel(SketchContext context) { return sketch_tab_state(context.session).relations; }

// Replaces the selection with entities as a whole, with no point references. The Select tool is
// made active first, and the selection is filled after that switch.
void select_whole_entities(SketchContext context, const std::vector<SketchEntityId>& ids) {
    set_active_sketch_tool(context, SketchTool::Select);
    auto& selection = sketch_mode(context).sketch_selection;
    selection.clear();
    for (const SketchEntityId& id : ids) selection.emplace_back(id);
}

// Requires a pending reselection, which the caller checks. It is copied out so the values stay
// usable after the panel state is reset. The edit goes to the sketch stored with the reselection.
void apply_reselect(SketchContext context, const SketchId& sketch) {
    RelationsPanelState& p = panel(context);
    const PendingReselect pending = *p.reselect;
    const Sketch* live = tool_sketch(context, pending.sketch);
    if (!live) return;
    std::vector<sketch::RelationSubject> picks;
    // Picks keep the order in which they were selected, as the panel asks the user to pick in the
    // order of the listed subjects.
    for (const SketchSelectionItem& item : sketch_mode(context).sketch_selection) {
        if (const auto* id = std::get_if<SketchEntityId>(&item)) picks.emplace_back(*id);
        else picks.emplace_back(std::get<PointRef>(item));
    }
    auto edited = sketch::reselect_relation_subjects(*live, pending.relation, picks);
    if (!edited) {
        // On refusal the pending reselection and the picks both stay, so the user can change the
        // pick and apply again.
        context.status_text = edited.error();
        return;
    }
    undo_reselect_relation_subjects(context.session.part_history(), context.session.part, pending.sketch,
                                    std::move(*edited));
    p.reselect.reset();
    sketch_mode(context).sketch_selection.clear();
    request_rebuild(context.session);
    context.status_text = "Relation subjects reselected";
    (void)sketch;
}

// Opens a reselection for one relation with an empty selection, so earlier picks do not count as
// replacements. Nothing in the document changes until Apply.
void start_reselect(SketchContext context, const SketchId& sketch, const ConstraintId& id) {
    const Sketch* live = tool_sketch(context, sketch);
    if (!live) return;
    auto kinds = sketch::relation_subject_kinds(*live, id);
    if (!kinds) return;
    set_active_sketch_tool(context, SketchTool::Select);
    sketch_mode(context).sketch_selection.clear();
    sketch_mode(context).selected_relation = id;
    std::string joined;
    for (const std::string& k : *kinds) joined += (joined.empty() ? "" : ", ") + k;
    // Taken before the list is moved into the panel state, because the status line still needs the
    // number.
    const std::size_t n = kinds->size();
    panel(context).reselect = PendingReselect{sketch, id, std::move(*kinds)};
    context.status_text =
        fmt::format("Reselecting subjects: pick {} replacement(s) in order ({}), then Apply.", n, joined);
}

// Selecting a relation also abandons a pending reselection. This is why the request to start one
// is applied after this one.
void select_relation(SketchContext context, const ConstraintId& id) {
    set_active_sketch_tool(context, SketchTool::Select);
    sketch_mode(context).sketch_selection.clear();
    sketch_mode(context).selected_relation = id;
    panel(context).reselect.reset();
    context.status_text = "Relation selected: related geometry stays highlighted. Delete removes this relation.";
}

// A reselection goes stale when the panel shows another sketch, or when the sketch or the relation
// is gone, for example after an undo.
bool reselect_stale(ConstSketchContext context, const SketchId& sketch) {
    const auto& r = sketch_tab_state(context.session).relations.reselect;
    if (!r) return false;
    const Sketch* live = tool_sketch(context, sketch);
    return r->sketch != sketch || !live || !live->constraints.contains(r->relation);
}

}  // namespace

// Keeps the cached analysis matched to the sketch. It is dropped when underdefined_dof gives no
// number or one above 64, so 64 is still analysed and 65 is not.
void keep_motion_analysis(SketchContext context, const SketchId& sketch) {
    RelationsPanelState& p = panel(context);
    const Sketch* live = tool_sketch(context, sketch);
    const auto dof = live ? underdefined_dof(*live) : std::nullopt;
    if (!dof || *dof > 64) {
        p.motion.reset();
        return;
    }
    // An unchanged sketch reuses the cache, which keeps the analysis from running again each
    // frame.
    if (p.motion && p.motion->sketch == sketch && matches(p.motion->snapshot, *live)) return;
    MotionAnalysisCache fresh{std::nullopt, sketch::analyse_motion(*live), sketch, snapshot_of(*live)};
    // The chosen motion is kept by index if the new list is long enough: index 2 survives with
    // three motions and is dropped with two.
    if (p.motion && p.motion->sketch == sketch && p.motion->selected && *p.motion->selected < fresh.motions.size())
        fresh.selected = p.motion->selected;
    p.motion = std::move(fresh);
}

// A proposal is valid only while the sketch matches its snapshot. A refusal holds no snapshot, so
// it stays valid for its sketch until it is cancelled or replaced.
bool fully_define_preview_valid(ConstSketchContext context, const SketchId& sketch) {
    const auto& preview = sketch_tab_state(context.session).relations.fully_define;
    if (!preview || preview->state == FullyDefinePreviewState::None || preview->sketch != sketch) return false;
    if (preview->state == FullyDefinePreviewState::Refusal) return true;
    const Sketch* live = tool_sketch(context, sketch);
    return live && matches(preview->snapshot, *live);
}

// Computes a proposal and stores it as a preview without touching the sketch. A refusal is stored
// too, so the panel can go on showing its message.
void run_fully_define(SketchContext context, const SketchId& sketch) {
    const Sketch* live = tool_sketch(context, sketch);
    if (!live) return;
    auto proposed = sketch::propose_fully_define(*live);
    FullyDefinePreview preview;
    preview.sketch = sketch;
    if (!proposed) {
        preview.state = FullyDefinePreviewState::Refusal;
        preview.message = sketch::fully_define_message(proposed.error());
        context.status_text = preview.message;
    } else {
        preview.state = FullyDefinePreviewState::Proposal;
        preview.proposals = std::move(proposed->proposals);
        preview.descriptions = std::move(proposed->labels);
        preview.dof_before = proposed->dof_before;
        preview.dof_after = proposed->dof_after;
        // Records the state the proposal was computed from; applying compares it with the live
        // sketch.
        preview.snapshot = snapshot_of(*live);
        context.status_text = fmt::format(
            "Fully Define proposes {} relations and dimensions. Review them in the Relations panel, then Apply.",
            preview.proposals.size());
    }
    panel(context).fully_define = std::move(preview);
}

void apply_fully_define(SketchContext context, const SketchId& sketch) {
    // The preview is taken out of the panel state at once, so it is used up whatever the outcome
    // and cannot be applied twice.
    std::optional<FullyDefinePreview> preview = std::exchange(panel(context).fully_define, std::nullopt);
    if (!preview || preview->state != FullyDefinePreviewState::Proposal) return;
    const Sketch* live = tool_sketch(context, sketch);
    if (!live || preview->sketch != sketch || !matches(preview->snapshot, *live)) {
        context.status_text = "Fully Define not applied: the sketch changed since the preview. Run Fully Define again.";
        return;
    }
    Sketch copy = *live;
    for (const sketch::Constraint& c : preview->proposals) sketch::add_constraint(copy, c);
    // The proposals are added together and solved once. Remaining freedom and a fully constrained
    // result are both accepted; any other state discards the copy.
    const sketch::SolveReport report = sketch::solve_sketch_after_edit(copy);
    const std::size_t n = preview->proposals.size();
    std::string message;
    if (const auto* u = std::get_if<sketch::UnderConstrained>(&report.state)) {
        message =
            fmt::format("Fully Define added {} relations and dimensions: {} degrees of freedom remain.", n, u->dof);
    } else if (std::holds_alternative<sketch::FullyConstrained>(report.state)) {
        message = fmt::format("Fully Define added {} relations and dimensions: the sketch is fully defined.", n);
    } else {
        context.status_text =
            "Fully Define not applied: the proposal no longer solves cleanly. Run Fully Define again.";
        return;
    }
    undo_sketch_edit(context.session.part_history(), context.session.part, "fully define sketch", sketch,
                     std::move(copy));
    request_rebuild(context.session);
    context.status_text = std::move(message);
}

void replace_relation(SketchContext context, const SketchId& sketch, const ReplaceRelationRequest& request) {
    const Sketch* live = tool_sketch(context, sketch);
    if (!live) return;
    auto it = live->constraints.find(request.id);
    if (it == live->constraints.end()) return;
    // The relation may have changed since the button was drawn, so the replacement is worked out
    // again and must equal the requested one.
    const auto again = replacement_relation(it->second);
    if (!again || *again != request.replacement) return;
    const std::vector<SketchEntityId> subjects = sketch::constraint_entity_ids(it->second);
    // At least one subject must be present and not fixed, or the solver would have nothing to
    // move. A relation without any such subject is refused here, before a solve is tried.
    const bool any_free = std::ranges::any_of(subjects, [&](const SketchEntityId& e) {
        auto found = live->entities.find(e);
        return found != live->entities.end() && !found->second.fixed;
    });
    if (!any_free) {
        context.status_text = "Relation not replaced: unfix the affected geometry first.";
        return;
    }
    Sketch copy = *live;
    // The new relation takes over the old one's id, so whatever refers to that id keeps pointing
    // at it.
    copy.constraints.at(request.id) = request.replacement;
    sketch::clear_solve_state(copy);
    const sketch::SolveReport report = sketch::solve_sketch_for_ids(copy, {request.id});
    // A solver can satisfy a relation by shrinking a line to a point, so solving alone is not
    // enough. A line from (0, 0) to (3, 4) has length 5; if both ends finish at (3, 4), the length
    // is 0 and the replacement is refused. Lines no longer than 1e-6 beforehand are ignored.
    bool collapsed = false;
    for (const auto& [id, e] : live->entities) {
        const auto* before = std::get_if<sketch::Line>(&e.geo);
        auto after_it = copy.entities.find(id);
        if (!before || after_it == copy.entities.end()) continue;
        const auto* after = std::get_if<sketch::Line>(&after_it->second.geo);
        const auto length = [](const sketch::Line& l) {
            return std::hypot(l.end[0] - l.start[0], l.end[1] - l.start[1]);
        };
        if (after && length(*before) > 1e-6 && length(*after) <= 1e-6) collapsed = true;
    }
    if (unsolved(report.state) || collapsed) {
        context.status_text = "Relation not replaced: the replacement conflicts, is redundant, or collapses geometry.";
        return;
    }
    undo_replace_relation(context.session.part_history(), context.session.part, sketch, std::move(copy));
    request_rebuild(context.session);
    context.status_text = "Relation replaced";
}

void toggle_driven_dimension(SketchContext context, const SketchId& sketch, const ConstraintId& id, bool driven) {
    const Sketch* live = tool_sketch(context, sketch);
    if (!live) return;
    // Already in the wanted state: no undo step and no message. An unknown id does not stop here
    // but goes on to set_dimension_driven, whose error is then shown.
    if (live->constraints.contains(id) && live->driven.contains(id) == driven) return;
    Sketch copy = *live;
    if (auto set = sketch::set_dimension_driven(copy, id, driven); !set) {
        context.status_text = "Dimension not changed: " + set.error().to_string();
        return;
    }
    const sketch::SolveReport report = sketch::solve_sketch_after_edit(copy);
    // Only making a dimension driving can be refused for the solve result, since that puts a
    // constraint back. Making it driven takes one away and is recorded whatever the solver
    // reports.
    if (!driven && unsolved(report.state)) {
        context.status_text = "Cannot make this dimension driving: the sketch is already fully defined without it";
        return;
    }
    undo_sketch_edit(context.session.part_history(), context.session.part, "toggle driven dimension", sketch,
                     std::move(copy));
    context.status_text =
        driven ? "Dimension is now driven (reference): it reports the measurement" : "Dimension is now driving";
    request_rebuild(context.session);
}

void unlink_projected_entity(SketchContext context, const SketchId& sketch, const SketchEntityId& entity) {
    const Sketch* live = tool_sketch(context, sketch);
    // Only an entity that still has a projected source can be unlinked, so a repeated request has
    // no effect.
    if (!live || !live->projected_sources.contains(entity)) return;
    undo_unlink_projected_entity(context.session.part_history(), context.session.part, sketch, entity);
    context.status_text = "Missing projected reference unlinked: entity kept as fixed geometry";
    request_rebuild(context.session);
}

void apply_relations_panel_requests(SketchContext context, const SketchId& sketch, const RelationsPanelRequests& rq) {
    RelationsPanelState& p = panel(context);
    // 1. the picked motion
    if (rq.pick_motion && p.motion) {
        // Picking the motion that is already chosen clears the choice, so the same button works as
        // a toggle.
        if (p.motion->selected == rq.pick_motion) p.motion->selected.reset();
        else p.motion->selected = rq.pick_motion;
    }
    // 2. show all relations
    if (rq.show_all) sketch_mode(context).sketch_selection.clear();
    // 3. Fully Define: clean-up, propose, or apply (proposing wins)
    if (p.fully_define && (rq.cancel_preview || !fully_define_preview_valid(context, sketch))) p.fully_define.reset();
    // Proposing replaces the preview, so an Apply in the same frame is skipped and does not commit
    // a proposal the user has not seen.
    if (rq.fully_define) run_fully_define(context, sketch);
    else if (rq.apply_proposal) apply_fully_define(context, sketch);
    // 4. the reselection: stale ones go quietly, Cancel says so
    if (reselect_stale(context, sketch)) p.reselect.reset();
    // Cancel runs before Apply and empties the pending state, so Cancel wins if both were
    // requested.
    if (rq.reselect_cancel && p.reselect) {
        p.reselect.reset();
        sketch_mode(context).sketch_selection.clear();
        context.status_text = "Reselect cancelled";
    }
    // 5. its Apply
    if (rq.reselect_apply && p.reselect) apply_reselect(context, sketch);
    // 6. select movable geometry
    if (rq.select_movable)
        if (const Sketch* live = tool_sketch(context, sketch)) select_whole_entities(context, movable_entities(*live));
    // 7 to 11: the relation rows
    if (rq.select_relation) select_relation(context, *rq.select_relation);
    if (rq.replace) replace_relation(context, sketch, *rq.replace);
    if (rq.reselect_subjects) start_reselect(context, sketch, *rq.reselect_subjects);
    if (rq.toggle_driven) toggle_driven_dimension(context, sketch, rq.toggle_driven->first, rq.toggle_driven->second);
    if (rq.delete_relation) (void)delete_relation(context, sketch, *rq.delete_relation);
    // 12. the repairs
    if (rq.release_fix) sketch_fix_toggle(context, sketch, std::span(&*rq.release_fix, 1), false);
    if (rq.select_missing) {
        select_whole_entities(context, {*rq.select_missing});
        context.status_text = "Stale entity selected: click Reselect edge to start the repair command.";
    }
    if (rq.reselect_edge) begin_reselect_projected_edge(context, sketch, *rq.reselect_edge);
    if (rq.unlink) unlink_projected_entity(context, sketch, *rq.unlink);
    apply_selection_section_requests(context, sketch, rq);
}

// Applies the requests of the selection's own widgets: new relation, revolve axis and conic
// weight. It does not use the relations panel's preview or reselection state.
void apply_selection_section_requests(SketchContext context, const SketchId& sketch, const RelationsPanelRequests& rq) {
    if (rq.add_relation) add_sketch_relation(context, sketch, *rq.add_relation);
    if (rq.revolve_axis && tool_sketch(context, sketch)) {
        undo_mark_revolve_axis(context.session.part_history(), context.session.part, sketch, *rq.revolve_axis);
        request_rebuild(context.session);
        // The request is an optional that may itself hold an empty value: no request leaves the
        // axis alone, while an empty one inside clears it.
        context.status_text = *rq.revolve_axis ? "Revolve axis marked" : "Revolve axis cleared";
    }
    // A typed weight the field could not take as typed says what it took instead, or why nothing.
    if (rq.conic_weight) {
        // A refusal from the edit takes precedence over the field's note. The note is shown if the
        // edit succeeds, or alone when the field produced no weight to apply.
        const auto refused = edit_conic_weight(context, sketch, rq.conic_weight->first, rq.conic_weight->second);
        context.status_text = refused ? *refused : rq.conic_weight_note.value_or("Conic weight updated");
    } else if (rq.conic_weight_note) {
        context.status_text = *rq.conic_weight_note;
    }
}

}  // namespace cad::ui
