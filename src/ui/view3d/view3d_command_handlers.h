#pragma once
// The records of the view's own commands: the standard views, the display modes, the standard
// planes shown and the Measure panel, each with its icon and handler. Added once at start-up
// (ui/shell/wing_services.h). User-interface thread.

namespace cad::ui {

class CommandTable;

void register_view3d_commands(CommandTable& table);

}  // namespace cad::ui
