#pragma once
// The screen direction of a sketch direction at one sketch point, asked of the application state
// in one call, for the tests that check a single direction.

#include <optional>

#include "geometry/profile.h"
#include "ui/kit/geometry.h"
#include "ui/state/sketch_context.h"

namespace cad::test {

// The screen vector of a step along (dx, dy) from the sketch point (x, y); none when either point
// is not visible or the vector is 0.001 points or shorter.
std::optional<ui::Pos2> screen_direction_at(ui::ConstSketchContext context, const ui::Rect& viewport,
                                            const Plane& frame, double x, double y, double dx, double dy);

}  // namespace cad::test
