#pragma once
// The handlers of the assembly wing's commands: components, mates, Edit Part, the exploded view and
// the interference and clearance checks.
// Registered once at start-up (ui/shell/wing_services.h). User-interface thread.

namespace cad::ui {

class CommandHandlerTable;

void register_assembly_command_handlers(CommandHandlerTable& table);

}  // namespace cad::ui
