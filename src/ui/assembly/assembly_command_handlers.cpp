/*
 * Fills the command table with the assembly commands, giving each an icon, a handler and, except
 * for opening a component's part, an availability poll and a row of search data. A poll answers
 * with the reason a command can't run, or with nothing when it can. The handlers hold little
 * logic: they hand the active session, the app or an AssemblyContext to functions elsewhere in the
 * assembly UI. Selection, isolation and the in-context edit are read afresh from the session's
 * assembly tab state, so polls and on/off queries keep no state of their own.
 */
#include "ui/assembly/assembly_command_handlers.h"

#include <algorithm>
#include <optional>

#include "assembly/assembly_edits.h"
#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/core/assembly_tab_state.h"
#include "ui/assembly/core/component_state.h"
#include "ui/assembly/edit_in_context.h"
#include "ui/assembly/interference_commands.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/toolbox_fastener_window.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/command_poll.h"

namespace cad::ui {

namespace {

using K = CommandKind;

// The polls return string views, not strings, so a reason has to outlive the call. Literals like
// this one do; a reason formatted on the fly would dangle.
constexpr std::string_view kAssemblyOnly = "Available in Assembly mode only";

// ---- availability

bool in_assembly(const DocumentSession& s) { return s.editor_mode == EditorMode::Assembly; }

// Assembly mode, where `ok` also holds.
std::optional<std::string_view> in_assembly_unless(const DocumentSession& s, bool ok, std::string_view reason) {
    // The mode is tested first, so that outside an assembly the user reads the mode reason instead
    // of advice such as inserting a component. The caller has already worked out `ok` by then, so
    // its condition must be harmless to evaluate in every editor mode.
    if (!in_assembly(s)) return kAssemblyOnly;
    return reason_unless(ok, reason);
}

// Selection is kept in two places, a single component and a set, and either one is enough. Testing
// just one would leave commands greyed out after the other kind of selection.
bool component_selected(const DocumentSession& s) {
    return assembly_tab_state(s).selected_component.has_value() || !assembly_tab_state(s).selected_components.empty();
}

// For commands that need the mode and nothing more. Inserting must work in an empty assembly, so
// this poll doesn't ask for components.
std::optional<std::string_view> outside_assembly(const DocumentSession& s) {
    return reason_unless(in_assembly(s), kAssemblyOnly);
}
// Only emptiness counts: one component is enough, even if it is hidden or suppressed.
std::optional<std::string_view> no_component(const DocumentSession& s) {
    return in_assembly_unless(s, !s.assembly().components.empty(), "Insert a component first");
}
// Instances are counted, not distinct parts, so the same part inserted twice passes, while a
// single instance gives the reason.
std::optional<std::string_view> fewer_than_two_components(const DocumentSession& s) {
    return in_assembly_unless(s, s.assembly().components.size() >= 2, "Insert at least two components to mate");
}
// A selection of several components passes too; this poll doesn't insist on exactly one seed.
std::optional<std::string_view> no_seed_selected(const DocumentSession& s) {
    return in_assembly_unless(s, component_selected(s), "Select the seed component first");
}
std::optional<std::string_view> nothing_to_isolate(const DocumentSession& s) {
    return in_assembly_unless(s, component_selected(s), "Select the components to isolate first");
}
std::optional<std::string_view> nothing_to_mate_to_origin(const DocumentSession& s) {
    return in_assembly_unless(s, component_selected(s), "Select the component to mate to the assembly origin first");
}
// Visibility is asked of the assembly by component id and the search stops at the first hidden
// one. An empty assembly has none, so it gets the same reason as one where everything is shown.
std::optional<std::string_view> no_hidden_components(const DocumentSession& s) {
    const bool hidden = std::ranges::any_of(s.assembly().components, [&](const ComponentInstance& component) {
        return !component_is_visible(s.assembly(), component.id);
    });
    return in_assembly_unless(s, hidden, "No hidden components");
}
// Tests that an isolation exists, not that it holds components: an empty set would still count as
// active and could be exited.
std::optional<std::string_view> no_isolate_active(const DocumentSession& s) {
    return in_assembly_unless(s, assembly_tab_state(s).isolated_components.has_value(), "No isolate active");
}

// While a part is edited in context the command is Exit Edit Part, always offered.
std::optional<std::string_view> edit_part_unavailable(const DocumentSession& s) {
    // This has to come before the mode test. Otherwise a session that is not in assembly mode
    // during an in-context edit would be refused the command that ends the edit.
    if (assembly_tab_state(s).in_context_edit) return std::nullopt;
    if (!in_assembly(s)) return kAssemblyOnly;
    // The whole selection is passed on, so the callee decides both the empty and the multiple case
    // and supplies the wording.
    return edit_part_unavailable_reason(s, selected_component_ids(s));
}

// Takes the app, unlike the polls above, because the way back is looked up there and not in the
// session. Both conditions share one reason: a part tab without a return target reads the same as
// a tab that is no part.
std::optional<std::string_view> not_opened_from_an_assembly(const AppState& s) {
    return reason_unless(s.active_session().editor_mode == EditorMode::Part && return_target_available(s),
                         "Available after opening a part from an assembly");
}

// ---- on or off

bool isolated_now(const AppState& app, const AppCommand&) {
    // Serves as the on state of Isolate, independent of what is selected now.
    return assembly_tab_state(app.active_session()).isolated_components.has_value();
}
// Mirrors the first test of edit_part_unavailable, so whenever Edit Part shows as on it is also
// available to be switched off.
bool editing_in_context_now(const AppState& app, const AppCommand&) {
    return assembly_tab_state(app.active_session()).in_context_edit.has_value();
}

// The rows by which this wing's commands are offered by name: title, search words, group,
// command manager tab and, where a menu shows another label, that label.
// clang-format off
constexpr std::array<CommandSpec, 16> kAssemblyOffers{{
    {K::ReturnToAssembly, "Back to Assembly", {"back", "return", "assembly", "reopen", "breadcrumb"}, "File", std::nullopt, std::nullopt},
    {K::CheckInterferences, "Interference Detection", {"evaluate", "interference", "assembly", "clash"}, "Interference Detection", std::nullopt, CommandTab::Evaluate},
    {K::InsertAssemblyComponent, "Insert Component", {"assembly", "insert", "add", "part", "component"}, "Assemble", std::nullopt, CommandTab::Assembly},
    {K::NewPartComponent, "Insert New Part", {"assembly", "new", "part", "create", "blank", "component"}, "Assemble", std::nullopt, CommandTab::Assembly},
    {K::BeginMate, "Mate", {"assembly", "mate", "constrain", "align"}, "Assemble", std::nullopt, CommandTab::Assembly},
    {K::ToolboxFastener, "Toolbox Fastener", {"assembly", "toolbox", "fastener", "bolt", "screw"}, "Assemble", std::nullopt, CommandTab::Assembly},
    {K::AsmMoveComponent, "Move Component", {"assembly", "move", "component", "translate", "gizmo"}, "Component", std::nullopt, CommandTab::Assembly},
    {K::AsmRotateComponent, "Rotate Component", {"assembly", "rotate", "component", "gizmo"}, "Component", std::nullopt, CommandTab::Assembly},
    {K::BeginComponentPattern, "Component Pattern", {"assembly", "pattern", "linear", "circular", "component"}, "Component", std::nullopt, CommandTab::Assembly},
    {K::MateToOrigin, "Mate to Origin", {"assembly", "origin", "mate", "planes", "anchor", "component"}, "Component", std::nullopt, CommandTab::Assembly},
    {K::EditPart, "Edit Part", {"assembly", "edit", "part", "component", "in context", "in-context", "edit component"}, "Component", std::nullopt, CommandTab::Assembly},
    {K::ShowHiddenComponents, "Show Hidden Components", {"assembly", "show", "hidden", "unhide", "visibility"}, "Visibility", std::nullopt, CommandTab::Assembly},
    {K::IsolateComponents, "Isolate", {"assembly", "isolate", "focus", "only", "selection"}, "Visibility", std::nullopt, CommandTab::Assembly},
    {K::ExitIsolate, "Exit Isolate", {"assembly", "isolate", "exit", "restore", "show", "all"}, "Visibility", std::nullopt, CommandTab::Assembly},
    {K::BeginExplodedView, "Exploded View", {"assembly", "explode", "exploded", "view"}, "Exploded", std::nullopt, CommandTab::Assembly},
    {K::MeasureClearance, "Measure Clearance", {"evaluate", "clearance", "distance", "gap", "assembly"}, "Interference Detection", std::nullopt, std::nullopt},
}};
// clang-format on

}  // namespace

// Each record lists, in order, the kind, name, icon, handler, poll, offer rows, on/off query and
// flags; trailing ones may be left out. Offer rows are picked by kind, so their order in
// kAssemblyOffers need not follow the calls here, but a new command meant to be found by name
// needs a row there and the array's size raised.
void register_assembly_commands(CommandTable& table) {
    // ---- moving components
    table.add({K::AsmMoveComponent,
               "AsmMoveComponent",
               {command_icon::MoveComponent},
               [](AppState& app, const AppCommand&) { show_component_gizmo(app.active_session(), false); },
               poll_from<no_component>,
               offers_of(kAssemblyOffers, K::AsmMoveComponent)});
    // Shares the gizmo with Move Component; the flag is the sole difference, true for rotating and
    // false for moving.
    table.add({K::AsmRotateComponent,
               "AsmRotateComponent",
               {command_icon::RotateComponent},
               [](AppState& app, const AppCommand&) { show_component_gizmo(app.active_session(), true); },
               poll_from<no_component>,
               offers_of(kAssemblyOffers, K::AsmRotateComponent)});

    // ---- components
    table.add({K::InsertAssemblyComponent,
               "InsertAssemblyComponent",
               {command_icon::Assembly},
               [](AppState& app, const AppCommand&) { cmd_insert_assembly_component(app); },
               poll_from<outside_assembly>,
               offers_of(kAssemblyOffers, K::InsertAssemblyComponent)});
    // When no part was made the optional is empty and nothing is opened. Opening goes through the
    // dispatcher, so it runs under the OpenComponentPart record with its tab-changing flag. That
    // handler acts only in assembly mode, so the assembly must still be the active session at this
    // point.
    table.add({K::NewPartComponent,
               "NewPartComponent",
               {command_icon::Part},
               [](AppState& app, const AppCommand&) {
                   // The new part is empty: it opens at once to be modelled.
                   if (const std::optional<ComponentId> made = cmd_new_part_component(app))
                       dispatch_app_command(app, command::open_component_part(*made));
               },
               poll_from<outside_assembly>,
               offers_of(kAssemblyOffers, K::NewPartComponent)});
    table.add({K::ToolboxFastener,
               "ToolboxFastener",
               {command_icon::ToolboxFastener},
               [](AppState& app, const AppCommand&) { cmd_open_toolbox_fastener(app.active_session()); },
               poll_from<outside_assembly>,
               offers_of(kAssemblyOffers, K::ToolboxFastener)});
    table.add({K::BeginComponentPattern,
               "BeginComponentPattern",
               {command_icon::ComponentPattern},
               [](AppState& app, const AppCommand&) { cmd_begin_component_pattern(app.active_session()); },
               poll_from<no_seed_selected>,
               offers_of(kAssemblyOffers, K::BeginComponentPattern)});
    table.add({K::ShowHiddenComponents,
               "ShowHiddenComponents",
               {command_icon::ShowHidden},
               [](AppState& app, const AppCommand&) { show_all_hidden_components(app.active_session()); },
               poll_from<no_hidden_components>,
               offers_of(kAssemblyOffers, K::ShowHiddenComponents)});
    // The on state follows the isolation while the poll follows the selection, so the command can
    // be on yet unavailable once nothing is selected. ExitIsolate asks only for an active
    // isolation and covers that case.
    table.add({K::IsolateComponents,
               "IsolateComponents",
               {command_icon::Isolate},
               [](AppState& app, const AppCommand&) { cmd_isolate_components(AssemblyContext{app}); },
               poll_from<nothing_to_isolate>,
               offers_of(kAssemblyOffers, K::IsolateComponents),
               isolated_now});
    table.add({K::ExitIsolate,
               "ExitIsolate",
               {command_icon::Isolate},
               [](AppState& app, const AppCommand&) { cmd_exit_isolate(AssemblyContext{app}); },
               poll_from<no_isolate_active>,
               offers_of(kAssemblyOffers, K::ExitIsolate)});
    table.add({K::BeginExplodedView,
               "BeginExplodedView",
               {command_icon::ExplodedView},
               [](AppState& app, const AppCommand&) {
                   // Repeats the mode part of the poll, so a call that arrives without the poll
                   // having been asked does nothing outside an assembly.
                   if (app.active_session().editor_mode == EditorMode::Assembly)
                       cmd_begin_exploded_view(app.active_session());
               },
               poll_from<no_component>,
               offers_of(kAssemblyOffers, K::BeginExplodedView)});
    // The component comes from the command itself, not from the selection, so the sender must fill
    // it in. With no offer row it isn't listed by name, and with no poll it is marked exempt from
    // availability.
    table.add({K::OpenComponentPart,
               "OpenComponentPart",
               {command_icon::Open},
               [](AppState& app, const AppCommand& command) {
                   // As this command has no poll, this is the one mode test on its way; elsewhere
                   // the command is silently ignored.
                   if (app.active_session().editor_mode == EditorMode::Assembly)
                       cmd_open_component_part(app, command.component);
               },
               nullptr,
               {},
               nullptr,
               {.changes_tab = true, .exempt_from_availability = true}});
    // Runs from the part's tab, so its poll wants part mode where the other polls here want an
    // assembly.
    table.add({K::ReturnToAssembly,
               "ReturnToAssembly",
               {command_icon::Assembly},
               [](AppState& app, const AppCommand&) { cmd_return_to_assembly(app); },
               poll_from<not_opened_from_an_assembly>,
               offers_of(kAssemblyOffers, K::ReturnToAssembly),
               nullptr,
               {.changes_tab = true}});

    // ---- mates
    table.add({K::BeginMate,
               "BeginMate",
               {command_icon::Mate},
               [](AppState& app, const AppCommand&) { cmd_begin_mate(AssemblyContext{app}); },
               poll_from<fewer_than_two_components>,
               offers_of(kAssemblyOffers, K::BeginMate)});
    table.add({K::MateToOrigin,
               "MateToOrigin",
               {command_icon::MateToOrigin},
               [](AppState& app, const AppCommand&) {
                   // The target is worked out when the command runs, from the session as it is
                   // then, not when the poll was asked.
                   cmd_mate_to_origin(AssemblyContext{app}, mate_origin_target(app.active_session()));
               },
               poll_from<nothing_to_mate_to_origin>,
               offers_of(kAssemblyOffers, K::MateToOrigin)});

    // ---- checks and Edit Part
    table.add({K::CheckInterferences,
               "CheckInterferences",
               {command_icon::Interference},
               [](AppState& app, const AppCommand&) {
                   // The check must run before the report is read, or the status line would repeat
                   // the previous result. The session is fetched again afterwards, and without a
                   // report the status text stays as it was.
                   cmd_check_interferences(AssemblyContext{app});
                   // The report is the command's answer: show it where the user is looking.
                   if (assembly_tab_state(app.active_session()).interference.report)
                       app.status_text = *assembly_tab_state(app.active_session()).interference.report;
               },
               poll_from<outside_assembly>,
               offers_of(kAssemblyOffers, K::CheckInterferences)});
    table.add({K::MeasureClearance,
               "MeasureClearance",
               {command_icon::Measure},
               [](AppState& app, const AppCommand&) {
                   // Follows the same order as the interference check: measure first, then read
                   // the text left in the tab state.
                   measure_clearance_command(AssemblyContext{app});
                   // With no clearance text the status line keeps its earlier message.
                   if (assembly_tab_state(app.active_session()).clearance_text)
                       app.status_text = *assembly_tab_state(app.active_session()).clearance_text;
               },
               poll_from<outside_assembly>,
               offers_of(kAssemblyOffers, K::MeasureClearance)});
    // One handler both enters and leaves the in-context edit; the on/off query tells which of the
    // two the next call does.
    table.add({K::EditPart,
               "EditPart",
               {command_icon::EditPart},
               [](AppState& app, const AppCommand&) { cmd_edit_part_in_context(app); },
               poll_from<edit_part_unavailable>,
               offers_of(kAssemblyOffers, K::EditPart),
               editing_in_context_now,
               {.changes_tab = true}});
}

}  // namespace cad::ui
