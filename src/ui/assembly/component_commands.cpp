// The component edits of component_commands.h. Every edit runs through the assembly undo
// wrappers; the re-solving ones edit a copy, solve it and commit the copy as one step.
#include "ui/assembly/component_commands.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "assembly/assembly_values.h"
#include "document/undo.h"
#include "file_io/component_model_loading.h"
#include "platform/user_files.h"
#include "ui/assembly/assembly_cache_queries.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/state/assembly_context.h"
#include "ui/state/document_tabs.h"
#include "ui/state/tab_drawing.h"

namespace cad::ui {

namespace {

// Solves the edited copy, commits it under `label` and keeps the report. The caller has checked
// that the edit changed something.
void commit_solved_edit(DocumentSession& session, AssemblyDoc edited, std::string_view label) {
    // Solving comes before the commit because it writes the solved placements into the copy; one
    // undo then takes back both the edit and the movement it caused.
    std::optional<AssemblySolveReport> report = solve_component_edit(session, edited);
    // Has to be compared before the commit, while the session still holds the old placements and
    // the copy has not been moved away.
    const bool moved = component_placements_changed(session.assembly(), edited);
    undo_assembly_edit(session.assembly_history(), session.assembly(), label, std::move(edited));
    // A failed solve's report is stored too: the edit is committed either way, just without solved
    // transforms. When there was nothing to solve, the stored report stays as it is.
    if (report) assembly_tab_state(session).mate_solve_report = std::move(*report);
    if (moved) mark_assembly_changed(session);
}

// A component edit on a copy: nothing is recorded when the edit reports no change.
template <class Edit>
bool resolving_edit(AssemblyContext context, std::string_view label, Edit&& edit) {
    // A move still in progress becomes its own step first, so the clone below starts from the
    // committed placements.
    commit_pending_component_move(context);
    AssemblyDoc edited = clone_assembly_document(context.session.assembly());
    // Returning here discards the copy; a move committed above stays committed.
    if (!edit(edited)) return false;
    commit_solved_edit(context.session, std::move(edited), label);
    return true;
}

// Removes the id from the tab state that refers to it: mesh, selection, hover and isolation.
// Calling it twice for the same id does no harm, since erasing an absent id does nothing.
void forget_component(DocumentSession& session, const ComponentId& id) {
    assembly_tab_state(session).component_meshes.erase(id);
    AssemblyTabState& tab = assembly_tab_state(session);
    tab.selected_components.erase(id);
    if (tab.selected_component == id) {
        // The smallest of the others takes the deleted one's place.
        tab.selected_component.reset();
        // With 7 as primary and {3, 9} as the others, forgetting 7 makes 3 the primary and leaves
        // {9}. The promoted id is taken out of the set so that it is not listed twice.
        if (!tab.selected_components.empty()) {
            tab.selected_component = *tab.selected_components.begin();
            tab.selected_components.erase(tab.selected_components.begin());
        }
    }
    if (tab.hovered_component == id) tab.hovered_component.reset();
    // This can leave an empty set, which would hide every component. Callers therefore end the
    // isolation themselves once they have forgotten all their ids.
    if (auto& isolated = assembly_tab_state(session).isolated_components) isolated->erase(id);
}

// One component gives the fixed text `one`; three with the verb "Suppressed" give "Suppressed 3
// components".
std::string count_text(std::size_t n, std::string_view one, std::string_view many_verb) {
    return n == 1 ? std::string(one) : fmt::format("{} {} components", many_verb, n);
}

}  // namespace

// ---- seams

std::optional<AssemblySolveReport> solve_component_edit(DocumentSession& session, AssemblyDoc& edited) {
    // A flexible sub-assembly's own mates are solved with the assembly's, so they alone are
    // reason enough to solve.
    const std::vector<FlexibleSubassembly> flexible = flexible_subassembly_records(session, edited);
    const bool inner_mates =
        std::any_of(flexible.begin(), flexible.end(), [](const FlexibleSubassembly& f) { return !f.mates.empty(); });
    // No value means there was nothing to solve, which callers can tell apart from a report of a
    // solve that failed.
    if (edited.mates.empty() && !inner_mates) return std::nullopt;
    AssemblySolveReport report = solve_assembly_mates(session, edited);
    // After a failed solve the transforms are not applied, yet the report is still returned so
    // that it can be shown.
    if (mate_solve_succeeded(report)) update_component_transforms(edited, report);
    return report;
}

void clear_assembly_measurements(DocumentSession& session) {
    // The hits, their owners and the completeness go with the report: a check of the assembly
    // as it was says nothing of the assembly as it is.
    assembly_tab_state(session).interference = InterferenceCheck{};
    clear_clearance_measurement(session);
}

// Kept apart from clear_assembly_measurements so that a change of selection can drop the clearance
// while the interference check stays.
void clear_clearance_measurement(DocumentSession& session) {
    assembly_tab_state(session).clearance_result.reset();
    assembly_tab_state(session).clearance_text.reset();
}

// ---- queries

std::vector<ComponentId> selected_component_ids(const DocumentSession& session) {
    // The primary component comes first, then the others in the order of their set. The list is
    // free of duplicates as long as the primary is kept out of that set.
    std::vector<ComponentId> ids;
    if (assembly_tab_state(session).selected_component) ids.push_back(*assembly_tab_state(session).selected_component);
    ids.insert(ids.end(), assembly_tab_state(session).selected_components.begin(),
               assembly_tab_state(session).selected_components.end());
    return ids;
}

bool component_visible_under_isolation(const DocumentSession& session, const ComponentId& id) {
    const std::optional<std::set<ComponentId>>& isolated = assembly_tab_state(session).isolated_components;
    // No set means no isolation, so everything passes; an empty set would let nothing through.
    return !isolated || isolated->contains(id);
}

bool component_is_subassembly(const DocumentSession& session, const ComponentId& id) {
    const ComponentInstance* component = find_component(session.assembly(), id);
    if (!component) return false;
    // Decided by the path of the component's file, so the model need not be loaded.
    return is_assembly_file_path(component->part_path.path);
}

std::optional<ComponentPartTab> component_part_tab(const AppState& app, const ComponentId& id) {
    const ComponentInstance* component = find_component(app.active_session().assembly(), id);
    if (!component) return std::nullopt;
    // Found through the cached model rather than by comparing file paths: the model's source names
    // the open session it came from.
    const auto model = assembly_tab_state(app.active_session())
                           .component_model_cache.find(component_model_key(app.active_session().file_path, *component));
    if (model == assembly_tab_state(app.active_session()).component_model_cache.end()) return std::nullopt;
    // A model that did not come from an open session has no tab to report.
    const auto* open = std::get_if<OpenSessionSource>(&model->second.source);
    if (!open) return std::nullopt;
    // The session may have been closed since the model was cached; then no tab matches its id and
    // the result is empty.
    for (std::size_t i = 0; i < tab_count(app); ++i) {
        const DocumentSession* tab = session_of_tab(app, i);
        if (!tab || tab->id != open->session_id) continue;
        // Named as its tab is: a tab showing its drawing goes by the drawing's file.
        std::optional<std::filesystem::path> path = tab->file_path;
        if (tab->editor_mode == EditorMode::Drawing) path = drawing_path_of(*tab);
        std::string title = path ? lossy_path_text(path->filename()) : std::string();
        // A tab with no file, or with a name of nothing but blanks, is called by its document
        // kind.
        if (title.empty() || title.find_first_not_of(" \t") == std::string::npos) title = document_kind_label(*tab);
        // A document restored from a backup counts as unsaved even when its revision equals the
        // saved one, say 5 and 5; otherwise any difference between the two does.
        const bool unsaved =
            tab->restored_from_backup.has_value() || tab->part_history().current_revision != tab->part_saved_revision;
        return ComponentPartTab{std::move(title), unsaved};
    }
    return std::nullopt;
}

// ---- re-solving state edits

void ground_component(AssemblyContext context, const ComponentId& id, bool grounded) {
    // The status changes only when the flag did: grounding a component that is already grounded
    // records no step and leaves the text alone.
    if (!resolving_edit(context, kGroundComponentLabel,
                        [&](AssemblyDoc& d) { return set_component_fixed(d, id, grounded); }))
        return;
    context.status_text = grounded ? "Grounded component" : "Released component";
}

void suppress_mate(AssemblyContext context, const MateId& id, bool suppressed) {
    (void)resolving_edit(context, kSuppressMateLabel,
                         [&](AssemblyDoc& d) { return set_mate_suppressed(d, id, suppressed); });
}

void set_flexible_subassembly(AssemblyContext context, const ComponentId& id, bool flexible) {
    if (!resolving_edit(context, kSetFlexibleSubassemblyLabel,
                        [&](AssemblyDoc& d) { return set_component_flexible(d, id, flexible); }))
        return;
    context.status_text = flexible ? "Flexible subassembly enabled" : "Flexible subassembly disabled";
}

// ---- component edits

void delete_components_command(AssemblyContext context, const std::vector<ComponentId>& ids) {
    // Without this an empty list would still reach the history and report "Deleted 0 components".
    if (ids.empty()) return;
    undo_delete_components(context.session.assembly_history(), context.session.assembly(), ids);
    // The document loses the components first, then the tab state lets go of their ids, moving the
    // primary selection on where needed.
    for (const ComponentId& id : ids) forget_component(context.session, id);
    std::optional<std::set<ComponentId>>& isolated = assembly_tab_state(context.session).isolated_components;
    // When all isolated components were deleted, the isolation ends; the empty set would otherwise
    // hide the rest of the assembly.
    if (isolated && isolated->empty()) isolated.reset();
    clear_assembly_measurements(context.session);
    // Its mates went with it: the solve line counts the assembly that is left.
    recheck_mates_after_edit(context.session);
    context.status_text = ids.size() == 1 ? "Deleted component" : fmt::format("Deleted {} components", ids.size());
}

void duplicate_component(AssemblyContext context, const ComponentId& id) {
    const ComponentInstance* source = find_component(context.session.assembly(), id);
    if (!source) return;
    // Built from the source before the assembly is edited; the source pointer is not used after
    // that, and the copy's name is looked up afresh by its id below.
    const ComponentDuplicate duplicate = component_duplicate_of(*source);
    const ComponentId copy =
        undo_duplicate_component(context.session.assembly_history(), context.session.assembly(), duplicate);
    // Under isolation a component outside the set is hidden, so the copy joins it to be seen.
    if (auto& isolated = assembly_tab_state(context.session).isolated_components) isolated->insert(copy);
    // The pending move is settled before the selection passes to the copy, as select_component
    // does too.
    commit_pending_component_move(context);
    assembly_tab_state(context.session).selected_component = copy;
    assembly_tab_state(context.session).selected_components.clear();
    clear_assembly_measurements(context.session);
    recheck_mates_after_edit(context.session);
    context.status_text = "Duplicated " + find_component(context.session.assembly(), copy)->name;
}

void rename_component_command(AssemblyContext context, const ComponentId& id, std::string name) {
    const ComponentInstance* component = find_component(context.session.assembly(), id);
    // Renaming to the same name would leave an undo step that restores nothing.
    if (!component || component->name == name) return;
    if (undo_rename_component(context.session.assembly_history(), context.session.assembly(), id, std::move(name)))
        context.status_text = "Renamed component";
}

void cmd_show_hidden_components(DocumentSession& session, const std::vector<ComponentId>& ids, bool visible) {
    std::vector<ComponentId> targets;
    for (const ComponentId& id : ids) {
        // Keeps the components that exist and whose visibility really changes: hiding a hidden A
        // and a visible B records B alone, and hiding A alone records nothing.
        if (find_component(session.assembly(), id) && component_is_visible(session.assembly(), id) != visible)
            targets.push_back(id);
    }
    if (targets.empty()) return;
    // The change is made in the display state that is active now.
    undo_show_or_hide_component(session.assembly_history(), session.assembly(), targets,
                                session.assembly().active_display_state, visible);
}

void show_all_hidden_components(DocumentSession& session) {
    std::vector<ComponentId> ids;
    for (const ComponentInstance& component : session.assembly().components) ids.push_back(component.id);
    // Passing all the ids is fine, since those already visible are filtered out and no step is
    // recorded when none was hidden.
    cmd_show_hidden_components(session, ids, true);
}

void suppress_component(AssemblyContext context, const std::vector<ComponentId>& ids, bool suppress) {
    std::vector<ComponentId> targets;
    for (const ComponentId& id : ids) {
        const ComponentInstance* component = find_component(context.session.assembly(), id);
        // Skips components that are gone, already in the wanted state or listed twice, so the
        // count in the status text is the number really changed.
        if (component && component->suppressed != suppress && std::ranges::find(targets, id) == targets.end())
            targets.push_back(id);
    }
    if (targets.empty()) return;
    // Suppressing edits and solves a copy, so the flags of all targets and the resulting movement
    // form one undo step. Unsuppressing goes straight to its undo wrapper; the mate recheck below
    // follows both ways.
    if (suppress) {
        commit_pending_component_move(context);
        AssemblyDoc edited = clone_assembly_document(context.session.assembly());
        bool changed = false;
        // The call stands left of the `||`: with `changed` first, short-circuiting would skip
        // every component after the first one changed.
        for (const ComponentId& id : targets) changed = set_component_suppressed(edited, id, true) || changed;
        if (changed) commit_solved_edit(context.session, std::move(edited), kSuppressComponentLabel);
    } else {
        undo_unsuppress_component(context.session.assembly_history(), context.session.assembly(), targets);
    }
    clear_assembly_measurements(context.session);
    recheck_mates_after_edit(context.session);
    context.status_text = suppress ? count_text(targets.size(), "Suppressed component", "Suppressed")
                                   : count_text(targets.size(), "Unsuppressed component", "Unsuppressed");
}

// ---- isolation

void cmd_isolate_components(AssemblyContext context) {
    if (context.session.editor_mode != EditorMode::Assembly) return;
    const std::vector<ComponentId> ids = selected_component_ids(context.session);
    if (ids.empty()) return;
    // The set is a snapshot of the selection; selecting something else later does not alter what
    // is isolated.
    std::set<ComponentId> isolated(ids.begin(), ids.end());
    // The hovered component may be among those about to be hidden, so its highlight must not
    // linger.
    assembly_tab_state(context.session).hovered_component.reset();
    context.status_text = isolated.size() == 1
                              ? std::string("Isolated 1 component — Exit Isolate restores the view")
                              : fmt::format("Isolated {} components — Exit Isolate restores the view", isolated.size());
    // Moved last, because the status text above still reads the size of the set.
    assembly_tab_state(context.session).isolated_components = std::move(isolated);
}

void cmd_exit_isolate(AssemblyContext context) {
    // Clears the set and tests its former value in one step; with no isolation active the status
    // text stays untouched.
    if (!std::exchange(assembly_tab_state(context.session).isolated_components, std::nullopt)) return;
    context.status_text = "Exit Isolate \u2014 all components shown";
}

// ---- selection

void drop_missing_component_picks(DocumentSession& session) {
    // Ids are collected first and forgotten afterwards, because forget_component erases from the
    // very sets walked here. One id may be collected several times, for instance when it is both
    // selected and hovered.
    std::vector<ComponentId> gone;
    const AssemblyTabState& tab = assembly_tab_state(session);
    const auto missing = [&](const ComponentId& id) { return !find_component(session.assembly(), id); };
    if (tab.selected_component && missing(*tab.selected_component)) gone.push_back(*tab.selected_component);
    for (const ComponentId& id : tab.selected_components)
        if (missing(id)) gone.push_back(id);
    if (tab.hovered_component && missing(*tab.hovered_component)) gone.push_back(*tab.hovered_component);
    if (const auto& isolated = assembly_tab_state(session).isolated_components)
        for (const ComponentId& id : *isolated)
            if (missing(id)) gone.push_back(id);
    for (const ComponentId& id : gone) forget_component(session, id);
    std::optional<std::set<ComponentId>>& isolated = assembly_tab_state(session).isolated_components;
    // If the missing components were the only isolated ones, isolation ends and the remaining ones
    // show again.
    if (isolated && isolated->empty()) isolated.reset();
}

void select_component(AssemblyContext context, const std::optional<ComponentId>& id) {
    // The pending move is committed while the old selection still stands, before it is replaced.
    // An empty id then clears the selection altogether.
    commit_pending_component_move(context);
    assembly_tab_state(context.session).selected_component = id;
    assembly_tab_state(context.session).selected_components.clear();
    clear_clearance_measurement(context.session);
}

}  // namespace cad::ui
