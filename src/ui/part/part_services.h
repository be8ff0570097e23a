#pragma once
// What the part wing serves the wings below it, installed once at start-up: its share of the 3D
// view (ui/part/part_viewport.h) and what leaving a sketch hands back to the part's open command
// (ui/sketch/sketch_part_services.h), and the end of the panel's profile step that the part
// context offers (ui/state/profile_step_end.h). User-interface thread, before the first frame.

namespace cad::ui {

void install_part_services();

}  // namespace cad::ui
