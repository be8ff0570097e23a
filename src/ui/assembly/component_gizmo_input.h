#pragma once
// The Move and Rotate Component gizmo in the 3D view: which handle the pointer is over, a drag on
// a handle turned into the gizmo drag of the selected components (component_drag.h), and the
// painting at the selected component's origin. The viewport panel hands over the pointer of each
// frame; the overlay pass paints through the hook this file installs. UI thread.

#include <optional>

#include "ui/kit/geometry.h"
#include "ui/state/assembly_context.h"

namespace cad::ui {

struct AppState;
struct DocumentSession;
struct AssemblyScene;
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

// One frame. True while the gizmo holds the pointer (a handle drag is running or starts now), so
// that no pick or window selection starts under it. Escape cancels a running drag.
bool component_gizmo_step(AssemblyContext context, Pos2 view_size, const GizmoPointer& input);

// A press on a component away from the gizmo, one frame: without Alt the component follows the
// pointer while its mates hold (released: one "drag component" step); with Alt held at the
// press, it is dragged by the face under the press onto a face of another component (released:
// a mate between the two faces). A grounded component stays put with the reason on the status
// line. Escape cancels a running drag. True while a drag holds the pointer (one runs or starts
// now), so that the press selects nothing. Pattern instances are not dragged.
bool component_drag_step(AssemblyContext context, const AssemblyScene& scene, Pos2 view_size, const GizmoPointer& input,
                         bool alt);

// Paints the gizmo over the view, highlighting the dragged or hovered handle.
void paint_component_gizmo(Painter& painter, const DocumentSession& session, const Rect& view);

// Makes the overlay pass paint the gizmo in assembly mode.
void install_component_gizmo_hooks(AppState& app);

}  // namespace cad::ui
