// The texts of mate values alone: kind labels with their numbers in the shortest exact form, the
// number form of limits (two decimals, no negative zero), and the note of a value that lies
// outside its limits.
#include "assembly/mate_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace cad {
namespace {

using namespace mate_kind;

TEST(MateTexts, KindLabelsCarryTheirNumbersInTheShortestExactForm) {
    const std::pair<MateKind, std::string_view> cases[] = {
        {Coincident{}, "Coincident"},
        {Distance{10}, "Distance (10 mm)"},
        {Angle{10}, "Angle (10°)"},
        {Gear{1, false}, "Gear (1:1)"},
        {Gear{1, true}, "Gear (1:1)"},
        {RackPinion{10, false}, "Rack and Pinion (r=10)"},
        {Screw{10, true}, "Screw (pitch=10 mm)"},
        {Distance{0.1}, "Distance (0.1 mm)"},
        {Angle{-12.125}, "Angle (-12.125°)"},
        {Distance{1e-7}, "Distance (0.0000001 mm)"},
        {Hinge{}, "Hinge"},
        {Slot{slot_mode::Percent{50}}, "Slot"},
    };
    for (const auto& [kind, text] : cases) EXPECT_EQ(mate_display_label(kind), text);
}

TEST(MateTexts, NumbersHaveAtMostTwoDecimalsAndNoNegativeZero) {
    const std::pair<double, std::string_view> cases[] = {
        {10, "10"},     {100, "100"},           {12.30, "12.3"}, {0.004, "0"}, {-0.001, "0"},
        {-2.5, "-2.5"}, {1234.5678, "1234.57"}, {0.999, "1"},    {-0.0, "0"},  {1e6, "1000000"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(format_mate_number(value), text) << value;
}

TEST(MateTexts, AValueOutsideItsLimitsSaysTheValueTheLimitsHold) {
    struct Case {
        MateKind kind;
        std::optional<double> min, max;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {Distance{10}, 0, 0, "Distance 10 mm is outside the limits 0–0 mm; 0 mm is used"},
        {Distance{2}, 20, 5, "Distance 2 mm is outside the limits 5–20 mm; 5 mm is used"},
        {Angle{100}, std::nullopt, 90, "Angle 100° is outside the limits ≤ 90°; 90° is used"},
        {Distance{-1}, 0, std::nullopt, "Distance -1 mm is outside the limits ≥ 0 mm; 0 mm is used"},
        {Distance{10}, 0, std::nullopt, std::nullopt},  // within
        {Distance{10}, 5, 20, std::nullopt},
        {Distance{10.001}, std::nullopt, 10, std::nullopt},  // past it by less than the texts show
        {Distance{10}, std::nullopt, std::nullopt, std::nullopt},
        {Hinge{}, 10, 20, std::nullopt},
    };
    for (const Case& c : cases) {
        MateDef mate;
        mate.kind = c.kind;
        mate.min = c.min;
        mate.max = c.max;
        EXPECT_EQ(mate_value_outside_limits_text(mate), c.text) << mate_display_label(c.kind);
    }
}

}  // namespace
}  // namespace cad
