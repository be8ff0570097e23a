#pragma once
// What a sketch dimension's value is and which values it takes: its kind (a length, a radius, a
// diameter, an angle, or an offset whose zero lines two things up), the range each kind accepts,
// the solve state in words and the size of a sketch that the view keeps in frame after an edit.
// Lengths in millimetres and angles in radians. Pure functions, any thread.

#include <cstdint>
#include <optional>
#include <string>

#include "sketch/sketch.h"

namespace cad {

// Offset: a horizontal, vertical or line-to-line distance, whose zero lines the two up.
enum class DimensionValueClass : std::uint8_t { Length, Radius, Diameter, Angle, Offset };
// None for a relation that carries no value.
std::optional<DimensionValueClass> dimension_value_class(const sketch::Constraint& relation);
// Why a finite typed value does not fit the kind: a radius or diameter of zero or less, an angle
// outside 0 to 180 degrees, a negative length or offset, a length of zero (it would collapse what
// it measures); none when it fits.
std::optional<std::string> dimension_range_error(double value, DimensionValueClass kind);

// The solve state as the user reads it: "the sketch is fully defined", "the sketch is under defined
// (3 degrees of freedom left)", "the sketch is over defined", "the sketch cannot be solved".
std::string solve_status_sentence(const sketch::ConstraintState& state);
// The diagonal of the box around the sketch's entities (the origin left out); none when empty.
std::optional<double> sketch_extent(const sketch::Sketch& sketch);

}  // namespace cad
