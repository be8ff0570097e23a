/*
 * Turns a selection or a list of delete requests into named candidates, then asks about them or
 * deletes them at once. cmd_delete_selection and run_delete_requests both lead to
 * collect_delete_candidates, which stores a pending confirmation in the active session or, with
 * confirmation off, calls execute_delete_targets directly. Selected sketch entities, relations,
 * dimensions and drawing annotations bypass this path and go to their own delete commands.
 */
#include "ui/commands/delete_routing.h"
#include "document/deletion_plan.h"
#include "ui/drawing/core/drawing_tab_state.h"
#include "ui/part/part_tab_state.h"
#include "ui/state/delete_targets.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "cad_core/unicode.h"
#include "document/history.h"
#include "document/part_edits.h"
#include "document/undo.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/mate_commands.h"
#include "ui/commands/delete_tree_items.h"
#include "ui/drawing/core/drawing_sheet_commands.h"
#include "ui/drawing/drawing_commands.h"
#include "ui/drawing/drawing_delete.h"
#include "ui/part/part_live_tab_state.h"
#include "ui/sketch/sketch_fix_delete.h"
#include "ui/sketch/sketch_input_steps.h"
#include "ui/state/app_state.h"
#include "ui/state/edit_target.h"
#include "ui/state/requests.h"
#include "ui/state/session_results.h"

