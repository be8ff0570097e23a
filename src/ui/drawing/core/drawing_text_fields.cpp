/*
 * Turns typed field text into values, keeping an empty field (success without a number) apart from
 * a malformed one (an error).
 */
#include "ui/drawing/core/drawing_text_fields.h"

#include <cmath>

#include <fmt/format.h>

#include "cad_core/decimal_number.h"
#include "cad_core/unicode.h"

namespace cad {

std::expected<std::optional<double>, std::string> parse_optional_number(std::string_view label, std::string_view text) {
    const std::string_view trimmed = trim_unicode_whitespace(text);
    if (trimmed.empty()) return std::optional<double>{};
    const auto value = parse_decimal_number(trimmed);
    // Parsing alone is not enough: an infinite or NaN result is refused too, with the same text.
    if (!value || !std::isfinite(*value)) return std::unexpected(fmt::format("{} must be a finite number", label));
    return value;
}

std::string_view precision_suffix(bool has_decimals) { return has_decimals ? " decimals" : " decimals (whole number)"; }

}  // namespace cad
