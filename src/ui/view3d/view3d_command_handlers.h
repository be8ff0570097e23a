#pragma once
// The handlers of the view's own commands: the standard views, the display modes, Normal To, the
// standard planes shown and the Measure panel.
// Registered once at start-up (ui/shell/wing_services.h). User-interface thread.

namespace cad::ui {

class CommandHandlerTable;

void register_view3d_command_handlers(CommandHandlerTable& table);

}  // namespace cad::ui
