#pragma once
// Small vector checks shared by the view constructions: model directions read from files may be
// zero, huge or not numbers at all, and every construction must refuse them the same way.

#include <cmath>

#include "cad_core/vec.h"
#include "geometry/measure_geometry.h"

namespace cad {

inline bool finite3(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// unit_or_zero, the same refusal for a direction, is geometry/measure_geometry.h's.

}  // namespace cad
