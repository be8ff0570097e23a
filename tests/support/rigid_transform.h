#pragma once
// Whether a placement matrix is a rotation and a translation only.

#include "ui/drawing/drawing_source_shapes.h"

namespace cad::ui {

// A rotation and a translation only: every element finite, the bottom row (0, 0, 0, 1), the
// rotation columns of unit length and at right angles, and the determinant 1 (no mirror), each
// within 1e-8.
bool is_rigid_transform(const Matrix4& matrix);

}  // namespace cad::ui
