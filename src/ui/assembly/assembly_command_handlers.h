#pragma once
// The records of the assembly wing's commands: components, mates, patterns, visibility, the
// exploded view, the checks and Edit Part, each with its name, icon, availability rule and
// handler. Added once at start-up (ui/shell/wing_services.h). User-interface thread.

namespace cad::ui {

class CommandTable;

void register_assembly_commands(CommandTable& table);

}  // namespace cad::ui
