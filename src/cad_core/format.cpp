#include "cad_core/format.h"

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
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

std::string format_fixed(double value, int decimals) {
    if (!std::isfinite(value)) return non_finite(value);
    if (decimals < 0) decimals = 0;
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return format_number(value);
    return std::string(buf, res.ptr);
}

}  // namespace cad
