#pragma once
// Hidden-line projection for drawing views through the kernel library. The view frame and the
// pure polyline routines around it live in geometry/view_frame.h.

#include <cstddef>

#include "geometry/view_frame.h"

namespace cad {

// More non-planar faces than this and the hidden silhouettes are not computed (each costs one
// hidden-line computation of its own).
inline constexpr std::size_t kHlrMaxSilhouetteFaces = 400;

}  // namespace cad
