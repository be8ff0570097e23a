#pragma once
// The orderings with which the sketch analyses sort their working lists, for stable sorts. Both
// compare floats by the IEEE 754 total order, so every value, NaN included, has a fixed place:
// negative NaNs first, then -inf ... -0, +0 ... +inf, positive NaNs last.

#include <cstdint>
#include <utility>

#include <Eigen/Core>

#include "sketch/sketch.h"

namespace cad::sketch {

// The float's bit pattern as a signed integer, low 63 bits inverted when negative: keys compare
// as the values do under the total order, and are equal only for identical bit patterns.
std::int64_t total_order_key(double v);
inline bool total_order_less(double a, double b) { return total_order_key(a) < total_order_key(b); }

// The longer vector (Euclidean norm under the total order) first.
bool longer_vector_first(const Eigen::VectorXd& a, const Eigen::VectorXd& b);

// The point an entity is placed by: a line's midpoint, a spline's first control point ((0, 0)
// without any), a conic's start, a text's position, the centre of the round kinds.
Vec2 entity_sort_point(const EntityGeo& geo);

using EntityEntry = std::pair<SketchEntityId, const Entity*>;
// Lowest sort point y first, then lowest x.
bool entity_position_order(const EntityEntry& a, const EntityEntry& b);

}  // namespace cad::sketch
