#pragma once
// Whether a sheet point is a usable position: both coordinates finite numbers.

#include <cmath>

#include "drawing/drawing_ir.h"

namespace cad {

inline bool finite_point(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace cad
