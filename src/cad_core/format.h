#pragma once
// The one number formatting of messages. A plain number prints as the shortest decimal text
// that reads back to the same double, never with an exponent (100.0 -> "100", 5e-7 ->
// "0.0000005"); with a precision it prints exactly that many decimals; trimmed, it prints that
// many and drops the trailing zeros, as the pages, fields and the status line show figures.

#include <fmt/format.h>

#include <cstddef>
#include <string>

namespace cad {

std::string format_number(double value);
std::string format_fixed(double value, int decimals);

// Fixed-point with `decimals` digits (negative counts as 0), then the trailing zeros and the
// trailing point removed ("1.2500" -> "1.25", "100.0000" -> "100"). Keeps what the fixed-point
// text says otherwise: "-0" stays, NaN and infinities read "NaN", "inf", "-inf". The one
// formatter behind every length field's text.
std::string format_trimmed(double value, int decimals);

// `digits` significant digits (at least 1), then trimmed as format_trimmed does; never an
// exponent, whatever the magnitude: 0.000001234 with 4 digits is "0.000001234", 2 is "2", 12345
// is "12345". What a drag field of a ratio shows, a text its own reader takes back.
std::string format_significant(double value, int digits);

// A measured value as text: like format_trimmed, but a value that is not finite gives the empty
// text and a lone "-0" reads "0".
std::string format_number_trimmed(double value, int decimals);

// An angle in radians as degrees with the degree sign: pi/2 with 6 decimals is "90°".
std::string format_degrees_trimmed(double radians, int decimals);

// A double for fmt placeholders: "{}" gives format_number, "{:.3}" or "{:.3f}" three decimals.
struct Num {
    double value;
};
inline Num num(double v) { return Num{v}; }

// A count with its thousands grouped by commas: 8388508 as "8,388,508".
std::string grouped_count(std::size_t n);

}  // namespace cad

template <>
struct fmt::formatter<cad::Num> {
    int precision = -1;
    constexpr auto parse(fmt::format_parse_context& ctx) {
        auto it = ctx.begin();
        if (it != ctx.end() && *it == '.') {
            ++it;
            int p = 0;
            bool any = false;
            while (it != ctx.end() && *it >= '0' && *it <= '9') {
                p = p * 10 + (*it - '0');
                ++it;
                any = true;
            }
            if (!any) throw fmt::format_error("precision expected");
            precision = p;
            if (it != ctx.end() && *it == 'f') ++it;
        }
        if (it != ctx.end() && *it != '}') throw fmt::format_error("invalid format for cad::Num");
        return it;
    }
    template <class Ctx>
    auto format(cad::Num n, Ctx& ctx) const {
        std::string s = precision < 0 ? cad::format_number(n.value) : cad::format_fixed(n.value, precision);
        return fmt::format_to(ctx.out(), "{}", s);
    }
};
