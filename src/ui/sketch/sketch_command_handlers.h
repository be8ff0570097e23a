#pragma once
// The handlers of the sketch wing's commands: starting and leaving sketches, the sketch tools, the
// transforms of the selection and the sketch's DXF import and export.
// Registered once at start-up (ui/shell/wing_services.h). User-interface thread.

namespace cad::ui {

class CommandHandlerTable;

void register_sketch_command_handlers(CommandHandlerTable& table);

}  // namespace cad::ui
