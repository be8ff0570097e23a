#pragma once
// The handlers of the commands wing's own commands (undo, delete, the palette, the shortcut bars,
// the exchange formats) and of the commands that act in every mode (Zoom to Fit, Section View,
// Rebuild). Registered once at start-up (ui/shell/wing_services.h). User-interface thread.

namespace cad::ui {

class CommandHandlerTable;

void register_commands_command_handlers(CommandHandlerTable& table);

}  // namespace cad::ui
