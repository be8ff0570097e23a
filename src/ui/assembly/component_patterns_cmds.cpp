// Component pattern and explode-step commands and component labels (component_patterns_cmds.h).
#include "ui/assembly/component_patterns_cmds.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "assembly/assembly_patterns.h"
#include "assembly/assembly_undo.h"
#include "cad_core/vec_checks.h"
#include "document/undo.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

namespace {

// Turns the pattern dialog's stored values into pattern edits of the assembly, and makes the
// explode-step edits. The dialog is part of the tab's own state: opening it fills or reuses that
// state, and committing reads it back, converts it to a definition and closes it. Its `editing` id
// is the one switch between changing that pattern and adding a new one, so closing clears it
// together with `open`. Changes to the assembly go through the undo functions with the session's
// history. A pattern that is added, changed or deleted is followed by a recheck of the mates;
// explode steps are not.
void close_dialog(DocumentSession& session) {
    ComponentPatternDialog& dialog = assembly_tab_state(session).assembly_windows_state.pattern_dialog;
    dialog.open = false;
    dialog.editing.reset();
}

}  // namespace

// Only the chosen kind's fields are read; values typed for another kind stay in the dialog unused.
// Linear and circular share `count`, so a 5 entered for one is also the 5 of the other, while a
// mirror has no count.
ComponentPatternKind pattern_dialog_definition(const ComponentPatternDialog& d) {
    switch (d.kind) {
        case PatternDialogKind::Linear: return LinearPatternDef{d.direction, d.spacing, d.count};
        case PatternDialogKind::Circular:
            return CircularPatternDef{d.axis_origin, d.axis_dir, d.total_angle_deg, d.count};
        case PatternDialogKind::Mirror: return MirrorPatternDef{d.plane_point, d.plane_normal};
    }
    // Reached only when `kind` holds none of the three enumerators; it gives every path a return
    // value.
    return LinearPatternDef{d.direction, d.spacing, d.count};
}

// The check runs on the converted definition, not on the raw dialog, so a spacing of 0 left from a
// linear pattern cannot refuse a circular one.
std::optional<std::string> pattern_dialog_refusal(const ComponentPatternDialog& d) {
    return component_pattern_refusal(pattern_dialog_definition(d));
}

void add_or_edit_component_pattern(AssemblyContext context, const ComponentId& seed_argument) {
    // A copy, so the checks, the conversion and the edit all work from the same values, whatever
    // happens to the tab's state meanwhile.
    const ComponentPatternDialog dialog = assembly_tab_state(context.session).assembly_windows_state.pattern_dialog;
    ComponentId seed = seed_argument;
    if (dialog.editing) {
        const ComponentPattern* edited = find_component_pattern(context.session.assembly(), *dialog.editing);
        if (!edited) {
            context.status_text = "Pattern no longer exists";
            return;
        }
        // While editing, the pattern's own seed replaces the argument, so a selection made since
        // the dialog opened does not move the pattern to another component.
        seed = edited->seed;
    }
    const ComponentInstance* seed_component = find_component(context.session.assembly(), seed);
    if (!seed_component) {
        context.status_text = "Select a component to pattern";
        return;
    }
    // Copied before the edit because the status text needs the name afterwards, when the pointer
    // into the assembly may no longer be valid.
    const std::string seed_name = seed_component->name;
    if (std::optional<std::string> refusal = pattern_dialog_refusal(dialog)) {
        context.status_text = std::move(*refusal);
        return;
    }
    const ComponentPatternKind definition = pattern_dialog_definition(dialog);
    if (dialog.editing) {
        const ComponentPattern* edited = find_component_pattern(context.session.assembly(), *dialog.editing);
        // An unchanged definition skips both the undo step and the recheck, but still closes the
        // dialog and reports the update.
        if (edited && !same_pattern_definition(edited->kind, definition)) {
            undo_edit_component_pattern(context.session.assembly_history(), context.session.assembly(), *dialog.editing,
                                        definition);
            recheck_mates_after_edit(context.session);
        }
        close_dialog(context.session);
        context.status_text = "Updated pattern of " + seed_name;
        return;
    }
    // Numbered by count, not by the names in use: the same number can come back after a delete.
    std::string name = fmt::format("Pattern {}", context.session.assembly().patterns.size() + 1);
    (void)undo_add_component_pattern(context.session.assembly_history(), context.session.assembly(), std::move(name),
                                     seed, definition);
    close_dialog(context.session);
    recheck_mates_after_edit(context.session);
    context.status_text = "Patterned " + seed_name;
}

