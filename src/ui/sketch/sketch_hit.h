#pragma once
// What lies under the pointer in the sketch being edited: the distance from a sketch point to
// each kind of entity, a few characteristic points of an entity (box selection asks whether all of
// them are inside), the nearest curve within the pick tolerance, the tolerance itself, and the
// pointer of this frame on the sketch plane. The hover pick, Trim, Extend, dimension placement and
// dragging share these measures. UI thread; nothing here edits a sketch.

#include <optional>
#include <vector>

#include "cad_core/ids.h"
#include "cad_core/vec.h"
#include "geometry/profile.h"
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
const sketch::Sketch* find_part_sketch(ConstSketchContext state, const SketchId& sketch);

// The distance from (x, y) to the entity in sketch units; +inf when it gives nothing to measure
// (a spline of fewer than two control points, a text without strokes).
double sketch_entity_distance(const sketch::EntityGeo& geo, double x, double y);
// False only when the entity surely lies `reach` or farther from p: a cheap bound that lets a
// pick skip the measure of most entities of a large sketch.
bool entity_within_reach(const sketch::EntityGeo& geo, Vec2 p, double reach);
// Characteristic points: a line's ends, a circle's four quadrant points, an arc's ends and middle,
// 16-segment flattenings of the curves, the stroke ends of a text.
std::vector<Vec2> entity_sample_points(const sketch::EntityGeo& geo);

// The nearest entity other than a Point strictly within the tolerance; the first in id order on
// equal distances.
std::optional<SketchEntityId> nearest_sketch_curve(const sketch::Sketch& sketch, Vec2 p, double tolerance);

// 7 screen points at the camera target in sketch units: 7 * 2 * half height / max(view height, 1).
double sketch_pick_tolerance(const Camera& camera, double view_height);

// The pointer of this frame on the sketch plane: the hover position while the view is hovered,
// else the interaction position; none without either or when the ray misses the plane.
std::optional<Vec2> pointer_sketch_point(ConstSketchContext state, const Rect& view, const Plane& frame,
                                         const ViewportResponse& response, const InputState& input);
// Where a primary click landed inside `rect` (edges included) when another widget over the view
// took it; none without a rectangle or when the view itself reports the click.
std::optional<Pos2> pointer_click_in_rect(const ViewportResponse& response, const InputState& input,
                                          const std::optional<Rect>& rect);

}  // namespace cad::ui
