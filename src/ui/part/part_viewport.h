#pragma once
// The part's share of the 3D view: the display meshes its scene needs (the flat pattern, the
// reference meshes), the feature handles with their value box, the cancelling of a handle drag,
// and what the open page or command does with a pick on the model. Installed at start-up as the
// part mode's viewport behaviour (ui/view3d/viewport_mode.h); user-interface thread.

namespace cad::ui {

// Installs the part mode's viewport behaviour.
void install_part_viewport_mode();

}  // namespace cad::ui