void cmd_begin_component_pattern(DocumentSession& session) {
    if (session.editor_mode != EditorMode::Assembly) return;
    ComponentPatternDialog& dialog = assembly_tab_state(session).assembly_windows_state.pattern_dialog;
    // An id left from an earlier edit would make the next commit change that pattern instead of
    // adding one.
    dialog.editing.reset();
    dialog.open = true;
}

void open_pattern_for_edit(AssemblyContext context, const PatternId& id) {
    const ComponentPattern* pattern = find_component_pattern(context.session.assembly(), id);
    if (!pattern) {
        context.status_text = "Pattern no longer exists";
        return;
    }
    // Built apart from the tab's state and stored only at the end, so nothing from the last use
    // carries over and a missing pattern leaves the dialog as it was.
    ComponentPatternDialog dialog;  // every kind's defaults
    if (const auto* l = std::get_if<LinearPatternDef>(&pattern->kind)) {
        dialog.kind = PatternDialogKind::Linear;
        dialog.direction = l->direction;
        dialog.spacing = l->spacing;
        dialog.count = l->count;
    } else if (const auto* c = std::get_if<CircularPatternDef>(&pattern->kind)) {
        dialog.kind = PatternDialogKind::Circular;
        dialog.axis_origin = c->axis_origin;
        dialog.axis_dir = c->axis_dir;
        dialog.total_angle_deg = c->total_angle_deg;
        dialog.count = c->count;
    } else {
        // Mirror is the only kind left here; `std::get` would throw for any other, so a new kind
        // needs its own branch above.
        const auto& m = std::get<MirrorPatternDef>(pattern->kind);
        dialog.kind = PatternDialogKind::Mirror;
        dialog.plane_point = m.plane_point;
        dialog.plane_normal = m.plane_normal;
        dialog.count = 3;
    }
    dialog.editing = id;
    dialog.open = true;
    assembly_tab_state(context.session).assembly_windows_state.pattern_dialog = dialog;
}

bool delete_component_pattern_command(AssemblyContext context, const PatternId& id) {
    // A pattern already gone would leave a step that restores nothing.
    if (!find_component_pattern(context.session.assembly(), id)) return false;
    // The mates are rechecked and the status line written only once the deletion has succeeded.
    if (!undo_delete_component_pattern(context.session.assembly_history(), context.session.assembly(), id))
        return false;
    recheck_mates_after_edit(context.session);
    context.status_text = "Deleted pattern";
    return true;
}

// ---- the exploded view

void add_explode_step(AssemblyContext context, std::string name, const std::vector<ComponentId>& components,
                      const Vec3& direction, double distance) {
    if (components.empty()) {
        context.status_text = "Choose at least one component for the explode step";
        return;
    }
    // The step takes over the name and keeps its own copy of the component list.
    undo_add_explode_step(context.session.assembly_history(), context.session.assembly(),
                          ExplodedStep{std::move(name), components, direction, distance});
    context.status_text = "Added explode step";
}

void delete_explode_step(AssemblyContext context, std::size_t index) {
    // An index past the list would record a step that changes nothing.
    if (index >= context.session.assembly().exploded_view.steps.size()) return;
    if (undo_delete_explode_step(context.session.assembly_history(), context.session.assembly(), index))
        context.status_text = "Deleted explode step";
}

void reorder_explode_steps(DocumentSession& session, std::size_t from, std::size_t to) {
    const std::size_t n = session.assembly().exploded_view.steps.size();
    // Both positions must name existing steps: with 3 steps, 0 to 2 is accepted and 0 to 3 is not.
    // An empty list refuses every move.
    if (from == to || from >= n || to >= n) return;
    (void)undo_reorder_explode_steps(session.assembly_history(), session.assembly(), from, to);
}

void toggle_exploded_view(DocumentSession& session) {
    (void)undo_explode_or_collapse_view(session.assembly_history(), session.assembly(),
                                        !session.assembly().exploded_view.exploded);
}

void cmd_begin_exploded_view(DocumentSession& session) {
    // Replacing the whole editor, rather than just opening it, drops whatever an earlier
    // unfinished step had entered.
    ExplodeStepEditor editor;
    editor.open = true;
    assembly_tab_state(session).assembly_windows_state.explode_editor = std::move(editor);
}

// ---- instances in the view and in mates

// ---- labels

std::string component_pattern_label(const DocumentSession& session, const ComponentId& id) {
    // Forwards to the overload that works on the assembly, handing it this tab's interference
    // state as well.
    return component_pattern_label(session.assembly(), assembly_tab_state(session).interference, id);
}

}  // namespace cad::ui
