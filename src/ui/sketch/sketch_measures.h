#pragma once
// Small measures sketch mode and the view ask for: the points of everything in progress (so zoom
// to fit frames unfinished input and previews) and the on-screen direction of a sketch direction
// at a sketch point. An entity's outline and size are the sketch module's (sketch/entity_hit.h).
// Plain functions over the sketch-mode state; UI thread.

#include <optional>
#include <vector>

#include "cad_core/vec.h"
#include "geometry/profile.h"
#include "sketch/entity_hit.h"
#include "sketch/sketch.h"
#include "ui/kit/geometry.h"
#include "ui/state/sketch_context.h"

namespace cad::ui {

class ViewProjector;

// Pending clicks, then the offset and transform previews; points not finite are dropped.
std::vector<Vec2> sketch_fit_points(ConstSketchContext context);

// The screen vector of a step along d from the sketch point p, through the frame's projector made
// once by the caller, the step the camera's (see `screen_direction_step`) and p already projected
// to `at`; none when the end point is not visible or the vector is 0.001 points or shorter.
std::optional<Pos2> screen_direction_at(const ViewProjector& project, const Plane& frame, double step, Pos2 at, Vec2 p,
                                        Vec2 d);
// The sketch length of the step: a hundredth of the camera's distance.
double screen_direction_step(ConstSketchContext context);

}  // namespace cad::ui