namespace cad::ui {

namespace {

// The active sketch id counts only in the two sketch modes; in any other mode a matching id does
// not block the deletion.
bool editing_sketch(const DocumentSession& session, const SketchId& id) {
    const bool sketch_mode = session.editor_mode == EditorMode::Sketch || session.editor_mode == EditorMode::Sketch3d;
    return sketch_mode && session.active_sketch == id;
}

// The name the confirmation shows, or none when the target is gone or refused (a refusal sets
// the status line).
std::optional<std::string> candidate_name(PartContext context, const DeleteTarget& t) {
    const Document& part = context.session.part;
    switch (t.kind) {
        case DeleteTargetKind::Feature: {
            const FeatureNode* node = find_feature(part, FeatureId(t.id));
            if (!node) return std::nullopt;
            // The feature open in Edit Feature stays until its page is accepted or cancelled,
            // whichever menu asked (the Delete command is unavailable then).
            if (const FeatureEdit* open = part_live_tab(context.session.wings).open_edit();
                open && open->feature == node->id) {
                context.status_text = "Accept or cancel the open feature page first";
                return std::nullopt;
            }
            return node->name;
        }
        case DeleteTargetKind::Sketch:
        case DeleteTargetKind::Sketch3d: {
            // 2D and 3D sketches share the id type but live in separate maps, so the target's kind
            // decides which map is searched.
            const SketchId id(t.id);
            std::optional<std::string> name;
            if (t.kind == DeleteTargetKind::Sketch) {
                if (auto it = part.sketches.find(id); it != part.sketches.end()) name = it->second.name;
            } else if (auto it = part.sketches_3d.find(id); it != part.sketches_3d.end()) {
                name = it->second.name;
            }
            // Checked only once a name was found, so an id whose sketch is gone yields no
            // candidate and leaves the status line alone.
            if (name && editing_sketch(context.session, id)) {
                context.status_text = fmt::format("Cannot delete {}: Exit Sketch before deleting it", *name);
                return std::nullopt;
            }
            return name;
        }
        case DeleteTargetKind::ReferenceMesh: {
            auto it = part.reference_meshes.find(MeshRefId(t.id));
            if (it == part.reference_meshes.end()) return std::nullopt;
            return it->second.name;
        }
        case DeleteTargetKind::DrawingSheet: {
            const auto& sheets = drawing_mode_state(context.session).document.sheets;
            // Tested before the index, so with a single sheet the refusal is reported whatever
            // position was asked for.
            if (sheets.size() < 2) {
                context.status_text = "Cannot remove the drawing's only sheet";
                return std::nullopt;
            }
            if (t.number >= sheets.size()) return std::nullopt;
            return sheets[t.number].name;
        }
        case DeleteTargetKind::Mate: {
            const MateDef* mate = find_mate(context.session.assembly(), MateId(t.id));
            if (!mate) return std::nullopt;
            return mate->name;
        }
        case DeleteTargetKind::Component:
            return component_instance_label(context.session.assembly(), ComponentId(t.id));
        case DeleteTargetKind::ComponentPattern: {
            const ComponentPattern* pattern = find_component_pattern(context.session.assembly(), PatternId(t.id));
            if (!pattern) return std::nullopt;
            return pattern->name;
        }
        // Here the number is the view's id, searched for among the working views, whereas for a
        // sheet it is a position in the list. The upper-case name serves the display only; the
        // view keeps its own.
        case DeleteTargetKind::DrawingView:
            for (const DrawingView& view : drawing_mode_state(context.session).working.views)
                if (view.id == t.number) return ascii_upper(view.name);
            return std::nullopt;
    }
    return std::nullopt;
}

// The request that carries out a confirmed plan: the failing features are the dependants the
// status line counts.
DeleteTreeRequest delete_tree_request(DeletePlan plan) {
    // The plan is taken by value so that its lists can be moved into the request. Of the failing
    // features only the count goes along: three of them give dependent_features 3.
    return DeleteTreeRequest{.features = std::move(plan.features),
                             .sketches = std::move(plan.sketches),
                             .sketches_3d = std::move(plan.sketches_3d),
                             .shown_again = std::move(plan.released_sketches),
                             .select_sketch = std::nullopt,
                             .dependent_features = plan.failing_features.size(),
                             .takeovers = std::move(plan.takeovers)};
}

}  // namespace

// No value means that Delete is available in the current mode. The texts returned are all
// literals, so the view stays valid after the state changes.
std::optional<std::string_view> delete_unavailable_reason_text(const AppState& s) {
    switch (s.active_session().editor_mode) {
        case EditorMode::Sketch: {
            const SketchModeState& m = sketch_mode(s.active_session());
            if (!m.sketch_selection.empty() || m.selected_dimension || m.selected_relation) return std::nullopt;
            return "Select sketch entities, a dimension or a relation to delete";
        }
        case EditorMode::Sketch3d: return "Exit the 3D sketch to delete feature tree items";
        case EditorMode::Assembly:
            if (!selected_component_ids(s.active_session()).empty()) return std::nullopt;
            return "Select a component to delete it";
        case EditorMode::Drawing: {
            const DrawingModeState& m = drawing_mode_state(s.active_session());
            if (m.selected_dimension || m.selected_gdt_symbol || m.center_edit_target || m.selected_note ||
                m.selected_view)
                return std::nullopt;
            return "Select a view, dimension or annotation on the sheet to delete it";
        }
        case EditorMode::Part: {
            // An open page, sketch or pick holds the panel; a feature that is only selected (and
            // so shown in the panel) does not.
            const auto target = current_edit_target(ConstSketchContext{s});
            // Comes before the test for an empty selection, so an open page is the reason given
            // even when nothing in the tree is selected.
            if (target && edit_target_is_active_edit(ConstPartContext{s}, *target))
                return "Accept or cancel the open feature page first";
            if (part_delete_targets(s.active_session()).empty())
                return "Select a feature or sketch in the feature tree to delete it";
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void cmd_delete_selection(AppState& app) {
    switch (app.active_session().editor_mode) {
        case EditorMode::Part: {
            // The Delete key reaches here whatever the menu shows: an open edit keeps its feature.
            if (const auto reason = delete_unavailable_reason_text(app)) {
                app.status_text = std::string(*reason);
                return;
            }
            const std::vector<DeleteTarget> targets = part_delete_targets(app.active_session());
            collect_delete_candidates(app, targets);
            return;
        }
        // Sketch mode deletes without asking: the selected entities, else the selected
        // dimension or relation.
        case EditorMode::Sketch:
            // Both calls below dereference the active sketch id, so without one there is nothing
            // to do.
            if (!app.active_session().active_sketch) return;
            // Entities take precedence: with two lines and a dimension selected, this call hands
            // over to the entity deletion and the relation step does not run.
            if (!sketch_mode(app.active_session()).sketch_selection.empty())
                return delete_sketch_entities(SketchContext{app}, *app.active_session().active_sketch);
            return sketch_steps::delete_selected_relation(SketchContext{app}, *app.active_session().active_sketch);
        // A selected view is asked about like every other deletion; a dimension or annotation
        // goes at once through the drawing's own delete.
        case EditorMode::Drawing: {
            const DrawingModeState& m = drawing_mode_state(app.active_session());
            const bool item_selected =
                m.selected_dimension || m.selected_gdt_symbol || m.center_edit_target || m.selected_note;
            // A dimension or annotation wins over a selected view. The view must also still be
            // among the working views; a selection left over from a view that is gone falls
            // through to the drawing's own delete.
            if (!item_selected && m.selected_view &&
                std::ranges::any_of(m.working.views, [&](const DrawingView& v) { return v.id == *m.selected_view; })) {
                const DeleteTarget target{DeleteTargetKind::DrawingView, {}, *m.selected_view};
                collect_delete_candidates(app, std::span<const DeleteTarget>(&target, 1));
                return;
            }
            return cmd_drawing_delete(DrawingContext{app});
        }
        // The selected components, asked about as the component menu's Delete asks.
        case EditorMode::Assembly: {
            std::vector<DeleteTarget> targets;
            for (const ComponentId& id : selected_component_ids(app.active_session()))
                targets.push_back({DeleteTargetKind::Component, id.bytes()});
            collect_delete_candidates(app, targets);
            return;
        }
        // A 3D sketch never deletes through Delete.
        case EditorMode::Sketch3d: return;
    }
}

// Returns true when a confirmation was opened or the deletion was carried out, and false when no
// target was left to delete or a confirmation is already open. In the latter case the new targets
// are dropped, not queued, so the open confirmation keeps its list.
bool collect_delete_candidates(AppState& app, std::span<const DeleteTarget> targets) {
    if (app.active_session().pending_delete()) return false;
    std::vector<DeleteCandidate> candidates;
    for (const DeleteTarget& t : targets) {
        // Tested before the name is looked up, so targets A, B, A give the candidates A, B, with A
        // asked about once. A target that was refused is not in the list and is looked up again if
        // it is repeated.
        if (std::ranges::any_of(candidates, [&](const DeleteCandidate& c) { return same_delete_target(c.target, t); }))
            continue;
        if (auto name = candidate_name(PartContext{app}, t)) candidates.push_back({std::move(*name), t});
    }
    if (candidates.empty()) return false;
    if (app.confirm_delete) {
        app.active_session().pending_delete().emplace().candidates = std::move(candidates);
        return true;
    }
    // With confirmation off nobody was offered the options for absorbed sketches and children, so
    // both are passed as false. Only targets that passed the name lookup are handed on.
    std::vector<DeleteTarget> all;
    all.reserve(candidates.size());
    for (const DeleteCandidate& c : candidates) all.push_back(c.target);
    execute_delete_targets(app, all, false, false);
    return true;
}

bool run_delete_requests(AppState& app) {
    // Requests left in background tabs are discarded here, so they do not take effect later when
    // such a tab becomes active.
    for (const auto& tab : app.tabs)
        if (tab && tab.get() != &app.active_session()) tab->delete_requests().clear();
    // The list is emptied before the loop runs, so a request added while these are handled waits
    // for the next call and cannot disturb the iteration.
    const std::vector<DeleteRequest> requests = std::exchange(app.active_session().delete_requests(), {});
    // With confirmation on, the first request that yields a candidate opens the confirmation, and
    // the remaining ones of this batch then return without effect.
    for (const DeleteRequest& request : requests) collect_delete_candidates(app, request.targets);
    // Tells that requests were present, not that something was deleted; all of them may have been
    // refused.
    return !requests.empty();
}

// Names the step by count first and by kind only for a single target: three targets give "delete 3
// items", one 2D sketch gives "delete sketch". The default covers features, so a caller should
// pass part targets only.
std::string part_delete_label(std::span<const DeleteTarget> part_targets) {
    if (part_targets.size() != 1) return fmt::format("delete {} items", part_targets.size());
    switch (part_targets.front().kind) {
        case DeleteTargetKind::Sketch: return "delete sketch";
        case DeleteTargetKind::Sketch3d: return "delete 3D sketch";
        default: return "delete feature";
    }
}

// Carries out the deletion by kind, whatever the order of the targets: part items, components,
// then mates, patterns and meshes, then views, and sheets last. The targets are expected to be
// distinct, as collect_delete_candidates makes them; a sheet index given twice would ask for a
// second removal at a position where another sheet may have moved up.
void execute_delete_targets(AppState& app, std::span<const DeleteTarget> targets, bool delete_absorbed,
                            bool delete_children) {
    std::vector<DeleteTarget> part_items;
    for (const DeleteTarget& t : targets) {
        if (is_part_target(t)) part_items.push_back(t);
    }
    // All part items go into one plan and one request, worked out from the feature results of the
    // last rebuild. The guard keeps a deletion without part items from sending an empty request
    // labelled "delete 0 items".
    if (!part_items.empty()) {
        delete_tree_items(app,
                          delete_tree_request(apply_confirmed_delete(
                              app.active_session().part, app.active_session().rebuild_result().feature_results,
                              part_items, delete_absorbed, delete_children)),
                          part_delete_label(part_items));
    }
    // The components go together, as one step of the assembly's history; one that went since
    // the request is left out.
    std::vector<ComponentId> components;
    for (const DeleteTarget& t : targets)
        if (t.kind == DeleteTargetKind::Component && find_component(app.active_session().assembly(), ComponentId(t.id)))
            components.emplace_back(t.id);
    if (!components.empty()) delete_components_command(AssemblyContext{app}, components);
    // Then each mate, pattern and reference mesh in the order asked, each its own step.
    for (const DeleteTarget& t : targets) {
        switch (t.kind) {
            case DeleteTargetKind::Mate: delete_mate_command(AssemblyContext{app}, MateId(t.id)); break;
            case DeleteTargetKind::ComponentPattern:
                (void)delete_component_pattern_command(AssemblyContext{app}, PatternId(t.id));
                break;
            case DeleteTargetKind::ReferenceMesh: {
                const MeshRefId id(t.id);
                // The mesh may have gone since it was asked about; then neither the history nor
                // the cache is touched.
                if (!app.active_session().part.reference_meshes.contains(id)) break;
                undo_delete_reference_mesh(app.active_session().part_history(), app.active_session().part, id);
                // Undo reads the file again.
                part_tab_state(app.active_session()).reference_mesh_cache.loaded.erase(id);
                break;
            }
            default: break;
        }
    }
    DrawingModeState& drawing = drawing_mode_state(app.active_session());
    for (const DeleteTarget& t : targets) {
        if (t.kind != DeleteTargetKind::DrawingView) continue;
        auto deleted = delete_drawing_view(drawing, t.number);
        // Each view overwrites the status text, so after several the message of the last one
        // remains, be it a success or an error.
        app.status_text = deleted ? std::move(*deleted) : std::move(deleted.error());
        // Testing the result again is valid although its text was moved out, since moving from the
        // contained string does not change whether the result holds a value. Clearing context_view
        // keeps it from naming a view that is gone.
        if (deleted && drawing.context_view == t.number) drawing.context_view.reset();
    }
    // From the highest index down, so the sheets still to go keep their positions.
    std::vector<std::uint64_t> sheets;
    for (const DeleteTarget& t : targets)
        if (t.kind == DeleteTargetKind::DrawingSheet) sheets.push_back(t.number);
    // With sheets 1 and 3 to go, removing 3 first leaves 1 where it was; the other way round, the
    // sheet at 3 would have moved to 2 and index 3 would mean a different one.
    std::ranges::sort(sheets, std::greater<>{});
    for (const std::uint64_t index : sheets) {
        // The loop goes on after a refusal, so the status line ends with the outcome for the
        // lowest index.
        auto removed = remove_drawing_sheet(drawing, index);
        app.status_text = removed ? std::string("Sheet removed") : std::move(removed.error());
    }
}

}  // namespace cad::ui
