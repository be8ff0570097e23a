#pragma once
// The box of a list of points once a component placement has moved them, for the tests that check
// the placement arithmetic on many points at once; the scenes bound the placed meshes themselves.
// Pure function; any thread.

#include <optional>
#include <span>

#include "assembly/placement.h"
#include "geometry/kernel_values.h"

namespace cad {

// The component-wise minimum and maximum of the moved points (worked in double precision); none
// when the placement is not valid, there are no points, or a moved point is not finite.
std::optional<ShapeBounds> transformed_bounds(const Transform& t, std::span<const Vec3f> points);

}  // namespace cad
