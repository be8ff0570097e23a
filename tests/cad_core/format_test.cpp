/*
 * Fixes the exact text given to numbers: trimmed degrees, shortest round-trip decimals, fixed
 * decimals, significant digits and grouped counts. None of the values tested here, however large
 * or small, may fall back to an exponent, and non-finite values have expected texts of their own.
 * `num` brings the same forms to fmt format strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "cad_core/format.h"

namespace cad {
namespace {

TEST(FormatNumber, DegreesWithTheirSign) {
    EXPECT_EQ(format_degrees_trimmed(std::numbers::pi / 2, 6), "90°");
    EXPECT_EQ(format_degrees_trimmed(std::numbers::pi / 6, 3), "30°");
    // Not-a-number has no digits to show, but the degree sign is still appended.
    EXPECT_EQ(format_degrees_trimmed(std::numeric_limits<double>::quiet_NaN(), 3), "°");
}

TEST(FormatNumber, ShortestRoundTripWithoutExponent) {
    struct Row {
        double value;
        const char* text;
    };
    const Row rows[] = {{100.0, "100"},
                        {5e-7, "0.0000005"},
                        {0.1, "0.1"},
                        {-2.5, "-2.5"},
                        {0.0, "0"},
                        {-0.0, "-0"},
                        {1e21, "1000000000000000000000"},
                        {1.0 / 3.0, "0.3333333333333333"},
                        {25.4, "25.4"},
                        {123456789.125, "123456789.125"},
                        {std::numeric_limits<double>::infinity(), "inf"},
                        {-std::numeric_limits<double>::infinity(), "-inf"},
                        {std::nan(""), "NaN"}};
    for (const auto& r : rows) EXPECT_EQ(format_number(r.value), r.text) << r.text;
    // The sum is 0.30000000000000004 in binary floating point, so a text cut to 0.3 would read
    // back as a different double.
    double v = 0.1 + 0.2;
    EXPECT_EQ(std::stod(format_number(v)), v);
}

TEST(FormatNumber, FixedDecimalsAndPlaceholders) {
    EXPECT_EQ(format_fixed(2.0, 3), "2.000");
    EXPECT_EQ(format_fixed(1.0005, 0), "1");
    // -0.125 is exact in binary and lies halfway between -0.12 and -0.13; the tie goes to the even
    // digit, as 0.25 goes to 0.2 below.
    EXPECT_EQ(format_fixed(-0.125, 2), "-0.12");
    EXPECT_EQ(fmt::format("Distance {:.3} mm", num(2)), "Distance 2.000 mm");
    EXPECT_EQ(fmt::format("{:.1f}", num(0.25)), "0.2");
    EXPECT_EQ(fmt::format("r={}", num(8.0)), "r=8");
    EXPECT_EQ(fmt::format("{}", num(5e-7)), "0.0000005");
}

TEST(FormatNumber, SignificantDigitsWithoutExponent) {
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    // Digits before the decimal point are kept even beyond the limit: 12345.678 at 4 digits loses
    // only its fraction and rounds to 12346, not 12350.
    for (const Case c : {Case{0.000001, 4, "0.000001"}, Case{0.000001234567, 4, "0.000001235"}, Case{2, 4, "2"},
                         Case{0.5, 4, "0.5"}, Case{12345.678, 4, "12346"}, Case{-1.26e-7, 2, "-0.00000013"},
                         Case{0, 4, "0"}, Case{1e20, 4, "100000000000000000000"}})
        EXPECT_EQ(format_significant(c.value, c.digits), c.text) << c.value;
}

TEST(GroupedCount, ThousandsByCommas) {
    EXPECT_EQ(grouped_count(0), "0");
    EXPECT_EQ(grouped_count(999), "999");
    EXPECT_EQ(grouped_count(1000), "1,000");
    EXPECT_EQ(grouped_count(8388508), "8,388,508");
}

}  // namespace
}  // namespace cad
