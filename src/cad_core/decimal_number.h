#pragma once
// A plain typed number in the strict decimal syntax that text fields take. Pure; any thread.

#include <optional>
#include <string_view>

namespace cad {

// A number in the usual decimal syntax: an optional sign, digits with an optional decimal point,
// an optional exponent. Nothing for anything else: empty text, surrounding spaces, letters, a
// decimal comma, digit grouping, "inf", "nan", or a value beyond the range of a double.
std::optional<double> parse_decimal_number(std::string_view text);

}  // namespace cad
