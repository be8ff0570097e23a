/*
 * Builds the right-click menu of a component in the 3D view and carries out the entry picked from
 * it. The clicked component's id is kept in the tab's viewport state, and each frame the menu's
 * inputs are read afresh from the document by that id. Each entry carries its action as a byte
 * code, which comes back from the drawn rows as the choice. The action runs only after the popup
 * has ended, so no command changes the assembly while the menu is still being drawn from it.
 */
#include "ui/assembly/component_view_menu.h"

#include <imgui.h>

#include "assembly/assembly_edits.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_context_menu.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/kit/widgets.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "ui/view3d/viewport_windows_state.h"

namespace cad::ui {

using K = CommandKind;

// ---- the component menu -------------------------------------------------------------------------

std::vector<ContextMenuEntry> isolate_menu_entries(const ComponentMenuInputs& in) {
    using A = ComponentMenuAction;
    auto code = [](A a) { return static_cast<std::uint8_t>(a); };
    // Only the label depends on the kind of component; the action code is Open in both cases.
    ContextMenuEntry open = menu_entry(in.sub_assembly ? "Open Sub-assembly" : "Open Part", code(A::Open), K::Open);
    ContextMenuEntry edit = menu_entry("Edit Part", code(A::EditPart), K::EditPart);
    if (in.sub_assembly) edit.disabled_hover = "Edit Part edits a part; open the sub-assembly to edit it";
    else edit.hover = "Edit this part in place, with the rest of the assembly around it";
    // Hide and Show share one command kind, so only the action code tells them apart when the
    // choice comes back.
    ContextMenuEntry show = in.shown ? menu_entry("Hide", code(A::Hide), K::ShowHiddenComponents)
                                     : menu_entry("Show", code(A::Show), K::ShowHiddenComponents);
    ContextMenuEntry isolate = in.isolation_active ? menu_entry("Exit Isolate", code(A::ExitIsolate), K::ExitIsolate)
                                                   : menu_entry("Isolate", code(A::Isolate), K::IsolateComponents);
    if (!in.isolation_active)
        isolate.hover =
            "Show only this selection until Exit Isolate \u2014 a view filter, nothing is hidden in the "
            "document";
    ContextMenuEntry mate = menu_entry("Mate to Origin", code(A::MateToOrigin), K::MateToOrigin);
    mate.hover =
        "Coincident-mate this part's Front/Top/Right planes to the assembly origin planes \u2014 anchored by "
        "mates, not Fix";
    return {open, edit, show, isolate, mate};
}

void isolate_menu(UiContext& ctx, ConstViewContext context, const ComponentMenuInputs& inputs,
                  std::optional<ComponentMenuAction>& chosen) {
    label(ctx, inputs.name);
    ImGui::Separator();
    const std::vector<ContextMenuEntry> entries = isolate_menu_entries(inputs);
    // `chosen` is written only when a row was picked, so the caller must pass it in empty.
    if (auto action = context_menu_rows(ctx, context, entries)) chosen = static_cast<ComponentMenuAction>(*action);
}

std::optional<ComponentMenuInputs> component_menu_inputs(const DocumentSession& session, const ComponentId& id) {
    const ComponentInstance* component = find_component(session.assembly(), id);
    if (!component) return std::nullopt;
    ComponentMenuInputs inputs;
    // `name` is a string_view, so the inputs must be used up before anything edits or removes the
    // component.
    inputs.name = component->name;
    inputs.sub_assembly = component_is_subassembly(session, id);
    inputs.shown = component_is_visible(session.assembly(), id);
    // Isolation counts as active as soon as the set exists, even if it is empty.
    inputs.isolation_active = assembly_tab_state(session).isolated_components.has_value();
    return inputs;
}

void run_component_menu_action(AppState& app, const ComponentId& id, ComponentMenuAction action) {
    using A = ComponentMenuAction;
    // The clicked component, or every selected one when it is one of several selected.
    const std::vector<ComponentId> targets = component_menu_targets(app.active_session(), id);
    // Only Hide and Show are handed the whole target list; Open, Edit Part and Mate to Origin act
    // on the clicked component alone, even when several are selected.
    switch (action) {
        case A::Hide: return cmd_show_hidden_components(app.active_session(), targets, false);
        case A::Show: return cmd_show_hidden_components(app.active_session(), targets, true);
        case A::Open: return dispatch_app_command(app, command::open_component_part(id));
        case A::EditPart:
            // The entry is disabled for a sub-assembly; a stale click must not edit one anyway.
            if (component_is_subassembly(app.active_session(), id)) return;
            // The command below carries no id, so the component has to be selected first.
            select_component(AssemblyContext{app}, id);
            return dispatch_app_command(app, AppCommand(K::EditPart));
        case A::Isolate:
            // The isolate command is given no ids either. With A, B and C selected and a click on
            // B there are three targets and the selection stays; a click on an unselected D gives
            // one target, so D is selected first.
            if (targets.size() < 2) select_component(AssemblyContext{app}, id);
            return cmd_isolate_components(AssemblyContext{app});
        case A::ExitIsolate: return cmd_exit_isolate(AssemblyContext{app});
        case A::MateToOrigin: return cmd_mate_to_origin(AssemblyContext{app}, id);
    }
}

void viewport_component_menu(UiContext& ctx, AppState& app, const std::optional<ComponentId>& open_for) {
    constexpr const char* kPopup = "##viewport-component-menu";
    std::optional<ComponentId>& open = viewport_windows(app.active_session()).component_menu;
    // An id the assembly does not have is ignored and leaves the remembered one as it was.
    if (open_for && find_component(app.active_session().assembly(), *open_for)) {
        open = *open_for;
        // A component outside the selection becomes the active one, carrying the triad; one of
        // the selection keeps the selection, which the menu then acts on.
        const AssemblyTabState& mode = assembly_tab_state(app.active_session());
        if (mode.selected_component != *open_for && !mode.selected_components.contains(*open_for))
            select_component(AssemblyContext{app}, *open_for);
        // ImGui matches popups by id within the current window, so this call and BeginPopup below
        // must stay at the same id-stack level.
        ImGui::OpenPopup(kPopup);
    }
    if (!open) return;
    // A copy, because `open` is reset before the action needs the id.
    const ComponentId id = *open;
    const std::optional<ComponentMenuInputs> inputs = component_menu_inputs(app.active_session(), id);
    std::optional<ComponentMenuAction> chosen;
    // EndPopup may be called only when BeginPopup returned true, which is why it sits inside this
    // branch.
    if (inputs && ImGui::BeginPopup(kPopup)) {
        isolate_menu(ctx, ConstViewContext{app}, *inputs, chosen);
        ImGui::EndPopup();
    } else {
        // Closed, or the component went away with an undo.
        open.reset();
        return;
    }
    if (!chosen) return;
    // Cleared before the action runs, as `open` refers into the active tab's state and the action
    // may change which tab that is.
    open.reset();
    run_component_menu_action(app, id, *chosen);
}

}  // namespace cad::ui
