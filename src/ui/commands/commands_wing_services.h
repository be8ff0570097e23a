#pragma once
// What the commands wing serves the wings below it, installed once at start-up: the body of
// dispatch_app_command (the executor's dispatch), the command services (availability,
// ui/state/command_services.h) and the view's heads-up toolbar. User-interface thread, before the
// first frame.

namespace cad::ui {

void install_commands_wing_services();

}  // namespace cad::ui
