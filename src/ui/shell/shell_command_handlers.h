#pragma once
// The records of the shell's commands: document files and templates, document tabs, the window
// and the chrome's windows, each with its name, icon, availability rule and handler. Added once at
// start-up (ui/shell/wing_services.h). User-interface thread.

namespace cad::ui {

class CommandTable;

void register_shell_commands(CommandTable& table);

}  // namespace cad::ui
