#pragma once
// Reading a plain typed number: the strict decimal syntax of the drawing's text fields, and the
// widest range of a length field. The length, angle, count and ratio fields of the pages, panes
// and windows read through read_typed_value (typed_value.h) instead, as a sketch dimension does.
// Pure functions, callable from any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "cad_core/units.h"
#include "geometry/kernel_values.h"

namespace cad::ui {

// The widest range any length field allows; a typed or dragged value beyond it is clamped.
inline constexpr double kLengthLimitMm = kLargestLengthMm;

// A number in the usual decimal syntax: an optional sign, digits with an optional decimal point,
// an optional exponent. Nothing for anything else: empty text, surrounding spaces, letters, a
// decimal comma, digit grouping, "inf", "nan", or a value beyond the range of a double.
std::optional<double> parse_decimal_number(std::string_view text);

}  // namespace cad::ui
