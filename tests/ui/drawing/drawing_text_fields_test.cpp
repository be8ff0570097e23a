// The typed fields of the drawing tools: optional numbers, blank
// meaning none and anything not a finite decimal refused with the field's label; and the two
// precision suffixes.

#include "ui/drawing/core/drawing_text_fields.h"

#include <gtest/gtest.h>

namespace cad {
namespace {

TEST(DrawingTextFields, OptionalNumbers) {
    const struct {
        const char* text;
        std::optional<double> value;
        bool refused;
    } cases[] = {
        {" 0.1 ", 0.1, false},         {"-2.5e1", -25, false},        {"+3", 3, false},
        {"", std::nullopt, false},     {" \t ", std::nullopt, false}, {"inf", std::nullopt, true},
        {"NaN", std::nullopt, true},   {"1e400", std::nullopt, true}, {"1,5", std::nullopt, true},
        {"12 mm", std::nullopt, true},
    };
    for (const auto& c : cases) {
        const auto got = parse_optional_number("Roughness", c.text);
        if (c.refused) {
            ASSERT_FALSE(got.has_value()) << c.text;
            EXPECT_EQ(got.error(), "Roughness must be a finite number");
        } else {
            ASSERT_TRUE(got.has_value()) << c.text;
            EXPECT_EQ(*got, c.value) << c.text;
        }
    }
}

TEST(DrawingTextFields, PrecisionSuffix) {
    EXPECT_EQ(precision_suffix(true), " decimals");
    EXPECT_EQ(precision_suffix(false), " decimals (whole number)");
}

}  // namespace
}  // namespace cad
