#pragma once
// The eye of a projection placed from a model's vertices.

#include "ui/drawing/drawing_view_projection.h"

namespace cad::ui {

// The eye for a projection along `sight` of a model whose vertices are `vertices`.
Vec3 projection_eye(std::span<const Vec3> vertices, const Vec3& sight);

}  // namespace cad::ui
