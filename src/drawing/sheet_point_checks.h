#pragma once
// Whether a sheet point is a usable position: both coordinates finite numbers.

#include <cmath>

#include "drawing/drawing_ir.h"

namespace cad {

inline bool finite_point(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
// The same beside cad_core's finite() of numbers and vectors, for the drawing code's own checks.
inline bool finite(Point2 p) { return finite_point(p); }

}  // namespace cad
