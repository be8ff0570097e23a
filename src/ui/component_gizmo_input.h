#pragma once
// The Move and Rotate Component gizmo in the 3D view: which handle the pointer is over, a drag on
// a handle turned into the gizmo drag of the selected components (component_drag.h), and the
// painting at the selected component's origin. The viewport panel hands over the pointer of each
// frame; the overlay pass paints through the hook this file installs. UI thread.

#include <optional>

#include "ui/geometry.h"

namespace cad::ui {

struct AppState;
class Painter;

struct GizmoPointer {
    std::optional<Pos2> pointer;  // relative to the view's top-left corner
    std::optional<Pos2> press;    // where the primary button went down, same frame of reference
    bool drag_started = false;
    bool dragging = false;
    bool drag_stopped = false;  // the drag ended, or the button is up
    bool escape = false;
    bool blocked = false;  // the view is busy or an overlay holds the pointer
};

// The component the gizmo stands on: the selected one while Move or Rotate Component is on and
// it exists and is not suppressed.
bool component_gizmo_visible(const AppState& state);

// One frame. True while the gizmo holds the pointer (a handle drag is running or starts now), so
// that no pick or window selection starts under it. Escape cancels a running drag.
bool component_gizmo_step(AppState& state, Pos2 view_size, const GizmoPointer& input);

// Paints the gizmo over the view, highlighting the dragged or hovered handle.
void paint_component_gizmo(Painter& painter, const AppState& state, const Rect& view);

// Makes the overlay pass paint the gizmo in assembly mode.
void install_component_gizmo_hooks(AppState& state);

}  // namespace cad::ui
