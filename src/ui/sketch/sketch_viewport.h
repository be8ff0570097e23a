#pragma once
// The sketch modes' share of the 3D view: the sketch being edited with its hover, tools and clicks
// (and the 3D sketch with its tool panel and placing clicks), the cancelling of a sketch drag or
// box selection, the points Zoom to Fit frames around unfinished input, and the part's visible
// sketches drawn over the view. Installed at start-up as the behaviour of sketch mode and 3D sketch
// mode (ui/view3d/viewport_mode.h); user-interface thread.

namespace cad::ui {

// Installs the viewport behaviours of sketch mode and 3D sketch mode.
void install_sketch_viewport_modes();

}  // namespace cad::ui
