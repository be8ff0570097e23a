#pragma once
// The handlers of the part wing's commands: the feature commands that open their pages, sheet metal,
// reference geometry, configurations and the part's sketches and meshes shown.
// Registered once at start-up (ui/shell/wing_services.h). User-interface thread.

namespace cad::ui {

class CommandHandlerTable;

void register_part_command_handlers(CommandHandlerTable& table);

}  // namespace cad::ui
