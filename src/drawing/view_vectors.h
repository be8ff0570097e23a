#pragma once
// Small vector checks shared by the view constructions: model directions read from files may be
// zero, huge or not numbers at all, and every construction must refuse them the same way.

#include <cmath>

#include "cad_core/vec.h"

namespace cad {

inline bool finite3(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// v / |v|, or zero when 1 / |v| is not a finite positive number (zero, overflowing or NaN input).
inline Vec3 unit_or_zero(const Vec3& v) {
    const double inv = 1.0 / std::sqrt(dot(v, v));
    if (!std::isfinite(inv) || !(inv > 0.0)) return {0, 0, 0};
    return v * inv;
}

}  // namespace cad
