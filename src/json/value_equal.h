#pragma once
// Equality of two value trees that keeps the kinds of numbers apart: the change test of an
// edited definition asks whether the two values it built are the same value, and an unsigned 1
// (a count) is not the float 1.0 (a length), although nlohmann's operator== holds them equal.
//
// Values of different kinds are unequal; null equals null; booleans and strings (byte for byte)
// compare as they are; integers equal integers of the same value, whether the tree holds them
// signed or unsigned, and never a float; floats compare by IEEE-754 (-0.0 equals 0.0); arrays
// element by element in order; objects by their member count and then member by member in key
// order, the first unequal pair deciding. Pure, allocates nothing.

#include "json/value.h"

namespace cad::json {

bool values_equal(const JsonValue& a, const JsonValue& b);

}  // namespace cad::json
