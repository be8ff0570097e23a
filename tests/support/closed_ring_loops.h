#pragma once
// Rings whose last point repeats the first, and back: contours as closed counter-clockwise
// rings, and such rings without their closing point. The program's polygons never repeat the
// closing point (the polygon operations orient and close rings themselves); these serve the
// tests of the ring form.

#include <vector>

#include "cad_core/vec.h"
#include "document/profile_transforms.h"
#include "geometry/polygon.h"

namespace cad::test {

// Each contour as a polygon without holes, its points counter-clockwise (a negative shoelace sum
// reverses them) and its ring closed: the first point repeated at the end.
std::vector<Polygon> contours_to_ccw_polygons(const std::vector<std::vector<Vec2>>& contours);

// The exterior, then every hole, each without its last point (the repeated closing point).
std::vector<ClosedPointLoop> polygon_to_closed_loops(const Polygon& polygon);
std::vector<ClosedPointLoop> drop_closing_points(const std::vector<std::vector<Vec2>>& rings);

}  // namespace cad::test
