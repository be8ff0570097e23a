#include "ui/shell/shell_command_handlers.h"

#include "ui/shell/app_files.h"
#include "ui/shell/templates.h"
#include "ui/state/app_state.h"
#include "ui/state/command_handler_table.h"
#include "ui/state/document_tabs.h"
#include "ui/state/new_document_choice.h"

namespace cad::ui {

void register_shell_command_handlers(CommandHandlerTable& table) {
    using K = CommandKind;
    // ---- document tabs and the window
    table.add(K::NextDocument, [](AppState& state, const AppCommand&) { cmd_cycle_document_tab(state, +1); });
    table.add(K::PreviousDocument, [](AppState& state, const AppCommand&) { cmd_cycle_document_tab(state, -1); });
    table.add(K::CloseDocument, [](AppState& state, const AppCommand&) { request_close_tab(state, state.active_tab); });
    table.add(K::Exit, [](AppState& state, const AppCommand&) { state.exit_requested = true; });

    // ---- the chrome's windows
    table.add(K::NewDocument, [](AppState& state, const AppCommand&) { open_new_document_window(state); });
    table.add(K::Options, [](AppState& state, const AppCommand&) { state.options_open = true; });
    table.add(K::DocumentProperties, [](AppState& state, const AppCommand&) { state.document_properties_open = true; });

    // ---- document files and templates
    table.add(K::NewPart, [](AppState& state, const AppCommand&) { cmd_new_part(state); });
    table.add(K::NewAssembly, [](AppState& state, const AppCommand&) { cmd_new_assembly(state); });
    table.add(K::Open, [](AppState& state, const AppCommand&) { cmd_open_document_dialog(state); });
    table.add(K::Save, [](AppState& state, const AppCommand&) { cmd_save_document(state); });
    table.add(K::SaveAs, [](AppState& state, const AppCommand&) { cmd_save_document_as(state); });
    table.add(K::SaveAsTemplate, [](AppState& state, const AppCommand&) { cmd_save_as_template(state); });
    table.add(K::OpenRecent, [](AppState& state, const AppCommand& command) { cmd_open_recent(state, command.index); });
    table.add(K::NewFromTemplate, [](AppState& state, const AppCommand& command) {
        cmd_new_from_template(state, state.template_files.at(command.index));
    });
}

}  // namespace cad::ui
