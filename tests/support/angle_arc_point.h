#pragma once
// The point of an angle dimension's arc circle at an angle, for the tests that check where the
// painted arc ends.
#include <cmath>

#include "cad_core/vec.h"
#include "sketch/angle_dimension_arc.h"

namespace cad::test {

inline Vec2 angle_arc_point(const AngleDimensionArc& arc, double angle) {
    return arc.centre + Vec2{std::cos(angle), std::sin(angle)} * arc.radius;
}

}  // namespace cad::test
