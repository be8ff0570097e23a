#pragma once
// Dragging sketch geometry with the Select tool: what a press on the view grabs (a spline,
// ellipse or conic handle, a point, whole entities, or else a selection box), each frame's move
// of the sketch in place, and the release that turns the whole drag into one "edit sketch" undo
// step. The sketch as it stood before the drag waits in `sketch_snapshot` until the release or a
// cancel puts it back. The entry points the frame calls (`sketch_drag_entity`,
// `begin_sketch_drag`, `pointer_to_sketch_ray`) are declared in ui/sketch_paint.h; what a press
// grabs and how a frame moves the sketch are the sketch's own rules (`sketch/drag_moves.h`). UI thread.

#include <optional>

#include "cad_core/ids.h"
#include "geometry/profile.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/sketch/sketch_mode_state.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

class UiContext;
struct Response;

// The Select tool's pointer in one frame, as the drag sees it.
struct SketchPointerFrame {
    std::optional<Pos2> pointer;  // screen position this frame
    std::optional<Pos2> press{};  // where the primary button went down
    bool drag_started = false;    // the primary press became a drag this frame
    bool dragging = false;        // the primary button is held in a drag
    bool button_up = false;       // the primary button is not held
    bool clicked = false;         // a primary click on the view
    bool add = false;             // Shift: add to the selection
    bool toggle = false;          // Ctrl: toggle in the selection
};

// The frame as the context reports it for the view's response: the hover position while the
// view is hovered, else the interaction position.
SketchPointerFrame sketch_pointer_frame(const UiContext& ctx, const Response& response);

// One frame of the Select tool on the sketch: drag start, the move, the release check, and the
// click and box branches of the selection.
void sketch_drag_step(SketchContext context, const Rect& view, const SketchPointerFrame& frame, const Plane& plane,
                      const SketchId& sketch, double tolerance, bool keep);

// Moves what the drag under way holds to the pointer at the sketch point `pointer` (whole
// entities by the pointer's motion) and re-solves; sets `drag_moved` when the entities changed.
void move_sketch_drag(SketchContext context, const SketchId& sketch, Vec2 pointer);
// The release: puts the snapshot back and, when the drag changed the sketch, records the dragged
// sketch as one "edit sketch" step and asks for a rebuild. A drag that changed nothing leaves no
// trace.
void finish_sketch_drag(SketchContext context);
// Ends the drag under way outside undo: the sketch goes back to its snapshot exactly. False when
// no drag was under way.
bool cancel_sketch_drag(SketchContext context);

}  // namespace cad::ui
