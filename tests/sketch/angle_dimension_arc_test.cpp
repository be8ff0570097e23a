#include "sketch/angle_dimension_arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include "support/special_values.h"

namespace cad {
namespace {

using cad::test::kPi;

void expect_near(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual[0], expected[0], 1e-9) << what;
    EXPECT_NEAR(actual[1], expected[1], 1e-9) << what;
}

// Two perpendicular lines through the origin, along +x and +y.
std::optional<AngleDimensionArc> square_arc(Vec2 label, double angle = kPi / 2) {
    return angle_dimension_arc({0, 0}, {10, 0}, {0, 0}, {0, 10}, angle, label);
}

TEST(AngleDimensionArc, TheArcOpensOnTheLabelsSideOfTheCrossing) {
    const auto arc = square_arc({10, 10});
    ASSERT_TRUE(arc);
    expect_near(arc->centre, {0, 0}, "centre");
    EXPECT_NEAR(arc->radius, std::sqrt(200.0), 1e-12);
    EXPECT_NEAR(arc->start_angle, 0.0, 1e-12);
    EXPECT_NEAR(arc->sweep, kPi / 2, 1e-12);
    expect_near(arc->start_direction, {1, 0}, "start");
    expect_near(arc->end_direction, {0, 1}, "end");
    expect_near(arc->text_point, {10, 10}, "the middle at 45 degrees, where the label is");

    struct Case {
        Vec2 label;
        double start;
    };
    // The arc starts on the first line or opposite it, whichever puts its middle nearer the label.
    for (const Case c : {Case{{-10, -10}, kPi}, Case{{-0.1, -10}, kPi}, Case{{10, 1}, 0.0}, Case{{1, 10}, 0.0}}) {
        const auto placed = square_arc(c.label);
        ASSERT_TRUE(placed) << c.label[0] << " " << c.label[1];
        EXPECT_NEAR(placed->start_angle, c.start, 1e-12) << c.label[0] << " " << c.label[1];
    }
}

TEST(AngleDimensionArc, TheBaseLineIsTheOneTheShorterTurnStartsFrom) {
    // From the first line (at 0 degrees) to the second (at 240) the counter-clockwise turn is
    // more than a half turn, so the second line is the base: the arc of 60 degrees starts at 240
    // or, on the other side, at 60.
    const auto below = angle_dimension_arc({0, 0}, {1, 0}, {0, 0}, {-1, -std::sqrt(3.0)}, kPi / 3, {0, -5});
    ASSERT_TRUE(below);
    EXPECT_NEAR(below->start_angle, 4 * kPi / 3, 1e-12);
    expect_near(below->text_point, {0, -5}, "middle at 270 degrees");
    const auto above = angle_dimension_arc({0, 0}, {1, 0}, {0, 0}, {-1, -std::sqrt(3.0)}, kPi / 3, {0, 5});
    ASSERT_TRUE(above);
    EXPECT_NEAR(above->start_angle, kPi / 3, 1e-12);
    // Lines crossing away from their starts: the centre is their intersection.
    const auto crossing = angle_dimension_arc({-5, 2}, {5, 2}, {3, -4}, {3, 6}, kPi / 2, {6, 5});
    ASSERT_TRUE(crossing);
    expect_near(crossing->centre, {3, 2}, "crossing");
}

TEST(AngleDimensionArc, TheSweepIsTheDimensionsAngleUpToAHalfTurn) {
    EXPECT_NEAR(square_arc({10, 10}, 4.0)->sweep, kPi, 1e-12) << "above pi: a half circle";
    EXPECT_EQ(square_arc({10, 10}, -1.0)->sweep, 0.0);
    EXPECT_NEAR(square_arc({10, 10}, 0.3)->sweep, 0.3, 1e-12) << "the value, not the lines' own angle";
}

TEST(AngleDimensionArc, NoArcWithoutTwoCrossingLinesAndARadius) {
    EXPECT_FALSE(angle_dimension_arc({0, 0}, {10, 0}, {0, 5}, {10, 5}, kPi / 2, {3, 3})) << "parallel";
    EXPECT_FALSE(angle_dimension_arc({0, 0}, {10, 0}, {10, 5}, {0, 5}, kPi / 2, {3, 3})) << "anti-parallel";
    EXPECT_FALSE(angle_dimension_arc({2, 2}, {2, 2}, {0, 0}, {0, 10}, kPi / 2, {3, 3})) << "zero-length line";
    EXPECT_FALSE(square_arc({0, 0})) << "label on the crossing";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(angle_dimension_arc({0, 0}, {nan, 0}, {0, 0}, {0, 10}, kPi / 2, {3, 3}));
}

}  // namespace
}  // namespace cad
