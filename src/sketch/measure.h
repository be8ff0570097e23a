#pragma once
// What a dimension measures in the sketch's current geometry (unsigned; angles in radians).

#include <optional>

#include "sketch/sketch.h"

namespace cad::sketch {

std::optional<double> measured_dimension_value(const Sketch& sketch, const ConstraintId& id);

}  // namespace cad::sketch
