#pragma once
// What a pointer drag on a sketch holds and how one frame of it moves the sketch: the handle
// under a press (a spline, ellipse or conic handle before an entity point), where a held handle
// stands, and the frame's move of the handle or of whole entities with the solve that follows.
// The interface keeps the drag under way and turns its end into an undo step. Pure; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"

namespace cad {

// What a drag moves.
struct DragPoint {
    sketch::PointRef point;
};
struct DragSplineControl {
    SketchEntityId entity;
    std::size_t index = 0;
};
struct DragEllipseMajor {
    SketchEntityId entity;
};
struct DragEllipseMinor {
    SketchEntityId entity;
};
struct DragConicControl {
    SketchEntityId entity;
};
struct DragEntities {
    std::vector<SketchEntityId> entities;
    Vec2 last{};  // the pointer's last sketch point
};
using SketchDrag =
    std::variant<DragPoint, DragSplineControl, DragEllipseMajor, DragEllipseMinor, DragConicControl, DragEntities>;

// The handle under a sketch point, tried in order: spline control points of splines that are
// not fixed, ellipse axis handles, conic control points, then entity points; within each the
// nearest strictly below the tolerance, the first in id order on ties.
std::optional<SketchDrag> sketch_handle_at(const sketch::Sketch& sketch, Vec2 p, double tolerance);

// Where the handle a drag holds stands in `sketch`; none for whole entities or a gone entity.
std::optional<Vec2> drag_handle_position(const sketch::Sketch& sketch, const SketchDrag& drag);
// Whether the drag holds a handle of fixed geometry, which stays where it is.
bool drag_holds_fixed_handle(const sketch::Sketch& sketch, const SketchDrag& drag);

struct SketchDragFrame {
    bool changed = false;               // the entities differ from how the frame found them
    std::optional<std::string> status;  // a refusal worth the status line
};
// One frame of the drag: the held handle goes to the sketch point `pointer` (whole entities by
// the pointer's motion since the last frame) and the sketch is solved around it. `at_start` is
// the sketch as the drag found it: a pointer within a nanometre of where the handle started is
// taken as that start, so that a drag back there changes nothing. Relations that cannot follow
// a move of whole entities put them back where the frame found them.
SketchDragFrame move_sketch_drag_frame(sketch::Sketch& sketch, SketchDrag& drag, Vec2 pointer,
                                       const sketch::Sketch* at_start);

}  // namespace cad
