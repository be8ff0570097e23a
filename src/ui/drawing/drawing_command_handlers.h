#pragma once
// The handlers of the drawing wing's commands: making a drawing, its sheets, views, dimensions and
// tools, and its exports.
// Registered once at start-up (ui/shell/wing_services.h). User-interface thread.

namespace cad::ui {

class CommandHandlerTable;

void register_drawing_command_handlers(CommandHandlerTable& table);

}  // namespace cad::ui
