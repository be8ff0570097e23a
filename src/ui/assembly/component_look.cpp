// Component appearance, display states and assembly configurations (component_look.h).
#include "ui/assembly/component_look.h"

#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "assembly/assembly_edits.h"
#include "assembly/assembly_undo.h"
#include "cad_core/unicode.h"
#include "document/materials.h"
#include "document/undo.h"
#include "ui/assembly/assembly_refresh.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/state/assembly_context.h"
#include "ui/state/tab_drawing.h"

namespace cad::ui {

namespace {

// Runs `step`, one of the assembly's undo wrappers, on the live assembly when it changes it: the
// step is tried on a scratch copy first, so that a refused or empty edit leaves no step to undo.
// The error of a refused edit is returned for the caller to show.
template <class Step>
std::optional<std::string> step_if_changed(DocumentSession& session, Step&& step) {
    // The step runs twice when it changes something, first on this copy with a throwaway history
    // and then on the live document. The callable must therefore give the same result both times
    // and must not move from or alter what it captures.
    AssemblyDoc scratch = clone_assembly_document(session.assembly());
    AssemblyUndoStack scratch_history;
    using Result = std::invoke_result_t<Step&, AssemblyUndoStack&, AssemblyDoc&>;
    // The component setters pass lambdas returning void, which cannot refuse. The display state
    // and configuration steps return a result, and its error leaves here before the live document
    // or its history is touched.
    if constexpr (std::is_void_v<Result>) {
        step(scratch_history, scratch);
    } else {
        if (Result done = step(scratch_history, scratch); !done) return done.error().to_string();
    }
    // The whole documents are compared, so setting a value to what it already is records nothing.
    // The empty return then looks the same as the one after a real change: a caller cannot tell
    // the two apart, and its follow-up work runs in both cases.
    if (scratch == session.assembly()) return std::nullopt;
    (void)step(session.assembly_history(), session.assembly());
    return std::nullopt;
}

// The single selection and the selection set are separate fields of the tab state, so an id counts
// as selected when either one holds it.
bool is_selected(const DocumentSession& session, const ComponentId& id) {
    return assembly_tab_state(session).selected_component == id ||
           assembly_tab_state(session).selected_components.contains(id);
}

// The configuration change invalidates what was solved and checked for the one before.
void after_configuration_change(DocumentSession& session) {
    clear_assembly_measurements(session);
    recheck_mates_after_edit(session);
}

}  // namespace

// ---- per-component settings

void set_component_color_ui(DocumentSession& session, const ComponentId& id, const std::optional<Vec3f>& color) {
    // The name is copied out of the document because the lambda holds it by reference while the
    // step edits that same document. With a display state active the edit goes to that state
    // through its own undo step, and the component setter below is not reached.
    if (const std::optional<std::string> active = session.assembly().active_display_state) {
        (void)step_if_changed(session, [&](AssemblyUndoStack& h, AssemblyDoc& d) {
            return undo_set_display_state_color(h, d, *active, id, color);
        });
        return;
    }
    (void)step_if_changed(
        session, [&](AssemblyUndoStack& h, AssemblyDoc& d) { undo_set_component_appearance(h, d, id, color); });
}

void component_colour_drag_step(DocumentSession& session, const ComponentId& id, const std::optional<Vec3f>& picked,
                                bool gesture_ended) {
    // A reference to the session's slot, so the drag survives from frame to frame. An empty slot
    // means no drag is open.
    std::optional<ColourDragPreview>& drag = component_session(session).colour_drag;
    const auto end_drag = [&] {
        // Emptying the slot first makes the ending happen once: a gesture that ends without any
        // colour picked finds nothing here and records nothing.
        const std::optional<ColourDragPreview> open = std::exchange(drag, std::nullopt);
        if (!open) return;
        // The live assembly shows the last colour; the step is recorded from the one before.
        AssemblyDoc shown = std::exchange(session.assembly(), clone_assembly_document(open->before));
        // A drag that comes back to its starting colour leaves two equal documents. The exchange
        // above has already put the earlier one back, so there is nothing more to do.
        if (shown == session.assembly()) return;
        const std::string_view label =
            session.assembly().active_display_state ? "set display state color" : "set component appearance";
        // The step spans the whole document from the snapshot to what was shown. Any other edit
        // made to the assembly while the drag is open would be folded into this step under this
        // label.
        undo_assembly_edit(session.assembly_history(), session.assembly(), label, std::move(shown));
    };
    // This must come before a new snapshot is taken, so that the second component's starting
    // document already contains the first one's finished colour.
    if (drag && drag->component != id) end_drag();
    if (picked) {
        // Only the first pick takes the snapshot, and it does so before the colour is written.
        // Dragging from red through orange to yellow keeps the red document, so one undo goes
        // straight back to red.
        if (!drag) drag = ColourDragPreview{id, clone_assembly_document(session.assembly())};
        if (const std::optional<std::string> active = session.assembly().active_display_state) {
            (void)set_display_state_color(session.assembly(), *active, id, picked);
        } else if (ComponentInstance* component = find_component(session.assembly(), id)) {
            // The picker delivers a colour alone, so the roughness is carried over: a component at
            // 0.8 stays at 0.8, and one without an appearance gets the default.
            const float roughness =
                component->appearance ? component->appearance->roughness : kDefaultComponentAppearance.roughness;
            component->appearance = Appearance{*picked, roughness};
        }
    }
    // Handled after the pick, so a colour that arrives in the same frame as the end of the gesture
    // is part of the recorded step.
    if (gesture_ended) end_drag();
}

void set_component_display_mode_ui(DocumentSession& session, const ComponentId& id,
                                   const std::optional<ComponentDisplayMode>& mode) {
    // Routed like the colour: the active display state takes the mode when there is one, else the
    // component does.
    if (const std::optional<std::string> active = session.assembly().active_display_state) {
        (void)step_if_changed(session, [&](AssemblyUndoStack& h, AssemblyDoc& d) {
            return undo_set_display_state_display_mode(h, d, *active, id, mode);
        });
        return;
    }
    (void)step_if_changed(
        session, [&](AssemblyUndoStack& h, AssemblyDoc& d) { undo_set_component_display_mode(h, d, id, mode); });
}

void set_component_transparency_ui(DocumentSession& session, const ComponentId& id, bool transparent) {
    // The flag has no empty form, so unlike colour and display mode a caller can only ask for on
    // or off here, not for the override to be removed.
    if (const std::optional<std::string> active = session.assembly().active_display_state) {
        (void)step_if_changed(session, [&](AssemblyUndoStack& h, AssemblyDoc& d) {
            return undo_set_display_state_transparency(h, d, *active, id, transparent);
        });
        return;
    }
    (void)step_if_changed(
        session, [&](AssemblyUndoStack& h, AssemblyDoc& d) { undo_set_component_transparency(h, d, id, transparent); });
}

void set_component_visibility_ui(DocumentSession& session, const ComponentId& id, bool visible) {
    if (const std::optional<std::string> active = session.assembly().active_display_state) {
        (void)step_if_changed(session, [&](AssemblyUndoStack& h, AssemblyDoc& d) {
            return undo_set_display_state_visibility(h, d, *active, id, visible);
        });
        return;
    }
    (void)step_if_changed(
        session, [&](AssemblyUndoStack& h, AssemblyDoc& d) { undo_set_component_visibility(h, d, id, visible); });
}

void set_component_appearance(DocumentSession& session, const std::vector<ComponentId>& ids,
                              const std::optional<Appearance>& appearance) {
    // Made valid before the comparison below. A channel given as 1.2 would otherwise differ from
    // the stored 1.0 and record a step that changes nothing.
    const std::optional<Appearance> valid =
        appearance ? std::optional<Appearance>(sanitize_appearance(*appearance)) : std::nullopt;
    std::vector<ComponentId> targets;
    for (const ComponentId& id : ids) {
        const ComponentInstance* component = find_component(session.assembly(), id);
        // Ids that no longer name a component are dropped, and so are components that already look
        // this way. No appearance compares equal to no appearance, so clearing an unset one is not
        // a change either.
        if (component && component->appearance != valid) targets.push_back(id);
    }
    if (targets.empty()) return;
    // One call for all targets, so a single undo restores them together. Unlike the setters above,
    // this path does not consult the active display state.
    undo_set_appearance_of_components(session.assembly_history(), session.assembly(), targets, valid);
}

void set_one_component_appearance(DocumentSession& session, const ComponentId& id,
                                  const std::optional<Appearance>& appearance) {
    set_component_appearance(session, {id}, appearance);
}

// ---- the colour preview

void preview_component_appearance(DocumentSession& session, const ComponentId& id, const Appearance& appearance) {
    std::optional<AppearancePreview>& preview = component_session(session).appearance_preview;
    // Starting over on another component would lose the first one's colour or leave it shown
    // without an undo step: it becomes its own step first.
    if (preview && preview->component != id) set_selected_components_appearance(session);
    // Looked up only after the commit above, since that edits the document and a pointer taken
    // earlier might no longer be valid.
    ComponentInstance* component = find_component(session.assembly(), id);
    if (!preview) {
        // The look before the preview is saved on the first call only, and later calls for the
        // same component leave it alone.
        preview = AppearancePreview{id, component ? component->appearance : std::nullopt};
    }
    if (component) component->appearance = sanitize_appearance(appearance);
}

void set_selected_components_appearance(DocumentSession& session) {
    const std::optional<AppearancePreview> preview =
        std::exchange(component_session(session).appearance_preview, std::nullopt);
    if (!preview) return;
    ComponentInstance* component = find_component(session.assembly(), preview->component);
    // If the component has gone or has no appearance by now, the preview is dropped without a
    // step.
    if (!component || !component->appearance) return;
    // Copied now because the next assignment overwrites it with the old look.
    const Appearance chosen = *component->appearance;
    // The step must start from the look before the preview, so undo brings that back.
    component->appearance = preview->before;
    if (is_selected(session, preview->component)) {
        // With A previewed from red to blue and B selected beside it but already blue, A is back
        // at red here and is the only target. Had A been left blue, it would be filtered out too
        // and nothing would be recorded.
        set_component_appearance(session, selected_component_ids(session), chosen);
    } else {
        set_one_component_appearance(session, preview->component, chosen);
    }
}

// ---- display states

void add_display_state(AssemblyContext context, std::string_view name) {
    if (auto error = step_if_changed(context.session, [&](AssemblyUndoStack& h, AssemblyDoc& d) {
            return undo_create_display_state(h, d, name);
        }))
        context.status_text = *error;
}

void rename_display_state_command(AssemblyContext context, std::string_view old_name, std::string_view new_name) {
    if (auto error = step_if_changed(context.session, [&](AssemblyUndoStack& h, AssemblyDoc& d) {
            return undo_rename_display_state(h, d, old_name, new_name);
        }))
        context.status_text = *error;
}

void delete_display_state_command(AssemblyContext context, std::string_view name) {
    if (auto error = step_if_changed(context.session, [&](AssemblyUndoStack& h, AssemblyDoc& d) {
            return undo_delete_display_state(h, d, name);
        }))
        context.status_text = *error;
}

void activate_display_state(AssemblyContext context, const std::optional<std::string>& name) {
    if (auto error = step_if_changed(context.session, [&](AssemblyUndoStack& h, AssemblyDoc& d) {
            return undo_switch_display_state(h, d, name);
        })) {
        context.status_text = *error;
        return;
    }
    // Reached after a switch that was accepted, including one to the state that was already
    // active.
    mark_assembly_changed(context.session);
}

std::string unique_display_state_name(const DocumentSession& session) {
    // Counting from 1 fills gaps: with "Display State 1" and "Display State 3" present the result
    // is "Display State 2".
    for (std::size_t n = 1;; ++n) {
        std::string name = fmt::format("Display State {}", n);
        if (!session.assembly().display_states.contains(name)) return name;
    }
}

void display_state_panel_action(AssemblyContext context) {
    std::string name(trim_unicode_whitespace(component_session(context.session).display_state_name_input));
    if (name.empty()) name = unique_display_state_name(context.session);
    // A name that is taken already is refused by the add, whose message stands: switching to that
    // state under "Added display state" would report a state made that was not.
    const bool taken = context.session.assembly().display_states.contains(name);
    add_display_state(context, name);
    // The add returns nothing, so success is read from the document: the name was free before and
    // is present now.
    if (!taken && context.session.assembly().display_states.contains(name)) {
        activate_display_state(context, name);
        context.status_text = "Added display state " + name;
    }
    // The field is emptied after a refusal as well.
    component_session(context.session).display_state_name_input.clear();
}

// ---- configurations

std::string unique_configuration_name(const DocumentSession& session) {
    for (std::size_t n = 1;; ++n) {
        std::string name = fmt::format("Configuration {}", n);
        if (!session.assembly().configurations.contains(name)) return name;
    }
}

void new_assembly_configuration_ui(AssemblyContext context, std::string_view typed) {
    const std::string name(trim_unicode_whitespace(typed));
    if (name.empty()) {
        context.status_text = "Configuration name must not be empty";
        return;
    }
    // A refusal returns early, so measurements, mate checks and an open drawing stay as they were.
    if (auto error = step_if_changed(context.session, [&](AssemblyUndoStack& h, AssemblyDoc& d) {
            return undo_new_assembly_configuration(h, d, name);
        })) {
        context.status_text = *error;
        return;
    }
    // Set before the drawing call below, which is handed the same status text.
    context.status_text = fmt::format("Configuration '{}' created", name);
    after_configuration_change(context.session);
    // A drawing open over the assembly keeps the geometry of the configuration it was made of.
    mark_drawing_stale_on_configuration_change(context.session, context.status_text);
}

void new_configuration_from_panel(AssemblyContext context) {
    std::string name(trim_unicode_whitespace(assembly_tab_state(context.session).configuration_name_input));
    if (name.empty()) name = unique_configuration_name(context.session);
    new_assembly_configuration_ui(context, name);
    assembly_tab_state(context.session).configuration_name_input.clear();
}

void switch_assembly_configuration_ui(AssemblyContext context, const std::optional<std::string>& name) {
    if (auto error = step_if_changed(context.session, [&](AssemblyUndoStack& h, AssemblyDoc& d) {
            return undo_switch_assembly_configuration(h, d, name);
        })) {
        context.status_text = *error;
        return;
    }
    // Runs for a switch to the configuration already active too. No success message is set here,
    // unlike on creation.
    after_configuration_change(context.session);
    mark_drawing_stale_on_configuration_change(context.session, context.status_text);
}

}  // namespace cad::ui
