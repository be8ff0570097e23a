#pragma once
// The handlers of the shell's commands: document files and templates, document tabs, the window
// and the chrome's windows.
// Registered once at start-up (ui/shell/wing_services.h). User-interface thread.

namespace cad::ui {

class CommandHandlerTable;

void register_shell_command_handlers(CommandHandlerTable& table);

}  // namespace cad::ui
