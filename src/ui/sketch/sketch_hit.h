#pragma once
// What lies under the pointer in the sketch being edited: the pick tolerance, the pointer of this
// frame on the sketch plane and a click that another widget over the view took. The measures
// from a sketch point to its entities are the sketch module's (sketch/entity_hit.h). UI thread;
// nothing here edits a sketch.

#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/profile.h"
#include "sketch/entity_hit.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/state/sketch_context.h"

namespace cad {
struct Camera;
}

namespace cad::ui {

class InputState;
struct ViewportResponse;

// The sketch of that id in the active part; null when the part has none.
const sketch::Sketch* find_part_sketch(ConstSketchContext context, const SketchId& sketch);

// 7 screen points at the camera target in sketch units: 7 * 2 * half height / max(view height, 1).
double sketch_pick_tolerance(const Camera& camera, double view_height);

// The pointer of this frame on the sketch plane: the hover position while the view is hovered,
// else the interaction position; none without either or when the ray misses the plane.
std::optional<Vec2> pointer_sketch_point(ConstSketchContext context, const Rect& view, const Plane& frame,
                                         const ViewportResponse& response, const InputState& input);
// Where a primary click landed inside `rect` (edges included) when another widget over the view
// took it; none without a rectangle or when the view itself reports the click.
std::optional<Pos2> pointer_click_in_rect(const ViewportResponse& response, const InputState& input,
                                          const std::optional<Rect>& rect);

}  // namespace cad::ui
