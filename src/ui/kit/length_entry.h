#pragma once
// The widest range of a length field, with the strict decimal syntax of the drawing's text
// fields (cad_core/decimal_number.h). The length, angle, count and ratio fields of the pages,
// panes and windows read through read_typed_value (typed_value.h) instead, as a sketch dimension
// does. Any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "cad_core/decimal_number.h"
#include "cad_core/units.h"
#include "geometry/kernel_values.h"

namespace cad::ui {

// The widest range any length field allows; a typed or dragged value beyond it is clamped.
inline constexpr double kLengthLimitMm = kLargestLengthMm;

}  // namespace cad::ui
