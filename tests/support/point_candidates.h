#pragma once
// Whether a point candidate is present at its list's point.

#include "drawing/standard_drawing_geometry.h"

namespace cad {

// Whether candidate `index` is present at the list's point: not excluded, in the list, and of
// kind 2, or of kind 0 with every member (indices past the records skipped) usable, counting, no
// farther than the tolerance from the point and within it of the depth.
bool candidate_at_point(std::size_t index, const PointCandidates& list);

}  // namespace cad
