#pragma once
// The typed fields of the drawing tools and symbol editors read into values: an optional number
// and the suffix of the precision field's label (the cells of a feature control frame are
// parse_feature_control_frame's).
// Pure functions on the user-interface thread; a refusal is the text the caller shows as it is.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cad {

// The trimmed text as a number: none when it is empty, "{label} must be a finite number" when
// it is not a decimal number or does not fit a finite double.
std::expected<std::optional<double>, std::string> parse_optional_number(std::string_view label, std::string_view text);

// The suffix of the precision field: " decimals" when it shows at least one decimal, " decimals
// (whole number)" when it shows none.
std::string_view precision_suffix(bool has_decimals);

}  // namespace cad
