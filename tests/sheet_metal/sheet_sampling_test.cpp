/*
 * Checks the point samplers for arcs, circles, reliefs, bend crossings and flange sides, and the
 * recovery of cut-out centres from sampled circles. Each sampler takes a first and last index and
 * returns just that slice of a longer run, so the tests look at both the positions and the number
 * of points. The end index is included for arcs, crossings and flange sides but excluded for
 * circles and reliefs, which is easy to mix up. The cut-out test feeds circle_points output into
 * cutout_centres, so it depends on both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "sheet_metal/sheet_sampling.h"
#include "support/special_values.h"

namespace cad::sheet {
namespace {

using cad::test::kPi;

// Compares both coordinates within a tolerance, for values that pass through sine, cosine or pi.
// Failures are reported at these lines, not at the caller's.
void expect_near(Vec2 actual, Vec2 expected, double tol = 1e-12) {
    EXPECT_NEAR(actual[0], expected[0], tol);
    EXPECT_NEAR(actual[1], expected[1], tol);
}

TEST(SheetSamplingTest, ArcPointsCoverTheSweepEndToEnd) {
    const Vec2 c{3, -2};
    const double r = 5, start = 0.3, sweep = 1.9;
    auto arc = arc_points(c, r, start, sweep, ArcSegments::ThirtyTwo, 0, 32);
    // Thirty-two segments have 33 ends, and both end indices are included.
    ASSERT_EQ(arc.size(), 33u);
    // Equal size and capacity show that the storage was reserved for the exact count.
    EXPECT_EQ(arc.capacity(), 33u);
    expect_near(arc.front(), {c[0] + r * std::cos(start), c[1] + r * std::sin(start)});
    expect_near(arc.back(), {c[0] + r * std::cos(start + sweep), c[1] + r * std::sin(start + sweep)});
    expect_near(arc[16], {c[0] + r * std::cos(start + sweep / 2), c[1] + r * std::sin(start + sweep / 2)});

    auto corner = arc_points({0, 0}, 1, 0, kPi / 2, ArcSegments::Eight, 0, 8);
    ASSERT_EQ(corner.size(), 9u);
    expect_near(corner[4], {std::cos(kPi / 4), std::sin(kPi / 4)});
    expect_near(corner[8], {0, 1});
}

TEST(SheetSamplingTest, IndexRanges) {
    // The extreme values catch a point count worked out in 32 bits: lo - hi + 1 would overflow,
    // though the range is simply empty.
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    // Inclusive ranges of the arc.
    EXPECT_TRUE(arc_points({0, 0}, 1, 0, kPi, ArcSegments::Eight, 3, 2).empty());
    EXPECT_TRUE(arc_points({0, 0}, 1, 0, kPi, ArcSegments::Eight, hi, lo).empty());
    auto one = arc_points({0, 0}, 1, 0, kPi, ArcSegments::Eight, 4, 4);
    // Index 4 of 8 is halfway through a sweep of pi, at pi/2, hence (0, 1). Index -4 below lands
    // at -pi/2, hence (0, -1).
    ASSERT_EQ(one.size(), 1u);
    expect_near(one[0], {0, 1});
    // Indices outside 0..segments run on past the ends of the sweep.
    auto before = arc_points({0, 0}, 1, 0, kPi, ArcSegments::Eight, -4, -4);
    ASSERT_EQ(before.size(), 1u);
    expect_near(before[0], {0, -1});
    EXPECT_EQ(arc_points({0, 0}, 1, 0, kPi, ArcSegments::Eight, lo, lo).size(), 1u);
    // Half-open ranges of the circles.
    EXPECT_TRUE(circle_points({0, 0}, 1, 5, 5).empty());
    EXPECT_TRUE(circle_points({0, 0}, 1, hi, lo).empty());
    // The end is excluded, so 63 to 64 is the single point 63.
    EXPECT_EQ(circle_points({0, 0}, 1, 63, 64).size(), 1u);
    EXPECT_TRUE(tear_relief_points({0, 0}, {1, 0}, 2, {0, 1}, 2, 1, 32, 0).empty());
    // Inclusive unsigned ranges.
    EXPECT_TRUE(bend_crossing_points({0, 0}, {0, 1}, {1, 0}, 0, 4, 5, 4).empty());
    // Equal bounds give one point. In the reversed range 5 to 4 above, an unsigned 4 - 5 would
    // wrap to a huge count.
    EXPECT_EQ(bend_crossing_points({0, 0}, {0, 1}, {1, 0}, 0, 4, 2, 2).size(), 1u);
    EXPECT_TRUE(flange_side_points({24, 0, 1}, {0, 0}, {1, 0}, {0, 1}, std::nullopt, 1, 0).empty());
}

TEST(SheetSamplingTest, CirclePointsMakeTheSixtyFourPointPolygon) {
    const Vec2 c{10, 20};
    auto circle = circle_points(c, 4, 0, 64);
    ASSERT_EQ(circle.size(), 64u);
    EXPECT_EQ(circle.capacity(), 64u);
    // Exact, because cos 0 is 1 and sin 0 is 0.
    EXPECT_EQ(circle[0], (Vec2{14, 20}));
    expect_near(circle[16], {10, 24});
    expect_near(circle[32], {6, 20});
    // Counter-clockwise, and the start is not repeated at the end.
    EXPECT_GT(circle[1][1], c[1]);
    // The step is 2 pi / 64 = pi / 32, so the last point sits one step short of the start.
    expect_near(circle[63], {c[0] + 4 * std::cos(kPi / 32), c[1] - 4 * std::sin(kPi / 32)});
}

TEST(SheetSamplingTest, TearReliefTouchesTheFarSides) {
    // A 2 x 3 relief along rotated axes: u = +y, v = -x.
    const Vec2 corner{5, 5}, u{0, 1}, v{-1, 0};
    auto relief = tear_relief_points(corner, u, 2, v, 3, 1, 0, 32);
    ASSERT_EQ(relief.size(), 32u);
    // The circle of radius 1 touches the far sides, so its centre lies 2 - 1 = 1 along u and 3 - 1
    // = 2 along v.
    const Vec2 centre = corner + u * 1 + v * 2;  // (3, 6)
    // Angles are measured from the world x axis, not from u: point 0 lies in +x although u points
    // along +y.
    expect_near(relief[0], centre + Vec2{1, 0});
    expect_near(relief[8], centre + Vec2{0, 1});
    for (const Vec2& p : relief) EXPECT_NEAR(norm(p - centre), 1, 1e-12);
}

TEST(SheetSamplingTest, BendCrossingQuarters) {
    auto run = bend_crossing_points({1, 1}, {0, 1}, {1, 0}, 2, 8, 0, 4);
    ASSERT_EQ(run.size(), 5u);
    // The run starts at (1, 1) + 2 (0, 1) = (1, 3) and advances 8 / 4 = 2 per index. These values
    // are exact in binary, so no tolerance is needed.
    for (std::size_t i = 0; i < run.size(); ++i) EXPECT_EQ(run[i], (Vec2{1 + 2.0 * i, 3})) << i;
    // A zero length still gives all five points, coinciding, so the count does not depend on the
    // length.
    auto still = bend_crossing_points({1, 1}, {0, 1}, {1, 0}, 2, 0, 0, 4);
    ASSERT_EQ(still.size(), 5u);
    for (const Vec2& p : still) EXPECT_EQ(p, (Vec2{1, 3}));
}

TEST(SheetSamplingTest, FlangeSidePoints) {
    const Vec2 start{0, 0}, d{1, 0}, n1{0, 1}, n2{1, 0};
    // M = n1 + n2 = (1, 1): |M| = sqrt 2, d.M = 1, n1.M = 1, so s = -0.5 T sqrt 2 - o.
    const double t = 2;
    // A straight side ignores the bend.
    auto straight = flange_side_points({24, kPi / 2, t}, start, d, n1, std::nullopt, 0, 24);
    ASSERT_EQ(straight.size(), 25u);
    // The length is 24 and index 24 marks its end, so each index advances by 1.
    for (std::size_t i = 0; i < straight.size(); ++i) EXPECT_EQ(straight[i], (Vec2{double(i), 0})) << i;
    // No bend angle: R = 0 and o = 0 along the whole side.
    auto flat = flange_side_points({24, 0, t}, start, d, n1, n2, 0, 24);
    ASSERT_EQ(flat.size(), 25u);
    // With T = 2 and o = 0, s is -0.5 * 2 * sqrt 2 = -sqrt 2 at each point.
    for (std::size_t i = 0; i < flat.size(); ++i) expect_near(flat[i], {double(i), -std::sqrt(2.0)});
    // L = pi, A = pi/2: R = 2. At f = L, o = R sin(L / R) = 2; past L, o = (f - L) cos A + R sin A.
    const double length = kPi;
    auto bent = flange_side_points({length, kPi / 2, t}, start, d, n1, n2, 0, 30);
    ASSERT_EQ(bent.size(), 31u);
    expect_near(bent[0], {0, -std::sqrt(2.0)});
    // Index 12 is f = pi/2, where o = 2 sin(pi/4), about 1.414.
    expect_near(bent[12], {kPi / 2, -std::sqrt(2.0) - 2 * std::sin(kPi / 4)});
    expect_near(bent[24], {kPi, -std::sqrt(2.0) - 2});
    const double f30 = 30 * length / 24;
    // Indices above 24 run on past the bend. Since cos 90 is zero, o stays at 2 there.
    expect_near(bent[30], {f30, -std::sqrt(2.0) - ((f30 - length) * std::cos(kPi / 2) + 2)});
}

TEST(SheetSamplingTest, CutoutCentres) {
    const std::vector<std::vector<Vec2>> cutouts{circle_points({1, 2}, 3, 0, 64),
                                                 circle_points({-7, 0.5}, 0.25, 0, 64)};
    auto centres = cutout_centres(cutouts, 1.5);
    ASSERT_TRUE(centres);
    ASSERT_EQ(centres->size(), 2u);
    // Points 0 and 32 of a 64-point circle are opposite, here (4, 2) and (-2, 2), and their
    // midpoint is the centre.
    expect_near((*centres)[0].first, {1, 2});
    expect_near((*centres)[1].first, {-7, 0.5});
    EXPECT_EQ((*centres)[1].second, 1.5);
    // No cut-outs is a success with an empty list, not an error.
    EXPECT_TRUE(cutout_centres({}, 0)->empty());
    // A list too short for a point 32 is refused, not read past; 33 points are enough.
    std::vector<std::vector<Vec2>> short_list{cutouts[0], circle_points({0, 0}, 1, 0, 32)};
    auto refused = cutout_centres(short_list, 1);
    ASSERT_FALSE(refused);
    // The number in the message counts from zero, so 1 names the second list.
    EXPECT_EQ(refused.error().to_string(), "flat pattern cut-out 1 has fewer than 33 points");
    short_list[1] = arc_points({0, 0}, 1, 0, 2 * kPi, ArcSegments::ThirtyTwo, 0, 32);
    EXPECT_TRUE(cutout_centres(short_list, 1));
}

}  // namespace
}  // namespace cad::sheet
