#pragma once
// The Offset tool's drag: pressing on the view with a chain selected starts a session, moving
// the pointer sets the distance from the pointer to the nearest chain entity (snapped to a round
// step of the display unit) and previews the copies, releasing creates the offset. The pieces
// are plain functions over the sketch and the numbers, so the sign, the snapping and the status
// text can be checked without a window. UI thread.

#include <optional>
#include <string>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/units.h"
#include "cad_core/vec.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

struct ViewportResponse;

// The signed distance (mm) from p to the nearest line, arc or circle of the list, signed as the
// offset reads it: positive to the left of the chain's direction of travel (for an item the
// chain travels end to start, that is the right of the entity's own direction), positive outside
// a lone circle. None when the list holds no line, arc or circle of the sketch.
std::optional<double> offset_pointer_distance(const sketch::Sketch& sketch, const std::vector<SketchEntityId>& entities,
                                              Vec2 p);

// The raw distance rounded to a step of 1, 2 or 5 times a power of ten of the display unit, the
// step being the first such that is at least four pixels; never zero. The raw distance itself
// when it or the pixel size is not a usable number.
double snap_offset_distance(double raw_mm, UnitSystem units, double mm_per_pixel);

// "Offset {|distance| in the unit} {suffix}: release to create".
std::string offset_drag_status(double distance_mm, UnitSystem units);

// The session's preview: the copies the offset at `offset_distance` would add, or nothing when
// it would be refused.
void update_offset_preview(SketchContext context, const SketchId& sketch, const std::vector<SketchEntityId>& entities);

// One frame of the drag; true when the drag used the frame's pointer input. `pointer` is the
// screen position the drag follows (hover position, else the interaction's), `primary_down`
// whether the primary button is held.
bool offset_drag_frame(SketchContext context, const Rect& view, const ViewportResponse& response,
                       std::optional<Pos2> pointer, bool primary_down, const SketchId& sketch);

}  // namespace cad::ui
