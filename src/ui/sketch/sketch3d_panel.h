#pragma once
// The floating tool panel of 3D sketch mode, 8 points inside the view's top-left corner: the
// Point and Line tools, the working plane (XY, YZ, XZ), Cancel and Exit 3D Sketch. It holds no
// state: it reports what was clicked this frame and the caller applies it
// (apply_sketch3d_panel). UI thread, inside the viewport's frame.

#include "sketch/sketch.h"
#include "ui/kit/context.h"
#include "ui/kit/geometry.h"
#include "ui/sketch/sketch3d_placement.h"
#include "ui/sketch/sketch3d_state.h"

namespace cad::ui {

// The smallest side of the panel's controls in points: 44 physical pixels at the display's scale
// (taken as at least 0.25, and 1 when not finite), raised a step when rounding left it short; a
// larger minimum already in force stays.
float sketch3d_widget_min_size(float pixels_per_point, float current_min = 0.0f);

// The panel's scroll area is at most the view's height less 16 points, and at least 1 point.
float sketch3d_panel_max_height(float viewport_height);

// Where the panel's top-left corner stands.
Pos2 sketch3d_panel_anchor(const Rect& viewport);

struct Sketch3dPanelFrame {
    Sketch3dPanelResult result;
    Rect rect;  // the panel's area this frame
    bool hovered = false;
};

Sketch3dPanelFrame sketch3d_panel(UiContext& ctx, const Rect& viewport, Sketch3dTool tool, sketch::ActivePlane plane);

}  // namespace cad::ui
