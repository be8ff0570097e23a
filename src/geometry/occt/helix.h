#pragma once
// Sample points of a helix: m + 1 points from the start on the circle of radius r around the
// frame's origin, rising along `axis` by `pitch` per turn; `sense` is +1 (right-handed) or -1.

#include <cstdint>
#include <vector>

#include "geometry/profile.h"

namespace cad {

std::vector<Vec3> helix_points(const Plane& frame, double radius, double pitch, double revolutions, double sense,
                               const Vec3& axis, std::uint32_t segments);

}  // namespace cad
