#pragma once
// The small geometric measures of the Measure panel: the acute angle between two edges or two
// faces and the gap between two parallel faces. Plain functions over directions and points,
// safe from any thread.

#include <optional>

#include "cad_core/vec.h"

namespace cad::ui {

// The angle between the lines along `a` and `b` in radians, 0 to π/2: opposite directions give
// 0. A direction of zero or non-finite length counts as the zero vector, which gives π/2.
double edge_edge_angle(const Vec3& a, const Vec3& b);
// The same measure between two face normals.
double face_face_angle(const Vec3& a, const Vec3& b);

// The distance of the first face's point from the second face's plane when the two normals are
// parallel (|n1 · n2| above 1 − tolerance after normalising, both non-zero); none otherwise.
std::optional<double> parallel_face_distance(const Vec3& first_point, const Vec3& first_normal,
                                             const Vec3& second_point, const Vec3& second_normal, double tolerance);

// `v` scaled to unit length; the zero vector when its length is zero or not finite.
Vec3 unit_or_zero(const Vec3& v);

}  // namespace cad::ui
