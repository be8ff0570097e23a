#pragma once
// The real parameters of each entity kind in their fixed order: the only place where sketch
// geometry and solver variables meet.

#include <cstddef>
#include <span>
#include <vector>

#include "sketch/sketch.h"

namespace cad::sketch {

// Text 3, Spline 2 per control point, Point 2, Line 4, Circle 3, Arc 6, Ellipse 5, Conic 7.
std::size_t parameter_count(const EntityGeo& geo);
// Appends the parameters of `geo` to `out`.
void entity_parameters(const EntityGeo& geo, std::vector<double>& out);
// Writes the leading values back in the same order. A spline keeps its number of points; any
// other kind needs at least its parameter count (a shorter slice stops the process).
void set_entity_parameters(EntityGeo& geo, std::span<const double> values);

}  // namespace cad::sketch
