/*
 * Reduces the question to whether rigid_transform_of finds a transform in the matrix.
 */
#include "support/rigid_transform.h"

#include "assembly/placement.h"

namespace cad::ui {

bool is_rigid_transform(const Matrix4& matrix) { return rigid_transform_of(matrix).has_value(); }

}  // namespace cad::ui
