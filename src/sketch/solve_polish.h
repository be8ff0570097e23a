#pragma once
// The last steps after a typed dimension was solved: the iteration stops once the relations hold
// to its tolerance, which leaves the typed value missed by some 1e-11 (a radius of 4.99999999999
// for a diameter of 10). Called by set_dimension_value on the sketch it edits; any thread that
// owns the sketch.

#include <cstddef>

#include "sketch/constraint_refs.h"
#include "sketch/sketch.h"

namespace cad::sketch {

// Undamped least-norm steps (Gauss-Newton) from a solved state, each kept only when it lowers the
// sum of squared residuals and given up after three: where the relations allow it they are then
// met to rounding, so that a circle takes exactly half the diameter typed. Only the entities the
// solve moved (their geometry differs from `before`) move again: what the solve left alone stays
// bit for bit. Sketches of more than kPolishVariables unknowns are left as they are, the dense
// factorisation growing with the cube.
inline constexpr std::size_t kPolishVariables = 240;
void polish_solution(Sketch& sketch, const EntityMap& before);

}  // namespace cad::sketch
