#pragma once
// The assembly's part in the 3D view: the components drawn as the view's scene, the move gizmo,
// component drags, mate picks and hover, the placement click of Insert Component, the component
// menu and the overlays of the picks. Installed at start-up as the assembly mode's viewport
// behaviour (ui/view3d/viewport_mode.h); user-interface thread.

namespace cad::ui {

// Installs the assembly mode's viewport behaviour.
void install_assembly_viewport_mode();

}  // namespace cad::ui
