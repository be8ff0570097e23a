/*
 * Turns doubles and counts into display text. format_significant, format_number_trimmed and,
 * through it, format_degrees_trimmed all rest on format_trimmed, while format_number and
 * format_fixed use std::to_chars directly.
 */
#include "cad_core/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cad {

namespace {
std::string non_finite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-inf" : "inf";
}
}  // namespace

std::string format_number(double value) {
    if (!std::isfinite(value)) return non_finite(value);
    // Fixed notation without a precision is the shortest text that round-trips.
    char buf[400];
    // The largest double has 309 integer digits and the smallest needs 324 decimals, so the buffer
    // holds any result.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

std::string format_fixed(double value, int decimals) {
    if (!std::isfinite(value)) return non_finite(value);
    if (decimals < 0) decimals = 0;
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // A large `decimals` can outgrow the buffer; the shortest text is returned instead.
    if (res.ec != std::errc()) return format_number(value);
    return std::string(buf, res.ptr);
}

std::string format_trimmed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    std::string s = fmt::format("{:.{}f}", value, std::max(0, decimals));
    // Without a point the zeros are part of the number: "100" must not become "1".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        while (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

std::string format_significant(double value, int digits) {
    if (!std::isfinite(value) || value == 0) return format_trimmed(value, 0);
    // For 0.000001234 and 4 digits the magnitude is -6, giving 4 - 1 + 6 = 9 decimals. For 12345
    // and 2 digits the result is -3, clamped to 0, so integer digits stay.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::abs(value))));
    // Past about 17 significant digits a double has nothing more to print.
    return format_trimmed(value, std::clamp(std::max(digits, 1) - 1 - magnitude, 0, 340));
}

std::string format_number_trimmed(double value, int decimals) {
    if (!std::isfinite(value)) return {};
    std::string s = format_trimmed(value, decimals);
    // -0.001 with 2 decimals is "-0.00", trimmed to "-0".
    if (s == "-0") s = "0";
    return s;
}

std::string format_degrees_trimmed(double radians, int decimals) {
    return format_number_trimmed(radians * 57.29577951308232, decimals) + "°";
}

std::string grouped_count(std::size_t n) {
    std::string digits = std::to_string(n);
    // Working from the right keeps the remaining positions valid: 8388508 gets commas at 4 and
    // then 1.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
    return digits;
}

}  // namespace cad
