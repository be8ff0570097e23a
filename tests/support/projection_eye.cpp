/*
 * Computes a depth from the vertices, then the eye from that depth and the sight direction.
 */
#include "support/projection_eye.h"

#include <algorithm>
#include <cmath>

namespace cad::ui {

Vec3 projection_eye(std::span<const Vec3> vertices, const Vec3& sight) {
    return eye_position(projection_depth(vertices), sight);
}

}  // namespace cad::ui
