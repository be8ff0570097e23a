#pragma once
// Reading a plain typed number: the strict decimal syntax of the drawing's text fields and the
// plain drag rows, and a number in one unit. The length, angle and count fields of the pages
// read through read_typed_value (typed_value.h) instead, as a sketch dimension does. Pure
// functions, callable from any thread.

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

// The reader of one length field: keeps the millimetres per unit of the unit in force when the
// field was made. "2.5" in inches is 63.5 mm, "1e2" in metres 100000 mm. The number may carry
// that unit's suffix and spaces around it ("2 in", " 12.5mm "); another unit's suffix is refused.
struct LengthEntry {
    double mm_per_unit = 1.0;
    std::string_view suffix;  // "mm", "in", ...

    explicit LengthEntry(UnitSystem unit)
        : mm_per_unit(cad::mm_per_unit(unit)), suffix(cad::unit_suffix(unit).substr(1)) {}
    std::optional<double> operator()(std::string_view text) const;
};

// The same reader as a plain call.
std::optional<double> parse_length_in_units(std::string_view text, UnitSystem unit);

}  // namespace cad::ui
