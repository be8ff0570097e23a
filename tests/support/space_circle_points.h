#pragma once
// Points round a circle in space, for the tests that need a model circle as a point list.

#include <cstddef>
#include <vector>

#include "cad_core/vec.h"

namespace cad::test {

// `count` points (at least 3) round a circle in space spanned by u (cosine) and v (sine),
// appended to `out`; point k lies at the angle k / count of a full turn.
void circle_points_3d(std::vector<Vec3>& out, const Vec3& centre, double radius, const Vec3& u, const Vec3& v,
                      std::size_t count);

}  // namespace cad::test
