#pragma once
// The records of the sketch wing's commands: starting and leaving sketches, the sketch tools, the
// transforms of the selection and the sketch's DXF import and export, each with its name, icon,
// availability rule and handler. Added once at start-up (ui/shell/wing_services.h).
// User-interface thread.

namespace cad::ui {

class CommandTable;

void register_sketch_commands(CommandTable& table);

}  // namespace cad::ui
