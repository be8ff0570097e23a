// The right-click menu of a component in the assembly tree (component_context_menu.h).
#include "ui/assembly/component_context_menu.h"

#include <imgui.h>

#include <algorithm>

#include <fmt/format.h>

#include "ui/assembly/component_appearance_editor.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/mate_commands.h"
#include "ui/kit/command_icons.h"
#include "ui/kit/menu_items.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "ui/state/command_icon_ids.h"
#include "ui/state/delete_targets.h"

namespace cad::ui {

namespace {

using A = ComponentContextAction;
using K = CommandKind;

// Builds one row. The action is stored as its byte value, which component_context_menu casts back
// to the enum once a row is chosen, so the entries themselves need no knowledge of component
// actions. Without an icon argument the entry's icon field keeps its default.
ContextMenuEntry row(std::string label, A action, std::optional<K> icon = std::nullopt) {
    ContextMenuEntry e;
    e.label = std::move(label);
    e.action = static_cast<std::uint8_t>(action);
    if (icon) e.icon = command_icon_id(AppCommand(*icon));
    return e;
}

// The right-clicked component alone becomes the selection, after a move still under way is
// committed (select_component does both).
void select_alone(AssemblyContext context, const ComponentId& id) { select_component(context, id); }

}  // namespace

// With A, B and C selected, a click on B gives all three in the order of selected_component_ids; a
// click on D gives D alone and leaves the selection as it was. A selection of one never widens the
// result, so the list always holds at least the clicked id.
std::vector<ComponentId> component_menu_targets(const DocumentSession& session, const ComponentId& clicked) {
    std::vector<ComponentId> selected = selected_component_ids(session);
    if (selected.size() > 1 && std::ranges::find(selected, clicked) != selected.end()) return selected;
    return {clicked};
}

// Reads the session and the facts and changes neither. Where a row covers several targets, its
// wording still follows the state of the clicked component alone.
std::vector<ContextMenuEntry> component_context_entries(const DocumentSession& session, const ComponentMenuFacts& f) {
    const std::size_t targets = component_menu_targets(session, f.id).size();
    // With three targets the suffix is " (3 selected)", giving for instance "Hide (3 selected)";
    // with one it is empty and the plain label remains.
    const std::string suffix = targets > 1 ? fmt::format(" ({} selected)", targets) : std::string();
    const bool isolated = assembly_tab_state(session).isolated_components.has_value();

    std::vector<ContextMenuEntry> rows;
    rows.push_back(row(session.assembly().exploded_view.exploded ? "Collapse View" : "Explode View", A::ToggleExploded,
                       K::BeginExplodedView));
    // No suffix here, even with several selected: the action grounds or releases the clicked
    // component alone.
    ContextMenuEntry fix = row(f.fixed ? "Float" : "Fix", A::FixOrFloat);
    fix.hover =
        f.fixed ? "Let this part move again, where its mates allow" : "Hold this part where it is in the assembly";
    rows.push_back(std::move(fix));
    rows.push_back(row("Duplicate", A::Duplicate));
    ContextMenuEntry mate = row("Mate to Origin", A::MateToOrigin, K::MateToOrigin);
    mate.hover =
        "Coincident-mate this part's Front/Top/Right planes to the assembly origin planes \u2014 anchored by "
        "mates, not Fix";
    rows.push_back(std::move(mate));
    rows.push_back(row(f.is_subassembly ? "Open Sub-assembly" : "Open Part", A::Open, K::Open));
    ContextMenuEntry edit = row("Edit Part", A::EditPart, K::EditPart);
    // A reason in disabled_hover is what disables the row. The sub-assembly test comes first, so a
    // suppressed sub-assembly is told to open rather than to unsuppress, which would not make it
    // editable here.
    if (f.is_subassembly) edit.disabled_hover = "Edit Part edits a part; open the sub-assembly to edit it";
    else if (f.suppressed) edit.disabled_hover = "Unsuppress the part to edit it in context";
    else edit.hover = "Edit this part in place, with the rest of the assembly around it";
    rows.push_back(std::move(edit));
    rows.push_back(row((f.visible ? "Hide" : "Show") + suffix, A::ShowOrHide, K::ShowHiddenComponents));
    // Both wordings carry the same action, which looks at the isolation state again when it runs.
    // The exit row has no count because leaving isolation shows every component, not just the
    // targets.
    if (isolated) {
        rows.push_back(row("Exit Isolate", A::IsolateOrExit, K::ExitIsolate));
    } else {
        ContextMenuEntry isolate = row("Isolate" + suffix, A::IsolateOrExit, K::IsolateComponents);
        isolate.hover =
            "Show only this selection until Exit Isolate \u2014 a view filter, nothing is hidden in the "
            "document";
        rows.push_back(std::move(isolate));
    }
    ContextMenuEntry suppress = row((f.suppressed ? "Unsuppress" : "Suppress") + suffix, A::SuppressOrUnsuppress);
    suppress.hover =
        "Suppressed components are excluded from the scene, mates, and interference checks (hiding only "
        "affects display)";
    rows.push_back(std::move(suppress));
    rows.push_back(
        row(targets > 1 ? fmt::format("Delete ({} selected)", targets) : std::string("Delete"), A::Delete, K::Delete));
    return rows;
}

// The facts are those the menu was drawn with, while the targets are worked out again from the
// current session. A new enumerator needs a case here as well as a row above.
void run_component_context_action(AppState& app, const ComponentMenuFacts& f, ComponentContextAction action) {
    switch (action) {
        case A::ToggleExploded: return toggle_exploded_view(app.active_session());
        case A::FixOrFloat: return ground_component(AssemblyContext{app}, f.id, !f.fixed);
        case A::Duplicate: return duplicate_component(AssemblyContext{app}, f.id);
        case A::MateToOrigin: return cmd_mate_to_origin(AssemblyContext{app}, f.id);
        case A::Open: return dispatch_app_command(app, command::open_component_part(f.id));
        case A::EditPart:
            // The row is disabled for these; a stale click must not edit them anyway.
            if (f.is_subassembly || f.suppressed) return;
            // The edit command carries no component id, unlike the open command above, so the
            // clicked component has to be the selection before it is dispatched.
            select_alone(AssemblyContext{app}, f.id);
            return dispatch_app_command(app, AppCommand(K::EditPart));
        // The clicked component decides the direction for the whole group. If it is visible and
        // another target is hidden, the request is to hide both; the command passes over the one
        // that is already hidden.
        case A::ShowOrHide:
            return cmd_show_hidden_components(app.active_session(), component_menu_targets(app.active_session(), f.id),
                                              !f.visible);
        case A::IsolateOrExit: {
            // Isolation is tested before the targets, so while it is on this action ends it
            // whichever component was clicked.
            if (assembly_tab_state(app.active_session()).isolated_components) {
                cmd_exit_isolate(AssemblyContext{app});
                return;
            }
            // Several targets are the selection already; one is made the selection first.
            if (component_menu_targets(app.active_session(), f.id).size() == 1)
                select_alone(AssemblyContext{app}, f.id);
            return cmd_isolate_components(AssemblyContext{app});
        }
        // As with hiding, the new state is the opposite of the clicked component's, applied to
        // every target rather than toggled one by one.
        case A::SuppressOrUnsuppress:
            return suppress_component(AssemblyContext{app}, component_menu_targets(app.active_session(), f.id),
                                      !f.suppressed);
        case A::Delete: {
            // The components are handed on as general delete targets, a kind plus the id's bytes,
            // so deletion goes through request_delete instead of calling delete_components_command
            // from here.
            std::vector<DeleteTarget> targets;
            for (const ComponentId& id : component_menu_targets(app.active_session(), f.id))
                targets.push_back({DeleteTargetKind::Component, id.bytes()});
            request_delete(app.active_session(), targets);
            return;
        }
    }
}

void component_context_menu(UiContext& ctx, AppState& app, const ComponentId& id, bool fixed, bool is_subassembly,
                            bool suppressed, bool visible) {
    const ComponentMenuFacts facts{id, fixed, is_subassembly, suppressed, visible};
    if (begin_menu(ctx, "Appearance")) {
        component_appearance_editor(ctx, app.active_session(), id);
        end_menu();
    }
    // The rows are built after the appearance submenu has run, so they read the session as any
    // edit made there left it. The chosen action runs when context_menu_rows has returned, since
    // it may change the very components the rows describe.
    const std::vector<ContextMenuEntry> entries = component_context_entries(app.active_session(), facts);
    if (const std::optional<std::uint8_t> chosen = context_menu_rows(ctx, ConstViewContext{app}, entries))
        run_component_context_action(app, facts, static_cast<ComponentContextAction>(*chosen));
}

}  // namespace cad::ui
