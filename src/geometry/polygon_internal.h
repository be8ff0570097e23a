#pragma once
// Helpers shared by the polygon Booleans and the triangulation; not part of the public interface.

#include <cmath>
#include <cstddef>

#include "cad_core/error.h"
#include "geometry/polygon.h"

namespace cad::polygon_internal {

inline CadError not_finite_error() { return CadError::other("polygon coordinate is not a finite number"); }

inline bool finite(const Vec2& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

// Twice the signed area of a ring, counter-clockwise positive, summed about `origin` so that far
// coordinates do not cancel away the area of a small ring.
inline double shoelace(const PolygonRing& ring, const Vec2& origin) {
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) sum += cross(ring[i] - origin, ring[(i + 1) % ring.size()] - origin);
    return sum;
}

}  // namespace cad::polygon_internal
