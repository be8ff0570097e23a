#pragma once
// The records of the commands wing's own commands: the view and rebuild commands of every mode,
// undo and delete, the palette and the shortcut bars, and the exchange formats, each with its
// name, icon, availability rule and handler. Added once at start-up (ui/shell/wing_services.h).
// User-interface thread.

namespace cad::ui {

class CommandTable;

void register_commands_wing_commands(CommandTable& table);

}  // namespace cad::ui
