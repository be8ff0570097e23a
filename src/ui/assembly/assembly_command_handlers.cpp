#include "ui/assembly/assembly_command_handlers.h"

#include <optional>

#include "ui/assembly/component_commands.h"
#include "ui/assembly/component_drag.h"
#include "ui/assembly/component_insert.h"
#include "ui/assembly/component_patterns_cmds.h"
#include "ui/assembly/edit_in_context.h"
#include "ui/assembly/interference_commands.h"
#include "ui/assembly/mate_commands.h"
#include "ui/assembly/toolbox_fastener_window.h"
#include "ui/state/app_command_dispatch.h"
#include "ui/state/app_state.h"
#include "ui/state/assembly_mode_state.h"
#include "ui/state/command_handler_table.h"

namespace cad::ui {

void register_assembly_command_handlers(CommandHandlerTable& table) {
    using K = CommandKind;
    // ---- moving components
    table.add(K::AsmMoveComponent,
              [](AppState& state, const AppCommand&) { show_component_gizmo(state.active_session(), false); });
    table.add(K::AsmRotateComponent,
              [](AppState& state, const AppCommand&) { show_component_gizmo(state.active_session(), true); });

    // ---- components
    table.add(K::InsertAssemblyComponent,
              [](AppState& state, const AppCommand&) { cmd_insert_assembly_component(state); });
    table.add(K::NewPartComponent, [](AppState& state, const AppCommand&) {
        // The new part is empty: it opens at once to be modelled.
        if (const std::optional<ComponentId> made = cmd_new_part_component(state))
            dispatch_app_command(state, command::open_component_part(*made));
    });
    table.add(K::ToolboxFastener,
              [](AppState& state, const AppCommand&) { cmd_open_toolbox_fastener(state.active_session()); });
    table.add(K::BeginComponentPattern,
              [](AppState& state, const AppCommand&) { cmd_begin_component_pattern(state.active_session()); });
    table.add(K::ShowHiddenComponents,
              [](AppState& state, const AppCommand&) { show_all_hidden_components(state.active_session()); });
    table.add(K::IsolateComponents,
              [](AppState& state, const AppCommand&) { cmd_isolate_components(AssemblyContext{state}); });
    table.add(K::ExitIsolate, [](AppState& state, const AppCommand&) { cmd_exit_isolate(state.active_session()); });
    table.add(K::BeginExplodedView, [](AppState& state, const AppCommand&) {
        if (state.active_session().editor_mode == EditorMode::Assembly) cmd_begin_exploded_view(state.active_session());
    });
    table.add(K::OpenComponentPart, [](AppState& state, const AppCommand& command) {
        if (state.active_session().editor_mode == EditorMode::Assembly)
            cmd_open_component_part(state, command.component);
    });
    table.add(K::ReturnToAssembly, [](AppState& state, const AppCommand&) { cmd_return_to_assembly(state); });

    // ---- mates
    table.add(K::BeginMate, [](AppState& state, const AppCommand&) { cmd_begin_mate(AssemblyContext{state}); });
    table.add(K::MateToOrigin, [](AppState& state, const AppCommand&) {
        cmd_mate_to_origin(AssemblyContext{state}, mate_origin_target(state.active_session()));
    });

    // ---- checks and Edit Part
    table.add(K::CheckInterferences, [](AppState& state, const AppCommand&) {
        cmd_check_interferences(AssemblyContext{state});
        // The report is the command's answer: show it where the user is looking.
        if (state.active_session().assembly_mode->interference.report)
            state.status_text = *state.active_session().assembly_mode->interference.report;
    });
    table.add(K::MeasureClearance, [](AppState& state, const AppCommand&) {
        measure_clearance_command(AssemblyContext{state});
        if (state.active_session().assembly_mode->clearance_text)
            state.status_text = *state.active_session().assembly_mode->clearance_text;
    });
    table.add(K::EditPart, [](AppState& state, const AppCommand&) { cmd_edit_part_in_context(state); });
}

}  // namespace cad::ui
