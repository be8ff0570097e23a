#include "cad_core/decimal_number.h"

#include <charconv>
#include <cmath>

namespace cad {

std::optional<double> parse_decimal_number(std::string_view text) {
    // from_chars takes no '+' and, besides the decimal syntax, "inf" and "nan": check the shape
    // first so that only sign, digits, one point and an exponent get through.
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t number_start = i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double v = 0;
    const char* first = text.data() + number_start;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc{} || end != last || !std::isfinite(v)) return std::nullopt;
    return text.front() == '-' ? -v : v;
}

}  // namespace cad
