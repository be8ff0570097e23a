#pragma once
// The records of the drawing wing's commands: making a drawing, its sheets, views, dimensions and
// tools, and its exports, each with its name, icon, availability rule and handler. Added once at
// start-up (ui/shell/wing_services.h). User-interface thread.

namespace cad::ui {

class CommandTable;

void register_drawing_commands(CommandTable& table);

}  // namespace cad::ui
